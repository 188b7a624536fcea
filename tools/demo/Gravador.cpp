/*
 * Queues rows as INSERT text and sends them through the connection in batches, several statements
 * wrapped in one EXECUTE BLOCK. insere turns each value into an SQL literal and appends the row to
 * the pending block. It flushes before the row when the text would pass the size limit, and after
 * it when the row count reaches the limit. descarrega opens a transaction if none is open,
 * executes the block, and commits once enough rows have gone since the last commit. conclui must
 * run last, so the final partial block is sent and the open transaction committed.
 */
#include "tools/demo/Gravador.h"

#include "base/Errors.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {
// An INSERT is one context of the block; the engine allows 255 per request,
// and the statement text must stay well below 64 KB once encoded.
constexpr int kMaxPorBloco = 200;
constexpr int kMaxTexto = 40000;
// Checked only at the end of a flush, so a commit falls on the first block boundary at or after
// this many rows.
constexpr qint64 kPorCommit = 50000;
// The progress callback fires at the first flush where the total has grown by at least this much
// since the last call.
constexpr qint64 kAvisoCada = 250000;
} // namespace

Tabela::Tabela(const QString &n, const QStringList &c) : nome(n), colunas(int(c.size()))
{
    // Built once per table, so each row only appends its literals and the closing ");\n".
    prefixo = u"INSERT INTO "_s + n + u" ("_s + c.join(u',') + u") VALUES ("_s;
}

Gravador::Gravador(db::Connection &conexao, std::function<void(qint64)> progresso)
    : m_conexao(conexao), m_progresso(std::move(progresso))
{
}

Gravador::~Gravador() = default;

QString Gravador::literal(const db::Value &v)
{
    if (v.isNull())
        return u"NULL"_s;
    // Dates are quoted in day.month.year order, for example '05.03.' followed by the four-digit
    // year.
    if (v.isDate())
        return u"'"_s + v.toDate().toString(u"dd.MM.yyyy"_s) + u"'"_s;
    if (v.isInteger() || v.isDecimal())
        return v.toString();
    if (v.isText()) {
        QString s = v.toString();
        // Embedded single quotes are doubled, so O'Neil becomes 'O''Neil'.
        s.replace(u'\'', u"''"_s);
        return u"'"_s + s + u"'"_s;
    }
    throw Error(u"Valor de tipo não suportado na gravação da demonstração."_s);
}

void Gravador::insere(const Tabela &tabela, const QList<db::Value> &valores)
{
    if (valores.size() != tabela.colunas)
        throw Error(u"Número de valores diferente do de colunas em "_s + tabela.nome + u"."_s);
    QString linha = tabela.prefixo;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i)
            linha += u',';
        linha += literal(valores[i]);
    }
    linha += u");\n"_s;
    // The size check applies only when the block already holds a row, so a single row longer than
    // kMaxTexto is still sent, alone.
    if (m_noBloco > 0 && m_bloco.size() + linha.size() > kMaxTexto)
        descarrega();
    m_bloco += linha;
    ++m_noBloco;
    if (m_noBloco >= kMaxPorBloco)
        descarrega();
}

void Gravador::insere(const Tabela &tabela, std::initializer_list<Campo> valores)
{
    QList<db::Value> v;
    v.reserve(qsizetype(valores.size()));
    for (const Campo &c : valores)
        v.append(c.v);
    insere(tabela, v);
}

void Gravador::descarrega()
{
    if (m_noBloco == 0)
        return;
    if (!m_conexao.inTransaction())
        m_conexao.startTransaction();
    // A lone row goes as a plain statement: trimmed drops the trailing newline, which leaves the
    // ';' last for chop to remove.
    if (m_noBloco == 1) {
        QString s = m_bloco.trimmed();
        s.chop(1); // the ';'
        m_conexao.execute(s);
    } else {
        m_conexao.execute(u"EXECUTE BLOCK AS BEGIN\n"_s + m_bloco + u"END"_s);
    }
    // The counters advance only after execute returns, so a throwing execute leaves the block and
    // its count queued.
    m_linhas += m_noBloco;
    m_desdeCommit += m_noBloco;
    m_bloco.clear();
    m_noBloco = 0;
    if (m_desdeCommit >= kPorCommit) {
        m_conexao.commit();
        m_desdeCommit = 0;
    }
    if (m_progresso && m_linhas - m_ultimoAviso >= kAvisoCada) {
        m_ultimoAviso = m_linhas;
        m_progresso(m_linhas);
    }
}

void Gravador::conclui()
{
    descarrega();
    if (m_conexao.inTransaction())
        m_conexao.commit();
    m_desdeCommit = 0;
}

} // namespace vedev::demo
