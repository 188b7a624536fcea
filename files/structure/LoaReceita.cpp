/*
 * Builds LoaReceita.xml record by record instead of from one statement. For each of the nine
 * levels of the revenue code it runs the level statement and appends a record per heading with a
 * nonzero budgeted amount; then, for entities with deductions, it adds records for deduction
 * headings or rewrites the values of ones already listed. Fields are written by index through
 * gravaCampo, so the indices used follow the order of campos(). The shared revenue checks and
 * conclusion run last, and an incomplete level walk stops everything.
 */
#include "files/structure/LoaReceita.h"

#include "files/execution/ConferenciasReceita.h"
#include "files/execution/InstrucoesReceita.h"
#include "files/execution/RotinasReceita.h"
#include "format/Formata.h"
#include "format/Rotinas.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Names field 4 and is also the column passaDeducoes searches to find a heading the level pass
// already wrote.
const QString kChave = u"idContaReceitaOrcamentaria"_s;

// The headings of level N with the entity's revenue budget under them. The
// resource is the one of the first budget line in line order, so that the
// same data always give the same resource.
const QString kNivel =
    u"SELECT DISTINCT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS EMPRESA, "
    u"(SELECT CGC FROM TABEMPRESA WHERE EMPRESA =  "
    u"@ENT@"
    u") AS CODUNDGESTORA, "
    u"(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "
    u" A.NIVEL, A.TIPO, "
    u"    '"
    u"@ORG@"
    u"' AS CODORGAO, "
    u"    '"
    u"@UNI@"
    u"' AS CODUNDORCAMENTARIA, "
    u" '52111000000000000' AS \"BALCO_TCE\", "
    u" "
    u"COALESCE((SELECT FIRST 1 VINCODIGO.VINCULO_TCE FROM RECDIS "
    u"                     INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE "
    u"                     LEFT JOIN VINCODIGO ON RECDIS.VINGRUPO = VINCODIGO.VINGRUPO AND RECDIS.VINCODIGO = VINCODIGO.VINCODIGO "
    u"                     WHERE (RECTAB.CODRE_ORIGEM = (SUBSTRING((CASE WHEN Z.CODRE_ORIGEM IS NOT NULL THEN A.CODRE_ORIGEM ELSE A.CODRE END) FROM 1 FOR "
    u"@P@"
    u") ||'"
    u"@MASK@"
    u"')) "
    u"                       AND (SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9999') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95')) "
    u"                     ORDER BY RECDIS.FICHA), '001000000') AS CODRECVINCULADO, "
    u" "_s
    + codigoNoNivel() +
    u" "
    u"CASE WHEN Z.TIPO = 'S' THEN "
    u"(SELECT COALESCE(SUM(RECORC.TOTOR), 0) FROM RECORC "
    u"                     INNER JOIN RECTAB ON RECTAB.CODRE = RECORC.CODRE "
    u"                     WHERE (SUBSTRING(RECTAB.CODRE FROM 1 FOR "
    u"@P@"
    u") = SUBSTRING((A.CODRE) FROM 1 FOR "
    u"@P@"
    u")) "
    u"                       AND (SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9999') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95'))"
    u"                       AND (RECORC.EMPRESA = "
    u"@ENT@"
    u") "
    u"                     ) "
    u"ELSE "
    u"(SELECT COALESCE(SUM(RECORC.TOTOR), 0) FROM RECORC "
    u"                     INNER JOIN RECTAB ON RECTAB.CODRE = RECORC.CODRE "
    u"                     WHERE (SUBSTRING(RECTAB.CODRE_ORIGEM FROM 1 FOR "
    u"@P@"
    u") = SUBSTRING((CASE "
    u"                                                                                         WHEN A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                         WHEN A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                         WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE "
    u"                                                                                         WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM "
    u"                                                                                       ELSE A.CODRE "
    u"                                                                                      END) FROM 1 FOR "
    u"@P@"
    u")) "
    u"                       AND (SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9999') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95')) "
    u"                       AND (RECORC.EMPRESA = "
    u"@ENT@"
    u") "
    u"                     ) END AS VALORRECEITAORCADA "
    u" "_s
    + clausulaCabecalhos() +
    u" AND (A.NIVEL = "
    u"@N@"
    u") "
    u" AND (SUBSTRING(A.CODRE FROM 1 FOR 4) NOT IN ('9999') AND SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95'))"_s;

// The entity's budgeted deductions whose court code begins with a prefix.
const QString kDeducao =
    u"SELECT     CADCLI.MEXER AS EXERCICIO,     (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS EMPRESA, "
    u"    (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS CODUNDGESTORA, "
    u"     '62131010000000000' AS \"BALCO_TCE\", "
    u"     '105' AS \"CARACTERISTICA\", "
    u" '"
    u"@ORG@"
    u"' AS CODORGAO, "
    u" '"
    u"@UNI@"
    u"' AS CODUNDORCAMENTARIA, "
    u"     '001000000' AS VINCULO, "
    u"    (SELECT COALESCE(SUM(Z.VALOR*-1), 0) "
    u"           FROM RECORC_DEDUCOES Z "
    u"           INNER JOIN RECDIS R ON R.FICHA = Z.FICHA "
    u"           WHERE (REPLACE(Z.COD_TCE, '.', '') LIKE '"
    u"@PREFIXO@"
    u"%') "
    u"             AND (R.EMPRESA = "
    u"@ENT@"
    u") "
    u"       ) AS VALORRECEITAORCADA "
    u"FROM CADCLI"_s;

// Origin codes whose budget lines map to different court resources: the file
// then carries the first line's.
const QString kVinculosConcorrentes =
    u"SELECT RECTAB.CODRE_ORIGEM AS CODRE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE "
    u"LEFT JOIN VINCODIGO ON RECDIS.VINGRUPO = VINCODIGO.VINGRUPO AND RECDIS.VINCODIGO = VINCODIGO.VINCODIGO "
    u"WHERE (SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9999') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95')) "
    u"GROUP BY RECTAB.CODRE_ORIGEM HAVING COUNT(DISTINCT COALESCE(VINCODIGO.VINCULO_TCE, '')) > 1"_s;

// @P@ is how many leading code characters the level keeps, @MASK@ is appended after them when
// looking up the resource, and @N@ limits the headings to that level; all come from the same
// nivelCodigoReceita result.
QString instrucaoNivel(const ParametrosGeracao &p, int nivel)
{
    const NivelCodigoReceita n = nivelCodigoReceita(nivel);
    return preencheModelo(kNivel, {{u"ENT"_s, p.Entidade()}, {u"ORG"_s, p.orgaoPadrao}, {u"UNI"_s, p.unidadePadrao},
                                   {u"P"_s, QString::number(n.prefixo)}, {u"MASK"_s, n.mascara},
                                   {u"N"_s, QString::number(nivel)}});
}

// PREFIXO is the deduction code cut to its prefix length; e.g. code 9171010200000000 with prefix 8
// gives 91710102, matched as LIKE '91710102%' against the court code without dots.
QString instrucaoDeducao(const ParametrosGeracao &p, const LinhaDeducao &d)
{
    return preencheModelo(kDeducao, {{u"ENT"_s, p.Entidade()}, {u"ORG"_s, p.orgaoPadrao}, {u"UNI"_s, p.unidadePadrao},
                                     {u"PREFIXO"_s, d.codigo.left(d.prefixo)}});
}

// A real amount as the formatter reads it.
QString texto(double v)
{
    // Fifteen significant digits in 'g' form, without trailing zeros; e.g. 1234.5 gives "1234.5".
    return QString::number(v, 'g', 15);
}

// Index 5 is valorReceitaOrcada and 9 to 14 are the six bimester targets, so every record carries
// one text in all six.
void gravaValores(ArquivoEmAndamento &a, const QString &valor, const QString &metas)
{
    a.gravaCampo(5, valor);
    for (int i = 9; i <= 14; ++i)
        a.gravaCampo(i, metas);
}

// Returns false as soon as one level's walk does not complete, leaving the later levels unread;
// true after all nine.
bool passaNiveis(ArquivoEmAndamento &arquivo)
{
    Execucao &e = arquivo.execucao();
    const ParametrosGeracao &p = e.parametros();
    EstadoGeracao &estado = e.estado();
    db::RecordSet &rs = arquivo.registros();
    // Built once from kVinculosConcorrentes before the loop and consulted for every analytic
    // heading of every level.
    const QSet<QString> concorrentes = codigosComVinculosConcorrentes(arquivo, kVinculosConcorrentes);
    for (int nivel = 1; nivel <= 9; ++nivel) {
        // A new cursor per level, while records keep accumulating in the same record set across
        // levels.
        db::Cursor &geral = arquivo.SQL(instrucaoNivel(p, nivel), true);
        const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
            const QString codigo = l.texto(u"CODCONTARECEITA");
            const QString tipo = l.texto(u"TIPO");
            // a synthetic heading with no analytic heading below it adds nothing
            if (tipo == u"S" && !TemReceitaAnalitica(estado.cdsVer, codigo, nivel))
                return;
            const db::Value &orcado = l.valor(u"VALORRECEITAORCADA");
            // A null or zero budget skips the heading, so a heading whose lines sum to 0 leaves no
            // record.
            if (orcado.isNull() || orcado.toDouble() == 0.0)
                return;
            // The same 16-digit text is the record key and the one logged for a concurrent link.
            const QString chave = FormataCampo(u"I", codigo, 16);
            const QString valor = FormataCampo(u"V", texto(ArredondaAbs(orcado.toDouble(), 2)), 2);
            const QString vinculo = FormataCampo(u"S", l.texto(u"CODRECVINCULADO"), 9);
            rs.append();
            arquivo.gravaCampo(0, FormataCampo(u"I", l.texto(u"CODORGAO"), 2));
            arquivo.gravaCampo(1, FormataCampo(u"I", l.texto(u"CODUNDORCAMENTARIA"), 4));
            // Only analytic headings (tipo A) carry the resource; all other headings get nine
            // zeros.
            arquivo.gravaCampo(2, tipo == u"A" ? vinculo : u"000000000"_s);
            arquivo.gravaCampo(3, FormataCampo(u"I", l.texto(u"BALCO_TCE"), 17));
            arquivo.gravaCampo(4, chave);
            // In the level pass the budget and every bimester target take the same formatted
            // value.
            gravaValores(arquivo, valor, valor);
            arquivo.gravaCampo(6, NomeReceita(estado.cdsREC, codigo));
            arquivo.gravaCampo(7, TipoReceita(estado.cdsREC, codigo));
            arquivo.gravaCampo(8, NivelReceita(codigo));
            rs.post();
            // Logged after the post, and only for analytic headings whose code is in the
            // concurrent set.
            if (tipo == u"A" && concorrentes.contains(codigo))
                logaVinculoConcorrente(arquivo, chave, vinculo);
        });
        if (!completo)
            return false;
    }
    return true;
}

// The entity's budgeted deductions of each deduction heading; a heading
// already listed takes the deduction's value instead of getting a second record.
void passaDeducoes(ArquivoEmAndamento &arquivo)
{
    Execucao &e = arquivo.execucao();
    const ParametrosGeracao &p = e.parametros();
    db::RecordSet &rs = arquivo.registros();
    // One statement per deduction line of cdsContas9; the row bar is sized to that statement's row
    // count and advanced once per line, whether it writes or not.
    for (const LinhaDeducao &d : linhasDeducao(e.estado().cdsContas9, false)) {
        db::RecordSet linha = e.conexao().query(instrucaoDeducao(p, d));
        linha.first();
        e.visao().mostraBarraLinha(linha.recordCount());
        // An empty result leaves a default db::Value, so the test below decides on it as on a real
        // value.
        const db::Value &orcado = linha.eof() ? db::Value() : linha.value(u"VALORRECEITAORCADA");
        // Only a non-null, nonzero sum writes anything.
        if (!orcado.isNull() && orcado.toDouble() != 0.0) {
            const QString chave = FormataCampo(u"I", d.codigo, 16);
            // A heading already written by the level pass is edited in place: its organ, unit,
            // account, description, type, level and resource stay, and only the values below are
            // replaced.
            if (rs.locate(kChave, db::Value(chave))) {
                rs.edit();
            } else {
                // A new record takes its organ, unit and account from the deduction statement and
                // its description, type and level from the deduction line.
                rs.append();
                arquivo.gravaCampo(0, FormataCampo(u"I", linha.text(u"CODORGAO"), 2));
                arquivo.gravaCampo(1, FormataCampo(u"S", linha.text(u"CODUNDORCAMENTARIA"), 4));
                arquivo.gravaCampo(3, FormataCampo(u"I", linha.text(u"BALCO_TCE"), 17));
                arquivo.gravaCampo(4, chave);
                arquivo.gravaCampo(6, FormataCampo(u"S", d.descricao, 255));
                arquivo.gravaCampo(7, FormataCampo(u"S", d.tipo, 1));
                arquivo.gravaCampo(8, FormataCampo(u"I", d.nivel, 2));
                // Deductions of type A take the statement's VINCULO column; all others get nine
                // zeros.
                arquivo.gravaCampo(2, d.tipo == u"A" ? FormataCampo(u"S", linha.text(u"VINCULO"), 9) : u"000000000"_s);
            }
            // The budget field gets the amount's raw text, while the targets get it after
            // Arredonda with 2 and texto; both pass through FormataCampo with 2 decimals.
            gravaValores(arquivo, FormataCampo(u"V", orcado.toString(), 2),
                         FormataCampo(u"V", texto(Arredonda(orcado.toDouble(), 2)), 2));
            rs.post();
        }
        e.visao().avancaBarraLinha();
    }
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    // passaNiveis reads estado.cdsREC through NomeReceita and TipoReceita, so the list is ensured
    // before it.
    garanteListaREC(execucao.conexao(), execucao.estado().cdsREC);
    // An incomplete level walk returns here, before deductions, checks and conclusion.
    if (!passaNiveis(arquivo))
        return;
    if (entidadeComDeducoes(execucao.conexao(), execucao.parametros()))
        passaDeducoes(arquivo);
    confereOrcamentoSemReceita(arquivo);
    concluiArquivoReceita(arquivo);
}

// Fifteen fields, indices 0 to 14: nine fixed ones and six bimester targets.
QList<Campo> campos()
{
    QList<Campo> c = {
        {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro},
        {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Inteiro},
        {.elemento = u"idRecursoVinculado"_s, .largura = 9, .formato = Formato::Texto},
        {.elemento = u"contaContabil"_s, .largura = 17, .formato = Formato::Inteiro},
        {.elemento = kChave, .largura = 18, .formato = Formato::Inteiro, .tamanho = 16},
        {.elemento = u"valorReceitaOrcada"_s, .largura = 17, .formato = Formato::Valor, .tamanho = 2},
        {.elemento = u"descricao"_s, .largura = 255, .formato = Formato::Literal},
        {.elemento = u"tipoNivelConta"_s, .largura = 1, .formato = Formato::Literal},
        {.elemento = u"numeroNivelConta"_s, .formato = Formato::Literal, .tipo = TipoCampo::Inteiro},
    };
    // Appends metaArrecadacao1Bimestre to metaArrecadacao6Bimestre at indices 9 to 14, the ones
    // gravaValores fills.
    for (int b = 1; b <= 6; ++b)
        c.append({.elemento = u"metaArrecadacao"_s + QString::number(b) + u"Bimestre"_s, .largura = 15,
                  .formato = Formato::Valor, .tamanho = 2});
    return c;
}

// Lists the statements in order: the nine level statements, the entity type, a deduction
// statement, the concurrent links, the REC list and the revenue checks.
QStringList instrucoes(const ParametrosGeracao &p)
{
    QStringList r;
    for (int nivel = 1; nivel <= 9; ++nivel)
        r.append(instrucaoNivel(p, nivel));
    r.append(instrucaoTipoEntidade(p));
    r.append(instrucaoDeducao(p, LinhaDeducao{u"9171010200000000"_s, {}, u"A"_s, u"06"_s, 8}));
    r.append(kVinculosConcorrentes);
    r.append(instrucaoListaREC());
    r.append(instrucoesConferenciasReceita(p.entidade, 12));
    return r;
}

} // namespace

const DefinicaoArquivo &arquivoLoaReceita()
{
    // campos() runs only once, when the static is first initialised.
    static const DefinicaoArquivo definicao{
        .conjunto = u"LoaReceita"_s,
        .arquivo = u"LoaReceita.xml"_s,
        .campos = campos(),
        .gera = &gera,
        .instrucoes = &instrucoes,
    };
    return definicao;
}

} // namespace vedev
