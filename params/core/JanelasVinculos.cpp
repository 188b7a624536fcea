/*
 * Builds the windows that map the system's link codes (VINCODIGO) to the court's codes
 * (TCEAL_VINCULO), edit the court-code and sub-group tables, and pick groups and sub-groups. A row
 * whose TCE column is "S" counts as court-defined. The checks and the podeAlterar/podeExcluir
 * guards share definidoPeloTce to keep such rows' key and description fixed. confereSubGrupo and
 * recusaSubGrupo check that a group/sub-group pair exists and may be broken down. classificaContas
 * fills each code's five chart accounts by matching its parts in the court chart, then saves and
 * rereads the table.
 */
#include "params/core/JanelasVinculos.h"

#include "base/Errors.h"
#include "params/core/Exercicio.h"
#include "params/core/SessaoEdicao.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

const QString kMensagemDesdobroXXX =
    u"Não é permitido a utilização de vinculo com desdobro 'XXX', efetue o desdobramento do mesmo!!!"_s;

// Trimmed first, so "XXX " also counts as not broken down.
bool desdobroProibido(const QString &desdobro) { return desdobro.trimmed() == u"XXX"_s; }

// DESDOBRA "N" is checked before sub-group "XX", so a pair matching both gets the first message.
std::optional<Mensagem> recusaSubGrupo(const QString &desdobra, const QString &subgrupo)
{
    if (desdobra.trimmed() == u"N"_s)
        return aviso(u"Não é Permitido Desdobrar este Grupo/Subgrupo!!!"_s);
    if (subgrupo.trimmed() == u"XX"_s)
        return aviso(u"SubGrupo não Permitido!!!\rCrie um novo Subgrupo para o Grupo selecionado!!!"_s);
    return std::nullopt;
}

namespace {

// The same warning shape used by every court-defined refusal: title "Erro", warning icon and a
// single Ok button.
Mensagem erroAviso(const QString &texto) { return Mensagem{texto, u"Erro"_s, Icone::Aviso, Ok, Ok}; }

// Only a trimmed "S" marks a court-defined row; an empty or null TCE counts as user-made.
bool definidoPeloTce(SessaoEdicao &s) { return s.valor(u"TCE"_s).toString().trimmed() == u"S"_s; }

// A typed group and sub-group must name a sub-group of the court's table that may be broken down.
std::optional<Mensagem> confereSubGrupo(const QString &grupo, const QString &subgrupo, SessaoEdicao &s)
{
    if (grupo.trimmed().isEmpty() || subgrupo.trimmed().isEmpty())
        return std::nullopt; // the required-field check speaks for empty ones
    // Both parts are trimmed before being bound, so padded input still finds its row.
    const db::RecordSet rs = s.conexao().query(
        u"SELECT DESDOBRA FROM TCEAL_SUBGRUPO WHERE GRUPO = ? AND SUBGRUPO = ?"_s,
        {grupo.trimmed(), subgrupo.trimmed()});
    if (rs.isEmpty())
        return aviso(u"SubGrupo \""_s + subgrupo.trimmed() + u"\" do Grupo \""_s + grupo.trimmed()
                     + u"\" não existe na tabela de SubGrupos do VED-EV."_s);
    // The raw sub-group is passed on; recusaSubGrupo trims it itself.
    return recusaSubGrupo(rs.text(u"DESDOBRA"), subgrupo);
}

// The columns of a court-defined code that only the court may change.
Verificador protegidoPeloTce()
{
    // The typed value is ignored. On a court-defined row the message comes back whatever is
    // entered in the guarded column.
    return [](const db::Value &, SessaoEdicao &s) -> std::optional<Mensagem> {
        if (!definidoPeloTce(s))
            return std::nullopt;
        return erroAviso(u"Vínculo definido pelo VED-EV!!!\rSó poderá ser alterado o Tipo, Finalidade e Conta do Plano de Contas!"_s);
    };
}

// kContas[k] is filled from accounts matching kPrefixos[k]. The two lists pair by index, so they
// must keep the same length and order.
const QStringList kContas = {u"BALCO_TCE"_s, u"BALCO82111"_s, u"BALCO82112"_s, u"BALCO82113"_s, u"BALCO82114"_s};
const QStringList kPrefixos = {u"7211%"_s, u"82111%"_s, u"8211201%"_s, u"8211301%"_s, u"8211402%"_s};

} // namespace

DefinicaoJanela definicaoVinculo(int ano)
{
    DefinicaoJanela d;
    d.nome = u"TFrmVinculo"_s;
    d.titulo = u"   Classificação do Vínculo do TCE com o Vínculo do TOLM"_s;
    // Lists only the link codes used by a DESDIS, RECDIS or DESCON row.
    d.sql = u"SELECT a.* FROM VINCODIGO a where ((exists (select b.vingrupo from desdis b where b.vingrupo = a.vingrupo and b.vincodigo = a.vincodigo)) or (exists (select b.vingrupo from recdis b where b.vingrupo = a.vingrupo and b.vincodigo = a.vincodigo)) or (exists (select b.vingrupo from descon b where b.vingrupo = a.vingrupo and b.vincodigo = a.vincodigo))) order by a.vingrupo, a.vincodigo "_s;
    d.tabela = u"VINCODIGO"_s;
    d.chave = {u"VINGRUPO"_s, u"VINCODIGO"_s};
    d.gravaveis = {u"VINCULO_TCE"_s};
    d.colunas = {{u"Vingrupo"_s, u"VINGRUPO"_s, false, {}, {}, 70},
                 {u"Vincodigo"_s, u"VINCODIGO"_s, false, {}, {}, 70},
                 {u"Descrição"_s, u"VINCODIGONOME"_s, false, {}, {}, 360},
                 {u"Vinculo TCE"_s, u"VINCULO_TCE"_s, true, u"Vinculo TCE (F2)"_s, {}, 130}};
    // Tag -1 names none of the fixed code lists.
    d.teclas = {{Qt::Key_F2, -1, u"VINCULO_TCE"_s, false}};
    d.verificacoes = {{u"VINCULO_TCE"_s, [ano](const db::Value &v, SessaoEdicao &s) -> std::optional<Mensagem> {
                           const QString codigo = v.toString().trimmed();
                           if (codigo.isEmpty())
                               return std::nullopt;
                           // Longer than a court code: none can match (and the parameter would not fit).
                           const db::RecordSet rs = codigo.size() > 9 ? db::RecordSet() : s.conexao().query(
                               u"SELECT DESDOBRO FROM TCEAL_VINCULO WHERE VINCULO_TCE = ? AND ANO = ?"_s,
                               {codigo, ano});
                           // An inactive set, from the skipped query, and an empty result both
                           // report the code as missing for the year.
                           if (!rs.isActive() || rs.isEmpty())
                               return aviso(u"Vínculo TCE \""_s + codigo + u"\" não existe no cadastro de vínculos de "_s
                                            + QString::number(ano) + u".\rPressione F2 para escolher um vínculo da lista."_s);
                           // A code that exists but still has breakdown "XXX" is refused with the
                           // shared message.
                           if (desdobroProibido(rs.text(u"DESDOBRO")))
                               return aviso(kMensagemDesdobroXXX);
                           return std::nullopt;
                       }}};
    d.editaNaGrade = true;
    d.avisaSemRegistro = false;
    // Group and code are joined without a separator. For example "1" and "20" with name N give
    // "120 - N".
    d.rotuloEscolha = [](SessaoEdicao &s) -> QString {
        return s.valor(u"VINGRUPO"_s).toString() + s.valor(u"VINCODIGO"_s).toString() + u" - "_s
             + s.valor(u"VINCODIGONOME"_s).toString();
    };
    return d;
}

DefinicaoJanela definicaoListaVinculo(int ano)
{
    DefinicaoJanela d;
    d.nome = u"TFrmListaVinculo"_s;
    d.titulo = u"   Listagem de Vinculos do VED-EV"_s;
    d.sql = u"select a.* from tceal_vinculo a"_s;
    d.colunas = {{u"Vínculo TCE"_s, u"VINCULO_TCE"_s, false, {}, {}, 100},
                 {u"Descrição"_s, u"DESCRICAO"_s, false, {}, {}, 330},
                 {u"Finalidade"_s, u"FINALIDADE"_s, false, {}, {}, 330},
                 {u"Tipo"_s, u"TIPO"_s, false, {}, {}, 110}};
    const QString exercicio = QString::number(ano);
    // Reads every year's rows and then filters the record set to ANO equal to the year as text, so
    // only that year's codes show.
    d.carrega = [exercicio](db::Connection &c, db::RecordSet &rs) {
        c.query(u"select a.* from tceal_vinculo a"_s, rs);
        rs.setFilter(db::RecordSet::fieldEquals(u"ANO"_s, exercicio));
    };
    d.alterar = false;
    d.imprimir = false;
    return d;
}

DefinicaoJanela definicaoCadVinculo(int ano)
{
    DefinicaoJanela d;
    d.nome = u"TFrmCadVinculo"_s;
    d.titulo = u"   Cadastro de Vínculos do VED-EV"_s;
    d.sql = u"select * from tceal_vinculo order by grupo, subgrupo, desdobro"_s;
    d.tabela = u"TCEAL_VINCULO"_s;
    d.chave = {u"GRUPO"_s, u"SUBGRUPO"_s, u"DESDOBRO"_s, u"ANO"_s};
    d.colunas = {{u"Vínculo"_s, u"VINCULO_TCE"_s, false, {}, {}, 90},
                 {u"Descrição"_s, u"DESCRICAO"_s, false, {}, {}, 300},
                 {u"Conta PCASP 7211XX"_s, u"BALCO_TCE"_s, false, {}, {}, 130},
                 {u"Conta PCASP 82111XX"_s, u"BALCO82111"_s, false, {}, {}, 130},
                 {u"Conta PCASP 82112XX"_s, u"BALCO82112"_s, false, {}, {}, 130},
                 {u"Conta PCASP 82113XX"_s, u"BALCO82113"_s, false, {}, {}, 130},
                 {u"Conta PCASP 82114XX"_s, u"BALCO82114"_s, false, {}, {}, 130}};
    d.obrigatorios = {{u"GRUPO"_s, u"Campo \"Grupo\" não pode ser vazio!!!"_s},
                      {u"SUBGRUPO"_s, u"Campo \"SubGrupo\" não pode ser vazio!!!"_s},
                      {u"DESDOBRO"_s, u"Campo \"Desdobro\" não pode ser vazio!!!"_s},
                      {u"DESCRICAO"_s, u"Campo \"Descrição\" não pode ser vazio!!!"_s},
                      {u"TIPO"_s, u"Campo \"Tipo\" não pode ser vazio!!!"_s}};
    // GRUPO and SUBGRUPO each carry two checks: the court-defined guard and the pair check.
    d.verificacoes = {
        {u"GRUPO"_s, protegidoPeloTce()},
        {u"SUBGRUPO"_s, protegidoPeloTce()},
        {u"DESDOBRO"_s, protegidoPeloTce()},
        {u"DESCRICAO"_s, protegidoPeloTce()},
        {u"GRUPO"_s, [](const db::Value &v, SessaoEdicao &s) {
             // Pairs the new group with the row's current sub-group, so changing either part
             // re-checks the whole pair.
             return confereSubGrupo(v.toString(), s.valor(u"SUBGRUPO"_s).toString(), s);
         }},
        {u"SUBGRUPO"_s, [](const db::Value &v, SessaoEdicao &s) {
             return confereSubGrupo(s.valor(u"GRUPO"_s).toString(), v.toString(), s);
         }},
    };
    d.inserir = true;
    d.excluir = true;
    d.traduzErros = true;
    d.mensagemGravar = u"Erro ao Gravar o Registro!!!"_s;
    d.releAposGravar = true;
    // Returns true even for a court-defined row. The warning is only shown, and the edit still
    // opens so the type, purpose and accounts can change; the guarded columns are refused by their
    // checks.
    d.podeAlterar = [](SessaoEdicao &s) {
        if (definidoPeloTce(s))
            mostraMensagem(erroAviso(u"Vínculo definido pelo VED-EV!!!\rSó poderá ser alterado o Tipo, Finalidade e Conta do Plano de Contas!"_s));
        return true;
    };
    // Court-defined codes cannot be deleted; user-made ones can.
    d.podeExcluir = [](SessaoEdicao &s) {
        if (!definidoPeloTce(s))
            return true;
        mostraMensagem(erroAviso(u"Exclusão não permitida!!!\rVínculo definido pelo TCE!!!"_s));
        return false;
    };
    // A code entered here belongs to the fiscal year, as the link window's list expects.
    d.aoInserir = [ano](SessaoEdicao &s) {
        s.atribui(u"TCE"_s, u"N"_s);
        s.atribui(u"ANO"_s, ano);
    };
    // The court code is the group, sub-group and breakdown together (4 + 2 + 3).
    d.antesDeGravar = [](SessaoEdicao &s) {
        if (definidoPeloTce(s))
            return;
        // For example group "1001", sub-group "01" and breakdown "001" give "100101001", nine
        // characters. Court-defined rows keep their stored code.
        const QString codigo = s.valor(u"GRUPO"_s).toString().trimmed() + s.valor(u"SUBGRUPO"_s).toString().trimmed()
                             + s.valor(u"DESDOBRO"_s).toString().trimmed();
        s.atribui(u"VINCULO_TCE"_s, codigo);
    };
    return d;
}

DefinicaoJanela definicaoCadSubGrupo()
{
    DefinicaoJanela d;
    d.nome = u"TFrmCadSubGrupo"_s;
    d.titulo = u"   Cadastro de SubGrupo"_s;
    d.sql = u"SELECT * FROM TCEAL_SUBGRUPO ORDER BY GRUPO, SUBGRUPO"_s;
    d.tabela = u"TCEAL_SUBGRUPO"_s;
    d.chave = {u"GRUPO"_s, u"SUBGRUPO"_s};
    d.colunas = {{u"Grupo"_s, u"GRUPO"_s, false, {}, {}, 60},
                 {u"SubGrupo"_s, u"SUBGRUPO"_s, false, {}, {}, 70},
                 {u"Descrição"_s, u"DESCRICAO"_s, false, {}, {}, 420},
                 {u"Desdobra"_s, u"DESDOBRA"_s, false, {}, {}, 70}};
    d.obrigatorios = {{u"GRUPO"_s, u"Campo \"Grupo\" não pode ser vazio!!!"_s},
                      {u"SUBGRUPO"_s, u"Campo \"SubGrupo\" não pode ser vazio!!!"_s},
                      {u"DESCRICAO"_s, u"Campo \"Descrição\" não pode ser vazio!!!"_s}};
    // The group must exist in TCEAL_GROUP and must not have DESDOBRA "N". An empty group is left
    // to the required-field message.
    d.verificacoes = {{u"GRUPO"_s, [](const db::Value &v, SessaoEdicao &s) -> std::optional<Mensagem> {
                           const QString grupo = v.toString().trimmed();
                           if (grupo.isEmpty())
                               return std::nullopt;
                           const db::RecordSet rs =
                               s.conexao().query(u"SELECT DESDOBRA FROM TCEAL_GRUPO WHERE GRUPO = ?"_s, {grupo});
                           if (rs.isEmpty())
                               return aviso(u"Grupo \""_s + grupo + u"\" não existe na tabela de Grupos do VED-EV."_s);
                           if (rs.text(u"DESDOBRA").trimmed() == u"N"_s)
                               return aviso(u"Não é permitido criar Subgrupo para este Grupo!!!"_s);
                           return std::nullopt;
                       }}};
    d.inserir = true;
    d.excluir = true;
    d.traduzErros = true;
    d.mensagemGravar = u"Erro ao Gravar o Registro!!!"_s;
    // Unlike the code window, a court-defined sub-group cannot be edited at all.
    d.podeAlterar = [](SessaoEdicao &s) {
        if (!definidoPeloTce(s))
            return true;
        mostraMensagem(erroAviso(u"Desdobro não pode ser alterado, pois foi definido pelo VED-EV!!!"_s));
        return false;
    };
    d.podeExcluir = [](SessaoEdicao &s) {
        if (!definidoPeloTce(s))
            return true;
        mostraMensagem(erroAviso(u"Exclusão não permitida!!!\rSubGrupo definido pelo TCE!!!"_s));
        return false;
    };
    // A new sub-group is user-made and breakable, so recusaSubGrupo accepts it unless its code is
    // "XX".
    d.aoInserir = [](SessaoEdicao &s) {
        s.atribui(u"TCE"_s, u"N"_s);
        s.atribui(u"DESDOBRA"_s, u"S"_s);
    };
    return d;
}

DefinicaoJanela definicaoLocSubGrupo()
{
    DefinicaoJanela d;
    d.nome = u"TFrmLocSubGrupo"_s;
    d.titulo = u"   Localiza SubGrupo"_s;
    d.sql = u"select * from tceal_subgrupo order by grupo, subgrupo"_s;
    // Builds the whole sub-group definition only to reuse its columns. There is no table or key,
    // so this window is read-only.
    d.colunas = definicaoCadSubGrupo().colunas;
    d.alterar = false;
    d.imprimir = false;
    return d;
}

DefinicaoJanela definicaoLocGrupo()
{
    DefinicaoJanela d;
    d.nome = u"TFrmLocGrupo"_s;
    d.titulo = u"   Localiza Grupo"_s;
    d.sql = u"SELECT A.* FROM TCEAL_GRUPO A ORDER BY A.GRUPO"_s;
    d.colunas = {{u"Grupo"_s, u"GRUPO"_s, false, {}, {}, 70}, {u"Descrição"_s, u"DESCRICAO"_s, false, {}, {}, 420}};
    d.alterar = false;
    d.imprimir = false;
    return d;
}

// Walks every row by position and stops with false if the session cannot move to one. Nothing is
// saved in that case.
bool classificaContas(SessaoEdicao &s, bool sobrescrever)
{
    for (int i = 0; i < s.linhas(); ++i) {
        if (!s.vaiPara(i))
            return false;
        // The code's parts go in as a parameter; ordered, so "the first" is always the same account.
        const QString funcao = u"%"_s + s.valor(u"GRUPO"_s).toString() + u"."_s + s.valor(u"SUBGRUPO"_s).toString()
                             + u"."_s + s.valor(u"DESDOBRO"_s).toString() + u"%"_s;
        for (int k = 0; k < kContas.size(); ++k) {
            // Without `sobrescrever`, an account that already has a value is left as it is.
            if (!s.valor(kContas[k]).toString().trimmed().isEmpty() && !sobrescrever)
                continue;
            // The prefix is a fixed constant placed in the SQL text; only the pattern is bound.
            // FIRST 1 with ORDER BY BALCO takes the lowest matching account.
            const db::RecordSet conta = s.conexao().query(
                u"SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO LIKE '"_s + kPrefixos[k]
                    + u"' AND TIPO = 'A' AND UPPER(FUNCAO) LIKE ? ORDER BY BALCO"_s,
                {funcao});
            // When no account matches, null is written, so overwriting can clear an account that
            // was there before.
            s.atribui(kContas[k], conta.isEmpty() ? db::Value() : conta.value(u"BALCO"));
        }
    }
    // All rows' changes are written together. On failure the table is not reread and no success
    // message appears.
    if (!s.gravaPendentes(u"Erro ao Gravar o Registro!!!"_s))
        return false;
    // Rereads after the write so the grid shows the stored values.
    s.abre();
    mostraMensagem(u"Classificação Efetuada com Sucesso!!!"_s, u"Atenção"_s, Icone::Informacao);
    return true;
}

} // namespace vedev::params
