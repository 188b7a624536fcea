#pragma once
// "Pesquisar Conta do Plano": finds an account of the court's chart by code,
// words of its description, system group or detail, with each account's
// balance from the court journal (of one entity or of all).
#include "params/core/Pesquisas.h"
#include "params/gui/FrmLocaliza.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vedev::params {

class TFrmLocalizaPCASP : public TFrmLocaliza {
    Q_OBJECT
public:
    explicit TFrmLocalizaPCASP(ContextoParametros &ctx, QWidget *parent = nullptr);

    QLineEdit *EdtCodigo;
    QLineEdit *EdtDescricao;
    QComboBox *CbSistema;
    QLineEdit *EdtEntidade;
    QToolButton *BtnEntidade;
    QComboBox *CbDetalhamento;
    QCheckBox *CkUsuario;
    QPushButton *BtnProcurar;
    QPlainTextEdit *MemoFuncao;

    const PesquisaPlano &pesquisa() const { return m_pesquisa; }
    std::function<int(QDialog &)> executaModal = [](QDialog &d) { return d.exec(); };

public slots:
    void procura(); // "&Procurar"
    void escolheEntidade();
    void saiDaEntidade();

protected:
    void aoMostrar() override; // every activation: all accounts, balances, system groups
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TFrmLocalizaPCASP(ContextoParametros &ctx, PesquisaPlano pesquisa, QWidget *parent);
    void calculaSaldos();
    ContextoParametros &m_ctx;
    PesquisaPlano m_pesquisa;
    bool m_detalhesLidos = false;
    bool m_escolhendo = false;
};

// TFrmPesquisaEmpresa: the entities that have budget lines, by name.
std::unique_ptr<TFrmLocaliza> criaPesquisaEmpresa(ContextoParametros &ctx, QWidget *parent);

} // namespace vedev::params
