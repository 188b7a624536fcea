/*
 * Defines UnidadeOrcamentaria.xml: unit code, organ, name, identifier and CNPJ. The identifier
 * comes from TABUNIDADE.CODAUDESP and the CNPJ is the entity's CGC. consulta picks one of three
 * queries: the budget query, the budget-line query, or, in the first bimester, the budget-line
 * query extended with a part for carried-over commitments. identificador() turns the raw
 * identifier into at least two digits. confereIdentificador logs an impeditive error when the
 * identifier is empty.
 */
#include "files/structure/Unidade.h"

#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The units of the expense budget lines: the statement of "02" to "08" and
// the first part of "01".
const QString kUnidadesDasFichas =
    u"SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.EMPRESA AS CODORGAO, A.ORGAO||A.UNIDADE AS CODUNDORCAMENTARIA, C.NOME, B.CGC AS CNPJ, C.CODAUDESP AS IDENTIFICADOR FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND C.UNIDADE = A.UNIDADE WHERE A.EXTRA = 'N'"_s;

// Budget and new or included actions of the multi-year plan.
const QString kUnidadesOrcamento =
    u"SELECT DISTINCT     A.EMPRESA,     B.CGC AS CODUNDGESTORA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,     A.EMPRESA AS CODORGAO,     (A.ORGAO||A.UNIDADE) AS CODUNDORCAMENTARIA,     C.NOME,     B.CGC AS CNPJ,     C.CODAUDESP AS IDENTIFICADOR FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND C.UNIDADE = A.UNIDADE UNION SELECT DISTINCT     A.EMPRESA,     B.CGC AS CODUNDGESTORA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,     A.EMPRESA AS CODORGAO,     (A.ORGAO||A.UNIDADE) AS CODUNDORCAMENTARIA,     C.NOME,     B.CGC AS CNPJ,     C.CODAUDESP AS IDENTIFICADOR FROM PPA_ACOES A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND C.UNIDADE = A.UNIDADE INNER JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE (A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND D.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)))"_s;

// Units of commitments carried over from earlier years (first bimester only).
const QString kUnidadesRestos =
    u"UNION SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA,       (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,       A.EMPRESA AS CODORGAO,       SUBSTRING(D.CODLO_ANT FROM 3 FOR 4) AS CODUNDORCAMENTARIA,       C.NOME, B.CGC AS CNPJ, COALESCE(C.CODAUDESP, 1) AS IDENTIFICADOR FROM DESDIS A INNER JOIN DESPES D ON A.FICHA = D.FICHA INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABUNIDADE C ON SUBSTRING(D.CODLO_ANT FROM 3 FOR 4) =  C.ORGAO||C.UNIDADE AND A.PODER <> C.PODER WHERE (D.ANO_RESTO IS NOT NULL) AND (A.EXTRA = 'S')      AND D.TPEM NOT IN ('RD')      AND (D.VADEM<0 OR D.VADEM>0)      AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.PKEMP = D.PKEMPA AND Z.TPEM = 'RD')      AND (EXTRACT(YEAR FROM D.DATAE) < (SELECT CADCLI.MEXER FROM CADCLI)) "_s;

// Null or blank counts as 0. The magnitude is left-padded to two digits and the sign is put back
// in front. So 7 gives "07", -3 gives "-03", 0 gives "00", and 123 stays "123", since
// rightJustified does not truncate by default.
QString identificador(const LinhaOrigem &linha)
{
    const db::Value &v = linha.valor(u"Identificador");
    const qint64 n = v.isNull() || v.toString().trimmed().isEmpty() ? 0 : v.toInt();
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return n < 0 ? u"-"_s + digitos : digitos;
}

// Returns at once when the text under "identificador" is non-empty. Otherwise it logs one
// impeditive error naming the organ and unit codes written side by side.
void confereIdentificador(const LinhaOrigem &linha)
{
    if (!linha.texto(u"identificador").isEmpty())
        return;
    linha.LOG(Gravidade::Impeditivo,
              u"Identificador da Unidade Orçamentária "_s + linha.texto(u"CodOrgao") + linha.texto(u"CodUndOrcamentaria")
                  + u" "_s + u"deverá ser informado!!!"_s,
              u"Entre no Módulo VED-EV, clique no botão \"Tipo Unid.Orçam.\" e efetue o acerto."_s);
}

// The budget query always sets the entity filter flag; the other two follow p.filtraEntidade.
Consulta consulta(const ParametrosGeracao &p)
{
    if (p.referencia.ehOrcamento())
        return {kUnidadesOrcamento, true};
    // kUnidadesRestos begins with UNION, so appending it still forms one statement. It adds units
    // read from characters 3 to 6 of DESPES.CODLO_ANT, for extra-budget lines of commitments dated
    // before the fiscal year. The commitments must have nonzero VADEM, must not be of type RD, and
    // must have no RD row pointing at them. They are matched to a unit of a different power, and a
    // missing CODAUDESP becomes 1.
    if (p.referencia == Referencia::bimestre(1))
        return {kUnidadesDasFichas + kUnidadesRestos, p.filtraEntidade};
    return {kUnidadesDasFichas, p.filtraEntidade};
}

} // namespace

// The identifier field takes its value from identificador() instead of a column, so the raw query
// value is always normalized before formatting.
const DefinicaoArquivo &arquivoUnidade()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Unidade"_s,
        .arquivo = u"UnidadeOrcamentaria.xml"_s,
        .campos = {
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodUndOrcamentaria"_s},
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CodOrgao"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
            {.elemento = u"identificador"_s, .largura = 2, .formato = Formato::Inteiro, .valor = &identificador},
            {.elemento = u"cnpj"_s, .largura = 14, .formato = Formato::Inteiro, .coluna = u"CNPJ"_s},
        },
        .consulta = &consulta,
        .confere = &confereIdentificador,
    };
    return definicao;
}

} // namespace vedev
