#pragma once
// The generic pick/search window: the title bar, a read-only grid over a
// list, a bottom bar with a label, "Confirmar" and "Cancelar" (Esc); a
// double click or Enter on the grid confirms.
#include "params/core/ModeloRegistros.h"
#include "params/core/SessaoEdicao.h"
#include "params/gui/ContextoParametros.h"

#include <QDialog>
#include <functional>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace vedev::params {

class GradeParametros;
class PainelTitulo;

class TFrmLocaliza : public QDialog {
    Q_OBJECT
public:
    TFrmLocaliza(ContextoParametros &ctx, DefinicaoJanela def, QWidget *parent = nullptr);
    ~TFrmLocaliza() override;

    SessaoEdicao &sessao() { return *m_sessao; }
    GradeParametros *grade() const { return m_grade; }
    // A field of the current row (null when there is none).
    db::Value valor(const QString &campo) const;
    bool temLinha() const { return m_sessao->linhaAtual() >= 0; }

    PainelTitulo *PnTitulo;
    QLabel *lblCampo;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

    // Refuses to close (by either button or Esc) while it gives false.
    std::function<bool()> podeSair;
    // Enables ordering by a click on a column title and, for `campoBusca`,
    // the jump to the first row beginning with a typed character.
    void defineBusca(const QString &campoBusca);
    // Reads the list again (after a window opened from here changed it).
    void rele();

    // Adds a button to the bottom bar, left of "Confirmar".
    QPushButton *adicionaBotao(const QString &texto, const QString &nome);

    void done(int r) override;

protected:
    // What showing the window does: reads the list the first time.
    virtual void aoMostrar();
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    QVBoxLayout *conteudo() const { return m_conteudo; }

private:
    ContextoParametros &m_ctx;
    std::unique_ptr<SessaoEdicao> m_sessao;
    std::unique_ptr<ModeloRegistros> m_modelo;
    GradeParametros *m_grade;
    QHBoxLayout *m_barra;
    QVBoxLayout *m_conteudo;
    QString m_campoBusca;
    bool m_aberta = false;
};

} // namespace vedev::params
