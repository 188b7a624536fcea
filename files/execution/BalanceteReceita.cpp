/*
 * Builds the revenue trial balance records from SQL statements assembled as text, then merges in
 * the deduction headings and runs the revenue checks. gera takes a Contexto from the parameters,
 * and passaNiveis writes one record per heading code across levels 1 to 10. Only when every level
 * went through does passaDeducoes add the deductions, editing a level record with the same key or
 * appending a new one. Records are filled by field index, so the indices passed to gravaCampo must
 * follow the field order of arquivoBalanceteReceita. instrucoes lists the same statements for the
 * schema check.
 */
#include "files/execution/BalanceteReceita.h"

#include "files/execution/ConferenciasReceita.h"
#include "files/execution/InstrucoesReceita.h"
#include "files/execution/RotinasReceita.h"
#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Key field name, used by the definition and by passaDeducoes to locate a record already written
// for a code.
const QString kChave = u"idContaReceitaOrcamentaria"_s;
// Value columns of the level and deduction statements; tudoZero and valores go through them in
// this order.
const QString kValores[] = {u"ORC_INCIAL"_s, u"ORC_ATUAL"_s, u"BIMESTRE"_s, u"BIM_ACUMULADO"_s};

// The effective code of a heading: its own code or its origin's.
const QString kEfetivo =
    u"(CASE WHEN A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM WHEN A.TIPO = 'A' AND A.IMPORTADO = 'S' "
    u"THEN A.CODRE_ORIGEM WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC "
    u"WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') "
    u"AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN "
    u"A.CODRE_ORIGEM ELSE A.CODRE END)"_s;

// Headings beginning with 9000 or 95 are left out of the sums.
const QString kExclusao =
    u"(SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9000') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95'))"_s;

// The parts of a statement that depend on the reference.
struct Contexto {
    // Parameter text spliced straight into the SQL; mi and mf are the two-digit months of the
    // period's start and end.
    QString ent, org, uni, mi, mf, dtini, dtfim;
    bool fechamento = false; // "07" and "08"
    bool todas = false;      // "08": the sums cover every entity
};

// The months are the two characters from zero-based position 3 of the date text, so "01/03/2024"
// gives "03". Only the seventh and eighth references count as closing, and only the eighth sets
// todas.
Contexto contexto(const ParametrosGeracao &p)
{
    Contexto c;
    c.ent = p.Entidade();
    c.org = p.orgaoPadrao;
    c.uni = p.unidadePadrao;
    c.mi = p.dtini().mid(3, 2);
    c.mf = p.dtfim().mid(3, 2);
    c.dtini = p.dtiniSql();
    c.dtfim = p.dtfimSql();
    c.fechamento = p.referencia.ehSetima() || p.referencia.ehOitava();
    c.todas = p.referencia.ehOitava();
    return c;
}

// The entity condition of a sum over `tabela` (RECORC or RECDIS).
QString entidadeDaSoma(const Contexto &c, const QString &tabela)
{
    // The eighth reference adds no condition, so its sums run over every entity; the closing
    // branch differs from the plain one only by a trailing space.
    if (c.todas)
        return QString();
    if (c.fechamento)
        return u" AND ("_s + tabela + u".EMPRESA = "_s + c.ent + u") "_s;
    return u" AND ("_s + tabela + u".EMPRESA = "_s + c.ent + u")"_s;
}

// Pairs a RECTAB heading with the row's own code on their first p characters; p = 3 pairs every
// heading sharing the row's first three characters.
QString casamentoProprio(int p)
{
    const QString n = QString::number(p);
    return u"(SUBSTRING(RECTAB.CODRE FROM 1 FOR "_s + n + u") = SUBSTRING((A.CODRE) FROM 1 FOR "_s + n + u"))"_s;
}

// Pairs on the heading's origin code against the row's effective code, both cut to p characters.
QString casamentoOrigem(int p)
{
    const QString n = QString::number(p);
    return u"(SUBSTRING(RECTAB.CODRE_ORIGEM FROM 1 FOR "_s + n + u") = SUBSTRING( "_s + kEfetivo + u" FROM 1 FOR "_s + n
        + u"))"_s;
}

// "case when z.TIPO = 'S' then" the sum with the own match "else" with the origin match "end".
QString porTipo(const std::function<QString(const QString &casamento)> &soma, int p)
{
    // The engine makes the choice per row, so both forms of each sum are always part of the
    // statement.
    return u"case when z.TIPO = 'S' then "_s + soma(casamentoProprio(p)) + u" else "_s + soma(casamentoOrigem(p))
        + u" end"_s;
}

QString somaOrcamento(const Contexto &c, const QString &casamento)
{
    // COALESCE turns an empty match into 0 and the cast fixes two decimals, so the column is never
    // null.
    return u"CAST(COALESCE((SELECT SUM(RECORC.TOTOR) FROM RECORC INNER JOIN RECTAB ON RECTAB.CODRE = RECORC.CODRE WHERE "_s
        + casamento + u" AND "_s + kExclusao + entidadeDaSoma(c, u"RECORC"_s) + u"),0) AS NUMERIC(14,2))"_s;
}

QString somaAlteracoes(const Contexto &c, const QString &casamento)
{
    // Budget changes dated in any month up to the period's last month mf; ORC_ATUAL adds them to
    // the initial budget.
    return u"CAST(COALESCE((SELECT SUM(RECALP.VALOR) FROM RECALP INNER JOIN RECDIS ON RECDIS.FICHA = RECALP.FICHA "
           u"INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE "_s
        + casamento + u" AND "_s + kExclusao + entidadeDaSoma(c, u"RECDIS"_s) + u" AND (EXTRACT(MONTH FROM RECALP.DTLAN) <= "_s
        + c.mf + u")),0) AS NUMERIC(14,2))"_s;
}

QString somaReceita(const Contexto &c, const QString &casamento, const QString &periodo)
{
    // periodo is an AND clause on RECEIT.DTLAN, either the bimester clause or the year-to-date
    // clause built by instrucaoNivel.
    return u"CAST(COALESCE((SELECT SUM(RECEIT.VAREC) FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA "
           u"INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE "_s
        + casamento + u" AND "_s + kExclusao + entidadeDaSoma(c, u"RECDIS"_s) + u" "_s + periodo
        + u"),0) AS NUMERIC(14,2))"_s;
}

// The statement of level N. Ordered, so that the first row of a code is always the same one.
QString instrucaoNivel(const Contexto &c, int nivel)
{
    // prefixo is how many leading characters identify a heading at this level, and mascara is the
    // text appended to them to form the full code.
    const NivelCodigoReceita n = nivelCodigoReceita(nivel);
    const QString p = QString::number(n.prefixo);
    // Closing references use the exact date range. Other references use only the months mi and mf,
    // so "03" and "04" give IN (03,04).
    const QString bimestre = c.fechamento
        ? u"AND (RECEIT.DTLAN >= '"_s + c.dtini + u"' AND RECEIT.DTLAN <= '"_s + c.dtfim + u"')"_s
        : u"AND (EXTRACT(MONTH FROM RECEIT.DTLAN) IN ("_s + c.mi + u","_s + c.mf + u"))"_s;
    // Year to date: every month up to mf.
    const QString acumulado = u"AND (EXTRACT(MONTH FROM RECEIT.DTLAN) <= "_s + c.mf + u")"_s;
    // Even with DISTINCT, one code can come back in several rows that differ in values, resource,
    // account or characteristic. passaNiveis keeps the first one after this ORDER BY.
    return u"SELECT DISTINCT "_s
        + u"(SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA =  "_s + c.ent + u") AS EMPRESA, "_s
        + u"(SELECT CGC FROM TABEMPRESA WHERE EMPRESA =  "_s + c.ent + u") AS CODUNDGESTORA, "_s
        + u"(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "_s
        + u"CASE WHEN SUBSTRING((CASE WHEN Z.CODRE_ORIGEM IS NOT NULL THEN A.CODRE_ORIGEM ELSE A.CODRE END) FROM 1 FOR 1) = '9' "
          u"THEN '62131010000000000' ELSE '62120000000000000' END AS BALCO_TCE, "_s
        + u"CASE WHEN SUBSTRING((CASE WHEN Z.CODRE_ORIGEM IS NOT NULL THEN A.CODRE_ORIGEM ELSE A.CODRE END) FROM 1 FOR 3) = '917' "
          u"THEN '105' ELSE '000' END AS CARACTERISTICA, "_s
        + u"'"_s + c.org + u"' AS CODORGAO, "_s
        + u"'"_s + c.uni + u"' AS CODUNDORCAMENTARIA, "_s
        + u"COALESCE((SELECT FIRST 1 VINCODIGO.VINCULO_TCE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE "
          u"LEFT JOIN VINCODIGO ON RECDIS.VINGRUPO = VINCODIGO.VINGRUPO AND RECDIS.VINCODIGO = VINCODIGO.VINCODIGO "
          u"WHERE (RECTAB.CODRE = (SUBSTRING(A.CODRE FROM 1 FOR "_s
        + p + u") ||'"_s + n.mascara + u"')) AND "_s + kExclusao + u" AND (RECDIS.EMPRESA = "_s + c.ent
        + u") ORDER BY RECDIS.FICHA), '001000000') AS VINCULO, "_s
        + u"(SUBSTRING("_s + kEfetivo + u" FROM 1 FOR "_s + p + u") ||'"_s + n.mascara + u"') AS CODCONTARECEITA, "_s
        + porTipo([&](const QString &m) { return somaOrcamento(c, m); }, n.prefixo) + u" AS ORC_INCIAL, "_s
        + u"("_s + porTipo([&](const QString &m) { return somaOrcamento(c, m); }, n.prefixo) + u") + ("_s
        + porTipo([&](const QString &m) { return somaAlteracoes(c, m); }, n.prefixo) + u") AS ORC_ATUAL, "_s
        + porTipo([&](const QString &m) { return somaReceita(c, m, bimestre); }, n.prefixo) + u" AS BIMESTRE, "_s
        + porTipo([&](const QString &m) { return somaReceita(c, m, acumulado); }, n.prefixo) + u" AS BIM_ACUMULADO "_s
        + clausulaCabecalhos() + u" AND (A.NIVEL = "_s + QString::number(nivel) + u") "_s
        + u" AND (SUBSTRING(A.CODRE FROM 1 FOR 4) NOT IN ('9000') AND SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95'))"_s
        + u" ORDER BY CODCONTARECEITA, ORC_INCIAL, ORC_ATUAL, BIMESTRE, BIM_ACUMULADO, VINCULO, BALCO_TCE, CARACTERISTICA"_s;
}

// One deduction heading of the list: four sums of the deduction lines whose
// court code begins with the heading's prefix.
QString instrucaoDeducao(const Contexto &c, const LinhaDeducao &d)
{
    // A deduction line belongs to the heading when its court code, with the dots removed, begins
    // with the first prefixo characters of the heading's code. With prefix 8, "9171010200000000"
    // matches codes beginning "91710102".
    const QString como = u"(REPLACE(Z.COD_TCE, '.', '') LIKE '"_s + d.codigo.left(d.prefixo) + u"%')"_s;
    const QString entidade = u"(R.EMPRESA = "_s + c.ent + u")"_s;
    // Closing references end at the exact last date, other references at the last month.
    const QString ateFim = c.fechamento ? u"(A.DTLAN<= '"_s + c.dtfim + u"')"_s
                                        : u"(EXTRACT(MONTH FROM A.DTLAN) <= "_s + c.mf + u")"_s;
    const QString noBimestre = c.fechamento
        ? u"(A.DTLAN >= '"_s + c.dtini + u"' AND A.DTLAN <= '"_s + c.dtfim + u"')"_s
        : u"(EXTRACT(MONTH FROM A.DTLAN) IN ("_s + c.mi + u","_s + c.mf + u"))"_s;
    // Deductions are amounts to subtract, so each sum is multiplied by -1.
    const QString orcado = u"(SELECT COALESCE(SUM(Z.VALOR*-1), 0) FROM RECORC_DEDUCOES Z INNER JOIN RECDIS R ON R.FICHA = Z.FICHA WHERE "_s
        + como + u" AND "_s + entidade + u")"_s;
    // Unlike orcado, this SUM has no COALESCE, so when no revenue matches the column is NULL,
    // which numero reads as 0.
    auto realizado = [&](const QString &periodo) -> QString {
        return u"(SELECT SUM(A.VAREC*-1) FROM RECEIT A INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = A.FICHADEDUZ "
               u"INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ WHERE (A.VAREC <> 0) AND "_s
            + periodo + u" AND "_s + entidade + u" AND "_s + como + u")"_s;
    };
    // The resource comes from the deduction lines whose court code equals this code exactly, not
    // by prefix. The first one by FICHA is used, with '001000000' when none is found.
    return u"SELECT CADCLI.MEXER AS EXERCICIO, "_s
        + u"(SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA =  "_s + c.ent + u") AS EMPRESA, "_s
        + u"(SELECT CGC FROM TABEMPRESA WHERE EMPRESA =  "_s + c.ent + u") AS CODUNDGESTORA, "_s
        + u"'62131010000000000' AS BALCO_TCE, '105' AS CARACTERISTICA, "_s
        + u"'"_s + c.org + u"' AS CODORGAO, "_s + u"'"_s + c.uni + u"' AS CODUNDORCAMENTARIA, "_s
        + u"coalesce(( select first 1 VINCODIGO.vinculo_tce from recorc_deducoes a inner join recdis on recdis.codre = a.codre_ref "
          u"LEFT JOIN VINCODIGO ON RECDIS.VINGRUPO = VINCODIGO.VINGRUPO AND RECDIS.VINCODIGO = VINCODIGO.VINCODIGO "
          u"where a.cod_tce = '"_s
        + d.codigo + u"' order by recdis.ficha) , '001000000') as VINCULO, "_s
        + orcado + u" AS ORC_INCIAL, "_s
        + orcado + u" + (SELECT COALESCE(SUM(A.VALOR*-1), 0) FROM RECALP A INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = A.FICHA_DEDUZ "
                   u"INNER JOIN RECDIS R ON R.FICHA = A.FICHA_DEDUZ WHERE (A.VALOR <> 0) AND "_s
        + ateFim + u" AND "_s + entidade + u" AND "_s + como + u") AS ORC_ATUAL, "_s
        + realizado(noBimestre) + u" AS BIMESTRE, "_s
        + realizado(ateFim) + u" AS BIM_ACUMULADO "_s
        + u"FROM CADCLI"_s;
}

// Headings whose budget lines of the entity map to different court
// resources, and deduction codes whose lines do: the records then carry the
// first line's resource.
QString instrucaoVinculosConcorrentes(const Contexto &c)
{
    // A heading is listed when its budget lines for the entity map to more than one distinct court
    // resource; a missing resource counts as the empty one.
    return u"SELECT RECTAB.CODRE AS CODRE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE "
           u"LEFT JOIN VINCODIGO ON RECDIS.VINGRUPO = VINCODIGO.VINGRUPO AND RECDIS.VINCODIGO = VINCODIGO.VINCODIGO WHERE "_s
        + kExclusao + u" AND (RECDIS.EMPRESA = "_s + c.ent
        + u") GROUP BY RECTAB.CODRE HAVING COUNT(DISTINCT COALESCE(VINCODIGO.VINCULO_TCE, '')) > 1"_s;
}

// The same test grouped by deduction court code, with no entity condition.
const QString kDeducoesConcorrentes =
    u"SELECT A.COD_TCE AS CODRE FROM RECORC_DEDUCOES A INNER JOIN RECDIS ON RECDIS.CODRE = A.CODRE_REF "
    u"LEFT JOIN VINCODIGO ON RECDIS.VINGRUPO = VINCODIGO.VINGRUPO AND RECDIS.VINCODIGO = VINCODIGO.VINCODIGO "
    u"GROUP BY A.COD_TCE HAVING COUNT(DISTINCT COALESCE(VINCODIGO.VINCULO_TCE, '')) > 1"_s;

// A null column reads as 0, so a missing sum counts as zero.
double numero(const db::RecordSet &rs, const QString &coluna)
{
    const db::Value &v = rs.value(coluna);
    return v.isNull() ? 0.0 : v.toDouble();
}

// True only when all four values are zero; such rows write no record.
bool tudoZero(const db::RecordSet &rs)
{
    for (const QString &v : kValores)
        if (numero(rs, v) != 0.0)
            return false;
    return true;
}

// Formats the column as a value with two decimals, the form the record carries.
QString valor(const db::RecordSet &rs, const QString &coluna)
{
    return FormataCampo(u"V", rs.text(coluna), 2);
}

// The four values as the record carries them, to tell rows of one code apart.
QString valores(const db::RecordSet &rs)
{
    QStringList r;
    for (const QString &v : kValores)
        r.append(valor(rs, v));
    return r.join(u" / "_s);
}

// Fields 5 to 9 in definition order; the bimester goal (7) and the realized bimester (8) both
// receive BIMESTRE.
void gravaValores(ArquivoEmAndamento &a, const db::RecordSet &linha)
{
    a.gravaCampo(5, valor(linha, u"ORC_INCIAL"_s));
    a.gravaCampo(6, valor(linha, u"ORC_ATUAL"_s));
    a.gravaCampo(7, valor(linha, u"BIMESTRE"_s));
    a.gravaCampo(8, valor(linha, u"BIMESTRE"_s));
    a.gravaCampo(9, valor(linha, u"BIM_ACUMULADO"_s));
}

// Fields 0 to 4. The caller passes the formatted key and, for headings not of type "A", a resource
// of nine zeros.
void gravaCabecalho(ArquivoEmAndamento &a, const db::RecordSet &linha, const QString &chave, const QString &vinculo)
{
    a.gravaCampo(0, FormataCampo(u"I", linha.text(u"CODORGAO"), 2));
    a.gravaCampo(1, FormataCampo(u"S", linha.text(u"CODUNDORCAMENTARIA"), 4));
    a.gravaCampo(2, FormataCampo(u"I", linha.text(u"BALCO_TCE"), 17));
    a.gravaCampo(3, chave);
    a.gravaCampo(4, vinculo);
}

// The debug trace of the level statements (BALAC_receita_TO.txt in the debug folder).
class Rastro {
public:
    // Outside debug mode no file is opened and escreve does nothing; a failed open also leaves the
    // trace closed.
    explicit Rastro(Execucao &e)
    {
        if (!e.depuracao())
            return;
        QDir().mkpath(e.pastaDepuracao());
        m_arquivo.setFileName(e.pastaDepuracao() + u"BALAC_receita_TO.txt"_s);
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            m_arquivo.setFileName(QString());
    }
    void escreve(const QString &sql)
    {
        if (!m_arquivo.isOpen())
            return;
        // Text is converted to the system code page, and each statement is preceded by "union",
        // the first one included.
        QStringEncoder cp(QStringEncoder::System);
        m_arquivo.write(QByteArray(cp(u"union\n"_s + sql + u"\n"_s)));
    }
private:
    QFile m_arquivo;
};

// Returns false as soon as one level's traversal is incomplete, and gera then skips the
// deductions, the checks and the conclusion.
bool passaNiveis(ArquivoEmAndamento &arquivo, const Contexto &c)
{
    Execucao &e = arquivo.execucao();
    const ParametrosGeracao &p = e.parametros();
    EstadoGeracao &estado = e.estado();
    db::RecordSet &rs = arquivo.registros();
    Rastro rastro(e);
    // Kept across all ten levels, so a code produced again at a later level is still compared with
    // its first row.
    QHash<QString, QString> primeiros; // the values of the first row of each code
    const QSet<QString> concorrentes = codigosComVinculosConcorrentes(arquivo, instrucaoVinculosConcorrentes(c));
    // Only closing references honour filtraEntidade; other references always filter by entity.
    const bool filtro = c.fechamento ? p.filtraEntidade : true;
    for (int nivel = 1; nivel <= 10; ++nivel) {
        const QString sql = instrucaoNivel(c, nivel);
        db::Cursor &geral = arquivo.SQL(sql, filtro);
        rastro.escreve(sql);
        const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
            if (tudoZero(l.linha))
                return;
            const QString codigo = l.texto(u"CODCONTARECEITA");
            // The record key is the code as a 16-digit integer field, and repeats are detected on
            // this formatted key rather than on the raw code.
            const QString chave = FormataCampo(u"I", codigo, 16);
            const auto primeiro = primeiros.constFind(chave);
            if (primeiro != primeiros.constEnd()) {
                const QString estes = valores(l.linha);
                // A repeat with equal formatted values is dropped silently; one with different
                // values is dropped with a log naming both sets.
                if (estes != *primeiro) {
                    arquivo.LOG(Gravidade::Indicativo,
                                u"A Receita "_s + chave + u" aparece com valores diferentes (nível "_s + QString::number(nivel)
                                    + u"): "_s + *primeiro + u" e "_s + estes + u"; o arquivo leva os primeiros."_s,
                                u"No cadastro de Receitas, confira o Código de Origem e o Tipo das receitas que levam ao código "_s
                                    + chave + u"."_s);
                }
                return;
            }
            primeiros.insert(chave, valores(l.linha));
            // The type from the REC list decides the resource: only type "A" carries it, and other
            // types get nine zeros.
            const QString tipo = TipoReceita(estado.cdsREC, codigo);
            const QString vinculo = FormataCampo(u"S", l.texto(u"VINCULO"), 9);
            rs.append();
            gravaCabecalho(arquivo, l.linha, chave, tipo == u"A" ? vinculo : u"000000000"_s);
            gravaValores(arquivo, l.linha);
            arquivo.gravaCampo(10, NomeReceita(estado.cdsREC, codigo));
            arquivo.gravaCampo(11, tipo);
            arquivo.gravaCampo(12, NivelReceita(codigo));
            arquivo.gravaCampo(13, FormataCampo(u"S", l.texto(u"CARACTERISTICA"), 3));
            rs.post();
            // The concurrent-resource warning comes after the record is posted, and only for type
            // "A" codes that instrucaoVinculosConcorrentes listed.
            if (tipo == u"A" && concorrentes.contains(codigo))
                logaVinculoConcorrente(arquivo, chave, vinculo);
        });
        if (!completo)
            return false;
    }
    return true;
}

void passaDeducoes(ArquivoEmAndamento &arquivo, const Contexto &c, const QList<LinhaDeducao> &deducoes)
{
    Execucao &e = arquivo.execucao();
    db::RecordSet &rs = arquivo.registros();
    const QSet<QString> concorrentes = codigosComVinculosConcorrentes(arquivo, kDeducoesConcorrentes);
    for (const LinhaDeducao &d : deducoes) {
        // One statement per deduction line, each returning that deduction's four sums.
        db::RecordSet linha = e.conexao().query(instrucaoDeducao(c, d));
        linha.first();
        e.visao().mostraBarraLinha(linha.recordCount());
        // A deduction with no row or only zero sums writes nothing and does not advance the bar.
        if (linha.eof() || tudoZero(linha))
            continue;
        const QString chave = FormataCampo(u"I", d.codigo, 16);
        // When a level already wrote this key, the record is edited: its header stays from the
        // level row, and its values, description, type, level and characteristic become the
        // deduction's. Otherwise a new record takes its header from the deduction row.
        if (rs.locate(kChave, db::Value(chave))) {
            rs.edit();
        } else {
            const QString vinculo = FormataCampo(u"S", linha.text(u"VINCULO"), 9);
            rs.append();
            gravaCabecalho(arquivo, linha, chave, d.tipo == u"A" ? vinculo : u"000000000"_s);
            if (d.tipo == u"A" && concorrentes.contains(d.codigo))
                logaVinculoConcorrente(arquivo, chave, vinculo);
        }
        gravaValores(arquivo, linha);
        arquivo.gravaCampo(10, FormataCampo(u"S", d.descricao, 255));
        arquivo.gravaCampo(11, FormataCampo(u"S", d.tipo, 1));
        arquivo.gravaCampo(12, d.nivel);
        arquivo.gravaCampo(13, FormataCampo(u"S", linha.text(u"CARACTERISTICA"), 3));
        rs.post();
        e.visao().avancaBarraLinha();
    }
}

// The period's last month as a number, so "04" gives 4.
int ultimoMes(const Contexto &c)
{
    return c.mf.toInt();
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = execucao.parametros();
    EstadoGeracao &estado = execucao.estado();
    const Contexto c = contexto(p);
    // The REC list must be loaded before the levels run, since TipoReceita and NomeReceita read
    // it.
    garanteListaREC(execucao.conexao(), estado.cdsREC);
    if (!passaNiveis(arquivo, c))
        return;
    // Deductions are merged only for entities accepted by entidadeComDeducoes, and the deduction
    // check runs under the same condition.
    const bool comDeducoes = entidadeComDeducoes(execucao.conexao(), p);
    if (comDeducoes) {
        // The list this run's revenue-heading file made, never a copy another run may have replaced.
        passaDeducoes(arquivo, c, linhasDeducao(estado.cdsContas9, false));
    }
    // The checks read the records already written; each receives !c.todas, which is false only for
    // the eighth reference.
    confereLancamentosSemReceita(arquivo, ultimoMes(c), !c.todas);
    confereOrcamentoSemReceita(arquivo, !c.todas);
    if (comDeducoes)
        confereDeducoesSemCodigo(arquivo, ultimoMes(c));
    confereReceitas9000(arquivo, ultimoMes(c), !c.todas);
    concluiArquivoReceita(arquivo);
}

// Lists, in order, the ten level statements and each auxiliary statement gera may send.
QStringList instrucoes(const ParametrosGeracao &p)
{
    const Contexto c = contexto(p);
    QStringList r;
    for (int nivel = 1; nivel <= 10; ++nivel)
        r.append(instrucaoNivel(c, nivel));
    r.append(instrucaoTipoEntidade(p));
    // Deduction statements differ only in the code and prefix spliced into them, so one built from
    // a fixed line covers their columns.
    r.append(instrucaoDeducao(c, LinhaDeducao{u"9171010200000000"_s, {}, u"A"_s, u"06"_s, 8}));
    r.append(instrucaoListaREC());
    r.append(instrucaoVinculosConcorrentes(c));
    r.append(kDeducoesConcorrentes);
    r.append(instrucoesConferenciasReceita(p.entidade, ultimoMes(c)));
    return r;
}

} // namespace

const DefinicaoArquivo &arquivoBalanceteReceita()
{
    // Built once, on the first call. The field order gives the indices gravaCampo uses: 3 is the
    // key, 16 digits within a width of 20, and 5 to 9 are the values.
    static const DefinicaoArquivo definicao{
        .conjunto = u"BalanceteReceita"_s,
        .arquivo = u"BalanceteReceita.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Texto},
            {.elemento = u"contaContabil"_s, .largura = 17, .formato = Formato::Inteiro},
            {.elemento = kChave, .largura = 20, .formato = Formato::Inteiro, .tamanho = 16},
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .formato = Formato::Texto},
            {.elemento = u"valorReceitaOrcadaInicial"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"valorReceitaOrcadaAtualizada"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"metaArrecadacaoBimestral"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"valorReceitaRealizadaBimestral"_s, .largura = 20, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"valorReceitaRealizadaAcumulada"_s, .largura = 20, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"descricao"_s, .largura = 255, .formato = Formato::Literal},
            {.elemento = u"tipoNivelConta"_s, .largura = 1, .formato = Formato::Literal},
            {.elemento = u"numeroNivelConta"_s, .formato = Formato::Literal, .tipo = TipoCampo::Inteiro},
            {.elemento = u"caracteristicaPeculiar"_s, .largura = 3, .formato = Formato::Texto},
        },
        .gera = &gera,
        .instrucoes = &instrucoes,
    };
    return definicao;
}

} // namespace vedev
