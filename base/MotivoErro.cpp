/*
 * Turns an exception into one log line: an installed translation is tried first, and when it gives
 * nothing the exception's own message is used.
 */
#include "base/MotivoErro.h"

#include "base/Errors.h"

#include <QRegularExpression>
#include <atomic>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Atomic, so installing and reading the translation from different threads is not a data race.
std::atomic<TradutorMotivo> g_tradutor{nullptr};

QString primeiraLinha(const QString &s)
{
    const qsizetype fim = s.indexOf(QRegularExpression(u"[\r\n]"_s));
    return (fim < 0 ? s : s.left(fim)).trimmed();
}

} // namespace

void defineTradutorMotivo(TradutorMotivo tradutor)
{
    g_tradutor.store(tradutor);
}

QString motivoErro(std::exception_ptr e)
{
    if (const TradutorMotivo t = g_tradutor.load()) {
        // An empty first line (only blanks before a line break) falls through to the error's own
        // text.
        const QString texto = primeiraLinha(t(e));
        if (!texto.isEmpty())
            return texto;
    }
    try {
        std::rethrow_exception(e);
    } catch (const Error &erro) {
        return primeiraLinha(erro.message());
    } catch (const std::exception &erro) {
        return primeiraLinha(QString::fromLocal8Bit(erro.what()));
    } catch (...) {
        return u"erro desconhecido"_s;
    }
}

} // namespace vedev
