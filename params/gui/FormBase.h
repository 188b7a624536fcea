#pragma once
// The base of the parameter windows: the gradient title bar, the action bar
// ("Inserir", "Alterar", "Excluir", "Localizar", "Imprimir", each on its own
// panel), the window's content and the confirmation bar ("Confirmar",
// "Cancelar", "Sair (Esc)"). HabilitaCampos/DesabilitaCampos switch every
// control between edit and browse mode by its kind and its tag.
#include <QDialog>
#include <QLabel>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace vedev::params {

// The title bar: white bold 15-point text on a horizontal gradient.
class PainelTitulo : public QLabel {
public:
    explicit PainelTitulo(const QString &texto, QWidget *parent = nullptr);
protected:
    void paintEvent(QPaintEvent *e) override;
};

// A window's tag as the two routines read it (0 when none was given).
int tagDe(const QWidget *w);
void defineTag(QWidget *w, int tag);

// Browse mode: edit controls disabled and grey, action buttons enabled, "Confirmar"/"Cancelar" disabled.
void DesabilitaCampos(QWidget *janela);
// Edit mode: the opposite.
void HabilitaCampos(QWidget *janela);

// The caption every parameter window takes when shown.
QString legendaPadrao();

// The windows' background colour on a window or a panel.
void pintaFundoJanela(QWidget *w);

// A label for a control, set as its buddy; the label's text also names the
// control for screen readers.
QLabel *rotuloPara(QWidget *campo, const QString &texto);

// Centres a window on another (the main window), or on the screen.
void centraSobre(QWidget *janela, QWidget *sobre);

class TFormBase : public QDialog {
    Q_OBJECT
public:
    explicit TFormBase(QWidget *parent = nullptr);

    PainelTitulo *PnTitulo;
    QWidget *PnInc;
    QWidget *pnlBtnIncluir, *pnlBtnAlterar, *pnlBtnExcluir, *pnlBtnLocalizar, *pnlBtnImprimir;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnLocalizar, *BtnImprimir;
    QWidget *PnConf;
    QPushButton *BtnOk, *BtnCancel;
    QWidget *pnlBtnSair;
    QPushButton *BtnSair;

    bool modoEdicao() const { return m_edicao; }

protected:
    QVBoxLayout *conteudo() const { return m_conteudo; }
    QHBoxLayout *barraAcoes() const { return m_barraAcoes; }
    void defineModo(bool edicao);
    // Whether the window may close now (a window with unsaved edits asks).
    virtual bool podeFechar() { return true; }

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override; // Esc: "Cancelar" in edit mode, "Sair" in browse mode

private:
    QVBoxLayout *m_conteudo;
    QHBoxLayout *m_barraAcoes;
    bool m_edicao = false;
};

} // namespace vedev::params
