/*
 * Keeps the ordered list of file generators with the references each one serves, and filters it by
 * reference code, block and availability. The table is built once and returned by reference.
 * geradoresDaReferencia walks it in order and keeps the matches, and nomesGeradores takes only
 * their names, so both keep the table's calling order.
 */
#include "generator/core/TabelaGeradores.h"

#include "files/structure/InfoRemessa.h"
#include "files/structure/MetasFiscaisAnexoI.h"
#include "files/structure/Orgao.h"
#include "files/structure/Unidade.h"

using namespace Qt::StringLiterals;

namespace vedev {

// Each code maps to one flag. For the bimester range, the size check plus string comparison accept
// exactly "01".."06", because a two-character string between them must start with '0' and end in
// '1'..'6'. Any other text, such as "1" or "09", is called by nothing.
bool EntradaGerador::chamadoPor(const QString &bim) const
{
    if (bim == u"00"_s)
        return orcamento;
    if (bim == u"07"_s)
        return setima;
    if (bim == u"08"_s)
        return oitava;
    if (bim.size() == 2 && bim >= u"01"_s && bim <= u"06"_s)
        return bimestre;
    return false;
}

const QList<EntradaGerador> &tabelaGeradores()
{
    // nome, bloco, "00", "01".."06", "07", "08", function (null until it lands)
    static const QList<EntradaGerador> tabela = {
        {u"Orgao"_s,                        1, true,  true,  true,  true,  &gerarOrgao},
        {u"Unidade"_s,                      1, true,  true,  true,  true,  &gerarUnidade},
        {u"Funcao"_s,                       1, true,  true,  true,  true,  nullptr},
        {u"SubFuncao"_s,                    1, true,  true,  true,  true,  nullptr},
        {u"Programa"_s,                     1, true,  true,  true,  true,  nullptr},
        {u"ProjAtiv"_s,                     1, true,  true,  true,  true,  nullptr},
        {u"RecursoVinculado"_s,             1, true,  true,  true,  true,  nullptr},
        {u"RubricaDespesa"_s,               1, true,  true,  true,  true,  nullptr},
        {u"ContaReceita"_s,                 1, true,  true,  true,  true,  nullptr},
        {u"Convenio"_s,                     1, true,  true,  true,  true,  nullptr},
        {u"DividaConsolidada"_s,            1, true,  true,  true,  true,  nullptr},
        {u"Precatorio"_s,                   1, true,  true,  true,  true,  nullptr},
        {u"LeisOrcamentarias"_s,            1, true,  false, false, false, nullptr},
        {u"PPA"_s,                          1, true,  false, false, false, nullptr},
        {u"LOAReceita"_s,                   1, true,  false, false, false, nullptr},
        {u"LOADespesa"_s,                   1, true,  false, false, false, nullptr},
        {u"MetasFiscaisAnexoI"_s,           1, true,  false, false, false, &gerarMetasFiscaisAnexoI},
        {u"Credor"_s,                       1, false, true,  true,  true,  nullptr},
        {u"MovimentoContabil"_s,            2, false, true,  true,  false, nullptr},
        {u"RecDespExtraOrcamentarias"_s,    2, false, true,  false, false, nullptr},
        {u"Transferencias"_s,               2, false, true,  false, false, nullptr},
        {u"AlteracoesLeis"_s,               2, false, true,  true,  true,  nullptr},
        {u"DecretoAlteracaoOrcamentaria"_s, 2, false, true,  true,  true,  nullptr},
        {u"BalanceteDespesa"_s,             2, false, true,  true,  true,  nullptr},
        {u"BalanceteVerificacao"_s,         2, false, true,  true,  true,  nullptr},
        {u"BalanceteReceita"_s,             2, false, true,  true,  true,  nullptr},
        {u"Receita"_s,                      2, false, true,  false, false, nullptr},
        {u"Empenhos"_s,                     2, false, true,  false, false, nullptr},
        {u"Liquidacao"_s,                   2, false, true,  false, false, nullptr},
        {u"ComprovanteLiquidacao"_s,        2, false, true,  false, false, nullptr},
        {u"Pagamento"_s,                    2, false, true,  false, false, nullptr},
        {u"DepositoPagamento"_s,            2, false, true,  false, false, nullptr},
        {u"PagamentoFinanceiro"_s,          2, false, true,  false, false, nullptr},
        {u"ContaDisponibilidade"_s,         2, false, true,  true,  true,  nullptr},
        {u"BemAtivoImobilizado"_s,          2, false, false, true,  true,  nullptr},
        {u"InfoRemessa"_s,                  2, true,  true,  true,  true,  &gerarInfoRemessa},
    };
    return tabela;
}

QList<EntradaGerador> geradoresDaReferencia(const QString &bim, int bloco, bool soDisponiveis)
{
    QList<EntradaGerador> r;
    for (const EntradaGerador &e : tabelaGeradores()) {
        // With "07" and block 1, Orgao to Precatorio and Credor pass the first two tests; with
        // soDisponiveis only Orgao and Unidade remain, being the only ones with functions. A block
        // other than 1 or 2 gives an empty list.
        if (e.bloco == bloco && e.chamadoPor(bim) && (!soDisponiveis || e.funcao))
            r.append(e);
    }
    return r;
}

QStringList nomesGeradores(const QString &bim, int bloco, bool soDisponiveis)
{
    QStringList r;
    for (const EntradaGerador &e : geradoresDaReferencia(bim, bloco, soDisponiveis))
        r.append(e.nome);
    return r;
}

} // namespace vedev
