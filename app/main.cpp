// vedev: the desktop program. Creates the data modules and the main window in
// the suite's order and runs the event loop.
#include "app/core/AmbienteFirebird.h"
#include "app/core/Mensagem.h"
#include "app/core/TDM.h"
#include "app/gui/FrmPrincipal.h"
#include "app/gui/Programa.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VED-EV"));
    vedev::preparaAmbienteFirebird();
    return vedev::executaPrograma(app);
}
