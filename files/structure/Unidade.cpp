#include "files/structure/Unidade.h"

#include "generator/core/GeracaoArquivo.h"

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

QString identificador(Gerador &, const db::RecordSet &geral)
{
    const db::Value &v = geral.value(u"Identificador");
    const qint64 n = v.isNull() || v.toString().trimmed().isEmpty() ? 0 : v.toInt();
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return n < 0 ? u"-"_s + digitos : digitos;
}

void confereIdentificador(Gerador &g, const db::RecordSet &geral)
{
    if (!geral.text(u"identificador").isEmpty())
        return;
    g.LOG(u"E"_s,
          u"Identificador da Unidade Orçamentária "_s + geral.text(u"CodOrgao") + geral.text(u"CodUndOrcamentaria")
              + u" "_s + u"deverá ser informado!!!"_s,
          u"Entre no Módulo VED-EV, clique no botão \"Tipo Unid.Orçam.\" e efetue o acerto."_s);
}

} // namespace

void gerarUnidade(Gerador &g)
{
    static const ArquivoRemessa arquivo{
        u"Unidade"_s, u"UnidadeOrcamentaria.xml"_s,
        {
            {{u"idUnidadeOrcamentaria"_s, 'S', 4}, u"CodUndOrcamentaria"_s, u"I"_s, 4},
            {{u"idOrgao"_s, 'S', 2}, u"CodOrgao"_s, u"I"_s, 2},
            {{u"nome"_s, 'S', 100}, u"nome"_s, u"S"_s, 100},
            {{u"identificador"_s, 'S', 2}, QString(), u"I"_s, 2, &identificador},
            {{u"cnpj"_s, 'S', 14}, u"CNPJ"_s, u"I"_s, 14},
        }};
    QString sql;
    bool filtro = g.FiltraEntidade;
    if (g.Bim == u"00"_s) {
        sql = kUnidadesOrcamento;
        filtro = true;
    } else if (g.Bim == u"01"_s) {
        sql = kUnidadesDasFichas + kUnidadesRestos;
    } else {
        sql = kUnidadesDasFichas;
    }
    geraArquivo(g, arquivo, sql, filtro, &confereIdentificador);
}

} // namespace vedev
