// Linked into the console programs on Windows. Their messages and help are
// UTF-8 text (as on Linux); the console shows them so only with its output
// code page set to UTF-8, which is put back when the program ends.
#include <windows.h>

#include <cstdlib>

namespace {

UINT g_anterior = 0;

void restaura()
{
    if (g_anterior != 0)
        ::SetConsoleOutputCP(g_anterior);
}

const bool g_definido = [] {
    g_anterior = ::GetConsoleOutputCP();
    if (g_anterior == 0 || !::SetConsoleOutputCP(CP_UTF8))
        return false;
    std::atexit(restaura);
    return true;
}();

} // namespace
