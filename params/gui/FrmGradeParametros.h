#pragma once
// An edit window over one table typed in its grid (the unit, bank-account
// and extra-budget types, the link window, the deduction codes): "Alterar"
// puts the grid in edit mode, function keys open the code lists,
// "Confirmar" writes, "Cancelar" throws the edits away, "Imprimir" previews
// the listing.
#include "params/core/ModeloRegistros.h"
#include "params/core/SessaoEdicao.h"
#include "params/gui/ContextoParametros.h"
#include "params/gui/FormBase.h"

#include <memory>

namespace vedev::params {

class GradeParametros;
class TFrmLocaliza;

class TFrmGradeParametros : public TFormBase {
    Q_OBJECT
public:
    TFrmGradeParametros(ContextoParametros &ctx, DefinicaoJanela def, QWidget *parent = nullptr);
    ~TFrmGradeParametros() override;

    SessaoEdicao &sessao() { return *m_sessao; }
    GradeParametros *DBGrid1;

    // Runs a pick window modally; tests replace it to act on the window.
    std::function<int(QDialog &)> executaModal = [](QDialog &d) { return d.exec(); };

public slots:
    void BtnAlterarClick();
    void BtnOkClick();
    void BtnCancelClick();
    void BtnImprimirClick();

protected:
    // The pick of a key whose list is the window's own (tag -1).
    virtual void escolhaPropria(const TeclaEscolha &) {}
    // Opens a pick window modally; true when it was confirmed.
    bool escolhe(TFrmLocaliza &lista);
    void showEvent(QShowEvent *e) override;
    bool podeFechar() override;
    void entraNaEdicao();
    void voltaANavegacao();

    ContextoParametros &m_ctx;

private:
    void teclaFuncao(int tecla);
    void escolheCodigo(const TeclaEscolha &t);

    std::unique_ptr<SessaoEdicao> m_sessao;
    std::unique_ptr<ModeloRegistros> m_modelo;
    bool m_mostrada = false;
};

} // namespace vedev::params
