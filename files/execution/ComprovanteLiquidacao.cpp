/*
 * Builds the settlement-document file from one statement and a custom loop. The statement takes
 * the year's own budget settlements (C.EXTRA = 'N') with positive VADEM in the bimester's two
 * months. It sorts each document into type 1 to 5 or 9 by words found in DOC, and takes the
 * invoice number, value, authorization and series from NOTA only for type 1. gera walks the rows:
 * a row whose VALOR is not a positive decimal is logged and left out; any other row has its record
 * filled, its invoice fields checked when it is an invoice, and is then posted. The file is
 * finished only when the walk reports itself complete.
 */
#include "files/execution/ComprovanteLiquidacao.h"

#include "files/execution/CamposExecucao.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Positive settlements of the year's own budget in the two months, one row
// per invoice.
const QString kComprovantes =
    uR"(SELECT DISTINCT C.empresa,D.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, B.NEMPG )"
    uR"(AS NUMEMPENHO, EXTRACT(MONTH FROM B.DATAE) AS MESEMPENHO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, )"
    uR"(EXTRACT(MONTH FROM A.DATAE) AS MESLIQUIDACAO, EXTRACT(YEAR FROM A.DATAE) AS ANOLIQUIDACAO, A.NUMSUB )"
    uR"(AS NUMLIQUIDACAO, CASE WHEN A.DOC LIKE '%NOTA%' THEN '1'  WHEN A.DOC LIKE '%RECIBO%' THEN '2' WHEN A.DOC )"
    uR"(LIKE '%DIÁRIA%' THEN '3' WHEN A.DOC LIKE '%FOLHA%' THEN '4' WHEN A.DOC LIKE '%BILHETE%' THEN '5' ELSE )"
    uR"('9' END AS TIPODOCUMENTO, CASE WHEN A.DOC LIKE '%NOTA%' THEN F.NOTA WHEN A.DOC LIKE '%BILHETE%' THEN )"
    uR"(COALESCE(E.NUMBILH, B.NEMPG||'.'||A.NUMSUB) ELSE B.NEMPG||'.'||A.NUMSUB END AS NUMDOCUMENTO, CAST(A.DATAE )"
    uR"(AS DATE)  AS DATADOCUMENTO, CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS DESCRICAO, CASE )"
    uR"(WHEN A.DOC LIKE '%NOTA%' THEN F.autorizanf ELSE NULL END AS AUTORIZACAONOTAFISCAL, CASE WHEN A.DOC LIKE )"
    uR"('%NOTA%' THEN F.SERIE ELSE NULL END AS MODELONOTAFISCAL, CASE WHEN A.DOC LIKE '%NOTA%' THEN F.VALOR )"
    uR"(WHEN A.DOC LIKE '%BILHETE%' THEN COALESCE(E.valorbilh, A.VADEM) ELSE A.VADEM END AS VALOR, CASE WHEN )"
    uR"(A.VADEM < 0 THEN '-' ELSE '+' END AS SINAL FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER )"
    uR"(JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA LEFT JOIN DESPESAD )"
    uR"(E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUB LEFT JOIN NOTA F ON F.PKEMP = A.PKEMP AND F.NUMSUB = )"
    uR"(A.NUMSUB WHERE     C.EXTRA = 'N' AND A.VADEM > 0 AND EXTRACT(MONTH FROM A.DATAE) IN (')"_s;

// Closes the IN list that kComprovantes leaves open. For example, Mes1 "03" and Mes2 "04" give IN
// ('03', '04'). The year is then tied to CADCLI.MEXER, so settlements of other years in the same
// months stay out.
QString sqlComprovantes(const ParametrosGeracao &p)
{
    return kComprovantes + p.Mes1() + u"', '"_s + p.Mes2() + u"') "_s
           + u"AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI) "_s;
}

// "1" is the code the statement's CASE gives when DOC contains "NOTA".
bool ehNota(const LinhaOrigem &l)
{
    return l.texto(u"TIPODOCUMENTO") == u"1"_s;
}

// Gives the column only for invoices and an empty string for every other document type.
QString soDaNota(const LinhaOrigem &l, QStringView coluna)
{
    return ehNota(l) ? l.texto(coluna) : QString();
}

// Appended to each log text so the user can find the row, for example " (Empenho: 120 - Liq: 3)".
QString identificacao(const LinhaOrigem &l)
{
    return u" (Empenho: "_s + l.texto(u"NUMEMPENHO") + u" - Liq: "_s + l.texto(u"NUMLIQUIDACAO") + u")"_s;
}

// Each missing field is logged on its own as indicative; gera still posts the record afterwards,
// so these rows reach the file.
void confereNota(const LinhaOrigem &l)
{
    if (l.texto(u"AUTORIZACAONOTAFISCAL").isEmpty())
        l.LOG(Gravidade::Indicativo, u"Autorização da Nota Fiscal não pode ser vazio"_s + identificacao(l),
              u"Altere a liquidação e informe a Autorização na tela de Nota Fiscal!!!"_s);
    if (l.texto(u"MODELONOTAFISCAL").isEmpty())
        l.LOG(Gravidade::Indicativo, u"Número de Série da Nota Fiscal não pode ser vazio"_s + identificacao(l),
              u"Altere a liquidação e informe o Número de Série na tela de Nota Fiscal!!!"_s);
}

// A settlement whose document gives no positive value is not written; it is
// told, since the remittance would otherwise lose it without a word.
void registraSemValor(const LinhaOrigem &l)
{
    // An invoice with no number means the left join to NOTA brought no number. VALOR, taken from
    // F.VALOR, then has nothing to give either, so the message names the missing invoice rather
    // than the value.
    if (ehNota(l) && l.texto(u"NUMDOCUMENTO").isEmpty()) {
        l.LOG(Gravidade::Indicativo,
              u"Nota Fiscal não encontrada para a liquidação"_s + identificacao(l) + u": a liquidação ficou fora do arquivo"_s,
              u"Altere a liquidação e informe a Nota Fiscal na tela de Nota Fiscal!!!"_s);
        return;
    }
    // Any other row reaching here has a zero, empty or unreadable VALOR; for invoices the
    // correction points to the invoice screen.
    l.LOG(Gravidade::Indicativo,
          u"Valor do documento da liquidação é zero ou vazio"_s + identificacao(l) + u": a liquidação ficou fora do arquivo"_s,
          ehNota(l) ? u"Altere a liquidação e informe o Valor na tela de Nota Fiscal!!!"_s
                    : u"Altere a liquidação e informe o valor do documento!!!"_s);
}

// The text is trimmed before parsing. A failed parse, zero or a negative count of units all give
// false, whatever the scale.
bool valorPositivo(const LinhaOrigem &l)
{
    const std::optional<db::Decimal> v = db::Decimal::parse(l.texto(u"VALOR").trimmed());
    return v && v->units > 0;
}

// Used instead of the shared loop because rows must be filtered and checked one by one.
void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    db::Cursor &geral = arquivo.SQL(definicao.consulta(execucao.parametros()));
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &linha) {
        if (!valorPositivo(linha)) {
            registraSemValor(linha);
            return;
        }
        // The record is filled before the invoice check, and the check runs before posta.
        arquivo.preencheRegistro(linha);
        if (ehNota(linha))
            confereNota(linha);
        arquivo.posta();
    });
    // When the walk stops early, the file is not finalized.
    if (completo)
        arquivo.finaliza();
}

} // namespace

// Built once on first call and returned by reference. Its instrucoes give the main statement and
// the commitment-key statement for the schema check.
const DefinicaoArquivo &arquivoComprovanteLiquidacao()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"ComprovanteLiquidacao"_s,
        .arquivo = u"ComprovanteLiquidacao.xml"_s,
        .campos = {
            {.elemento = u"numeroEmpenho"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveEmpenhoListada(l, u"ANOEMPENHO", u"MESEMPENHO", u"NUMEMPENHO", FormaChave::Propria); }},
            {.elemento = u"numeroLiquidacao"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveAnoNumero(l, u"ANOLIQUIDACAO", u"NUMLIQUIDACAO"); }},
            {.elemento = u"tipoDocumento"_s, .largura = 1, .formato = Formato::Inteiro, .coluna = u"TIPODOCUMENTO"_s},
            {.elemento = u"numeroDocumento"_s, .largura = 15, .coluna = u"NUMDOCUMENTO"_s},
            {.elemento = u"sinal"_s, .largura = 10, .tamanho = 1, .coluna = u"SINAL"_s},
            {.elemento = u"valor"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2, .coluna = u"VALOR"_s},
            {.elemento = u"dataDocumento"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATADOCUMENTO"_s},
            {.elemento = u"descricao"_s, .largura = 255, .coluna = u"DESCRICAO"_s},
            {.elemento = u"autorizacaoNotaFiscal"_s, .largura = 15,
             .valor = [](const LinhaOrigem &l) { return soDaNota(l, u"AUTORIZACAONOTAFISCAL"); }},
            {.elemento = u"modeloNotaFiscal"_s, .largura = 15,
             .valor = [](const LinhaOrigem &l) { return soDaNota(l, u"MODELONOTAFISCAL"); }},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlComprovantes(p), true}; },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlComprovantes(p), instrucaoChavesEmpenho()}; },
    };
    return definicao;
}

} // namespace vedev
