/*
 * Writes every journal line of the period as debit and credit records carrying an entry number.
 * `gera` first has NumeracaoLancamentos number the lines in one transaction. It then reports lines
 * whose account is missing from the court's chart, and only after that opens the movement query
 * and posts one record per row. A failed numbering is logged and the file ends without being
 * written; a cancel before or during the numbering ends with nothing done.
 */
#include "files/accounting/MovimentoContabil.h"
#include "generator/core/ConferenciaRecusada.h"

#include "base/Errors.h"
#include "files/accounting/NumeracaoLancamentos.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

QString eventoLimite(const ParametrosGeracao &p)
{
    // Upper bound on IE shared by `consulta` and `semPlano`, so the check counts the same lines
    // the file writes.
    return p.referencia.ehSetima() ? u"34"_s : u"30"_s;
}

QString consulta(const ParametrosGeracao &p)
{
    // Each form is a UNION of a debit branch ('D', DEBIT) and a credit branch ('C', CREDI), each
    // keeping only values nonzero at two decimals, so a line with both gives two records. The
    // seventh remittance filters by the period's dates, the others by months Mes1 and Mes2. ORDER
    // BY 3 sorts by entry number.
    QString sql = p.referencia.ehSetima()
        ? u"SELECT   A.UG AS EMPRESA,   E.CGC AS CODUNDGESTORA,   A.SEQ_SAGRES AS NUMEROLANCAMENTO,   A.SEQUENCIA AS NUMEROREGISTRO,   A.BALCO AS CONTACONTABIL,   'D' AS IDENTIFICADOR,   A.DATAE AS DATALANCAMENTO,   A.DEBIT AS VALOR,   A.DISCRI AS HISTORICO FROM CONDIA_TCE A INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG WHERE      (A.DATAE >= '{dtini}' AND A.DATAE <= '{dtfim}') AND (CAST(A.DEBIT AS NUMERIC(14,2)) <> 0) AND (A.IE > 1) AND (A.IE <= {IE}) AND (NOT A.BALCO IS NULL)  UNION  SELECT   A.UG AS EMPRESA,   E.CGC AS CODUNDGESTORA,   A.SEQ_SAGRES AS NUMEROLANCAMENTO,   A.SEQUENCIA AS NUMEROREGISTRO,   A.BALCO AS CONTACONTABIL,   'C' AS IDENTIFICADOR,   A.DATAE AS DATALANCAMENTO,   A.CREDI AS VALOR,   A.DISCRI AS HISTORICO FROM CONDIA_TCE A INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG WHERE     (A.DATAE >= '{dtini}' AND A.DATAE <= '{dtfim}') AND (CAST(A.CREDI AS NUMERIC(14,2)) <> 0) AND (A.IE > 1) AND (A.IE <= {IE}) AND (NOT A.BALCO IS NULL) ORDER BY 3"_s
        : u"SELECT   A.UG AS EMPRESA,   E.CGC AS CODUNDGESTORA,   A.SEQ_SAGRES AS NUMEROLANCAMENTO,   A.SEQUENCIA AS NUMEROREGISTRO,   A.BALCO AS CONTACONTABIL,   'D' AS IDENTIFICADOR,   A.DATAE AS DATALANCAMENTO,   A.DEBIT AS VALOR,   A.DISCRI AS HISTORICO FROM CONDIA_TCE A INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG WHERE EXTRACT(MONTH FROM A.DATAE) IN ({Mes1}, {Mes2}) AND CAST(A.DEBIT AS NUMERIC(14,2)) <> 0 AND (A.IE > 1) AND (A.IE <= {IE}) AND (NOT A.BALCO IS NULL) UNION SELECT   A.UG AS EMPRESA,   E.CGC AS CODUNDGESTORA,   A.SEQ_SAGRES AS NUMEROLANCAMENTO,   A.SEQUENCIA AS NUMEROREGISTRO,   A.BALCO AS CONTACONTABIL,   'C' AS IDENTIFICADOR,   A.DATAE AS DATALANCAMENTO,   A.CREDI AS VALOR,   A.DISCRI AS HISTORICO FROM CONDIA_TCE A INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG WHERE EXTRACT(MONTH FROM A.DATAE) IN ({Mes1}, {Mes2}) AND CAST(A.CREDI AS NUMERIC(14,2)) <> 0 AND (NOT A.BALCO IS NULL) AND (A.IE > 1) AND (A.IE <= {IE}) ORDER BY 3"_s;
    return sql.replace(u"{dtini}"_s, p.dtiniSql())
        .replace(u"{dtfim}"_s, p.dtfimSql())
        .replace(u"{Mes1}"_s, p.Mes1())
        .replace(u"{Mes2}"_s, p.Mes2())
        .replace(u"{IE}"_s, eventoLimite(p));
}

// Lines the file writes whose account is not in the court's chart: the
// numbering's inner join never numbers them, so they would go out with entry
// number 0 (or a stale one) without anyone being told.
QString semPlano(const ParametrosGeracao &p)
{
    // The same period test as `consulta`, built by concatenation instead of placeholders.
    const QString periodo = p.referencia.ehSetima()
        ? u"(A.DATAE >= '"_s + p.dtiniSql() + u"' AND A.DATAE <= '"_s + p.dtfimSql() + u"')"_s
        : u"EXTRACT(MONTH FROM A.DATAE) IN ("_s + p.Mes1() + u", "_s + p.Mes2() + u")"_s;
    // Restricts the check to the chosen entity's lines only when filtering is on and an entity is
    // set.
    const QString entidade = p.filtraEntidade && p.entidade != 0 ? u" AND A.UG = "_s + p.Entidade() : QString();
    // The left join with P.BALCO IS NULL keeps only accounts absent from CONPLA_TCE: one row per
    // account, with its line count and lowest SEQUENCIA to point at one of its lines.
    return u"SELECT A.BALCO, COUNT(*) AS LINHAS, MIN(A.SEQUENCIA) AS PRIMEIRA FROM CONDIA_TCE A "_s
           u"INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG LEFT JOIN CONPLA_TCE P ON P.BALCO = A.BALCO WHERE "_s
        + periodo + u" AND (CAST(A.DEBIT AS NUMERIC(14,2)) <> 0 OR CAST(A.CREDI AS NUMERIC(14,2)) <> 0)"_s
          u" AND (A.IE > 1) AND (A.IE <= "_s + eventoLimite(p) + u") AND (NOT A.BALCO IS NULL) AND P.BALCO IS NULL"_s
        + entidade + u" GROUP BY A.BALCO ORDER BY A.BALCO"_s;
}

void confereContas(ArquivoEmAndamento &arquivo, db::Connection &conexao)
{
    // One impeditive log per account found; an empty result logs nothing.
    db::RecordSet rs = conexao.query(semPlano(arquivo.parametros()));
    for (rs.first(); !rs.eof(); rs.next()) {
        arquivo.LOG(Gravidade::Impeditivo,
                    u"Conta Contábil "_s + rs.text(u"BALCO") + u" não existe no Plano de Contas do TCE: "_s
                        + rs.text(u"LINHAS") + u" linha(s) do diário sem número de lançamento (Registro: "_s
                        + rs.text(u"PRIMEIRA") + u")"_s,
                    u"Corrija a conta dessas linhas no Módulo Diário/Razão ou atualize o Plano de Contas do TCE e gere novamente!!!"_s);
    }
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    // Cancelled before starting: no numbering and no file.
    if (arquivo.cancelado())
        return;
    NumeracaoLancamentos numeracao(execucao.conexao(), execucao.visao(), execucao.cancelamento(),
                                   execucao.parametros(), execucao.limiteEspera());
    try {
        // An empty result from `executa` means a cancel; a value means the numbering committed.
        if (!numeracao.executa())
            return; // cancelled while waiting: nothing changed, no file
    } catch (const std::exception &e) {
        // The statement "Cancelar" interrupted: rolled back, ends as a cancel.
        if (arquivo.cancelado())
            return;
        // Rolled back: the journal is as it was. A file built now would carry
        // the numbers of an earlier run as if they were this one's.
        arquivo.LOG(Gravidade::Impeditivo, NumeracaoLancamentos::problema(e),
                    u"Verifique se outro usuário está alterando o diário ou a entidade e gere novamente!!!"_s);
        arquivo.finalizaSemGravar();
        return;
    }
    // Runs after the numbering because `linhasANumerar` joins CONPLA_TCE, so the lines found here
    // are the ones the numbering skipped.
    fazConferencia(arquivo, u"as contas do diário fora do Plano de Contas do TCE"_s,
                   [&] { confereContas(arquivo, execucao.conexao()); });

    // Opened only after the numbering, so NUMEROLANCAMENTO (SEQ_SAGRES) carries this run's
    // numbers.
    db::Cursor &geral = arquivo.SQL(consulta(execucao.parametros()), true);
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        arquivo.preencheRegistro(l);
        arquivo.posta();
    });
    // A walk that `percorre` does not report as complete leaves the file unfinalized.
    if (completo)
        arquivo.finaliza();
}

} // namespace

const DefinicaoArquivo &arquivoMovimentoContabil()
{
    // Built on the first call and shared afterwards; NUMEROREGISTRO is the journal's SEQUENCIA and
    // NUMEROLANCAMENTO its entry number.
    static const DefinicaoArquivo definicao{
        .conjunto = u"MovimentoContabil"_s,
        .arquivo = u"MovimentoContabil.xml"_s,
        .campos = {
            {.elemento = u"numeroRegistro"_s, .largura = 13, .formato = Formato::Inteiro, .coluna = u"NUMEROREGISTRO"_s},
            {.elemento = u"numeroLancamento"_s, .largura = 13, .formato = Formato::Inteiro, .coluna = u"NUMEROLANCAMENTO"_s},
            {.elemento = u"contaContabil"_s, .largura = 17, .formato = Formato::Texto, .coluna = u"CONTACONTABIL"_s},
            {.elemento = u"identificador"_s, .largura = 1, .formato = Formato::Texto, .coluna = u"IDENTIFICADOR"_s},
            {.elemento = u"dataLancamento"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATALANCAMENTO"_s},
            {.elemento = u"valor"_s, .largura = 20, .formato = Formato::Valor, .tamanho = 15, .coluna = u"VALOR"_s},
            {.elemento = u"historico"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"HISTORICO"_s},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) {
            // Listed in run order: the numbering's statements, then the chart check, then the
            // movement query.
            return NumeracaoLancamentos::instrucoes(p) + QStringList{semPlano(p), consulta(p)};
        },
    };
    return definicao;
}

} // namespace vedev
