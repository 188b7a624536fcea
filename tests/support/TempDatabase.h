#pragma once
// A fresh Firebird database in a temporary folder, removed with the fixture.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QTemporaryDir>
#include <memory>

namespace vedev::test {

class TempDatabase {
public:
    enum class Schema {
        Full,  // every table of db/schema (the ":/schema/*.sql" resources)
        Empty, // no tables: for tests of the database layer itself
    };

    // Creates the database and opens a connection to it; raises
    // DatabaseError/DbLayerError when Firebird cannot create it.
    explicit TempDatabase(Schema schema = Schema::Full);
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    QString folder() const;               // the temporary folder
    QString path() const;                 // the database file
    db::ConnectionParams params() const;  // embedded, user KIEUQYH9
    db::Connection &connection();

    // Shortcuts on the open connection.
    qint64 exec(const QString &sql, const QList<db::Value> &params = {});
    db::RecordSet query(const QString &sql, const QList<db::Value> &params = {});
    void runScript(const QString &script); // statements split as the schema's are

private:
    QTemporaryDir m_dir;
    db::ConnectionParams m_params;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace vedev::test
