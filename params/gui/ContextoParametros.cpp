/*
 * Runs f and turns anything it throws into a false result, handing the exception to
 * ctx.trataExcecao when that is set, or else showing an error message box.
 */
#include "params/gui/ContextoParametros.h"

#include "base/Errors.h"
#include "base/Mensagem.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

bool executaGuardado(const ContextoParametros &ctx, const std::function<void()> &f, const QObject *origem)
{
    try {
        f();
        return true;
    } catch (...) {
        if (ctx.trataExcecao) {
            ctx.trataExcecao(std::current_exception(), origem);
            return false;
        }
        // The rethrow sorts the error by type: Error shows its own message, a standard exception
        // its what() text, and anything else a fixed text.
        try {
            throw;
        } catch (const Error &e) {
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
        } catch (const std::exception &e) {
            mostraMensagem(QString::fromLocal8Bit(e.what()), u"Erro"_s, Icone::Erro);
        } catch (...) {
            mostraMensagem(u"Erro desconhecido."_s, u"Erro"_s, Icone::Erro);
        }
        return false;
    }
}

} // namespace vedev::params
