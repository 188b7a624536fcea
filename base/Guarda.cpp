/*
 * Holds the installed error handler in an atomic function pointer and falls back to a plain
 * message box when none is set. protegido and executaProtegido send every exception they catch
 * through encaminhaExcecao.
 */
#include "base/Guarda.h"

#include "base/Errors.h"
#include "base/Mensagem.h"

#include <QCoreApplication>

#include <atomic>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

std::atomic<TratadorExcecao> g_tratador{nullptr};

void tratadorSimples(std::exception_ptr e, const QObject *) noexcept
{
    // The outer try keeps the noexcept promise, since an exception from building or showing the
    // box would otherwise call std::terminate.
    try {
        QString texto;
        try {
            // Rethrowing recovers the type: Error gives message(), other std::exception its what()
            // read as UTF-8, anything else a fixed text.
            std::rethrow_exception(e);
        } catch (const Error &erro) {
            texto = erro.message();
        } catch (const std::exception &erro) {
            texto = QString::fromUtf8(erro.what());
        } catch (...) {
            texto = u"Erro desconhecido."_s;
        }
        mostraMensagem(Mensagem{texto, QCoreApplication::applicationName(), Icone::Erro, Ok, Ok});
    } catch (...) {
        // Showing the error failed too; nothing more can be done for this event.
    }
}

} // namespace

void defineTratadorExcecao(TratadorExcecao tratador)
{
    g_tratador.store(tratador);
}

void encaminhaExcecao(std::exception_ptr e, const QObject *sender) noexcept
{
    const TratadorExcecao t = g_tratador.load();
    (t ? t : &tratadorSimples)(e, sender);
}

bool executaProtegido(const std::function<void()> &f, const QObject *sender)
{
    return protegido(f, sender);
}

} // namespace vedev
