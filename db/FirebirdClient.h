#pragma once
// Small helpers over the Firebird 3 client API shared by the connection code:
// loading the client library, turning status vectors into DatabaseError and
// the WIN1252 byte tables used on every fetched text.
//
// The client library is never linked: it is loaded at run time, as the
// suite's workstations have their own copy (named by TOLM.INI's "DLL").
#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <array>

namespace vedev::db::fb {

// The file to load for a client library name: blank gives the platform's
// default (the suite's "gds32.DLL" on Windows, "libfbclient.so.2" elsewhere,
// where the suite's Windows names stand for it too).
QString clientLibraryFile(const QString &clientLibrary);

// The master interface of the client library named, looked for first in the
// program's folder, then on the system's search path. Raises DbLayerError with
// a message for the user (the file, why, what to do) when the library is
// missing or unusable. Libraries stay loaded for the process' life.
Firebird::IMaster *master(const QString &clientLibrary);

// The same message as master() would raise, or empty text when the library loads.
QString clientLibraryProblem(const QString &clientLibrary);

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
