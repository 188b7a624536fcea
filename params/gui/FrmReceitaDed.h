#pragma once
// "Receitas Deduç.": each revenue-deduction line gets its court revenue code,
// typed or picked with F2 from the court's analytic deduction headings.
#include "params/core/JanelasReceitas.h"
#include "params/gui/FrmEdicao.h"

namespace vedev::params {

class TFrmReceitaDed : public TFrmEdicao {
    Q_OBJECT
public:
    explicit TFrmReceitaDed(ContextoParametros &ctx, QWidget *parent = nullptr);
protected:
    void escolhaPropria(const TeclaEscolha &t) override;
private:
    TFrmReceitaDed(ContextoParametros &ctx, const QString &arquivo, std::shared_ptr<TabelaDeducoes> tabela,
                   QWidget *parent);
    QString m_arquivo;
    std::shared_ptr<TabelaDeducoes> m_tabela;
};

// The court's heading table in the auxiliary-tables folder.
QString arquivoTabelaReceitas(const ContextoParametros &ctx);

// The deduction headings' pick list (synthetic headings cannot be chosen).
std::unique_ptr<TFrmLocaliza> criaListaReceitaDeducao(ContextoParametros &ctx, const QString &arquivo, QWidget *parent);

} // namespace vedev::params
