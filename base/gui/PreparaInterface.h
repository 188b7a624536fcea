#pragma once
// What every program with windows sets up once, before its first window:
// Qt's own texts in Brazilian Portuguese (standard buttons, file and print
// dialogs), the Brazilian locale, the windows' font, and Enter pressing the
// focused button.
class QApplication;
class QString;

namespace vedev {

void preparaInterface(QApplication &app);

// Loads Qt's Brazilian Portuguese translation into the application; false
// when it is not installed (the texts stay in English).
bool carregaTraducaoQt(QApplication &app);

// The family the windows ask for. Where it is missing, a metric-compatible
// copy shipped with the system (Wine's) is registered for this program; false
// when neither is there (the fallback is wider: columns size themselves).
bool registraFonteJanelas();

// The family name of the windows' font.
QString familiaFonteJanelas();

} // namespace vedev
