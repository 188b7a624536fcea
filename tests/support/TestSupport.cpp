#include "tests/support/TestSupport.h"

namespace vedev::test {

QString sourceDir() { return QStringLiteral(VEDEV_SOURCE_DIR); }

} // namespace vedev::test
