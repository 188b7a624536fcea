/*
 * Builds Receita.xml, one record per revenue heading with the amount collected in each month from
 * January to the bimester's last month. gera walks the months in order; for each, passaNiveis runs
 * the heading statement for levels 1 to 10 and passaDeducoes one statement per deduction line,
 * both going through registroDaConta, which finds or appends the heading's record by
 * idContaReceitaOrcamentaria. Afterwards blank months become zero, several checks log problems,
 * and concluiArquivoReceita finishes with temValor. The statement templates carry @NAME@
 * placeholders that preencheModelo fills.
 */
#include "files/execution/Receita.h"

#include "files/execution/ConferenciasReceita.h"
#include "files/execution/InstrucoesReceita.h"
#include "files/execution/RotinasReceita.h"
#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Month field names in calendar order; month m uses index m - 1, and campos() appends these same
// names as elements.
const QStringList kMeses = {
    u"realizadaJaneiro"_s, u"realizadaFevereiro"_s, u"realizadaMarco"_s, u"realizadaAbril"_s,
    u"realizadaMaio"_s, u"realizadaJunho"_s, u"realizadaJulho"_s, u"realizadaAgosto"_s,
    u"realizadaSetembro"_s, u"realizadaOutubro"_s, u"realizadaNovembro"_s, u"realizadaDezembro"_s,
};
const QString kChave = u"idContaReceitaOrcamentaria"_s;

// The headings of level N and their revenue of month MM. Ordered, so that when
// several headings of the level lead to one code the same row comes last.
const QString kNivel =
    u"SELECT DISTINCT  "_s
    + colunasEntidade() +
    u" "
    u"'"
    u"@ORG@"
    u"' AS CODORGAO, "
    u"'"
    u"@UNI@"
    u"' AS CODUNDORCAMENTARIA, "
    u" "
    u"CASE "
    u"  WHEN SUBSTRING((CASE WHEN Z.CODRE_ORIGEM IS NOT NULL THEN A.CODRE_ORIGEM ELSE A.CODRE END) FROM 1 FOR 1) = '9' THEN '62131010000000000' "
    u"  ELSE '62120000000000000' "
    u"END \"BALCO_TCE\", "
    u" "_s
    + codigoNoNivel() +
    u" "
    u"CASE "
    u"  WHEN SUBSTRING((CASE WHEN Z.CODRE_ORIGEM IS NOT NULL THEN A.CODRE_ORIGEM ELSE A.CODRE END) FROM 1 FOR 3) = '917' THEN '105' "
    u"  ELSE '000' "
    u"END \"CARACTERISTICA\", "
    u" "
    u"case when z.TIPO = 'S' then "
    u"CAST((SELECT COALESCE(SUM(RECEIT.VAREC), 0) FROM RECEIT "
    u"                     INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA "
    u"                     INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE "
    u"                     WHERE (SUBSTRING(RECTAB.CODRE FROM 1 FOR "
    u"@P@"
    u") = SUBSTRING(A.CODRE FROM 1 FOR "
    u"@P@"
    u")) "
    u"                       AND (SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9000') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95')) "
    u"                       AND (RECDIS.EMPRESA = "
    u"@ENT@"
    u") "
    u"                       AND (EXTRACT(MONTH FROM RECEIT.DTLAN) = "
    u"@MM@"
    u") "
    u"                     )AS NUMERIC(14,2)) "
    u"else "
    u"CAST((SELECT COALESCE(SUM(RECEIT.VAREC), 0) FROM RECEIT "
    u"                     INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA "
    u"                     INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE "
    u"                     WHERE (SUBSTRING(RECTAB.CODRE_ORIGEM FROM 1 FOR "
    u"@P@"
    u") = "
    u"                                                                              SUBSTRING((CASE "
    u"                                                                                          WHEN A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                          WHEN A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"                                                                                          WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE "
    u"                                                                                          WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM "
    u"                                                                                          ELSE A.CODRE "
    u"                                                                                          END) FROM 1 FOR  "
    u"@P@"
    u")) "
    u"                       AND (SUBSTRING(RECTAB.CODRE FROM 1 FOR 4) NOT IN ('9000') AND SUBSTRING(RECTAB.CODRE FROM 1 FOR 2) NOT IN ('95')) "
    u"                       AND (RECDIS.EMPRESA = "
    u"@ENT@"
    u") "
    u"                       AND (EXTRACT(MONTH FROM RECEIT.DTLAN) = "
    u"@MM@"
    u") "
    u"                     )AS NUMERIC(14,2)) END AS VALOR "
    u" "_s
    + clausulaCabecalhos() +
    u" AND (A.NIVEL = "
    u"@N@"
    u") "
    u" AND (SUBSTRING(A.CODRE FROM 1 FOR 4) NOT IN ('9000') AND SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95'))"_s
    + u" ORDER BY CODCONTARECEITA, BALCO_TCE, CARACTERISTICA, VALOR"_s;

// A deduction heading's revenue of month MM: the negated entries booked
// against deduction lines whose court code begins with the heading's prefix.
const QString kDeducao =
    u"SELECT     (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS EMPRESA, "
    u"    (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS CODUNDGESTORA, "
    u"    (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "
    u"'"
    u"@ORG@"
    u"' AS CODORGAO, "
    u"'"
    u"@UNI@"
    u"' AS CODUNDORCAMENTARIA, "
    u"    '62131010000000000' AS \"BALCO_TCE\", "
    u"'"
    u"@CODIGO@"
    u"' AS CODCONTARECEITA, "
    u"    '105' AS \"CARACTERISTICA\", "
    u"    CAST(SUM(A.VAREC*-1) AS NUMERIC(14,2)) AS VALOR "
    u"FROM RECEIT A "
    u"INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = A.FICHADEDUZ "
    u"INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ "
    u"WHERE "
    u"    (A.VAREC <> 0) "
    u"AND (EXTRACT(MONTH FROM A.DTLAN) = "
    u"@MM@"
    u") "
    u"AND (R.EMPRESA = "
    u"@ENT@"
    u") "
    u"AND (REPLACE(Z.COD_TCE, '.', '') LIKE '"
    u"@PREFIXO@"
    u"%')"_s;

// Revenue entries on a "95" heading without their deduction line, up to the
// period's last month, of the chosen entity.
QString instrucaoDeducoesSemRetencao(const ParametrosGeracao &p)
{
    // Compares the month against the quoted last month, e.g. '06', so entries from January to June
    // count; the test is on entries without FICHADEDUZ.
    return u"SELECT A.* FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE     (B.CODRE LIKE '95%') "
           u"AND (EXTRACT(MONTH FROM A.DTLAN)<= '"_s
        + p.Mes2() + u"') "_s + u"AND (A.FICHADEDUZ IS NULL)"_s + u" AND (B.EMPRESA = "_s + p.Entidade() + u")"_s;
}

// Two-digit month for templates and messages: 3 gives "03", 11 stays "11".
QString mm(int mes)
{
    return QString::number(mes).rightJustified(2, u'0');
}

// Fills kNivel: @ENT@ entity, @ORG@ and @UNI@ the default organ and unit, @P@ the level's prefix
// length from nivelCodigoReceita, @N@ the level, @MM@ the month. The value sums entries whose code
// shares the first @P@ characters with the heading, through CODRE for synthetic headings and
// through the origin code otherwise, leaving out codes under 9000 and 95; the accounting code is
// 62131010000000000 when the heading's code begins with '9', and the characteristic is '105' for
// '917'.
QString instrucaoNivel(const ParametrosGeracao &p, int nivel, int mes)
{
    const NivelCodigoReceita n = nivelCodigoReceita(nivel);
    return preencheModelo(kNivel, {{u"ENT"_s, p.Entidade()}, {u"ORG"_s, p.orgaoPadrao}, {u"UNI"_s, p.unidadePadrao},
                                   {u"P"_s, QString::number(n.prefixo)}, {u"MASK"_s, n.mascara},
                                   {u"N"_s, QString::number(nivel)}, {u"MM"_s, mm(mes)}});
}

// PREFIXO is the first prefixo characters of the line's code, e.g. 9171010200000000 with prefixo 8
// gives 91710102, matched against court codes with dots removed. kDeducao aggregates without GROUP
// BY, so the statement returns one row even when no entry matches, with VALOR NULL.
QString instrucaoDeducao(const ParametrosGeracao &p, const LinhaDeducao &d, int mes)
{
    return preencheModelo(kDeducao, {{u"ENT"_s, p.Entidade()}, {u"ORG"_s, p.orgaoPadrao}, {u"UNI"_s, p.unidadePadrao},
                                     {u"CODIGO"_s, d.codigo}, {u"PREFIXO"_s, d.codigo.left(d.prefixo)},
                                     {u"MM"_s, mm(mes)}});
}

int mesesDoPeriodo(const ParametrosGeracao &p)
{
    // Months up to the bimester: bimester 3 gives 6, so months 1 to 6 are processed.
    // QString::toInt returns 0 for text that is not a number, which leaves the month loop empty.
    return 2 * p.Bim().toInt();
}

// Finds the record of the row's heading, or appends one with the fields of
// the row; true when it existed. The record is left in edit or insert state.
bool registroDaConta(ArquivoEmAndamento &arquivo, const db::RecordSet &linha, const QString &chave)
{
    db::RecordSet &rs = arquivo.registros();
    if (rs.locate(kChave, db::Value(chave))) {
        rs.edit();
        return true;
    }
    // A new record gets organ, unit, accounting account, key, an empty creditor and the
    // characteristic; the indexes follow campos(): 0 to 4 are the leading fields, 5 to 16 the
    // months, 17 caracteristicaPeculiar.
    rs.append();
    arquivo.gravaCampo(0, FormataCampo(u"I", linha.text(u"CODORGAO"), 2));
    arquivo.gravaCampo(1, FormataCampo(u"S", linha.text(u"CODUNDORCAMENTARIA"), 4));
    arquivo.gravaCampo(2, FormataCampo(u"I", linha.text(u"BALCO_TCE"), 17));
    arquivo.gravaCampo(3, chave);
    arquivo.gravaCampo(4, FormataCampo(u"S", QString(), 14));
    arquivo.gravaCampo(17, FormataCampo(u"I", linha.text(u"CARACTERISTICA"), 3));
    return false;
}

// Ten heading statements for the month. False when cancelled.
bool passaNiveis(ArquivoEmAndamento &arquivo, int mes)
{
    Execucao &e = arquivo.execucao();
    const ParametrosGeracao &p = e.parametros();
    EstadoGeracao &estado = e.estado();
    db::RecordSet &rs = arquivo.registros();
    const QString campoMes = kMeses.at(mes - 1);
    // Each level posts into the same month field, so a heading code returned again by a later
    // level ends with that later level's value.
    for (int nivel = 1; nivel <= 10; ++nivel) {
        // Created anew for each level, so only repeats within one statement are compared and
        // logged.
        QHash<QString, QString> doNivel; // value set by this statement, per heading
        db::Cursor &geral = arquivo.SQL(instrucaoNivel(p, nivel, mes), true);
        const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
            const QString codigo = l.texto(u"CODCONTARECEITA");
            // a synthetic ancestor with no analytic heading below it gets no record
            if (TipoReceita(estado.cdsREC, codigo) == u"S" && !TemReceitaAnalitica(estado.cdsVer, codigo, nivel))
                return;
            const QString chave = FormataCampo(u"I", codigo, 16);
            const QString valor = FormataCampo(u"V", l.texto(u"VALOR"), 2);
            const auto anterior = doNivel.constFind(chave);
            // Only a second, different value for a key in this statement is logged; the ORDER BY
            // of kNivel fixes which row comes last, e.g. 10.00 then 12.50 logs both and keeps
            // 12.50.
            if (anterior != doNivel.constEnd() && *anterior != valor) {
                arquivo.LOG(Gravidade::Indicativo,
                            u"A Receita "_s + chave + u" recebe valores diferentes no mês "_s + mm(mes) + u" (nível "_s
                                + QString::number(nivel) + u"): "_s + *anterior + u" e "_s + valor
                                + u"; o arquivo leva o último, "_s + valor + u"."_s,
                            u"No cadastro de Receitas, confira o Código de Origem e o Tipo das receitas que levam ao código "_s
                                + chave + u"."_s);
            }
            doNivel.insert(chave, valor);
            registroDaConta(arquivo, l.linha, chave);
            rs.setValue(campoMes, db::Value(valor));
            rs.post();
        });
        // percorre returning false means the run was cancelled; the remaining levels and months
        // are skipped and gera returns before the checks.
        if (!completo)
            return false;
    }
    return true;
}

// The deduction headings of the list, for the month. An empty deduction sum
// (no deduction entry that month) leaves a value the heading already has.
void passaDeducoes(ArquivoEmAndamento &arquivo, const QList<LinhaDeducao> &deducoes, int mes)
{
    Execucao &e = arquivo.execucao();
    const ParametrosGeracao &p = e.parametros();
    db::RecordSet &rs = arquivo.registros();
    const QString campoMes = kMeses.at(mes - 1);
    for (const LinhaDeducao &d : deducoes) {
        // One query per deduction line and month; the eof test skips a line whose statement
        // returns no row.
        db::RecordSet linha = e.conexao().query(instrucaoDeducao(p, d, mes));
        linha.first();
        if (linha.eof())
            continue;
        const QString chave = FormataCampo(u"I", linha.text(u"CODCONTARECEITA"), 16);
        const bool existia = registroDaConta(arquivo, linha, chave);
        // A NULL sum on a heading that already has text in this month is cancelled so the earlier
        // value stays; a heading just appended, or with a blank month, gets VALOR set as it
        // stands.
        if (linha.value(u"VALOR").isNull() && existia && !rs.text(campoMes).trimmed().isEmpty()) {
            rs.cancel();
            continue;
        }
        rs.setValue(campoMes, db::Value(FormataCampo(u"V", linha.text(u"VALOR"), 2)));
        rs.post();
    }
}

// Months a heading never got are written as 0.00.
void completaMeses(db::RecordSet &rs)
{
    const QString zero = FormataCampo(u"V", u"0", 2);
    // Each record enters edit mode at most once, and only when some month is blank, e.g. a record
    // with January to April filled gets eight zeros in one edit and post.
    for (rs.first(); !rs.eof(); rs.next()) {
        bool editando = false;
        for (const QString &m : kMeses) {
            if (!rs.text(m).trimmed().isEmpty())
                continue;
            if (!editando) {
                rs.edit();
                editando = true;
            }
            rs.setValue(m, db::Value(zero));
        }
        if (editando)
            rs.post();
    }
}

void confereDeducoesSemRetencao(ArquivoEmAndamento &arquivo)
{
    // Every revenue entry on a 95 heading without a deduction line, up to the period's last month,
    // is logged as blocking, one message per entry number.
    db::RecordSet rs = arquivo.execucao().conexao().query(instrucaoDeducoesSemRetencao(arquivo.parametros()));
    for (rs.first(); !rs.eof(); rs.next()) {
        arquivo.LOG(Gravidade::Impeditivo,
                    u"Lançamento da Receita de Dedução com Problema, Nº Lanc. "_s + rs.text(u"NLANC")
                        + u", sem informação de Retenção da Ficha de Receita!!!"_s,
                    u"Entre no Módulo Contas, clique no botão \"Receitas/Lançamento\" e efetue o acerto."_s);
    }
}

bool temValor(const db::RecordSet &rs)
{
    // Passed to concluiArquivoReceita; true as soon as one month's text is not exactly "0.00".
    for (const QString &m : kMeses)
        if (rs.text(m) != u"0.00")
            return true;
    return false;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = execucao.parametros();
    EstadoGeracao &estado = execucao.estado();
    // The REC list is ensured first because passaNiveis reads estado.cdsREC to tell synthetic
    // headings.
    garanteListaREC(execucao.conexao(), estado.cdsREC);
    const bool comDeducoes = entidadeComDeducoes(execucao.conexao(), p);
    // The list this run's revenue-heading file made, never a copy another run may have replaced.
    const QList<LinhaDeducao> deducoes = comDeducoes ? linhasDeducao(estado.cdsContas9, true) : QList<LinhaDeducao>();
    const int meses = mesesDoPeriodo(p);
    // Each month runs all ten levels before its deductions, so a deduction line overwrites a value
    // the level statements set for the same heading that month, unless its sum is NULL.
    for (int mes = 1; mes <= meses; ++mes) {
        if (!passaNiveis(arquivo, mes))
            return;
        passaDeducoes(arquivo, deducoes, mes);
    }
    db::RecordSet &rs = arquivo.registros();
    // Blank months are zeroed before the checks and concluiArquivoReceita, so temValor sees text
    // in every month.
    completaMeses(rs);
    confereDeducoesSemRetencao(arquivo);
    confereLancamentosSemReceita(arquivo, meses);
    // Deduction codes are checked only for an entity with deductions, the same test that chose
    // whether the deduction list was read.
    if (comDeducoes)
        confereDeducoesSemCodigo(arquivo, meses);
    confereReceitas9000(arquivo, meses);
    concluiArquivoReceita(arquivo, &temValor);
}

QList<Campo> campos()
{
    // Element order fixes the indexes registroDaConta writes by: five leading fields, the twelve
    // months at 5 to 16, then caracteristicaPeculiar at 17.
    QList<Campo> c = {
        {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro},
        {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Texto},
        {.elemento = u"contaContabil"_s, .largura = 17, .formato = Formato::Inteiro},
        {.elemento = kChave, .largura = 20, .formato = Formato::Inteiro, .tamanho = 16},
        {.elemento = u"idCredor"_s, .largura = 14, .formato = Formato::Texto},
    };
    for (const QString &m : kMeses)
        c.append({.elemento = m, .largura = 15, .formato = Formato::Valor, .tamanho = 2});
    c.append({.elemento = u"caracteristicaPeculiar"_s, .largura = 3, .formato = Formato::Inteiro});
    return c;
}

QStringList instrucoes(const ParametrosGeracao &p)
{
    QStringList r;
    // The listing shows each level's statement for the period's last month only, and the deduction
    // statement for one sample line.
    for (int nivel = 1; nivel <= 10; ++nivel)
        r.append(instrucaoNivel(p, nivel, mesesDoPeriodo(p)));
    r.append(instrucaoTipoEntidade(p));
    r.append(instrucaoDeducao(p, LinhaDeducao{u"9171010200000000"_s, {}, u"A"_s, u"06"_s, 8}, mesesDoPeriodo(p)));
    r.append(instrucaoDeducoesSemRetencao(p));
    r.append(instrucaoListaREC());
    r.append(instrucoesConferenciasReceita(p.entidade, mesesDoPeriodo(p)));
    return r;
}

} // namespace

const DefinicaoArquivo &arquivoReceita()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Receita"_s,
        .arquivo = u"Receita.xml"_s,
        .campos = campos(),
        // headings with nothing collected in the year so far are not written
        .registrosGravados = algumCampoDiferente(kMeses, u"0.00"_s),
        .gera = &gera,
        .instrucoes = &instrucoes,
    };
    return definicao;
}

} // namespace vedev
