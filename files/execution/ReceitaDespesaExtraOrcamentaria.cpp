/*
 * Builds ReceitaDespesaExtraOrcamentaria.xml from payments of expense lines and receipts of
 * revenue lines marked extra-budget, in the period's two months of the current exercise. One
 * statement joins both through UNION ALL; gera folds rows with the same six key fields into the
 * record of the first such row, then rewrites the value of each record that received more rows. A
 * second statement lists the rows the joins drop, with a reason letter that motivo explains, and
 * is registered as discards before the file is finished.
 */
#include "files/execution/ReceitaDespesaExtraOrcamentaria.h"

#include "files/execution/CamposExecucao.h"
#include "format/Formata.h"
#include "generator/core/ParametrosGeracao.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Payments from expense lines marked extra-budget, up to their months.
const QString kPagamentos =
    uR"(SELECT distinct     A.EMPRESA,     D.CGC AS CODUNDGESTORA,     COALESCE(V.VINCULO_TCE,0) AS VINCULO, )"
    uR"(    A.DTLAN AS DATA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,     A.ORDPGSEQ AS NUMERODAEXTRAORCAMENTARIA, )"
    uR"(    E.BALCO_TCE AS CODCONTABALANCETE,     CASE         WHEN SUM(A.VALOR) > 0 AND F.D_C = 'D' THEN 'D' )"
    uR"(        WHEN SUM(A.VALOR) < 0 AND F.D_C = 'D' THEN 'C'         WHEN SUM(A.VALOR) > 0 AND F.D_C = 'C' )"
    uR"(THEN 'C'         WHEN SUM(A.VALOR) < 0 AND F.D_C = 'C' THEN 'D'     END AS IDENTIFICADORDC,     CASE )"
    uR"(        WHEN SUM(A.VALOR) < 0 THEN SUM(A.VALOR) * -1         ELSE SUM(A.VALOR)     END VALOR,     'D' )"
    uR"(AS IDENTIFICADORDR,     CASE         WHEN SUM(A.VALOR) > 0 THEN '01'         ELSE '03'     END AS TIPOMOVIMENTACAO, )"
    uR"(    '0'||E.TIPO_TCE AS CLASSIFICACAO FROM RATEIO_PAGAMENTO A     INNER JOIN DESPES B ON B.PKEMP = A.PKEMP )"
    uR"(    INNER JOIN DESDIS C ON C.FICHA = B.FICHA     INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA   )"
    uR"(  INNER JOIN EXTRA E ON E.EXTRA = C.FICHA_EXTRA     INNER JOIN CONPLA_TCE F ON F.BALCO = E.BALCO_TCE )"
    uR"(    INNER JOIN DESCON G ON G.CONTA = A.CONTA     INNER JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND )"
    uR"(V.VINCODIGO = C.VINCODIGO WHERE     EXTRACT(MONTH FROM A.DTLAN) IN (')"_s;

// Closes the month list opened at the end of kPagamentos; grouping per entity, resource, date,
// order and account gives one row per payment order and date.
const QString kFimPagamentos =
    uR"(') AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) AND C.EXTRA = 'S' GROUP BY A.EMPRESA, )"
    uR"(D.CGC, COALESCE(V.VINCULO_TCE,0), A.DTLAN, A.ORDPGSEQ, E.BALCO_TCE, E.TIPO_TCE, F.D_C  )"_s;

// Receipts on revenue lines marked extra-budget, up to their months.
const QString kRecebimentos =
    uR"(UNION ALL  SELECT distinct     C.EMPRESA,     D.CGC AS CODUNDGESTORA,     COALESCE(V.VINCULO_TCE,0) )"
    uR"(AS VINCULO,     CAST(A.DTLAN AS DATE) AS DATA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,  )"
    uR"(   A.NLANC AS NUMERODAEXTRAORCAMENTARIA,     E.BALCO_TCE AS CODCONTABALANCETE,     CASE         WHEN )"
    uR"(SUM(A.VAREC) > 0 AND F.D_C = 'D' THEN 'D'         WHEN SUM(A.VAREC) < 0 AND F.D_C = 'D' THEN 'C'    )"
    uR"(     WHEN SUM(A.VAREC) > 0 AND F.D_C = 'C' THEN 'C'         WHEN SUM(A.VAREC) < 0 AND F.D_C = 'C' THEN )"
    uR"('D'     END AS IDENTIFICADORDC,     CASE         WHEN SUM(A.VAREC) < 0 THEN SUM(A.VAREC) * -1       )"
    uR"(  ELSE SUM(A.VAREC)     END VALOR,     'R' AS IDENTIFICADORDR,     CASE         WHEN SUM(A.VAREC) > )"
    uR"(0 THEN '02'         ELSE '03'     END AS TIPOMOVIMENTO,     '0'||E.TIPO_TCE AS CLASSIFICACAO FROM RECEIT )"
    uR"(A     INNER JOIN RECDIS C ON C.FICHA = A.FICHA     INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA )"
    uR"(    INNER JOIN EXTRA E ON E.EXTRA = C.FICHA_EXTRA     INNER JOIN CONPLA_TCE F ON F.BALCO = E.BALCO_TCE )"
    uR"(    INNER JOIN DESCON G ON G.CONTA = A.CONTA     INNER JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND )"
    uR"(V.VINCODIGO = C.VINCODIGO WHERE     EXTRACT(MONTH FROM A.DTLAN) IN (')"_s;

// ORDER BY 6 sorts the whole union by its sixth column, NUMERODAEXTRAORCAMENTARIA; column names
// come from the first SELECT, so the receipts' TIPOMOVIMENTO is read as TIPOMOVIMENTACAO.
const QString kFimRecebimentos =
    uR"(') AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) AND C.EXTRA = 'S' GROUP BY C.EMPRESA, )"
    uR"(D.CGC, COALESCE(V.VINCULO_TCE,0), A.DTLAN, A.NLANC, E.BALCO_TCE, E.TIPO_TCE, F.D_C ORDER BY 6)"_s;

QString sqlExtras(const ParametrosGeracao &p)
{
    // The same month pair goes into both halves, e.g. '03','04'. Each half reports the absolute
    // sum with a side that follows the plan account's D_C when the sum is positive and flips it
    // when negative; payments get D and type 01, receipts R and type 02, and a negative sum type
    // 03.
    const QString meses = p.Mes1() + u"','"_s + p.Mes2();
    return kPagamentos + meses + kFimPagamentos + kRecebimentos + meses + kFimRecebimentos;
}

QString sqlFora(const ParametrosGeracao &p)
{
    // Same month, year and extra-budget filter as sqlExtras but without the joins that drop rows,
    // so the CASE can name the first missing link: E no extra type, P its account not in
    // CONPLA_TCE, C unknown bank account, V no resource mapping.
    const QString periodo = u"EXTRACT(MONTH FROM A.DTLAN) IN ('"_s + p.Mes1() + u"','"_s + p.Mes2()
                            + u"') AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) AND C.EXTRA = 'S'"_s;
    const QString motivo =
        u"CASE WHEN NOT EXISTS (SELECT E.EXTRA FROM EXTRA E WHERE E.EXTRA = C.FICHA_EXTRA) THEN 'E' "
        "WHEN NOT EXISTS (SELECT E.EXTRA FROM EXTRA E INNER JOIN CONPLA_TCE F ON F.BALCO = E.BALCO_TCE WHERE E.EXTRA = C.FICHA_EXTRA) THEN 'P' "
        "WHEN NOT EXISTS (SELECT G.CONTA FROM DESCON G WHERE G.CONTA = A.CONTA) THEN 'C' "
        "WHEN NOT EXISTS (SELECT V.VINGRUPO FROM VINCODIGO V WHERE V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO) THEN 'V' "
        "END AS MOTIVO "_s;
    return u"SELECT * FROM (SELECT A.EMPRESA, 'D' AS DR, A.ORDPGSEQ AS NUMERO, A.DTLAN AS DATA, A.VALOR AS VALOR, "
           "A.CONTA, C.FICHA, "_s + motivo
           + u"FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE "_s
           + periodo
           + u" UNION ALL SELECT C.EMPRESA, 'R' AS DR, A.NLANC AS NUMERO, A.DTLAN AS DATA, A.VAREC AS VALOR, A.CONTA, C.FICHA, "_s
           + motivo + u"FROM RECEIT A INNER JOIN RECDIS C ON C.FICHA = A.FICHA WHERE "_s + periodo
           + u") X WHERE X.MOTIVO IS NOT NULL ORDER BY X.DATA, X.NUMERO"_s;
}

// Any letter other than E, P and C gives the resource-mapping message, the last reason sqlFora can
// assign.
QString motivo(const db::RecordSet &r)
{
    const QString m = r.text(u"MOTIVO").trimmed();
    if (m == u"E"_s)
        return u"a ficha "_s + r.text(u"FICHA") + u" não tem tipo de ficha extra cadastrado"_s;
    if (m == u"P"_s)
        return u"a conta contábil do tipo de ficha extra da ficha "_s + r.text(u"FICHA") + u" não está no plano do TCE"_s;
    if (m == u"C"_s)
        return u"a conta "_s + r.text(u"CONTA") + u" não está no cadastro de contas bancárias"_s;
    return u"a ficha "_s + r.text(u"FICHA") + u" não tem vínculo de recurso cadastrado"_s;
}

const Descarte &fora()
{
    // The statement is left empty because the static is built once while the period changes per
    // run; gera copies it and sets the statement from the current parameters.
    static const Descarte d{
        {},
        [](const db::RecordSet &r) -> QString {
            const bool despesa = r.text(u"DR").trimmed() == u"D"_s;
            return (despesa ? u"Pagamento extraorçamentário da ordem "_s : u"Receita extraorçamentária do lançamento "_s)
                   + r.text(u"NUMERO") + u" de "_s + r.text(u"DATA") + u" (valor "_s + r.text(u"VALOR")
                   + u") ficou fora do arquivo: "_s + motivo(r);
        },
        u"Entre no Módulo VED-EV, clique no botão \"Tipo Ficha Extra\" e informe o tipo e a conta da ficha, ou acerte a conta bancária e o vínculo da ficha!!!"_s,
        u"os movimentos extraorçamentários deixados fora do arquivo"_s,
    };
    return d;
}

db::Decimal soma(const db::Decimal &a, const db::Decimal &b)
{
    // Brings both values to the larger scale before adding: 12.34 as {1234, 2} plus 0.5 as {5, 1}
    // gives scale 2 and 1234 + 50 = 1284, that is 12.84.
    const int s = qMax(a.scale, b.scale);
    auto escala = [s](const db::Decimal &d) {
        qint64 u = d.units;
        for (int i = d.scale; i < s; ++i)
            u *= 10;
        return u;
    };
    return db::Decimal{escala(a) + escala(b), s};
}

db::Decimal valorDe(const LinhaOrigem &l)
{
    // A VALOR that does not parse counts as zero with two decimals, adding nothing to a sum.
    return db::Decimal::parse(l.texto(u"VALOR")).value_or(db::Decimal{0, 2});
}

// Rows with the same resource, number, account, side, kind and movement type
// make one record: the first row's date, the sum of the values.
void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    db::Cursor &geral = arquivo.SQL(definicao.consulta(execucao.parametros()));
    struct Acumulado {
        int registro;
        db::Decimal valor;
        bool somado = false;
    };
    QHash<QString, Acumulado> porChave;
    // Counts posted records in posting order; the index kept in Acumulado is later matched against
    // each record's position when walking the record set from the first.
    int registros = 0;
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        // The key holds the debit/credit side and movement type, so rows folded together share the
        // direction of their value and their absolute values can be added.
        const QString chave = FormataCampo(u"I", l.texto(u"VINCULO"), 9) + u'|'
                              + FormataCampo(u"I", l.texto(u"NUMERODAEXTRAORCAMENTARIA"), 13) + u'|'
                              + FormataCampo(u"S", l.texto(u"CODCONTABALANCETE"), 17) + u'|'
                              + FormataCampo(u"S", l.texto(u"IDENTIFICADORDC"), 1) + u'|'
                              + FormataCampo(u"S", l.texto(u"IDENTIFICADORDR"), 1) + u'|'
                              + FormataCampo(u"S", l.texto(u"TIPOMOVIMENTACAO"), 2);
        auto it = porChave.find(chave);
        // A repeated key adds its value to the first record's total whatever that value is, and
        // marks the record for a rewrite; e.g. rows of 100.00 and 25.50 with one key end as one
        // record of 125.50.
        if (it != porChave.end()) {
            it->valor = soma(it->valor, valorDe(l));
            it->somado = true;
            return;
        }
        // A first row whose value formats as zero is neither written nor remembered, so a later
        // row with the same key becomes the record's first row.
        if (FormataCampo(u"V", l.texto(u"VALOR"), 15) == u"0.00"_s)
            return;
        arquivo.preencheRegistro(l);
        arquivo.registros().post();
        porChave.insert(chave, Acumulado{registros++, valorDe(l)});
    });
    // A cancelled walk returns before the sums and the discard list.
    if (!completo)
        return;
    QHash<int, QString> somas;
    for (const Acumulado &a : std::as_const(porChave))
        if (a.somado)
            somas.insert(a.registro, FormataCampo(u"V", a.valor.toString(), 15));
    db::RecordSet &rs = arquivo.registros();
    int i = 0;
    // The walk is skipped when no key got more than one row; otherwise i follows the record
    // position and only summed records are edited.
    for (rs.first(); !rs.eof() && !somas.isEmpty(); rs.next(), ++i) {
        const auto s = somas.constFind(i);
        if (s == somas.cend())
            continue;
        rs.edit();
        rs.setValue(u"valor", db::Value(*s));
        rs.post();
    }
    Descarte d = fora();
    d.sql = sqlFora(execucao.parametros());
    registraDescartes(arquivo, {d}, true);
    if (!arquivo.cancelado())
        arquivo.finaliza();
}

} // namespace

const DefinicaoArquivo &arquivoReceitaDespesaExtraOrcamentaria()
{
    // Built once on first call; element order here is the record's field order, and instrucoes
    // lists the main and discard statements.
    static const DefinicaoArquivo definicao{
        .conjunto = u"RecDespExtraOrcamentarias"_s,
        .arquivo = u"ReceitaDespesaExtraOrcamentaria.xml"_s,
        .campos = {
            {.elemento = u"idRecursoVinculado"_s, .largura = 17, .formato = Formato::Inteiro, .tamanho = 9, .coluna = u"VINCULO"_s},
            {.elemento = u"numeroExtraOrcamentario"_s, .largura = 13, .formato = Formato::Inteiro,
             .coluna = u"NUMERODAEXTRAORCAMENTARIA"_s},
            {.elemento = u"contaContabil"_s, .largura = 17, .coluna = u"CODCONTABALANCETE"_s},
            {.elemento = u"debitoCredito"_s, .largura = 1, .coluna = u"IDENTIFICADORDC"_s},
            {.elemento = u"despesaReceita"_s, .largura = 1, .coluna = u"IDENTIFICADORDR"_s},
            {.elemento = u"tipoMovimentacao"_s, .largura = 2, .coluna = u"TIPOMOVIMENTACAO"_s},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATA"_s},
            {.elemento = u"valor"_s, .largura = 15, .formato = Formato::Valor, .coluna = u"VALOR"_s},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlExtras(p), true}; },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlExtras(p), sqlFora(p)}; },
    };
    return definicao;
}

} // namespace vedev
