#pragma once
// The message facade: every message box of the program goes through here.
// The window program installs a QMessageBox presenter, vedev-gerar the
// terminal one, tests a recorder with scripted answers.
#include <QList>
#include <QString>

namespace vedev {

enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

enum Botao : int { Ok = 1, Sim = 2, Nao = 4, Cancelar = 8 };

struct Mensagem {
    QString texto;   // keeps "\r" line breaks as written
    QString titulo;
    Icone icone = Icone::Nenhum;
    int botoes = Ok;   // Botao flags
    Botao padrao = Ok; // answer of Enter, and of non-interactive presenters
};

class Mensageiro {
public:
    virtual ~Mensageiro() = default;
    virtual Botao mostra(const Mensagem &m) = 0;
};

// Shows through the installed presenter (the terminal one when none is).
Botao mostraMensagem(const Mensagem &m);
Botao mostraMensagem(const QString &texto, const QString &titulo,
                     Icone icone = Icone::Nenhum, int botoes = Ok, Botao padrao = Ok);

Mensageiro *mensageiroAtual();

// Installs a presenter for its lifetime and puts the previous one back after.
class MensageiroEscopo {
public:
    explicit MensageiroEscopo(Mensageiro *m);
    ~MensageiroEscopo();
    MensageiroEscopo(const MensageiroEscopo &) = delete;
    MensageiroEscopo &operator=(const MensageiroEscopo &) = delete;
private:
    Mensageiro *m_anterior;
};

// "caption: text" on standard error, "\r" shown as line breaks; answers the default.
class MensageiroTerminal : public Mensageiro {
public:
    Botao mostra(const Mensagem &m) override;
};

// Keeps every message; answers from a script, then the default.
class MensageiroGravador : public Mensageiro {
public:
    Botao mostra(const Mensagem &m) override;
    QList<Mensagem> mensagens;
    QList<Botao> respostas; // consumed from the front
};

// "\r\n", "\r" and "\n" as "\n" (how a line-based presenter shows the text).
QString quebrasDeLinha(const QString &texto);

} // namespace vedev
