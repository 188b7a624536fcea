#pragma once
class QApplication;

namespace vedev {

// Creates the data modules and the main window in order, wires the
// navigation buttons to the windows that exist, and runs the event loop.
int executaPrograma(QApplication &app);

} // namespace vedev
