/*
 * Generates the trial balance file from the journal (CONDIA_TCE) and the chart (CONPLA_TCE). For
 * each pass, gera() runs two statements from balancete::agrupada(), one for levels 1 to 9 and one
 * for levels 10 and 11, and turns each returned account row into a record through compoe(). The
 * SQL text comes from templates whose placeholders preenche() fills from the generation
 * parameters. The closing references use date ranges and an event limit that depends on the pass;
 * bimesters use months and a limit of 30. compoe() reduces each debit/credit pair to a signed
 * difference in exact integer arithmetic and drops rows with nothing to report, and the records
 * are ordered by account code once every pass is done.
 */
#include "files/accounting/BalanceteVerificacao.h"

#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The level-1 members as the court's layout writes them; a level-k member
// differs only in its level code and its own condition (membro()).
const QString kFimDeAno =
    u"SELECT A.BALCO AS CODCONTABALANCETE, A.TITCO AS DESCRICAO, A.TIPO AS TIPONIVELCONTA, A.D_C, A.IDENTIFICADOR_SUP_FINAN, CASE  WHEN A.BALCO = A.N1 THEN '1'  WHEN A.BALCO = A.N2 THEN '2'  WHEN A.BALCO = A.N3 THEN '3'  WHEN A.BALCO = A.N4 THEN '4'  WHEN A.BALCO = A.N5 THEN '5'  WHEN A.BALCO = A.N6 THEN '6'  WHEN A.BALCO = A.N7 THEN '7'  WHEN A.BALCO = A.N8 THEN '8'  WHEN A.BALCO = A.N9 THEN '9'  WHEN A.BALCO = A.N10 THEN '10'  ELSE '10' END AS NUMNIVELCONTA,  A.GRUPO AS SISTEMACONTABIL,  '1' AS TIPOBALANCETE,   (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z  INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Y.N1 = A.N1 AND Z.IE <=1 {UG})AS SALDOANTCONTADEVEDORA,  (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z  INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Y.N1 = A.N1 AND Z.IE <=1 {UG}) AS SALDOANTCONTACREDORA,  (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE (Z.DATAE >= '{dtini}' AND Z.DATAE <= '{dtfim}')  AND (Z.IE > 1 and Z.IE <= {IE}) AND Y.N1 = A.N1 {UG}) AS MOVCONTADEVEDORA,  (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE (Z.DATAE >= '{dtini}' AND Z.DATAE <= '{dtfim}')  AND (Z.IE > 1  and Z.IE <= {IE}) AND Y.N1 = A.N1 {UG}) AS MOVCONTACREDORA,  (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Z.DATAE <= '{dtfim}' AND Z.IE <= {IE} AND Y.N1 = A.N1 {UG}) AS SALDOATUALCONTADEVEDORA,  (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Z.DATAE <= '{dtfim}' AND Z.IE <= {IE} AND Y.N1 = A.N1 {UG}) AS SALDOATUALCONTACREDORA  FROM CONPLA_TCE A WHERE A.BALCO = A.N1  "_s;

// Bimester form of the same members. The previous balance is the opening entries (IE <= 1) when
// Mes1 is '01', and otherwise every entry up to 30 dated before Mes1. Movement is the two months'
// entries above 1 and up to 30, and the current balance is everything up to 30 through Mes2. Every
// sum filters by Z.UG.
const QString kBimestre =
    u"SELECT A.BALCO AS CODCONTABALANCETE, A.TITCO AS DESCRICAO, A.TIPO AS TIPONIVELCONTA, A.D_C, A.IDENTIFICADOR_SUP_FINAN, CASE  WHEN A.BALCO = A.N1 THEN '1'  WHEN A.BALCO = A.N2 THEN '2'  WHEN A.BALCO = A.N3 THEN '3'  WHEN A.BALCO = A.N4 THEN '4'  WHEN A.BALCO = A.N5 THEN '5'  WHEN A.BALCO = A.N6 THEN '6'  WHEN A.BALCO = A.N7 THEN '7'  WHEN A.BALCO = A.N8 THEN '8'  WHEN A.BALCO = A.N9 THEN '9'  WHEN A.BALCO = A.N10 THEN '10'  ELSE '10' END AS NUMNIVELCONTA,  A.GRUPO AS SISTEMACONTABIL,  '1' AS TIPOBALANCETE,   CASE WHEN '{Mes1}' = '01' THEN (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z                                       INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Y.N1 = A.N1 AND Z.IE <=1 AND Z.UG = '{Entidade}') ELSE (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z       INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Y.N1 = A.N1 AND Z.IE <=30 and EXTRACT(MONTH FROM Z.DATAE) < '{Mes1}' AND Z.UG = '{Entidade}') END AS SALDOANTCONTADEVEDORA,  CASE WHEN '{Mes1}' = '01' THEN (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z                                       INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Y.N1 = A.N1 AND Z.IE <=1 AND Z.UG = '{Entidade}') ELSE (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z       INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE Y.N1 = A.N1 AND Z.IE <=30 and EXTRACT(MONTH FROM Z.DATAE) < '{Mes1}' AND Z.UG = '{Entidade}') END AS SALDOANTCONTACREDORA,  (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE EXTRACT(MONTH FROM Z.DATAE) IN ('{Mes1}','{Mes2}') AND (Z.IE > 1 and Z.IE <= 30) AND Y.N1 = A.N1 AND Z.UG = '{Entidade}') AS MOVCONTADEVEDORA,  (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE EXTRACT(MONTH FROM Z.DATAE) IN ('{Mes1}','{Mes2}') AND (Z.IE > 1 and Z.IE <= 30) AND Y.N1 = A.N1 AND Z.UG = '{Entidade}') AS MOVCONTACREDORA,  (SELECT COALESCE(SUM(Z.DEBIT),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE EXTRACT(MONTH FROM Z.DATAE) <= '{Mes2}' AND Z.IE <= 30 AND Y.N1 = A.N1 AND Z.UG = '{Entidade}') AS SALDOATUALCONTADEVEDORA,  (SELECT COALESCE(SUM(Z.CREDI),0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = Z.BALCO WHERE EXTRACT(MONTH FROM Z.DATAE) <= '{Mes2}' AND Z.IE <= 30 AND Y.N1 = A.N1 AND Z.UG = '{Entidade}') AS SALDOATUALCONTACREDORA  FROM CONPLA_TCE A WHERE A.BALCO = A.N1  "_s;

// Columns shared by both forms: the account and its level.
const QString kColunasConta =
    u"A.BALCO AS CODCONTABALANCETE, A.TITCO AS DESCRICAO, A.TIPO AS TIPONIVELCONTA, A.D_C, A.IDENTIFICADOR_SUP_FINAN, CASE  WHEN A.BALCO = A.N1 THEN '1'  WHEN A.BALCO = A.N2 THEN '2'  WHEN A.BALCO = A.N3 THEN '3'  WHEN A.BALCO = A.N4 THEN '4'  WHEN A.BALCO = A.N5 THEN '5'  WHEN A.BALCO = A.N6 THEN '6'  WHEN A.BALCO = A.N7 THEN '7'  WHEN A.BALCO = A.N8 THEN '8'  WHEN A.BALCO = A.N9 THEN '9'  WHEN A.BALCO = A.N10 THEN '10'  ELSE '10' END AS NUMNIVELCONTA,  A.GRUPO AS SISTEMACONTABIL,  '1' AS TIPOBALANCETE"_s;

// Aliases of the six sums in the order both forms produce them. compoe() reads 0/1 as previous
// debit/credit, 2/3 as movement and 4/5 as current balance, and agrupada() pairs them by position
// with SAD, SAC, MD, MC, SD, SC.
const QStringList kSomas = {u"SALDOANTCONTADEVEDORA"_s, u"SALDOANTCONTACREDORA"_s, u"MOVCONTADEVEDORA"_s,
                            u"MOVCONTACREDORA"_s, u"SALDOATUALCONTADEVEDORA"_s, u"SALDOATUALCONTACREDORA"_s};

// True for the closing references, which use whole-year dates and two passes.
bool fimDeAno(const ParametrosGeracao &p)
{
    return p.referencia.ehSetima() || p.referencia.ehOitava();
}

QString limiteEventos(const ParametrosGeracao &p, int passo)
{
    // Highest event code IE counted in movement and current balance: 33 on pass 1 and 34 on pass 2
    // for the closing references, 30 for a bimester. The bimester templates write 30 literally, so
    // {IE} only matters in the closing form.
    return fimDeAno(p) ? (passo == 1 ? u"33"_s : u"34"_s) : u"30"_s;
}

// {UG}: the chosen entity for the 7th, every entity for the 8th.
QString condicaoEntidade(const ParametrosGeracao &p)
{
    // The empty result drops the filter entirely; the spaces around the condition let it sit
    // between other conditions.
    return p.referencia.ehOitava() ? QString() : u" AND Z.UG = '"_s + p.Entidade() + u"' "_s;
}

QString preenche(QString sql, const ParametrosGeracao &p, int passo)
{
    // Replaces every occurrence of each placeholder in turn, and a text without a given
    // placeholder passes that step unchanged. That is why one function fills both templates and
    // the short conditions of condicoesSomas(). Values are pasted into the SQL inside the quotes
    // the templates supply.
    return sql.replace(u"{UG}"_s, condicaoEntidade(p))
        .replace(u"{dtini}"_s, p.dtiniSql())
        .replace(u"{dtfim}"_s, p.dtfimSql())
        .replace(u"{IE}"_s, limiteEventos(p, passo))
        .replace(u"{Mes1}"_s, p.Mes1())
        .replace(u"{Mes2}"_s, p.Mes2())
        .replace(u"{Entidade}"_s, p.Entidade());
}

QList<int> niveis(bool segunda)
{
    // Levels covered by each of a pass's two statements, matching the two values of segunda in
    // gera().
    return segunda ? QList<int>{10, 11} : QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// The member's own condition: the account stands at level k and its level-k
// code does not repeat the level above (the bimester form compares levels 2
// and 3 on their first 17 characters).
QString condicaoNivel(int k, bool bimestre, const QString &a = u"A"_s)
{
    const QString nk = a + u".N"_s + QString::number(k);
    if (k == 1)
        return a + u".BALCO = "_s + nk;
    const QString nj = a + u".N"_s + QString::number(k - 1);
    // With k = 3 in the bimester form, this gives "A.BALCO = SUBSTRING(A.N3 FROM 1 FOR 17) AND
    // A.N3 <> A.N2"; with k = 1, only "A.BALCO = A.N1".
    const QString proprio = bimestre && (k == 2 || k == 3) ? u"SUBSTRING("_s + nk + u" FROM 1 FOR 17)"_s : nk;
    return a + u".BALCO = "_s + proprio + u" AND "_s + nk + u" <> "_s + nj;
}

QString membro(const QString &nivel1, int k, bool bimestre)
{
    QString m = nivel1;
    const QString n = QString::number(k);
    m.replace(u"Y.N1 = A.N1"_s, u"Y.N"_s + n + u" = A.N"_s + n);
    m.replace(u"WHERE A.BALCO = A.N1  "_s, u"WHERE "_s + condicaoNivel(k, bimestre) + u"  "_s);
    return m;
}

// CASE that picks the level-K code of a chart row.
QString codigoDoNivel(const QString &k, const QString &tabela, const QList<int> &lista)
{
    // With k L.K, table Y and list {10, 11}, the result is CASE L.K WHEN 10 THEN Y.N10 WHEN 11
    // THEN Y.N11 END; a K outside the list yields NULL.
    QString s = u"CASE "_s + k;
    for (int n : lista)
        s += u" WHEN "_s + QString::number(n) + u" THEN "_s + tabela + u".N"_s + QString::number(n);
    return s + u" END"_s;
}

QString tabelaNiveis(const QList<int> &lista)
{
    // A constant row set with one column K and one row per level, built on Firebird's one-row
    // RDB$DATABASE. {10, 11} gives (SELECT 10 AS K FROM RDB$DATABASE UNION ALL SELECT 11 AS K FROM
    // RDB$DATABASE).
    QStringList partes;
    for (int n : lista)
        partes << u"SELECT "_s + QString::number(n) + u" AS K FROM RDB$DATABASE"_s;
    return u"("_s + partes.join(u" UNION ALL "_s) + u")"_s;
}

// Journal line conditions of the six sums, as the court's sub-selects write them.
QStringList condicoesSomas(const ParametrosGeracao &p, int passo)
{
    // Three conditions, each used for both a debit and a credit sum. In the closing form the
    // previous balance is the opening entries for either pass, while {IE} in the other two becomes
    // 33 or 34 by pass.
    if (fimDeAno(p)) {
        const QString mov = u"(Z.DATAE >= '{dtini}' AND Z.DATAE <= '{dtfim}') AND (Z.IE > 1 and Z.IE <= {IE})"_s;
        const QString atual = u"Z.DATAE <= '{dtfim}' AND Z.IE <= {IE}"_s;
        const QStringList c{u"Z.IE <=1"_s, mov, atual};
        return {preenche(c[0], p, passo), preenche(c[1], p, passo), preenche(c[2], p, passo)};
    }
    // A bimester starting in January has only the opening entries as its previous balance. Later
    // ones take every entry up to 30 from earlier months, so Mes1 '05' counts months 1 to 4.
    const QString anterior = p.Mes1() == u"01"_s ? u"Z.IE <=1"_s
                                                 : u"Z.IE <=30 and EXTRACT(MONTH FROM Z.DATAE) < '{Mes1}'"_s;
    const QString mov = u"EXTRACT(MONTH FROM Z.DATAE) IN ('{Mes1}','{Mes2}') AND (Z.IE > 1 and Z.IE <= 30)"_s;
    const QString atual = u"EXTRACT(MONTH FROM Z.DATAE) <= '{Mes2}' AND Z.IE <= 30"_s;
    return {preenche(anterior, p, passo), preenche(mov, p, passo), preenche(atual, p, passo)};
}

} // namespace

namespace balancete {

int passos(const ParametrosGeracao &p)
{
    return fimDeAno(p) ? 2 : 1;
}

// The only user of the two templates. It joins one member per level with UNION, which also drops
// duplicate rows, then fills the placeholders for the pass. ORDER BY is appended right after the
// last member's trailing spaces.
QString original(const ParametrosGeracao &p, int passo, bool segunda)
{
    const bool bimestre = !fimDeAno(p);
    QStringList membros;
    for (int k : niveis(segunda))
        membros << membro(bimestre ? kBimestre : kFimDeAno, k, bimestre);
    return preenche(membros.join(u" UNION "_s) + u"ORDER BY 1"_s, p, passo);
}

// The journal is summed once per account (M; "|| ''" keeps the grouping on a
// plain scan and sort, not a walk of the account index over the whole
// journal), the sums are rolled up to every level code of the chart (T),
// each account of the pass's levels takes the sums of its own code, with
// zeros when it has none, and DISTINCT stands for the members' UNION.
QString agrupada(const ParametrosGeracao &p, int passo, bool segunda)
{
    const bool bimestre = !fimDeAno(p);
    const QList<int> lista = niveis(segunda);
    const QStringList c = condicoesSomas(p, passo);
    // The entity filter is applied once, to the journal scan in M, rather than inside each sum as
    // in the templates.
    const QString entidade = bimestre ? u" AND Z.UG = '"_s + p.Entidade() + u"' "_s : condicaoEntidade(p);
    // M: one row per journal account. SUM(CASE ...) leaves an entry out of a sum when it fails
    // that sum's condition, and a sum whose entries all fail is NULL until the COALESCE in X. In a
    // closing pass, a debit of 100.00 with IE 1 dated up to dtfim adds to both SAD and SD.
    const QString m =
        u"(SELECT Z.BALCO || '' AS BALCO, "_s
        u"SUM(CASE WHEN "_s + c[0] + u" THEN Z.DEBIT END) AS SAD, SUM(CASE WHEN "_s + c[0] + u" THEN Z.CREDI END) AS SAC, "_s
        u"SUM(CASE WHEN "_s + c[1] + u" THEN Z.DEBIT END) AS MD, SUM(CASE WHEN "_s + c[1] + u" THEN Z.CREDI END) AS MC, "_s
        u"SUM(CASE WHEN "_s + c[2] + u" THEN Z.DEBIT END) AS SD, SUM(CASE WHEN "_s + c[2] + u" THEN Z.CREDI END) AS SC "_s
        u"FROM CONDIA_TCE Z WHERE 1 = 1"_s + entidade + u" GROUP BY 1) M"_s;
    // T: joins each journal account to its chart row Y and crosses it with the level list, so each
    // account contributes its sums once per level under that level's code. Grouping by (K, code)
    // then totals every level-k code; accounts sharing an N3 add up in one K = 3 row. A journal
    // account missing from CONPLA_TCE drops out at this inner join.
    const QString t =
        u"(SELECT L.K, "_s + codigoDoNivel(u"L.K"_s, u"Y"_s, lista) + u" AS CODIGO, "_s
        u"SUM(M.SAD) AS SAD, SUM(M.SAC) AS SAC, SUM(M.MD) AS MD, SUM(M.MC) AS MC, SUM(M.SD) AS SD, SUM(M.SC) AS SC "_s
        u"FROM "_s + m + u" INNER JOIN CONPLA_TCE Y ON Y.BALCO = M.BALCO CROSS JOIN "_s + tabelaNiveis(lista) + u" L "_s
        u"GROUP BY 1, 2) T"_s;
    // Q: the totals attached to each chart account A whose level-K code equals T's code, plus one
    // all-NULL row for every chart account and level. The NULL rows make accounts without entries
    // still appear, with zero sums after COALESCE.
    const QString q =
        u"(SELECT A.BALCO, T.K, T.SAD, T.SAC, T.MD, T.MC, T.SD, T.SC FROM "_s + t
        + u" INNER JOIN CONPLA_TCE A ON "_s + codigoDoNivel(u"T.K"_s, u"A"_s, lista) + u" = T.CODIGO"_s
        u" UNION ALL SELECT A.BALCO, L.K, NULL, NULL, NULL, NULL, NULL, NULL FROM CONPLA_TCE A CROSS JOIN "_s
        + tabelaNiveis(lista) + u" L) Q"_s;
    QStringList somas;
    const QStringList curtas{u"SAD"_s, u"SAC"_s, u"MD"_s, u"MC"_s, u"SD"_s, u"SC"_s};
    for (int i = 0; i < 6; ++i)
        somas << u"COALESCE(SUM(Q."_s + curtas[i] + u"),0) AS "_s + kSomas[i];
    // X: collapses Q back to one row per (account, level) and turns each missing sum into 0.
    const QString x = u"(SELECT Q.BALCO, Q.K, "_s + somas.join(u", "_s) + u" FROM "_s + q + u" GROUP BY Q.BALCO, Q.K) X"_s;
    QStringList membros;
    // Each account is kept only for the level where it stands, with the same condicaoNivel() test
    // as the court's members, so the OR of these terms gives the rows of their UNION.
    for (int k : lista)
        membros << u"(X.K = "_s + QString::number(k) + u" AND "_s + condicaoNivel(k, bimestre) + u")"_s;
    QStringList colunas;
    for (const QString &s : kSomas)
        colunas << u"X."_s + s;
    // The final join brings the chart columns of kColunasConta, which name the table A, the same
    // alias condicaoNivel() uses by default.
    return u"SELECT DISTINCT "_s + kColunasConta + u", "_s + colunas.join(u", "_s) + u" FROM "_s + x
        + u" INNER JOIN CONPLA_TCE A ON A.BALCO = X.BALCO WHERE "_s + membros.join(u" OR "_s) + u" ORDER BY 1"_s;
}

} // namespace balancete

namespace {

// Exact sums: decimals of any scale brought to a common one.
struct Valor {
    // The amount in units of 10^-escala: 12.34 is {1234, 2}.
    qint64 unidades = 0;
    int escala = 0;
};

// NULL reads as zero at scale 0. Decimals keep their units and scale, integers get scale 0, and
// any other type also goes through toDecimal().
Valor valorDe(const db::Value &v)
{
    if (v.isNull())
        return {};
    if (v.isDecimal()) {
        const db::Decimal d = v.toDecimal();
        return {d.units, d.scale};
    }
    if (v.isInteger())
        return {v.toInt(), 0};
    const db::Decimal d = v.toDecimal();
    return {d.units, d.scale};
}

// Multiplies by 10 once per missing decimal place, so {5, 0} at scale 2 gives 500. A value already
// at or above the target scale comes back unchanged.
qint64 escala(const Valor &v, int para)
{
    qint64 u = v.unidades;
    for (int i = v.escala; i < para; ++i)
        u *= 10;
    return u;
}

// debit - credit, with the scale of the finer of the two.
Valor diferenca(const Valor &d, const Valor &c)
{
    // Debit {10000, 2} (100.00) minus credit {255, 1} (25.5) brings both to scale 2: 10000 - 2550
    // = 7450, that is 74.50.
    const int e = qMax(d.escala, c.escala);
    return {escala(d, e) - escala(c, e), e};
}

QString texto(const Valor &v)
{
    return db::Decimal{v.unidades, v.escala}.toString();
}

// The balance split by the sign of the difference alone.
std::pair<QString, QString> lados(const Valor &d)
{
    // -74.50 gives {"0", "74.50"}: a credit balance goes to the second side as a positive amount.
    if (d.unidades > 0)
        return {texto(d), u"0"_s};
    if (d.unidades < 0)
        return {u"0"_s, texto(Valor{-d.unidades, d.escala})};
    return {u"0"_s, u"0"_s};
}

// Where the debug copy of a statement goes: a fixed file at the root of drive C on Windows, the
// system temp directory elsewhere.
QString arquivoDepuracao()
{
#ifdef Q_OS_WIN
    return u"c:\\BALAC_VERIFICACAO_TO.txt"_s;
#else
    return QDir::tempPath() + u"/BALAC_VERIFICACAO_TO.txt"_s;
#endif
}

void gravaDepuracao(const QString &sql)
{
    // Each call truncates the file, so after a run it holds only the last pass's first statement,
    // followed by CR LF. A failed open writes nothing and reports nothing.
    QFile f(arquivoDepuracao());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(sql.toUtf8() + "\r\n");
}

// Indices of the file's fields in definicao.campos order. compoe() writes valores[i] to field i
// and gera() sorts by the Conta field, so the enum, that array and the field list must keep the
// same order.
enum Campo {
    IdOrgao, IdUnidade, Conta, SaldoAntD, SaldoAntC, MovD, MovC, SaldoAtualD, SaldoAtualC, Descricao,
    Escrituracao, Superavit, Nivel, Sistema, Tipo
};

// One row of a walk: skipped when all its sums are zero or when it passes
// neither emission test; otherwise one record.
void compoe(ArquivoEmAndamento &arquivo, const LinhaOrigem &l, const QString &tipo, bool segunda)
{
    // The six sums are read in kSomas order; a row whose six sums are all exactly zero writes
    // nothing.
    Valor s[6];
    bool todasZero = true;
    for (int i = 0; i < 6; ++i) {
        s[i] = valorDe(l.valor(kSomas[i]));
        todasZero = todasZero && s[i].unidades == 0;
    }
    if (todasZero)
        return;
    // Previous and current balances are written as a net debit or a net credit; movement keeps its
    // two raw totals.
    const auto [antD, antC] = lados(diferenca(s[0], s[1]));
    const auto [atualD, atualC] = lados(diferenca(s[4], s[5]));
    const QString v[4] = {FormataCampo(u"V", antD, 2), FormataCampo(u"V", antC, 2), FormataCampo(u"V", atualD, 2),
                          FormataCampo(u"V", atualC, 2)};
    // The test is on the formatted text, so a balance whose text is 0.00 counts as zero.
    bool grava = false;
    for (const QString &x : v)
        grava = grava || x != u"0.00"_s;
    // With all four balances at 0.00, the levels 1-9 statement still writes an account with a
    // nonzero current debit or credit total, and the levels 10-11 statement one with nonzero
    // movement. A current debit of 50 against a credit of 50 has zero balances but is kept by the
    // first statement.
    if (!grava)
        grava = segunda ? (s[2].unidades != 0 || s[3].unidades != 0) : (s[4].unidades != 0 || s[5].unidades != 0);
    if (!grava)
        return;

    const ParametrosGeracao &p = l.parametros;
    // escrituracao is 'N' when TIPONIVELCONTA is 'S' and 'S' otherwise. Only 'S' accounts carry
    // the surplus indicator, with 'X' written as 'P' and any other code as read.
    const QString escrituracao = l.texto(u"TIPONIVELCONTA") == u"S"_s ? u"N"_s : u"S"_s;
    QString superavit;
    if (escrituracao == u"S"_s) {
        const QString id = l.texto(u"IDENTIFICADOR_SUP_FINAN");
        superavit = id == u"X"_s ? u"P"_s : id;
    }
    // append() opens a record, each field is set through arquivo.gravaCampo() by enum index, and
    // post() stores it.
    db::RecordSet &rs = arquivo.registros();
    rs.append();
    // The movement fields are formatted from the query's text, the other money fields come from v,
    // and p.orgaoPadrao and p.unidadePadrao fill the first two fields of every record.
    const QString valores[] = {
        FormataCampo(u"I", p.orgaoPadrao, 2), FormataCampo(u"S", p.unidadePadrao, 4),
        FormataCampo(u"S", l.texto(u"CODCONTABALANCETE"), 17), v[0], v[1],
        FormataCampo(u"V", l.texto(u"MOVCONTADEVEDORA"), 2), FormataCampo(u"V", l.texto(u"MOVCONTACREDORA"), 2), v[2],
        v[3], FormataCampo(u"S", l.texto(u"DESCRICAO"), 255), FormataCampo(u"S", escrituracao, 1),
        FormataCampo(u"S", superavit, 1), FormataCampo(u"S", l.texto(u"NUMNIVELCONTA"), 2),
        FormataCampo(u"S", l.texto(u"SISTEMACONTABIL"), 1), FormataCampo(u"S", tipo, 1),
    };
    for (int i = IdOrgao; i <= Tipo; ++i)
        arquivo.gravaCampo(i, valores[i]);
    rs.post();
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    // No ordering is set while records are appended; the account-code order is applied only after
    // every pass.
    arquivo.registros().setOrderBy(QString());
    const ParametrosGeracao &p = execucao.parametros();
    AguardeGeracao aguarde(execucao.visao(), u"Aguarde\rPode Demorar!"_s);
    // The pass number doubles as tipoBalancete: '1' for the first trial balance, '2' for the
    // second of the closing references.
    for (int passo = 1; passo <= balancete::passos(p); ++passo) {
        const QString tipo = QString::number(passo);
        for (bool segunda : {false, true}) {
            const QString sql = balancete::agrupada(p, passo, segunda);
            db::Cursor &geral = arquivo.SQL(sql, false);
            // The debug copy is written after the cursor is opened, and only for the levels 1-9
            // statement of each pass.
            if (!segunda && execucao.depuracao())
                gravaDepuracao(sql);
            // percorre() calls compoe() for each row and reports whether the walk finished. If it
            // did not, gera() returns at once, and neither the sort nor finaliza() runs.
            const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
                compoe(arquivo, l, tipo, segunda);
            });
            if (!completo)
                return;
        }
    }
    // Written in the order of the account codes.
    arquivo.registros().setOrderBy(definicao.campos.at(Conta).elemento);
    arquivo.finaliza();
}

} // namespace

// Returns the single definition built on the first call. The file is made by gera rather than by
// one query, and instrucoes lists the same statements gera runs, in the same order.
const DefinicaoArquivo &arquivoBalanceteVerificacao()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"BalanceteVerificacao"_s,
        .arquivo = u"BalanceteVerificacao.xml"_s,
        .campos = {
            // The kinds compoe() formats with; the pre-flight reads them too.
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4},
            {.elemento = u"contaContabil"_s, .largura = 17},
            {.elemento = u"saldoAnteriorContaDevedora"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"saldoAnteriorContaCredora"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"movimentoContaDevedora"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"movimentoContaCredora"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"saldoAtualContaDevedora"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"saldoAtualContaCredora"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2},
            {.elemento = u"descricao"_s, .largura = 255},
            {.elemento = u"escrituracao"_s, .largura = 1},
            {.elemento = u"indicadorSuperavitFinanceiro"_s, .largura = 1},
            {.elemento = u"numeroNivelConta"_s, .largura = 2},
            {.elemento = u"sistemaContabil"_s, .largura = 1},
            {.elemento = u"tipoBalancete"_s, .largura = 1},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) {
            // A closing reference gives four statements (two passes times two level sets); a
            // bimester gives two.
            QStringList r;
            for (int passo = 1; passo <= balancete::passos(p); ++passo)
                r << balancete::agrupada(p, passo, false) << balancete::agrupada(p, passo, true);
            return r;
        },
    };
    return definicao;
}

} // namespace vedev
