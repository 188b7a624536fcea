#include "db/FirebirdClient.h"

#include "base/Errors.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringDecoder>

#include <memory>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Firebird;
using namespace Qt::StringLiterals;

extern "C" {
// Linked client library; used when no other library is named.
IMaster *ISC_EXPORT fb_get_master_interface();
}

namespace vedev::db::fb {

namespace {

// The embedded engine needs a writable lock folder; the default one under
// /tmp belongs to whoever created it first (often root).
void ensureLockFolder()
{
    const QString given = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!given.isEmpty()) {
        QDir().mkpath(given); // the engine makes only the last level
        return;
    }
#ifndef Q_OS_WIN
    if (::geteuid() == 0)
        return;
    const QString dir = QDir::tempPath() + u"/vedev-fblock-"_s + QString::number(::geteuid());
    QDir().mkpath(dir);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
#endif
}

using GetMaster = IMaster *(*)();

} // namespace

IMaster *master(const QString &clientLibrary)
{
    static QMutex mutex;
    static QHash<QString, IMaster *> loaded;
    QMutexLocker lock(&mutex);
    ensureLockFolder();

    QString name = clientLibrary.trimmed();
#ifndef Q_OS_WIN
    if (name.endsWith(u".dll"_s, Qt::CaseInsensitive))
        name.clear(); // a Windows library name from a shared configuration file
#endif
    if (name.isEmpty())
        return fb_get_master_interface();
    if (IMaster *m = loaded.value(name))
        return m;

    // Kept loaded for the life of the process: interfaces from it live on.
    // Deleting a QLibrary object does not unload the library.
    static std::vector<std::unique_ptr<QLibrary>> bibliotecas;
    auto lib = std::make_unique<QLibrary>(name);
    if (!lib->load()) {
        const QString why = lib->errorString();
        throw DbLayerError(u"Não foi possível carregar a biblioteca cliente do Firebird \""_s + name + u"\": "_s + why);
    }
    auto get = reinterpret_cast<GetMaster>(lib->resolve("fb_get_master_interface"));
    if (!get) {
        lib->unload();
        throw DbLayerError(u"A biblioteca \""_s + name + u"\" não é uma biblioteca cliente do Firebird 3 (falta fb_get_master_interface)."_s);
    }
    IMaster *m = get();
    loaded.insert(name, m);
    bibliotecas.push_back(std::move(lib));
    return m;
}

namespace {

// Engine messages carry names and paths as the engine got them: UTF-8 file
// names, WIN1252 object names. Take UTF-8 when it decodes cleanly.
QString decodeMessage(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Win1252::instance().decode(bytes.constData(), bytes.size());
}

} // namespace

void raise(IMaster *, IStatus *status)
{
    const ISC_STATUS *vector = status->getErrors();
    qint64 gds = 0;
    for (const ISC_STATUS *p = vector; *p != isc_arg_end;) {
        if (p[0] == isc_arg_gds) {
            gds = p[1];
            break;
        }
        // skip one argument: cstring carries a length and a pointer
        p += (p[0] == isc_arg_cstring) ? 3 : 2;
    }
    const int sqlCode = int(isc_sqlcode(vector));

    // The engine's lines as isql shows them, without the "-" continuation marks.
    QByteArray buffer;
    const ISC_STATUS *cursor = vector;
    char line[1024];
    while (fb_interpret(line, sizeof line, &cursor)) {
        if (!buffer.isEmpty())
            buffer.append('\n');
        buffer.append(line);
    }
    QString message = decodeMessage(buffer);
    if (message.isEmpty())
        message = u"Erro do Firebird "_s + QString::number(gds);
    throw DatabaseError(gds, sqlCode, message);
}

const Win1252 &Win1252::instance()
{
    // Bytes 0x80-0x9F are where Windows-1252 differs from Latin-1; the five
    // unassigned ones keep their own code, as Windows does.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    static const Win1252 table = [] {
        Win1252 t;
        for (int b = 0; b < 256; ++b)
            t.toUnicode[b] = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
        return t;
    }();
    return table;
}

QString Win1252::decode(const char *data, qsizetype len) const
{
    QString s(len, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    const auto *in = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype i = 0; i < len; ++i)
        out[i] = toUnicode[in[i]];
    return s;
}

QByteArray Win1252::encode(QStringView text)
{
    const Win1252 &t = instance();
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = char(c);
        } else {
            for (int i = 0x80; i < 0xA0; ++i) {
                if (t.toUnicode[i] == c) {
                    b = char(i);
                    break;
                }
            }
        }
        *o++ = b;
    }
    return out;
}

} // namespace vedev::db::fb
