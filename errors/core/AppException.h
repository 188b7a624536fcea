#pragma once
// The application's handler for errors that escape an event of the program
// (a button press, a window being shown, start-up), and the guard every entry
// point runs its work in. The handler shows a Portuguese message and the
// program goes on.
#include "base/Guarda.h"
#include "errors/core/AmbienteErros.h"

#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace vedev {

// Error kinds, in the order they are told apart.
enum class TipoErro {
    Interbase,      // DatabaseError whose status code has a message of its own (a lost
                    // connection, "Unable to complete ...", is left to the text rules)
    BancoDados,     // DbLayerError, DatasetError: recognised by their English texts
    Conversao,      // ConversionError
    ViolacaoAcesso, // programming faults caught at run time (std::logic_error, bad_cast, ...).
                    // A real memory fault is no exception in C++: it is not caught,
                    // since going on after one is not safe.
    Outro,          // everything else, DatabaseErrors with other codes included
};

struct ErroCapturado {
    TipoErro tipo = TipoErro::Outro;
    QString mensagem;   // M
    qint64 codigo = 0;  // status code, for Interbase
};

ErroCapturado classificaErro(std::exception_ptr e);

// The messages (and what follows them) for an error; empty when nothing is shown.
QList<RespostaErro> respostasAppException(const ErroCapturado &e, bool depuradorAnexado);

// The text the handler would show for the error (its first message), for
// the error log; the error's own text when the handler shows nothing.
QString motivoAppException(std::exception_ptr e);

// Owner of the handler. Never shown; one instance lives until the program ends.
class TfrmAppException {
public:
    TfrmAppException() = default;
    // Shows the messages for the error and runs their actions. A failure of
    // the reconnect comes back here once; it does not reconnect again.
    void AppException(const QObject *sender, std::exception_ptr e);
private:
    int m_reconectando = 0;
};

// Creates the program's instance and makes it the handler; later calls change nothing.
void instalaTratadorExcecoes();
// The installed handler, or nullptr.
TfrmAppException *tratadorExcecoes();

// Installs a handler for its lifetime (tests) and puts the previous one back after.
class TratadorExcecoesEscopo {
public:
    explicit TratadorExcecoesEscopo(TfrmAppException *t);
    ~TratadorExcecoesEscopo();
    TratadorExcecoesEscopo(const TratadorExcecoesEscopo &) = delete;
    TratadorExcecoesEscopo &operator=(const TratadorExcecoesEscopo &) = delete;
private:
    TfrmAppException *m_anterior;
};

// Hands an error to the installed handler; with none installed yet, shows its
// text captioned with the application's name. Never throws. This is the
// handler the guard (base/Guarda.h) reaches once errors/ is part of the program.
void trataExcecao(std::exception_ptr e, const QObject *sender = nullptr) noexcept;

} // namespace vedev
