#include "app/gui/Programa.h"

#include "app/core/AmbienteFirebird.h"
#include "app/core/TDM.h"
#include "app/gui/FrmPrincipal.h"

#include <QApplication>
#include <QTimer>

namespace vedev {

int executaPrograma(QApplication &app)
{
    TDM dm;
    TFrmPrincipalVEDEV2014::Opcoes opcoes;
    opcoes.debug = modoDebug(app.arguments());
    opcoes.encerra = [](int codigo) {
        // Queued: the first showing happens before the event loop runs.
        QTimer::singleShot(0, qApp, [codigo] { QCoreApplication::exit(codigo); });
    };
    TFrmPrincipalVEDEV2014 principal(dm, opcoes);
    principal.showMaximized();
    return app.exec();
}

} // namespace vedev
