/*
 * Builds the revenue parameter windows: the default budget unit of each entity, the organ/unit
 * pick list, the deduction-revenue relation and the list of deduction headings read from the
 * court's file. TabelaDeducoes keeps the file's type-A codes that start with 917. The relation
 * window reloads that table before each fill, and its COD_TCE check reads the same table through
 * the shared pointer. The entity window checks and names typed units against the union query of
 * budget units, which the pick window lists too.
 */
#include "params/core/JanelasReceitas.h"

#include "base/Errors.h"
#include "format/Formata.h"
#include "params/core/Exercicio.h"
#include "params/core/SessaoEdicao.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev::params {

// Units come from DESORC and from the non-extra rows of DESDIS, each joined to TABUNIDADE for the
// name. UNION drops duplicate rows, and ORDER BY 1,2 sorts by organ and then by unit code. The
// lines are joined with CR LF.
const QString kSqlUnidadesDasEntidades =
    QStringList{u"SELECT DISTINCT"_s, u"    A.PODER AS CODORGAO,"_s, u"   (A.ORGAO||A.UNIDADE) AS CODUNDORCAMENTARIA,"_s,
                u"    C.NOME,"_s, u"    B.EMPRESA"_s, u"FROM DESORC A"_s,
                u"INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"_s,
                u"INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND C.UNIDADE = A.UNIDADE"_s,
                u"UNION"_s, u"SELECT"_s, u"DISTINCT"_s, u"A.PODER AS CODORGAO,"_s,
                u"A.ORGAO||A.UNIDADE AS CODUNDORCAMENTARIA,"_s, u"C.NOME,"_s, u"A.EMPRESA "_s, u"FROM DESDIS A"_s,
                u"INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"_s,
                u"INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND C.UNIDADE = A.UNIDADE"_s,
                u"WHERE A.EXTRA = 'N'"_s, u"ORDER BY 1,2"_s}
        .join(u"\r\n"_s);

void TabelaDeducoes::carrega(const QString &arquivo)
{
    // The file is read again on each call. A failed load throws before the clear, so the earlier
    // codes and the loaded flag stay as they were.
    db::RecordSet rs(u"cdsReceitasTce"_s);
    rs.loadFromFile(arquivo);
    m_analiticas.clear();
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString codigo = rs.at(i, rs.fieldIndexOrThrow(u"CODIGO")).toString();
        // A code is kept only when its text starts with 917 and its TIPO is A; it is stored
        // trimmed.
        if (codigo.startsWith(u"917"_s) && rs.at(i, rs.fieldIndexOrThrow(u"TIPO")).toString().trimmed() == u"A"_s)
            m_analiticas.insert(codigo.trimmed());
    }
    m_carregada = true;
}

bool TabelaDeducoes::codigoValido(const QString &codTce) const
{
    if (codTce.trimmed().isEmpty())
        return false;
    // Before any load, every non-blank code is accepted. After a load, SoNumeros reduces the code
    // before the lookup.
    return !m_carregada || m_analiticas.contains(SoNumeros(codTce));
}

namespace {

// The unit a typed code names among the entity's budget units (NOME; nullopt when none).
std::optional<QString> unidadeDaEntidade(db::Connection &c, const db::Value &empresa, const QString &codigo)
{
    // The whole union query runs and is scanned on each call. A row matches on the entity value
    // and on the organ followed by the unit code, so organ "1" with unit "0203" matches the typed
    // "10203".
    const db::RecordSet rs = c.query(kSqlUnidadesDasEntidades);
    const int cEmp = rs.fieldIndexOrThrow(u"EMPRESA"), cOrg = rs.fieldIndexOrThrow(u"CODORGAO"),
              cUni = rs.fieldIndexOrThrow(u"CODUNDORCAMENTARIA"), cNome = rs.fieldIndexOrThrow(u"NOME");
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (rs.at(i, cEmp) == empresa && rs.at(i, cOrg).toString() + rs.at(i, cUni).toString() == codigo)
            return rs.at(i, cNome).toString();
    }
    return std::nullopt;
}

} // namespace

DefinicaoJanela definicaoEntidadeCODLO()
{
    DefinicaoJanela d;
    d.nome = u"TFEntidadeCODLO"_s;
    d.titulo = u"  Unidades Orçamentárias padrão por Entidade"_s;
    d.legenda = u"Unidades Orçamentárias padrão por Entidade"_s;
    d.sql = QStringList{u"select TABEMPRESA.EMPRESA, TABEMPRESA.NOME, TABEMPRESA.CODLO_TCE, TABUNIDADE.NOME AS UNIDADE"_s,
                        u"from TABEMPRESA"_s, u"LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = TABEMPRESA.CODLO_TCE"_s}
                .join(u"\r\n"_s);
    d.tabela = u"TABEMPRESA"_s;
    d.chave = {u"EMPRESA"_s};
    // Only CODLO_TCE is written back; NOME and UNIDADE come from the select and are only shown.
    d.gravaveis = {u"CODLO_TCE"_s};
    d.colunas = {{u"Empresa"_s, u"EMPRESA"_s, false, {}, {}, 60},
                 {u"Descrição da Entidade"_s, u"NOME"_s, false, {}, {}, 330},
                 {u"Unidade [F2]"_s, u"CODLO_TCE"_s, true, {}, {}, 90, true},
                 {u"Descrição da Unidade"_s, u"UNIDADE"_s, false, {}, {}, 300}};
    // F2 opens the window's own pick (tag -1) and stores the choice in CODLO_TCE as text.
    d.teclas = {{Qt::Key_F2, -1, u"CODLO_TCE"_s, false}};
    d.verificacoes = {{u"CODLO_TCE"_s, [](const db::Value &v, SessaoEdicao &s) -> std::optional<Mensagem> {
                           const QString codigo = v.toString().trimmed();
                           // The unit must belong to the entity of the row being edited; an empty
                           // code is accepted and clears the unit.
                           if (codigo.isEmpty() || unidadeDaEntidade(s.conexao(), s.valor(u"EMPRESA"_s), codigo))
                               return std::nullopt;
                           return aviso(u"Unidade \""_s + codigo + u"\" não é uma unidade orçamentária da entidade "_s
                                        + s.valor(u"EMPRESA"_s).toString() + u".\rPressione F2 para escolher uma unidade da lista."_s);
                       }}};
    // The unit's name follows a typed code (shown only, never written).
    d.aoDigitar = [](SessaoEdicao &s, const QString &campo) {
        // Other fields do nothing here. If the code names no unit of this entity, the name becomes
        // null.
        if (campo.compare(u"CODLO_TCE"_s, Qt::CaseInsensitive) != 0)
            return;
        const QString codigo = s.valor(u"CODLO_TCE"_s).toString().trimmed();
        const std::optional<QString> nome = unidadeDaEntidade(s.conexao(), s.valor(u"EMPRESA"_s), codigo);
        s.atribui(u"UNIDADE"_s, nome ? db::Value(*nome) : db::Value());
    };
    d.editaNaGrade = true;
    d.avisaSemRegistro = false;
    d.imprimir = false;
    d.mensagemGravar.clear(); // a refused change is rolled back silently and stays pending
    return d;
}

DefinicaoJanela definicaoLocOrgaoUnidade()
{
    DefinicaoJanela d;
    d.nome = u"TFrmLocOrgaoUnidade"_s;
    d.titulo = u"   Selecione o Orgão/Unidade Orçamentária"_s;
    d.legenda = u"Unidade"_s;
    d.sql = kSqlUnidadesDasEntidades;
    d.colunas = {{u"Orgão/TCE"_s, u"CODORGAO"_s, false, {}, {}, 80},
                 {u"Unidade/TCE"_s, u"CODUNDORCAMENTARIA"_s, false, {}, {}, 90},
                 {u"Descrição"_s, u"NOME"_s, false, {}, {}, 380}};
    // A read-only pick list: change is off, insert and delete keep their false defaults, and no
    // table or key is set.
    d.alterar = false;
    d.imprimir = false;
    return d;
}

DefinicaoJanela definicaoReceitaDed(const QString &arquivo, std::shared_ptr<TabelaDeducoes> tabela)
{
    DefinicaoJanela d;
    d.nome = u"TFrmReceitaDed"_s;
    d.titulo = u"   Relacionamento das Receitas de Dedução"_s;
    d.sql = u"SELECT DISTINCT    D.CODRE_REF,    D.FICHA,    D.CODRE,    T.NOMRE,    T.TIPO,    T.NIVEL,    D.COD_TCE FROM RECORC_DEDUCOES D INNER JOIN RECDIS R ON R.CODRE  = D.CODRE INNER JOIN RECTAB T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') AND (SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510') AND (T.VALIDO = 'S')"_s;
    // The shared table is reloaded from the file before the rows are queried, so typed codes are
    // checked against the file as it was at the last fill. The statement is captured by value.
    d.carrega = [arquivo, tabela, sql = d.sql](db::Connection &c, db::RecordSet &rs) {
        tabela->carrega(arquivo);
        c.query(sql, rs);
    };
    d.tabela = u"RECORC_DEDUCOES"_s;
    // Rows are written back by CODRE_REF and FICHA, which the grid does not show.
    d.chave = {u"CODRE_REF"_s, u"FICHA"_s};
    d.gravaveis = {u"COD_TCE"_s};
    d.colunas = {{u"Receita"_s, u"CODRE"_s, false, {}, {}, 150},
                 {u"Descrição"_s, u"NOMRE"_s, false, {}, {}, 360},
                 {u"Tipo"_s, u"TIPO"_s, false, {}, {}, 40},
                 {u"Nível"_s, u"NIVEL"_s, false, {}, {}, 45},
                 {u"Código TCE"_s, u"COD_TCE"_s, true, u"Código TCE (F2)"_s, {}, 150}};
    d.teclas = {{Qt::Key_F2, -1, u"COD_TCE"_s, false}};
    // The check reads the table that the loader fills. Before the first fill, codigoValido accepts
    // any code that is not blank.
    d.verificacoes = {{u"COD_TCE"_s, [tabela](const db::Value &v, SessaoEdicao &) -> std::optional<Mensagem> {
                           const QString codigo = v.toString().trimmed();
                           if (codigo.isEmpty() || tabela->codigoValido(codigo))
                               return std::nullopt;
                           return aviso(u"Código TCE \""_s + codigo
                                        + u"\" não é uma receita de dedução analítica (917) da tabela de receitas do TCE.\rPressione F2 para escolher uma receita da lista."_s);
                       }}};
    d.editaNaGrade = true;
    d.avisaSemRegistro = false;
    // A pick window names the current row as "CODRE - NOMRE".
    d.rotuloEscolha = [](SessaoEdicao &s) -> QString {
        return s.valor(u"CODRE"_s).toString() + u" - "_s + s.valor(u"NOMRE"_s).toString();
    };
    return d;
}

DefinicaoJanela definicaoListaReceitaDeducao(const QString &arquivo)
{
    DefinicaoJanela d;
    d.nome = u"TFrmListaReceitaDeducao"_s;
    d.titulo = u"   Listagem de Receitas de Dedução"_s;
    // Rows come from the file alone, and the connection is not used. The filter keeps codes
    // starting with 917 of any type, unlike TabelaDeducoes, which keeps only type A, and the set
    // then moves to the first visible row.
    d.carrega = [arquivo](db::Connection &, db::RecordSet &rs) {
        rs.loadFromFile(arquivo);
        rs.setFilter([](const db::RowView &r) { return r.text(u"CODIGO").startsWith(u"917"_s); });
        rs.first();
    };
    d.colunas = {{u"CODIGO"_s, u"CODIGO"_s, false, {}, {}, 150},
                 {u"DESCRICAO"_s, u"DESCRICAO"_s, false, {}, {}, 420},
                 {u"TIPO"_s, u"TIPO"_s, false, {}, {}, 45},
                 {u"NIVEL"_s, u"NIVEL"_s, false, {}, {}, 45}};
    d.alterar = false;
    d.imprimir = false;
    return d;
}

} // namespace vedev::params
