/*
 * Builds the window definitions for classifying budget units, bank accounts and extra-budget
 * entries, plus a read-only pick window over the fixed code lists. Each function returns a filled
 * DefinicaoJanela with the statement, key, writable columns, grid columns, key bindings and
 * per-column checks. The tags in the key bindings and in codigoDaLista index the lists in
 * ListasCodigos: 0 is the unit identifier, 1 the bank-account type, 2 its classification and 3 the
 * extra type.
 */
#include "params/core/JanelasTipos.h"

#include "params/core/Exercicio.h"
#include "params/core/ListasCodigos.h"
#include "params/core/SessaoEdicao.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

DefinicaoJanela definicaoUnidOrc()
{
    DefinicaoJanela d;
    d.nome = u"TFrmUnidOrc"_s;
    d.titulo = u"   Classificação do Identificador da Unidade Executora"_s;
    // Lists a unit when any of three things holds. It has a non-extra DESDIS line, or it has a PPA
    // action, or an extra DESDIS line whose DESPES CODLO_ANT, from character 3 for 4 characters,
    // equals its ORGAO||UNIDADE.
    d.sql = u"SELECT A.* FROM TABUNIDADE A WHERE (EXISTS (SELECT Z.CODLO FROM DESDIS Z WHERE Z.PODER = A.PODER               AND Z.ORGAO = A.ORGAO               AND Z.UNIDADE = A.UNIDADE AND Z.EXTRA = 'N')  or (EXISTS (SELECT Z.PODER FROM PPA_ACOES Z WHERE Z.PODER = A.PODER               AND Z.ORGAO = A.ORGAO               AND Z.UNIDADE = A.UNIDADE)) or (EXISTS (SELECT Z.CODLO FROM DESDIS Z             INNER JOIN DESPES B ON B.FICHA = Z.FICHA              WHERE SUBSTRING(B.CODLO_ANT FROM 3 FOR 4) = A.orgao||a.unidade AND Z.EXTRA = 'S'))) ORDER BY A.CODLO ASC "_s;
    d.tabela = u"TABUNIDADE"_s;
    d.chave = {u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s};
    // Only CODAUDESP is writable; the other columns are read for display and the row label.
    d.gravaveis = {u"CODAUDESP"_s};
    d.colunas = {{u"Unid.Exec."_s, u"CODLO"_s, false, {}, {}, 90},
                 {u"Nome"_s, u"NOME"_s, false, {}, {}, 420},
                 {u"Identificador"_s, u"CODAUDESP"_s, true, u"Identificador (F2)"_s, {}, 120}};
    d.teclas = {{Qt::Key_F2, 0, u"CODAUDESP"_s, true}};
    // Accepts an empty value, or any text that parses as an integer from 1 to 12. For example "05"
    // gives 5 and is accepted, "13" is refused, and "ab" fails toInt and is refused.
    d.verificacoes = {{u"CODAUDESP"_s, [](const db::Value &v, SessaoEdicao &) -> std::optional<Mensagem> {
                           const QString t = v.toString().trimmed();
                           if (t.isEmpty())
                               return std::nullopt;
                           bool ok = false;
                           const int n = t.toInt(&ok);
                           if (ok && n >= 1 && n <= 12)
                               return std::nullopt;
                           return aviso(u"Identificador Inválido!"_s);
                       }}};
    d.editaNaGrade = true;
    d.avisaSemRegistro = false;
    d.mensagemGravar = u"Erro ao Gravar, favor verificar travas em DIÁRIO/RAZÃO!"_s;
    d.releAoCancelar = true;
    // The label of a chosen row is its unit code and name, e.g. "CODLO - NOME" built from the
    // session's current row.
    d.rotuloEscolha = [](SessaoEdicao &s) -> QString {
        return s.valor(u"CODLO"_s).toString() + u" - "_s + s.valor(u"NOME"_s).toString();
    };
    return d;
}

DefinicaoJanela definicaoContaBancaria()
{
    DefinicaoJanela d;
    d.nome = u"TFrmContaBancaria"_s;
    d.titulo = u"   Classificação da Conta Bancária"_s;
    // Joined with CRLF into one multi-line SELECT over DESCON.
    d.sql = QStringList{u"SELECT"_s, u"  BANCO,"_s, u"  AGENCIA,"_s, u"  CONTA,"_s, u"  BALCO,"_s, u"  BALCO_TCE,"_s,
                        u"  EMPRESA,"_s, u"  TIPO_AL,"_s, u"  CLASS_AL"_s, u"FROM DESCON"_s}
                .join(u"\r\n"_s);
    d.tabela = u"DESCON"_s;
    d.chave = {u"CONTA"_s};
    d.gravaveis = {u"TIPO_AL"_s, u"CLASS_AL"_s};
    d.colunas = {{u"Banco"_s, u"BANCO"_s, false, {}, {}, 50},
                 {u"Agência"_s, u"AGENCIA"_s, false, {}, {}, 60},
                 {u"Conta"_s, u"CONTA"_s, false, {}, {}, 100},
                 {u"Plano TOLM"_s, u"BALCO"_s, false, {}, {}, 80},
                 {u"Plano SICAP"_s, u"BALCO_TCE"_s, false, {}, {}, 150},
                 {u"Ent."_s, u"EMPRESA"_s, false, {}, {}, 40},
                 {u"Tipo SICAP"_s, u"TIPO_AL"_s, true, u"Tipo Sicap(F2)"_s, u"Tipo Sicap"_s, 100},
                 {u"Class. SICAP"_s, u"CLASS_AL"_s, true, u"Classif. Sicap(F3)"_s, u"Classif. Sicap"_s, 110}};
    // F2 opens list 1 for TIPO_AL and F3 opens list 2 for CLASS_AL, the same tags their checks
    // use.
    d.teclas = {{Qt::Key_F2, 1, u"TIPO_AL"_s, false}, {Qt::Key_F3, 2, u"CLASS_AL"_s, false}};
    d.verificacoes = {{u"TIPO_AL"_s, codigoDaLista(1, false, u"F2"_s)},
                      {u"CLASS_AL"_s, codigoDaLista(2, false, u"F3"_s)}};
    d.editaNaGrade = true;
    d.avisaSemRegistro = false;
    return d;
}

DefinicaoJanela definicaoExtra()
{
    DefinicaoJanela d;
    d.nome = u"TFrmExtra"_s;
    d.titulo = u"   Classificação da Extra"_s;
    d.sql = u"SELECT * FROM EXTRA ORDER BY EXTRA"_s;
    d.tabela = u"EXTRA"_s;
    d.chave = {u"EXTRA"_s};
    d.gravaveis = {u"TIPO_TCE"_s};
    d.colunas = {{u"Ent."_s, u"EMPRESA"_s, false, {}, {}, 40},
                 {u"Ficha"_s, u"EXTRA"_s, false, {}, {}, 60},
                 {u"Plano TCE"_s, u"BALCO_TCE"_s, false, {}, {}, 150},
                 {u"Descrição"_s, u"DESCRICAO"_s, false, {}, {}, 380},
                 {u"Tipo SICAP"_s, u"TIPO_TCE"_s, true, u"Tipo Sicap(F1)"_s, u"Tipo Sicap"_s, 100}};
    // F1 opens list 3, the tag the TIPO_TCE check also uses.
    d.teclas = {{Qt::Key_F1, 3, u"TIPO_TCE"_s, true}};
    d.verificacoes = {{u"TIPO_TCE"_s, codigoDaLista(3, true, u"F1"_s)}};
    d.editaNaGrade = true;
    d.avisaSemRegistro = false;
    return d;
}

// Has no SQL; its rows come from the fixed list `tag` through carrega. A tag outside 0 to 3 gives
// empty titles and no rows.
DefinicaoJanela definicaoLocIdentificador(int tag)
{
    DefinicaoJanela d;
    d.nome = u"TFrmLocIdentificador"_s;
    d.titulo = listaCodigos(tag).titulo;
    d.colunas = {{listaCodigos(tag).tituloCodigo, u"Identificador"_s, false, {}, {}, 90},
                 {u"Descrição"_s, u"Descricao"_s, false, {}, {}, 300}};
    // The tag is captured by value, so each load rebuilds the rows from the same list.
    d.carrega = [tag](db::Connection &, db::RecordSet &rs) { carregaListaCodigos(tag, rs); };
    d.alterar = false;
    d.imprimir = false;
    return d;
}

} // namespace vedev::params
