#pragma once
// Helpers shared by the test suites.
#include <QString>

namespace vedev::test {

// Folder of the project's sources (db/schema, tests/data, ...).
QString sourceDir();

} // namespace vedev::test
