// vedev: the desktop program. Creates the data modules and the main window in
// the suite's order and runs the event loop.
#include "app/gui/Programa.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VED-EV"));
    return vedev::executaPrograma(app);
}
