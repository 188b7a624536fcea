#pragma once
// Helpers shared by the test suites.
#include "base/Configuracao.h"
#include "base/Mensagem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <tuple>

namespace vedev::test {

// Folder of the project's sources (db/schema, tests/data, ...).
QString sourceDir();

// The bytes of tests/data/<relativo>, "@HOJE@" standing for today as
// yyyy-mm-dd; a text saying so when the file is missing (it then differs
// from whatever it is compared with).
QByteArray arquivoDeDados(const QString &relativo);

// The file of the Firebird client library the system's loader finds
// (libfbclient.so.2), or empty when there is none.
QString bibliotecaClienteReal();

// The texts of the messages a recorder kept, in order.
QStringList textos(const MensageiroGravador &g);

// A court heading row of VEDEV_RECEITAS_2013.XML: code, description, "S"/"A".
using RubricaTce = std::tuple<QString, QString, QString>;

// An installation in `pasta`: TOLM.INI (year 2025, data folder `pasta`) and
// the court's heading table with these rows in its auxiliary-tables folder.
// Returns the environment that finds them. FileError when a file cannot be written.
Ambiente instalacaoComTabelaReceitas(const QString &pasta, const QList<RubricaTce> &rubricas = {});

} // namespace vedev::test
