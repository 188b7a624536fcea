/*
 * The list of file generators and the lookups over it: one static table in run order, each entry
 * giving its name, its block, a bitmask of the remittance kinds it belongs to, its file
 * definition, and the products it needs or makes. geradoresDaReferencia filters the table by
 * reference and block, keeping table order. Gerador runs the first block's list, then the
 * second's, and records each entry's products once its file is done. It also sizes the progress
 * bar from the two lists. dependenciaFaltante checks that, in a given order, every needed product
 * is made by an earlier entry.
 */
#include "generator/run/TabelaGeradores.h"

#include "files/accounting/BalanceteDespesa.h"
#include "files/accounting/BalanceteVerificacao.h"
#include "files/accounting/BemAtivoImobilizado.h"
#include "files/accounting/ContaDisponibilidade.h"
#include "files/accounting/MovimentoContabil.h"
#include "files/execution/BalanceteReceita.h"
#include "files/execution/ComprovanteLiquidacao.h"
#include "files/execution/DepositoPagamento.h"
#include "files/execution/Empenho.h"
#include "files/execution/Liquidacao.h"
#include "files/execution/Pagamento.h"
#include "files/execution/PagamentoFinanceiro.h"
#include "files/execution/Receita.h"
#include "files/execution/ReceitaDespesaExtraOrcamentaria.h"
#include "files/execution/Transferencia.h"
#include "files/structure/AlteracaoLei.h"
#include "files/structure/ContaReceita.h"
#include "files/structure/Convenio.h"
#include "files/structure/Credor.h"
#include "files/structure/DecretoAlteracaoOrcamentaria.h"
#include "files/structure/DividaConsolidada.h"
#include "files/structure/Funcao.h"
#include "files/structure/InfoRemessa.h"
#include "files/structure/LeiOrcamentaria.h"
#include "files/structure/LoaDespesa.h"
#include "files/structure/LoaReceita.h"
#include "files/structure/MetasFiscaisAnexoI.h"
#include "files/structure/Orgao.h"
#include "files/structure/Ppa.h"
#include "files/structure/Precatorio.h"
#include "files/structure/Programa.h"
#include "files/structure/ProjetoAtividade.h"
#include "files/structure/RecursoVinculado.h"
#include "files/structure/RubricaDespesa.h"
#include "files/structure/SubFuncao.h"
#include "files/structure/Unidade.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev {

// Maps the reference's kind to one bit and tests it against the entry's mask. For example, with
// remessas = Bimestres | Setima, a Setima reference gives true and an Oitava reference gives
// false.
bool EntradaGerador::chamadoPor(const Referencia &r) const
{
    switch (r.tipo()) {
    case Referencia::Tipo::Orcamento: return remessas & Orcamento;
    case Referencia::Tipo::Bimestre: return remessas & Bimestres;
    case Referencia::Tipo::Setima: return remessas & Setima;
    case Referencia::Tipo::Oitava: return remessas & Oitava;
    }
    // Reached only when tipo() holds a value outside the four cases, so an entry is never selected
    // for such a reference.
    return false;
}

const QList<EntradaGerador> &tabelaGeradores()
{
    constexpr Bloco B1 = Bloco::Primeiro, B2 = Bloco::Segundo;
    // Every period remittance, but not the budget one.
    constexpr unsigned Periodos = Bimestres | Setima | Oitava;
    // A function-local static, so it is built once, on the first call, and C++ makes that
    // initialisation thread-safe. Entry order is run order within a block. ContaReceita makes
    // ListaReceitas and ListaDeducoes, which LOAReceita, BalanceteReceita and Receita need, so it
    // must stay ahead of them.
    static const QList<EntradaGerador> tabela = {
        {.nome = u"Orgao"_s,                        .bloco = B1, .remessas = Todas,     .definicao = &arquivoOrgao},
        {.nome = u"Unidade"_s,                      .bloco = B1, .remessas = Todas,     .definicao = &arquivoUnidade},
        {.nome = u"Funcao"_s,                       .bloco = B1, .remessas = Todas, .definicao = &arquivoFuncao},
        {.nome = u"SubFuncao"_s,                    .bloco = B1, .remessas = Todas, .definicao = &arquivoSubFuncao},
        {.nome = u"Programa"_s,                     .bloco = B1, .remessas = Todas, .definicao = &arquivoPrograma},
        {.nome = u"ProjAtiv"_s,                     .bloco = B1, .remessas = Todas, .definicao = &arquivoProjetoAtividade},
        {.nome = u"RecursoVinculado"_s,             .bloco = B1, .remessas = Todas, .definicao = &arquivoRecursoVinculado},
        {.nome = u"RubricaDespesa"_s,               .bloco = B1, .remessas = Todas, .definicao = &arquivoRubricaDespesa},
        {.nome = u"ContaReceita"_s,                 .bloco = B1, .remessas = Todas,     .definicao = &arquivoContaReceita,
         .produz = {Produto::ListaReceitas, Produto::ListaDeducoes}},
        {.nome = u"Convenio"_s,                     .bloco = B1, .remessas = Todas, .definicao = &arquivoConvenio},
        {.nome = u"DividaConsolidada"_s,            .bloco = B1, .remessas = Todas, .definicao = &arquivoDividaConsolidada},
        {.nome = u"Precatorio"_s,                   .bloco = B1, .remessas = Todas, .definicao = &arquivoPrecatorio},
        {.nome = u"LeisOrcamentarias"_s,            .bloco = B1, .remessas = Orcamento, .definicao = &arquivoLeiOrcamentaria},
        {.nome = u"PPA"_s,                          .bloco = B1, .remessas = Orcamento, .definicao = &arquivoPpa},
        {.nome = u"LOAReceita"_s,                   .bloco = B1, .remessas = Orcamento, .definicao = &arquivoLoaReceita,
         .precisa = {Produto::ListaReceitas, Produto::ListaDeducoes}},
        {.nome = u"LOADespesa"_s,                   .bloco = B1, .remessas = Orcamento, .definicao = &arquivoLoaDespesa},
        {.nome = u"MetasFiscaisAnexoI"_s,           .bloco = B1, .remessas = Orcamento, .definicao = &arquivoMetasFiscaisAnexoI},
        {.nome = u"Credor"_s,                       .bloco = B1, .remessas = Periodos, .definicao = &arquivoCredor},
        {.nome = u"MovimentoContabil"_s,            .bloco = B2, .remessas = Bimestres | Setima, .definicao = &arquivoMovimentoContabil},
        {.nome = u"RecDespExtraOrcamentarias"_s,    .bloco = B2, .remessas = Bimestres, .definicao = &arquivoReceitaDespesaExtraOrcamentaria},
        {.nome = u"Transferencias"_s,               .bloco = B2, .remessas = Bimestres, .definicao = &arquivoTransferencia},
        {.nome = u"AlteracoesLeis"_s,               .bloco = B2, .remessas = Periodos, .definicao = &arquivoAlteracaoLei},
        {.nome = u"DecretoAlteracaoOrcamentaria"_s, .bloco = B2, .remessas = Periodos, .definicao = &arquivoDecretoAlteracaoOrcamentaria},
        {.nome = u"BalanceteDespesa"_s,             .bloco = B2, .remessas = Periodos,  .definicao = &arquivoBalanceteDespesa},
        {.nome = u"BalanceteVerificacao"_s,         .bloco = B2, .remessas = Periodos,  .definicao = &arquivoBalanceteVerificacao},
        {.nome = u"BalanceteReceita"_s,             .bloco = B2, .remessas = Periodos,  .definicao = &arquivoBalanceteReceita,
         .precisa = {Produto::ListaDeducoes}},
        {.nome = u"Receita"_s,                      .bloco = B2, .remessas = Bimestres, .definicao = &arquivoReceita,
         .precisa = {Produto::ListaReceitas, Produto::ListaDeducoes}},
        {.nome = u"Empenhos"_s,                     .bloco = B2, .remessas = Bimestres, .definicao = &arquivoEmpenho},
        {.nome = u"Liquidacao"_s,                   .bloco = B2, .remessas = Bimestres, .definicao = &arquivoLiquidacao},
        {.nome = u"ComprovanteLiquidacao"_s,        .bloco = B2, .remessas = Bimestres, .definicao = &arquivoComprovanteLiquidacao},
        {.nome = u"Pagamento"_s,                    .bloco = B2, .remessas = Bimestres, .definicao = &arquivoPagamento},
        {.nome = u"DepositoPagamento"_s,            .bloco = B2, .remessas = Bimestres, .definicao = &arquivoDepositoPagamento},
        {.nome = u"PagamentoFinanceiro"_s,          .bloco = B2, .remessas = Bimestres, .definicao = &arquivoPagamentoFinanceiro},
        {.nome = u"ContaDisponibilidade"_s,         .bloco = B2, .remessas = Periodos,  .definicao = &arquivoContaDisponibilidade},
        {.nome = u"BemAtivoImobilizado"_s,          .bloco = B2, .remessas = Setima | Oitava, .definicao = &arquivoBemAtivoImobilizado},
        {.nome = u"InfoRemessa"_s,                  .bloco = B2, .remessas = Todas,     .definicao = &arquivoInfoRemessa},
    };
    // A reference to the static, valid for the rest of the program.
    return tabela;
}

// Copies the matching entries in table order, and recomputes them at each call. For a Setima
// reference and Bloco::Segundo, the period masks select MovimentoContabil, AlteracoesLeis,
// DecretoAlteracaoOrcamentaria, the three balancetes, ContaDisponibilidade and
// BemAtivoImobilizado, in that order, plus any Todas entry.
QList<EntradaGerador> geradoresDaReferencia(const Referencia &r, Bloco bloco)
{
    QList<EntradaGerador> lista;
    for (const EntradaGerador &e : tabelaGeradores()) {
        if (e.bloco == bloco && e.chamadoPor(r))
            lista.append(e);
    }
    return lista;
}

// Same selection and order as geradoresDaReferencia, reduced to the entries' names.
QStringList nomesGeradores(const Referencia &r, Bloco bloco)
{
    QStringList nomes;
    for (const EntradaGerador &e : geradoresDaReferencia(r, bloco))
        nomes.append(e.nome);
    return nomes;
}

// Walks the given order as the run would and returns a message for the first entry that needs a
// product no earlier entry made. The check covers only the list it is given. A list of just the
// second block for a bimestre fails at BalanceteReceita, whose ListaDeducoes comes from
// ContaReceita in the first block, so both blocks must be passed together, first block first.
QString dependenciaFaltante(const QList<EntradaGerador> &ordem)
{
    QSet<Produto> prontos;
    for (const EntradaGerador &e : ordem) {
        for (Produto p : e.precisa) {
            // Each need is checked before the entry's own products are added, so an entry can
            // never satisfy its own need.
            if (!prontos.contains(p)) {
                return u"O arquivo de "_s + e.nome + u" precisa da "_s + nomeProduto(p)
                    + u", que nenhum arquivo gerado antes dele prepara."_s;
            }
        }
        for (Produto p : e.produz)
            prontos.insert(p);
    }
    // Empty when every need in the order is met, including for an empty list.
    return QString();
}

} // namespace vedev
