/*
 * Sets up the application before its first window: the Brazilian locale, Qt's Portuguese
 * translation, the windows' font, and an application-wide event filter that makes Enter click the
 * focused button.
 */
#include "base/gui/PreparaInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Enter on a focused button presses it, as Space does. Push buttons that are
// a dialog's automatic default already do so and are left alone.
class EnterPressionaBotao : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Only Return or Enter with no modifier besides the keypad one, and not auto-repeated, so
        // holding the key clicks once.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || k->isAutoRepeat())
            return false;
        auto *botao = qobject_cast<QAbstractButton *>(alvo);
        if (!botao || !botao->hasFocus() || !botao->isEnabled())
            return false;
        // An auto-default push button already reacts to Enter; clicking it here as well would
        // press it twice.
        if (auto *pb = qobject_cast<QPushButton *>(botao); pb && pb->autoDefault())
            return false;
        botao->click();
        // The key press is consumed so no other handler sees it.
        return true;
    }
};

} // namespace

bool carregaTraducaoQt(QApplication &app)
{
    // Parented to the application so it lives as long as the translations are in use; freed when
    // neither file loads.
    auto *t = new QTranslator(&app);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase covers the standard buttons and the file, print and message dialogs.
    if (t->load(u"qtbase_pt_BR"_s, pasta) || t->load(u"qt_pt_BR"_s, pasta)) {
        QApplication::installTranslator(t);
        return true;
    }
    delete t;
    return false;
}

QString familiaFonteJanelas() { return u"Tahoma"_s; }

bool registraFonteJanelas()
{
    if (QFontDatabase::families().contains(familiaFonteJanelas(), Qt::CaseInsensitive))
        return true;
    bool achou = false;
    for (const QString &pasta : {u"/usr/share/wine/fonts/"_s, u"/usr/share/fonts/truetype/wine/"_s}) {
        for (const QString &arquivo : {u"tahoma.ttf"_s, u"tahomabd.ttf"_s}) {
            if (QFileInfo::exists(pasta + arquivo) && QFontDatabase::addApplicationFont(pasta + arquivo) >= 0)
                achou = true;
        }
        // The first folder that yields any font ends the search; the second is tried only when the
        // first gave none.
        if (achou)
            break;
    }
    return achou;
}

void preparaInterface(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    carregaTraducaoQt(app);
    registraFonteJanelas();
    app.installEventFilter(new EnterPressionaBotao(&app));
}

} // namespace vedev
