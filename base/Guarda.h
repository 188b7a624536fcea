#pragma once
// The guard every entry point (a button's slot, a window being shown) runs
// its work in: an error never crosses the event loop, it goes to the
// application's error handler, which the program installs from above.
#include <exception>
#include <functional>
#include <utility>

class QObject;

namespace vedev {

using TratadorExcecao = void (*)(std::exception_ptr, const QObject *sender) noexcept;

// Installs the handler; null puts back the plain one (the error's text in a
// message box captioned with the application's name).
void defineTratadorExcecao(TratadorExcecao tratador);

// Hands an error to the installed handler. Never throws.
void encaminhaExcecao(std::exception_ptr e, const QObject *sender = nullptr) noexcept;

// Runs f; any error it raises goes to the handler. True when f finished.
bool executaProtegido(const std::function<void()> &f, const QObject *sender = nullptr);

template<class F>
bool protegido(F &&f, const QObject *sender = nullptr)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        encaminhaExcecao(std::current_exception(), sender);
        return false;
    }
}

} // namespace vedev
