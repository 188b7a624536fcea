/*
 * Builds the transfer file from the cash entries linked to transfers in the bimester's months. In
 * the same run it reports the cash entries that the main statement's inner joins leave out. Both
 * statements take their months from the generation parameters, so the reported entries come from
 * the same months. gera hands this discard check to geraComDescartes, and the definition exposes
 * both statements through instrucoes.
 */
#include "files/execution/Transferencia.h"

#include "files/execution/CamposExecucao.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Cash entries of the transfers dated in the bimester's two months, whatever
// their year, in transfer-number order.
const QString kTransferencias =
    uR"(SELECT distinct   C.EMPRESA,   O.NTRANSF AS NUMEROREGISTRO,   E.CGC AS UNIDADEGESTORA,   COALESCE(V.VINCULO_TCE,0) )"
    uR"(AS VINCULO,   C.BALCO_TCE,   CASE     WHEN O.DEBIT > 0 THEN O.DEBIT     ELSE O.CREDI   END AS VALOR, )"
    uR"(  CASE      WHEN C.BALCO LIKE '3111%' THEN '000'      ELSE C.BANCO   END AS "NUMEROBANCO",   CASE   )"
    uR"(   WHEN C.BALCO LIKE '3111%' THEN '00000'      ELSE C.AGENCIA   END AS "AGENCIABANCO",   COALESCE(C.CONTA_XML, )"
    uR"(C.CONTA) AS NUMCONTACORRENTE,   O.DTLAN AS DATA,   CASE     WHEN COALESCE(O.NOME, '') = '' THEN 'TRANSFERENCIA )"
    uR"(BANCARIA'     ELSE O.NOME   END AS DESCRICAO,   '03' AS TIPO FROM ORDCAI O INNER JOIN TRANSFERENCIA )"
    uR"(T ON T.NTRANSF = O.NTRANSF INNER JOIN DESCON C ON C.CONTA = T.CONTAORIGEM INNER JOIN TABEMPRESA E ON )"
    uR"(E.EMPRESA = C.EMPRESA LEFT JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO )"
    uR"(  WHERE     EXTRACT(MONTH FROM O.DTLAN) IN (')"_s;

QString sqlTransferencias(const ParametrosGeracao &p)
{
    // Closes the month list and the statement: with months "03" and "04" the filter ends IN ('03',
    // '04') ORDER BY O.NTRANSF.
    return kTransferencias + p.Mes1() + u"', '"_s + p.Mes2() + u"') "_s + u"ORDER BY O.NTRANSF"_s;
}

// Cash entries of a transfer that the statement drops: the transfer or its
// source account is not registered (inner joins). The entity is the source
// account's, or the entry's own account's when the source is unknown.
QString sqlFora(const ParametrosGeracao &p)
{
    // MOTIVO is T when no transfer has the entry's number, and C when the transfer exists but its
    // source account is not in DESCON. Entries with no transfer number are not counted.
    return u"SELECT COALESCE(C.EMPRESA, K.EMPRESA) AS EMPRESA, O.NTRANSF, O.DTLAN, O.DEBIT, O.CREDI, O.CONTA, "
           "T.CONTAORIGEM, CASE WHEN T.NTRANSF IS NULL THEN 'T' ELSE 'C' END AS MOTIVO FROM ORDCAI O "
           "LEFT JOIN TRANSFERENCIA T ON T.NTRANSF = O.NTRANSF LEFT JOIN DESCON C ON C.CONTA = T.CONTAORIGEM "
           "LEFT JOIN DESCON K ON K.CONTA = O.CONTA WHERE O.NTRANSF IS NOT NULL AND (T.NTRANSF IS NULL OR C.CONTA IS NULL) "
           "AND EXTRACT(MONTH FROM O.DTLAN) IN ('"_s
           + p.Mes1() + u"', '"_s + p.Mes2() + u"') ORDER BY O.NTRANSF, O.DTLAN, O.CONTA"_s;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    const Descarte fora{
        sqlFora(execucao.parametros()),
        [](const db::RecordSet &r) -> QString {
            // Any MOTIVO other than T, after trimming, is reported as a missing source account.
            const QString motivo = r.text(u"MOTIVO").trimmed() == u"T"_s
                ? u"a transferência não está cadastrada"_s
                : QString(u"a conta de origem "_s + r.text(u"CONTAORIGEM") + u" não está no cadastro de contas bancárias"_s);
            return u"Lançamento da transferência nº "_s + r.text(u"NTRANSF") + u" de "_s + r.text(u"DTLAN")
                   + u" na conta "_s + r.text(u"CONTA") + u" ficou fora do arquivo: "_s + motivo;
        },
        u"Acerte a transferência no Módulo Contas (conta de origem cadastrada) e gere o arquivo de novo!!!"_s,
        u"os lançamentos de transferência deixados fora do arquivo"_s,
    };
    geraComDescartes(execucao, definicao, {fora});
}

} // namespace

const DefinicaoArquivo &arquivoTransferencia()
{
    // The campos read the columns the main statement names. consulta and instrucoes both rebuild
    // the statement text from the parameters they are given.
    static const DefinicaoArquivo definicao{
        .conjunto = u"Transferencias"_s,
        .arquivo = u"Transferencia.xml"_s,
        .campos = {
            {.elemento = u"idRecursoVinculado"_s, .largura = 10, .tamanho = 9, .coluna = u"VINCULO"_s},
            {.elemento = u"numeroLancamento"_s, .largura = 13, .formato = Formato::Inteiro, .coluna = u"NUMEROREGISTRO"_s},
            {.elemento = u"tipoTransferencia"_s, .largura = 2, .coluna = u"TIPO"_s},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATA"_s},
            {.elemento = u"valor"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2, .coluna = u"VALOR"_s},
            {.elemento = u"descricao"_s, .largura = 255, .coluna = u"DESCRICAO"_s},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlTransferencias(p), true}; },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlTransferencias(p), sqlFora(p)}; },
    };
    return definicao;
}

} // namespace vedev
