#pragma once
// An edit window over one table: the grid of its rows and, for the windows
// that have them, edit fields bound to the current row. "Alterar" and
// "Inserir" enter edit mode (typing in the grid or in the fields), function
// keys open the code lists, "Confirmar" writes, "Cancelar" throws the edits
// away, "Excluir" deletes after a question, "Imprimir" previews the listing.
#include "params/core/ModeloRegistros.h"
#include "params/core/SessaoEdicao.h"
#include "params/gui/ContextoParametros.h"
#include "params/gui/FormBase.h"

#include <memory>

namespace vedev::params {

class CamposLigados;
class GradeParametros;
class TFrmLocaliza;

class TFrmEdicao : public TFormBase {
    Q_OBJECT
public:
    TFrmEdicao(ContextoParametros &ctx, DefinicaoJanela def, QWidget *parent = nullptr);
    ~TFrmEdicao() override;

    SessaoEdicao &sessao() { return *m_sessao; }
    GradeParametros *DBGrid1;

    // Runs a window opened from here modally; tests replace it to act on the window.
    std::function<int(QDialog &)> executaModal = [](QDialog &d) { return d.exec(); };

public slots:
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnOkClick();
    void BtnCancelClick();
    void BtnImprimirClick();

protected:
    // The pick of a key whose list is the window's own (tag -1).
    virtual void escolhaPropria(const TeclaEscolha &) {}
    // After "Alterar"/"Inserir" put the window in edit mode (fields to disable, focus).
    virtual void aposEntrarNaEdicao(bool /*insercao*/) {}
    // After the window returned to browse mode.
    virtual void aposVoltarANavegacao() {}
    // Opens a pick window modally; true when it was confirmed on a row.
    bool escolhe(TFrmLocaliza &lista);
    int executa(QDialog &d);
    CamposLigados &campos();
    void showEvent(QShowEvent *e) override;
    bool podeFechar() override;

    ContextoParametros &m_ctx;

private:
    void entraNaEdicao(bool insercao);
    void voltaANavegacao();
    void teclaFuncao(int tecla);
    void escolheCodigo(const TeclaEscolha &t);

    std::unique_ptr<SessaoEdicao> m_sessao;
    std::unique_ptr<ModeloRegistros> m_modelo;
    CamposLigados *m_campos = nullptr;
    bool m_mostrada = false;
};

} // namespace vedev::params
