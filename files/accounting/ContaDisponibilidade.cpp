/*
 * Writes the cash and bank accounts that had cash movements in the period. `agrupada` fills the
 * grouped statement with either year-end or bimonthly balance expressions, and `preenche` then
 * replaces the period placeholders. `gera` opens the statement under a wait message and writes
 * each row that has a nonzero balance or debit, checking it with `confere`. Bank and agency go
 * through `comoInteiro`, which keeps the digits and pads them; type and classification stay empty
 * when missing. `original` fills the court's two statements the same way, while the file runs only
 * `agrupada`.
 */
#include "files/accounting/ContaDisponibilidade.h"

#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The court's statements, with two changes: the resource link is an outer
// join (an account whose link is missing from VINCODIGO used to vanish from
// the file; it now comes with the default resource and is logged), and
// VINCULOCADASTRADO tells whether the link was found.
const QString kAnual =
    u"SELECT DISTINCT   A.EMPRESA,   B.CGC AS CODUNDGESTORA,   (SELECT      CADCLI.MEXER    FROM      CADCLI) AS EXERCICIO,   '{Orgao}' AS CODORGAO,   '{Unidade}' AS CODUNDORCAMENTARIA,   A.BALCO_TCE AS CODCONTABALANCETE,   COALESCE(C.VINCULO_TCE, '001000000') AS CODRECVINCULADO,   CASE     WHEN A.BALCO LIKE '3111%' THEN '00000'     ELSE A.BANCO   END AS CODBANCO,   CASE     WHEN A.BALCO LIKE '3111%' THEN '00000'     ELSE A.AGENCIA   END AS CODAGENCIABANCO,   COALESCE(A.CONTA_XML, A.CONTA) AS NUMCONTACORRENTE,   A.TIPO_AL AS TIPO,   A.CLASS_AL AS CLASSIFICACAO,   A.SALDOINICIAL AS SALDOFONTEINICIAL,   A.SALDO AS SALDOFONTEFINAL,   (SELECT COALESCE(SUM(Z.DEBIT),0)    FROM CONDIA_TCE Z    WHERE Z.BALCO = A.BALCO_TCE    AND Z.DATAE <= '{dtfim}'    AND Z.CONTA = A.CONTA) AS VALIDADORDEBITO,   C.VINGRUPO AS VINCULOCADASTRADO  FROM ordcai W   inner join DESCON A on A.conta = W.conta  INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA   LEFT JOIN VINCODIGO C ON C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO WHERE (W.DTLAN >= '{dtini}' AND W.DTLAN <= '{dtfim}') "_s;

// Bimonthly form: the initial balance is the net journal (debit minus credit, IE 1 lines excluded)
// through month Mes2 − 2, and the final one is the same through Mes2, each plus SALDOINICIAL.
// kAnual instead reads SALDOINICIAL and SALDO from the register and filters movements by dates.
const QString kBimestre =
    u"SELECT DISTINCT   A.EMPRESA,   B.CGC AS CODUNDGESTORA,   (SELECT      CADCLI.MEXER    FROM      CADCLI) AS EXERCICIO,   '{Orgao}' AS CODORGAO,   '{Unidade}' AS CODUNDORCAMENTARIA,   A.BALCO_TCE AS CODCONTABALANCETE,   COALESCE(C.VINCULO_TCE, '001000000') AS CODRECVINCULADO,   CASE     WHEN A.BALCO LIKE '3111%' THEN '00000'     ELSE A.BANCO   END AS CODBANCO,   CASE     WHEN A.BALCO LIKE '3111%' THEN '00000'     ELSE A.AGENCIA   END AS CODAGENCIABANCO,   COALESCE(A.CONTA_XML, A.CONTA) AS NUMCONTACORRENTE,   A.TIPO_AL AS TIPO,   A.CLASS_AL AS CLASSIFICACAO, A.SALDOINICIAL,   ((SELECT COALESCE(SUM(Z.DEBIT) - SUM(Z.CREDI),0)    FROM CONDIA_TCE Z    WHERE Z.BALCO = A.BALCO_TCE    AND EXTRACT(MONTH FROM Z.DATAE) <= '{MesAnterior}'    AND Z.IE <> 1    AND Z.CONTA = A.CONTA) + COALESCE(A.SALDOINICIAL,0))  AS SALDOFONTEINICIAL,   ((SELECT COALESCE(SUM(Z.DEBIT) - SUM(Z.CREDI),0)    FROM CONDIA_TCE Z    WHERE Z.BALCO = A.BALCO_TCE    AND EXTRACT(MONTH FROM Z.DATAE) <= '{MesFinal}'    AND Z.IE <> 1    AND Z.CONTA = A.CONTA) + COALESCE(A.SALDOINICIAL,0)) AS SALDOFONTEFINAL,   (SELECT COALESCE(SUM(Z.DEBIT),0)    FROM CONDIA_TCE Z    WHERE Z.BALCO = A.BALCO_TCE    AND Z.DATAE <= '{dtfim}'    AND Z.CONTA = A.CONTA ) AS VALIDADORDEBITO,   C.VINGRUPO AS VINCULOCADASTRADO  FROM ordcai W   inner join DESCON A on A.conta = W.conta  INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA   LEFT JOIN VINCODIGO C ON C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO WHERE EXTRACT(MONTH FROM W.DTLAN) <= ('{Mes2}')"_s;

// Correction hint shared by the type and classification logs in `confere`.
const QString kCorrecaoTipo = u"Clique no botão \"Tipo Conta Banc.\" no Módulo Gerador e informe!!!"_s;

// The same rows from one pass over the journal: the court's statement sums
// the journal in correlated sub-selects once per cash movement of the period
// (hours on a large city), this sums it once per bank account and court
// account (S, with zeros for the accounts without lines) and keeps the
// accounts that have a movement (EXISTS, for the join on ORDCAI whose rows
// the DISTINCT folded anyway). "|| ''" keeps the grouping on a plain scan.
const QString kAgrupada =
    u"SELECT DISTINCT   A.EMPRESA,   B.CGC AS CODUNDGESTORA,   (SELECT      CADCLI.MEXER    FROM      CADCLI) AS EXERCICIO,   '{Orgao}' AS CODORGAO,   '{Unidade}' AS CODUNDORCAMENTARIA,   A.BALCO_TCE AS CODCONTABALANCETE,   COALESCE(C.VINCULO_TCE, '001000000') AS CODRECVINCULADO,   CASE     WHEN A.BALCO LIKE '3111%' THEN '00000'     ELSE A.BANCO   END AS CODBANCO,   CASE     WHEN A.BALCO LIKE '3111%' THEN '00000'     ELSE A.AGENCIA   END AS CODAGENCIABANCO,   COALESCE(A.CONTA_XML, A.CONTA) AS NUMCONTACORRENTE,   A.TIPO_AL AS TIPO,   A.CLASS_AL AS CLASSIFICACAO, {Saldos},   COALESCE(S.VD, 0) AS VALIDADORDEBITO,   C.VINGRUPO AS VINCULOCADASTRADO "
    u"FROM (SELECT Q.CONTA, SUM(Q.ID) AS ID, SUM(Q.IC) AS IC, SUM(Q.FD) AS FD, SUM(Q.FC) AS FC, SUM(Q.VD) AS VD FROM ("
    u"SELECT A2.CONTA, M.ID, M.IC, M.FD, M.FC, M.VD FROM (SELECT Z.BALCO || '' AS BALCO, Z.CONTA || '' AS CONTA, "
    u"SUM(CASE WHEN {Inicial} THEN Z.DEBIT END) AS ID, SUM(CASE WHEN {Inicial} THEN Z.CREDI END) AS IC, "
    u"SUM(CASE WHEN {Final} THEN Z.DEBIT END) AS FD, SUM(CASE WHEN {Final} THEN Z.CREDI END) AS FC, "
    u"SUM(CASE WHEN Z.DATAE <= '{dtfim}' THEN Z.DEBIT END) AS VD "
    u"FROM CONDIA_TCE Z WHERE Z.CONTA IS NOT NULL GROUP BY 1, 2) M "
    u"INNER JOIN DESCON A2 ON A2.CONTA = M.CONTA AND A2.BALCO_TCE = M.BALCO "
    u"UNION ALL SELECT A2.CONTA, NULL, NULL, NULL, NULL, NULL FROM DESCON A2) Q GROUP BY Q.CONTA) S "
    u"INNER JOIN DESCON A ON A.CONTA = S.CONTA  INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA   LEFT JOIN VINCODIGO C ON C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO "
    u"WHERE EXISTS (SELECT 1 FROM ordcai W WHERE W.conta = A.conta AND {Movimento})"_s;

QString preenche(QString sql, const ParametrosGeracao &p)
{
    // Mes2 as a number drives both month bounds: Mes2 "04" gives MesAnterior 2 and MesFinal 4,
    // while {Mes2} keeps the text as given. Mes2 2 gives MesAnterior 0, which no month satisfies,
    // so the initial balance is SALDOINICIAL alone.
    const int mes2 = p.Mes2().toInt();
    return sql.replace(u"{Orgao}"_s, p.orgaoPadrao)
        .replace(u"{Unidade}"_s, p.unidadePadrao)
        .replace(u"{dtini}"_s, p.dtiniSql())
        .replace(u"{dtfim}"_s, p.dtfimSql())
        .replace(u"{MesAnterior}"_s, QString::number(mes2 - 2))
        .replace(u"{MesFinal}"_s, QString::number(mes2))
        .replace(u"{Mes2}"_s, p.Mes2());
}

bool fimDeAno(const ParametrosGeracao &p)
{
    // The seventh and eighth remittances use the year-end form, with the register's own balances
    // and the period's dates instead of months.
    return p.referencia.ehSetima() || p.referencia.ehOitava();
}

QString consulta(const ParametrosGeracao &p)
{
    // Shared by `gera` and `instrucoes`, so the listed statement is the one executed.
    return disponibilidade::agrupada(p);
}

bool ehZero(const db::Value &v)
{
    // A null balance or debit counts as zero; decimals are tested on their exact units, other
    // values through double.
    if (v.isNull())
        return true;
    if (v.isDecimal())
        return v.toDecimal().units == 0;
    return v.toDouble() == 0;
}

// A code read "as an integer" and written through a zero pattern of `casas`
// places. `inteiro` is false when the text is not a whole number: the digits
// it has are used (none: 0).
struct Codigo {
    // The code's digits without leading zeros, left-padded with zeros to `casas`.
    QString texto;
    // Whether the raw text passed the check that `soDigitos` selects.
    bool inteiro;
};

Codigo comoInteiro(const QString &bruto, int casas, bool soDigitos)
{
    const QString aparado = bruto.trimmed();
    QString digitos = SoNumeros(bruto);
    // Strict mode (soDigitos false) requires every trimmed character to be a digit; lenient mode
    // requires only one digit. With casas 3 in strict mode, " 012 " gives 012 and true, and "1A2"
    // gives 012 but false. In lenient mode with casas 5, an empty text gives 00000 and false.
    const bool inteiro = soDigitos ? !digitos.isEmpty() : (!aparado.isEmpty() && digitos.size() == aparado.size());
    // Leading zeros are dropped but one character always stays, so 000 becomes 0 before padding.
    while (digitos.size() > 1 && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    if (digitos.isEmpty())
        digitos = u"0"_s;
    return {digitos.rightJustified(casas, u'0'), inteiro};
}

QString banco(const LinhaOrigem &l)
{
    // Strict mode with 3 places. `confere` makes the same call and logs when its flag is false, so
    // the written digits and the log agree.
    return FormataCampo(u"S", comoInteiro(l.texto(u"CODBANCO"), 3, false).texto, 3);
}

QString agencia(const LinhaOrigem &l)
{
    // Lenient mode with 5 places: an agency with at least one digit counts as valid.
    return FormataCampo(u"S", comoInteiro(l.texto(u"CODAGENCIABANCO"), 5, true).texto, 5);
}

// Type and classification stay empty when missing (and are logged).
QString inteiroOuVazio(const LinhaOrigem &l, QStringView coluna)
{
    const QString t = l.texto(coluna);
    // A missing value stays empty instead of being formatted, and `confere` logs it.
    return t.isEmpty() ? QString() : FormataCampo(u"I", t, 1);
}

// Only logs: each check is independent, so one row can raise several, and `gera` posts the row
// whatever they find.
void confere(const LinhaOrigem &l)
{
    const QString conta = l.texto(u"NUMCONTACORRENTE");
    // A null here means the left join on VINCODIGO matched nothing, so CODRECVINCULADO took its
    // COALESCE default.
    if (l.valor(u"VINCULOCADASTRADO").isNull()) {
        l.LOG(Gravidade::Impeditivo,
              u"Vínculo da Conta Bancária não cadastrado, gravado com o recurso 001000000 (Conta: "_s + conta + u")"_s,
              u"Cadastre o vínculo da conta no Módulo Contas e informe o seu código no botão \"Vinculo VED/EV\" do Módulo Gerador!!!"_s);
    }
    const QString codBanco = l.texto(u"CODBANCO");
    // Called again only for its flag; the text was already used by `banco` during
    // `preencheRegistro`.
    if (!comoInteiro(codBanco, 3, false).inteiro) {
        l.LOG(Gravidade::Impeditivo,
              u"Banco da Conta Bancária não numérico ("_s + codBanco + u"), gravados só os seus dígitos (Conta: "_s + conta + u")"_s,
              u"Entre no Módulo Contas e corrija o Banco da Conta Bancária!!!"_s);
    }
    const QString codAgencia = l.texto(u"CODAGENCIABANCO");
    if (!comoInteiro(codAgencia, 5, true).inteiro) {
        l.LOG(Gravidade::Impeditivo,
              u"Agência da Conta Bancária sem dígitos ("_s + codAgencia + u"), gravada como 00000 (Conta: "_s + conta + u")"_s,
              u"Entre no Módulo Contas e corrija a Agência da Conta Bancária!!!"_s);
    }
    if (l.texto(u"TIPO").isEmpty())
        l.LOG(Gravidade::Impeditivo, u"Tipo (TCE) da Conta Bancária não Informado (Conta: "_s + conta + u")"_s, kCorrecaoTipo);
    if (l.texto(u"CLASSIFICACAO").isEmpty())
        l.LOG(Gravidade::Impeditivo, u"Classificação (TCE) da Conta Bancária não Informado (Conta: "_s + conta + u")"_s,
              kCorrecaoTipo);
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    // A pointer because the cursor is obtained inside the block below; it is reached through
    // `arquivo`, which outlives the block.
    db::Cursor *geral = nullptr;
    {
        // The wait message lives only while the statement is opened and goes away when the block
        // closes.
        AguardeGeracao aguarde(execucao.visao(), u"Aguarde\rCarregando Registros..."_s);
        geral = &arquivo.SQL(consulta(execucao.parametros()), true);
    }
    // Rows are skipped before `preencheRegistro`, so a skipped account is neither written nor
    // checked by `confere`.
    const bool completo = arquivo.percorre(*geral, [&](const LinhaOrigem &l) {
        // An account without balances nor debits up to the period's end is left out.
        if (ehZero(l.valor(u"SALDOFONTEFINAL")) && ehZero(l.valor(u"SALDOFONTEINICIAL"))
            && ehZero(l.valor(u"VALIDADORDEBITO")))
            return;
        arquivo.preencheRegistro(l);
        confere(l);
        arquivo.posta();
    });
    if (completo)
        arquivo.finaliza();
}

} // namespace

namespace disponibilidade {

QString original(const ParametrosGeracao &p)
{
    // Fills the court's year-end or bimonthly statement with the same placeholders the grouped
    // statement uses.
    return preenche(fimDeAno(p) ? kAnual : kBimestre, p);
}

QString agrupada(const ParametrosGeracao &p)
{
    QString sql = kAgrupada;
    // Year-end: balances come straight from the register. "1 = 0" disables the initial and final
    // journal sums, so only VD is summed, and movement is tested on the period's dates.
    if (fimDeAno(p)) {
        sql.replace(u"{Saldos}"_s, u"  A.SALDOINICIAL AS SALDOFONTEINICIAL,   A.SALDO AS SALDOFONTEFINAL"_s)
            .replace(u"{Inicial}"_s, u"1 = 0"_s)
            .replace(u"{Final}"_s, u"1 = 0"_s)
            .replace(u"{Movimento}"_s, u"(W.DTLAN >= '{dtini}' AND W.DTLAN <= '{dtfim}')"_s);
    } else {
        // Bimonthly: each balance is the net journal through its month plus SALDOINICIAL. COALESCE
        // keeps SALDOINICIAL for accounts with no journal lines (the union's null rows). Debits
        // 500 and credits 200 through MesFinal on a SALDOINICIAL of 1000 give a final balance of
        // 1300.
        sql.replace(u"{Saldos}"_s, u"A.SALDOINICIAL,   (COALESCE(S.ID - S.IC, 0) + COALESCE(A.SALDOINICIAL,0))  AS SALDOFONTEINICIAL,   (COALESCE(S.FD - S.FC, 0) + COALESCE(A.SALDOINICIAL,0)) AS SALDOFONTEFINAL"_s)
            .replace(u"{Inicial}"_s, u"EXTRACT(MONTH FROM Z.DATAE) <= '{MesAnterior}' AND Z.IE <> 1"_s)
            .replace(u"{Final}"_s, u"EXTRACT(MONTH FROM Z.DATAE) <= '{MesFinal}' AND Z.IE <> 1"_s)
            .replace(u"{Movimento}"_s, u"EXTRACT(MONTH FROM W.DTLAN) <= ('{Mes2}')"_s);
    }
    // The fragments are put in first because they carry {dtini}, {dtfim}, {MesAnterior},
    // {MesFinal} and {Mes2}, which only `preenche` replaces.
    return preenche(sql, p);
}

} // namespace disponibilidade

const DefinicaoArquivo &arquivoContaDisponibilidade()
{
    // Built on the first call and shared afterwards. Bank and agency are Literal fields formatted
    // by `banco` and `agencia`; type and classification are formatted by `inteiroOuVazio`.
    static const DefinicaoArquivo definicao{
        .conjunto = u"ContaDisponibilidade"_s,
        .arquivo = u"ContaDisponibilidade.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CODORGAO"_s},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Texto, .coluna = u"CODUNDORCAMENTARIA"_s},
            {.elemento = u"contaContabil"_s, .largura = 17, .formato = Formato::Texto, .coluna = u"CODCONTABALANCETE"_s},
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .formato = Formato::Texto, .coluna = u"CODRECVINCULADO"_s},
            {.elemento = u"banco"_s, .largura = 5, .formato = Formato::Literal, .valor = &banco},
            {.elemento = u"agenciaBanco"_s, .largura = 5, .formato = Formato::Literal, .valor = &agencia},
            {.elemento = u"numeroContaCorrente"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"NUMCONTACORRENTE"_s},
            {.elemento = u"tipo"_s, .largura = 1, .formato = Formato::Literal,
             .valor = [](const LinhaOrigem &l) { return inteiroOuVazio(l, u"TIPO"); }},
            {.elemento = u"classificacao"_s, .largura = 1, .formato = Formato::Literal,
             .valor = [](const LinhaOrigem &l) { return inteiroOuVazio(l, u"CLASSIFICACAO"); }},
            {.elemento = u"saldoFonteInicial"_s, .largura = 15, .formato = Formato::Valor, .coluna = u"SALDOFONTEINICIAL"_s},
            {.elemento = u"saldoFonteFinal"_s, .largura = 15, .formato = Formato::Valor, .coluna = u"SALDOFONTEFINAL"_s},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{consulta(p)}; },
    };
    return definicao;
}

} // namespace vedev
