/*
 * Builds the SQL pieces and small helpers the revenue files share. Fixed clause and column strings
 * are built once as function-local statics and returned by reference. Templates carrying @NAME@
 * marks are filled by preencheModelo. entidadeComDeducoes runs the entity-type query on the given
 * connection and reads only its first row. linhasDeducao copies an open record set into
 * LinhaDeducao rows and then gives each row its prefix length in one pass.
 */
#include "files/execution/InstrucoesReceita.h"

#include "db/Connection.h"
#include "files/execution/RotinasReceita.h"
#include "generator/core/ParametrosGeracao.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vedev {

const QString &clausulaCabecalhos()
{
    // Built on the first call, and every caller gets a reference to the same string. The text
    // begins at FROM and ends with a space, so the caller puts the select list in front and may
    // append more conditions after it.
    static const QString clausula =
        u"FROM RECTAB A "
        u"LEFT JOIN RECTAB Z ON Z.CODRE = A.CODRE_ORIGEM AND Z.TIPO = 'S' "
        u"WHERE "
        u"     (A.VALIDO = 'S') "
        u" AND ((A.IMPORTADO = 'S') "
        u" OR "
        u" (EXISTS ( "
        u" SELECT Z.CODRE FROM RECTAB Z "
        u"          WHERE Z.IMPORTADO = 'N' AND Z.VALIDO = 'S' "
        u"          AND EXISTS (SELECT Y.CODRE FROM RECTAB Y "
        u"                      WHERE Y.IMPORTADO = 'S' AND Z.VALIDO = 'S' "
        u"                      AND Y.TIPO = 'S' "
        u"                      AND Y.CODRE = Z.CODRE_ORIGEM) "
        u"          AND A.CODRE = Z.CODRE "
        u"          )) "
        u" ) "
        u" AND (COALESCE(A.ENVIADO_TCE,'N') <> 'S') "_s;
    return clausula;
}

const QString &colunasEntidade()
{
    // The literal "@ENT@" appears twice, so the text must go through preencheModelo before it is
    // run. It ends with a comma and a space so that more columns can follow.
    static const QString colunas =
    u"(SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS EMPRESA, "
    u"(SELECT CGC FROM TABEMPRESA WHERE EMPRESA = "
    u"@ENT@"
    u") AS CODUNDGESTORA, "
    u"(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "_s;
    return colunas;
}

const QString &codigoNoNivel()
{
    // SUBSTRING keeps the first @P@ characters of the code that the CASE picks, and the text in
    // place of @MASK@ is concatenated after them. For example, with @P@ = 3 and an effective code
    // 11125000, the column becomes "111" followed by the mask text.
    static const QString codigo =
    u"(SUBSTRING((CASE "
    u"              WHEN A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"              WHEN A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM "
    u"              WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S'))) THEN A.CODRE "
    u"              WHEN ((A.TIPO = 'A' AND A.IMPORTADO = 'N') AND (EXISTS (SELECT RC.CODRE FROM RECTAB RC WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A'))) THEN A.CODRE_ORIGEM "
    u"            ELSE A.CODRE "
    u"            END) FROM 1 FOR "
    u"@P@"
    u") ||'"
    u"@MASK@"
    u"') AS CODCONTARECEITA, "_s;
    return codigo;
}

QString preencheModelo(QString modelo, const QList<QPair<QString, QString>> &valores)
{
    // Pairs are applied in list order and each replaces every occurrence of its mark. A value that
    // itself contains a later pair's mark is therefore replaced again. A name whose mark is absent
    // leaves the template unchanged.
    for (const auto &v : valores)
        modelo.replace(u'@' + v.first + u'@', v.second);
    return modelo;
}

QString instrucaoTipoEntidade(const ParametrosGeracao &p)
{
    // The entity is appended as given, with no quotes, so Entidade() must already be in the form
    // that EMPRESA compares against.
    return u"SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  "_s + p.Entidade();
}

bool entidadeComDeducoes(db::Connection &conexao, const ParametrosGeracao &p)
{
    db::RecordSet rs = conexao.query(instrucaoTipoEntidade(p));
    // Only the first row is read. An empty result gives false through eof(), and any TIPO other
    // than the exact text "1" also gives false.
    rs.first();
    return !rs.eof() && rs.text(u"TIPO") == u"1";
}

QList<LinhaDeducao> linhasDeducao(const db::RecordSet &cdsContas9, bool porCodigo)
{
    QList<LinhaDeducao> linhas;
    // The early return comes before any field lookup, so the throwing lookups below are reached
    // only for an active record set.
    if (!cdsContas9.isActive())
        return linhas;
    // The four column indexes are resolved once, before the loop. A record set that lacks any of
    // these columns fails here rather than on a later row.
    const int c = cdsContas9.fieldIndexOrThrow(u"CODIGO"), d = cdsContas9.fieldIndexOrThrow(u"DESCRICAO"),
              t = cdsContas9.fieldIndexOrThrow(u"TIPO"), n = cdsContas9.fieldIndexOrThrow(u"NIVEL");
    for (int i = 0; i < cdsContas9.recordCount(); ++i) {
        linhas.append({cdsContas9.at(i, c).toString(), cdsContas9.at(i, d).toString(), cdsContas9.at(i, t).toString(),
                       cdsContas9.at(i, n).toString()});
    }
    // The comparison is QString ordering, so "10" sorts before "9". stable_sort keeps rows with
    // equal codes in their record-set order.
    if (porCodigo) {
        std::stable_sort(linhas.begin(), linhas.end(),
                         [](const LinhaDeducao &a, const LinhaDeducao &b) { return a.codigo < b.codigo; });
    }
    // A level the table does not know keeps the prefix of the row before (20 for the first).
    int prefixo = 20;
    // This pass runs after the sort, so with porCodigo the prefix carried over from the previous
    // row follows code order, not table order.
    for (LinhaDeducao &l : linhas) {
        prefixo = prefixoDeducao(l.nivel, prefixo);
        l.prefixo = prefixo;
    }
    return linhas;
}

} // namespace vedev
