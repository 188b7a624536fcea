/*
 * Chooses the messages for a database write error by searching an a-to-z-capitalised copy of its
 * text for fixed markers. Each test runs on its own and adds RespostaErro entries to one list. Two
 * tests need more facts and ask a ConsultaErroAtualizacao; its ConsultaConexaoPrivada form opens a
 * fresh connection per read from a settings function and closes it on every exit. A generic
 * message ends the list when nothing marked the error handled. TrataErroAtualizacao shows each
 * message in order and asks for the program to end after any message that carries that action.
 */
#include "errors/core/TrataErroAtualizacao.h"

#include "base/Errors.h"
#include "errors/core/TextoErro.h"

using namespace vedev::texto;
using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// A connection that lives for one read and is closed on every way out; a
// failure to close is of no interest to the one who asked.
class ConexaoPrivada {
public:
    explicit ConexaoPrivada(const std::function<db::ConnectionParams()> &parametros)
    {
        // An empty function throws DbLayerError, which the catch-all blocks in
        // respostasErroAtualizacao absorb like any other failed read.
        if (!parametros)
            throw DbLayerError(QStringLiteral("No database connection settings"));
        m_c.open(parametros());
    }
    ~ConexaoPrivada()
    {
        try {
            // Closing may throw; swallowing it keeps the destructor from throwing while an
            // exception from the query may already be unwinding the stack.
            m_c.close();
        } catch (...) {
        }
    }
    db::Connection &operator*() { return m_c; }
    db::Connection *operator->() { return &m_c; }
private:
    db::Connection m_c;
};

QString primeiroValor(db::RecordSet &rs, QStringView campo)
{
    // Moves to the first row before testing for emptiness; a query with no rows gives an empty
    // string, which never equals the "N" or "S" the callers compare against.
    rs.first();
    if (rs.isEmpty())
        return QString();
    return rs.text(campo);
}

// A line feed and M from `inicio` (1-based) up to and including the next
// double quote, or to the end.
QString detalhe(const QString &m, int inicio)
{
    const int aspas = posicao(QStringLiteral("\""), m, inicio);
    // Example: m = `constraint "FK_ABC" on` with inicio 13 (the F). The next quote is at 19, so
    // copia takes 19 - 13 + 1 = 7 characters, giving FK_ABC followed by its closing quote. With no
    // later quote, the rest of m is taken.
    const QString trecho = aspas ? copia(m, inicio, aspas - inicio + 1) : resto(m, inicio);
    return QLatin1Char('\n') + trecho;
}

Mensagem erro(const QString &texto, Icone icone = Icone::Nenhum)
{
    return Mensagem{texto, QStringLiteral("Erro"), icone, Ok, Ok};
}

} // namespace

ConsultaConexaoPrivada::ConsultaConexaoPrivada(std::function<db::ConnectionParams()> parametros)
    : m_parametros(std::move(parametros)) {}

ConsultaErroAtualizacao::ParametrosDesconto ConsultaConexaoPrivada::parametrosDesconto()
{
    ConexaoPrivada c(m_parametros);
    ParametrosDesconto p;
    db::RecordSet rs = c->query(QStringLiteral(
        "SELECT A.* FROM CONFIG_TOLM A WHERE A.modulo = 'CONTAS' AND A.parametro = 'RECEITA_DETALHE' "));
    p.receitaDetalhe = primeiroValor(rs, u"VALOR").trimmed();
    rs = c->query(QStringLiteral(
        "SELECT A.* FROM CONFIG_TOLM A WHERE A.modulo = 'CONTAS' AND A.parametro = 'CTA_PAG_DESCO' "));
    p.ctaPagDesco = primeiroValor(rs, u"VALOR").trimmed();
    return p;
}

ConsultaErroAtualizacao::Bloqueio ConsultaConexaoPrivada::bloqueioBanco()
{
    ConexaoPrivada c(m_parametros);
    db::RecordSet rs = c->query(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    Bloqueio b;
    rs.first();
    if (!rs.isEmpty()) {
        b.bloqBanco = rs.text(u"BLOQBANCO");
        b.bloqNome = rs.text(u"BLOQNOME");
        b.bloqMsg = rs.text(u"BLOQMSG");
    }
    return b;
}

QList<RespostaErro> respostasErroAtualizacao(const QString &m, ConsultaErroAtualizacao &consulta)
{
    QList<RespostaErro> r;
    // maiusculasAZ keeps the length, so positions found in M can be used to cut the original text
    // m.
    const QString M = maiusculasAZ(m);
    // Case-sensitive search of M, so every marker must be written in capitals.
    const auto contem = [&M](const char16_t *t) { return M.contains(QStringView(t)); };
    bool tratado = false;

    // Discount detail rule of the suite.
    if (contem(u"UNQ1_DESCON_DETALHE") && contem(u"_RECEIT_DESCON_DETALHE") && contem(u"_DESCSUB")
        && contem(u"_SUBORD")) {
        try {
            const auto p = consulta.parametrosDesconto();
            // Either parameter set to "N" gives the detail-rule message; otherwise this test adds
            // nothing and leaves tratado as it was.
            if (p.receitaDetalhe == QLatin1String("N") || p.ctaPagDesco == QLatin1String("N")) {
                r.append({Mensagem{u"Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                                   u"Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento da Ficha de Receita. \r\r"
                                   u"Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\r"
                                   u"OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir data de encerramento. \r\r"
                                   u"Descrição do problema: \r"_s + m,
                                   QStringLiteral("Atenção"), Icone::Aviso, Ok, Ok},
                          AcaoErro::Nenhuma});
                tratado = true;
            }
        } catch (...) {
            // Falls through to the generic message unless another test matches.
        }
    }

    if (contem(u"DEADLOCK")) {
        // Marked EncerraPrograma, so TrataErroAtualizacao asks the program to end after showing
        // it.
        r.append({Mensagem{u"Ocorreram Problemas e o sistema será finalizado!\r\r"
                           u"Tente novamente! Se persistir o problema entre em contato com seu representante ou suporte técnico, informando o problema abaixo.\r\r"
                           u"Descrição do problema: \r"_s + m,
                           QStringLiteral("Atenção"), Icone::Aviso, Ok, Ok},
                  AcaoErro::EncerraPrograma});
        tratado = true;
    }

    // posicao gives 0 when the marker is absent, so the branch runs only on a match. p is the
    // 1-based start of the marker, and detalhe quotes from there.
    if (const int p = posicao(QStringLiteral("VALOR_MENOR_ANULADO"), M)) {
        r.append({erro(u"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma anulação! \r"
                       u"A Operação será cancelada.\r\r Checagem:"_s + detalhe(m, p),
                       Icone::Erro)});
        tratado = true;
    }

    if (const int p = posicao(QStringLiteral("FK_"), M)) {
        r.append({erro(u"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\r"
                       u"A Operação será cancelada.\r\r Erro de chave estrangeira:"_s + detalhe(m, p))});
        tratado = true;
    }

    if (contem(u"UNIQUE INDEX") || contem(u"PK_")) {
        r.append({erro(u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"_s + M)});
        tratado = true;
    }

    if (contem(u"MUST HAVE A VALUE")) {
        r.append({erro(u"Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"_s)});
        tratado = true;
    }

    if (contem(u"COLUMN UNKNOWN")) {
        r.append({erro(u"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\r"
                       u"Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:"_s + M)});
        tratado = true;
    }

    // Only a to z are in capitals, so the accented letters of the server's text stay small.
    if (contem(u"OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || contem(u"FALHA CATASTRóFICA")) {
        try {
            const auto b = consulta.bloqueioBanco();
            // Only "S" gives the maintenance-lock message with the locking user's name and note;
            // any other value, empty included, shows the server's text alone.
            if (b.bloqBanco == QLatin1String("S"))
                r.append({erro(u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                               u"A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: "_s
                               + b.bloqNome + u"\r"_s + u"Mensagem do usuário: "_s + b.bloqMsg + u"\r"_s + u"\r"_s
                               + u"Erro:"_s + m)});
            else
                r.append({erro(m)});
            // The error counts as handled once the read succeeds, whichever message was chosen.
            tratado = true;
        } catch (...) {
            tratado = false;
        }
    }

    // Adds the generic message whenever tratado is still false here. This happens, for example,
    // when no marker matched, or when the discount read failed or found no "N" and nothing else
    // matched.
    if (!tratado)
        r.append({erro(u"Ocorreram Problemas...\r"_s + m)});
    return r;
}

bool TrataErroAtualizacao(const QString &m, ConsultaErroAtualizacao &consulta)
{
    for (const RespostaErro &resposta : respostasErroAtualizacao(m, consulta)) {
        mostraMensagemErro(resposta.mensagem);
        if (resposta.acao == AcaoErro::EncerraPrograma)
            pedeEncerramento();
    }
    // True whatever was shown.
    return true;
}

bool TrataErroAtualizacao(const QString &m)
{
    // Each read opens its own connection, calling the environment's settings function at the time
    // of that read.
    ConsultaConexaoPrivada consulta(ambienteErros().parametrosConexao);
    return TrataErroAtualizacao(m, consulta);
}

} // namespace vedev
