/*
 * Builds a Firebird database file, TESTE.FDB, inside a fresh temporary folder, with either the
 * full schema or no tables. It then keeps one open connection with the same parameters, and exec,
 * query and runScript forward to it.
 */
#include "tests/support/TempDatabase.h"

#include "base/Errors.h"
#include "db/SqlScript.h"

using namespace Qt::StringLiterals;

namespace vedev::test {

TempDatabase::TempDatabase(Schema schema)
    : m_dir(QDir::tempPath() + u"/vedev-db-XXXXXX"_s)
{
    // A folder that could not be made raises FileError before any database file exists.
    if (!m_dir.isValid())
        throw FileError(u"Não foi possível criar a pasta temporária: "_s + m_dir.errorString());
    m_params.database = m_dir.filePath(u"TESTE.FDB"_s);
    // No fsync per commit: the file is thrown away with the folder.
    if (schema == Schema::Full)
        db::criaBancoDoEsquema(m_params, false);
    else
        db::Connection::createDatabase(m_params, 8192, false);
    // The connection is opened only after the file exists, so a creation error surfaces from the
    // constructor and no connection is left behind.
    m_conn = std::make_unique<db::Connection>();
    m_conn->open(m_params);
}

TempDatabase::~TempDatabase()
{
    m_conn.reset(); // detach before the folder goes
}

QString TempDatabase::folder() const { return m_dir.path(); }
QString TempDatabase::path() const { return m_params.database; }
db::ConnectionParams TempDatabase::params() const { return m_params; }
db::Connection &TempDatabase::connection() { return *m_conn; }

qint64 TempDatabase::exec(const QString &sql, const QList<db::Value> &params)
{
    return m_conn->execute(sql, params);
}

db::RecordSet TempDatabase::query(const QString &sql, const QList<db::Value> &params)
{
    return m_conn->query(sql, params);
}

void TempDatabase::runScript(const QString &script)
{
    db::runSqlScript(*m_conn, script);
}

} // namespace vedev::test
