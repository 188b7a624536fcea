#pragma once
// Small helpers over the Firebird 3 client API shared by the connection code:
// loading the client library, turning status vectors into DatabaseError and
// the WIN1252 byte tables used on every fetched text.
#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <array>

namespace vedev::db::fb {

// The master interface of the client library named (empty: the linked
// libfbclient). A name the platform cannot load (a Windows ".dll" elsewhere)
// falls back to the linked library. Raises DbLayerError when the named
// library cannot be loaded. Libraries stay loaded for the process' life.
Firebird::IMaster *master(const QString &clientLibrary);

// Raises DatabaseError for a status that carries errors.
void raise(Firebird::IMaster *master, Firebird::IStatus *status);

// Status wrapper that raises DatabaseError after a failed call.
class Status {
public:
    explicit Status(Firebird::IMaster *m) : m_master(m), m_status(m->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool failed() const { return (m_status->getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void check()
    {
        if (failed())
            raise(m_master, m_status);
    }
    void clear() { m_wrapper.init(); }

private:
    Firebird::IMaster *m_master;
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// WIN1252 <-> UTF-16, exact for a single-byte character set.
struct Win1252 {
    std::array<char16_t, 256> toUnicode {};
    static const Win1252 &instance();
    QString decode(const char *data, qsizetype len) const;
    static QByteArray encode(QStringView text);
};

} // namespace vedev::db::fb
