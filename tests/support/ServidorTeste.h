#pragma once
// A throw-away Firebird server on loopback for a test (tools/fbserver.sh),
// stopped with the fixture, or by the script when the test process dies.
#include <QString>

namespace vedev::test {

class ServidorTeste {
public:
    // Starts it (installing the server first when missing). False with
    // erro() set when no server could be had.
    bool inicia();
    ~ServidorTeste();

    QString pid() const { return m_pid; }
    QString porta() const { return m_porta; }
    QString pasta() const { return m_pasta; } // "data/" inside it takes the server's databases
    QString erro() const { return m_erro; }

private:
    QString m_pid, m_porta, m_pasta, m_erro;
};

} // namespace vedev::test
