#pragma once
// Running .sql scripts (the schema, test fixtures) through a Connection.
#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace vedev::db {

// Splits a script into statements on the terminator (";" until SET TERM
// changes it), honouring quoted strings, quoted names and comments. Comments
// are left out; SET TERM itself is not returned; statements come trimmed and
// without their terminator.
QStringList splitSqlScript(const QString &script);

// Runs every statement of the script. Outside an open transaction each
// statement commits on its own (DDL must be committed before use); inside one
// the statements share it, a "COMMIT" line commits it and opens the next one,
// and the caller commits or rolls back the last. isql-only settings (SET SQL DIALECT, SET NAMES,
// SET AUTODDL, CONNECT, CREATE DATABASE) are skipped. A failing statement
// raises DatabaseError whose message ends with the statement's text.
void runSqlScript(Connection &conn, const QString &script);

// Creates the database named by params and runs every ":/schema/*.sql"
// resource in file-name order. Leaves the database closed. forcedWrites as
// for Connection::createDatabase.
void criaBancoDoEsquema(const ConnectionParams &params, bool forcedWrites = true);

} // namespace vedev::db
