#include "db/FirebirdClient.h"

#include "base/Errors.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringDecoder>

#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace Firebird;
using namespace Qt::StringLiterals;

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
using SqlCode = decltype(&isc_sqlcode);
using Interpret = decltype(&fb_interpret);

// A loaded client library: the master interface and the two plain functions
// the status vectors still need.
struct Client {
    IMaster *master = nullptr;
    SqlCode sqlCode = nullptr;
    Interpret interpret = nullptr;
};

struct Clients {
    QMutex mutex;
    QHash<QString, Client> byName;
    QHash<IMaster *, Client> byMaster;
    // Kept loaded for the life of the process: interfaces from them live on.
    // Deleting a QLibrary object does not unload the library.
    std::vector<std::unique_ptr<QLibrary>> libraries;
};

Clients &clients()
{
    static Clients c;
    return c;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What to do, the same for every failure: the file comes from the suite's
// installation of the Firebird client, or is named in TOLM.INI.
QString solution()
{
#ifdef Q_OS_WIN
    const QString kind = u"o cliente do Firebird 3 de 64 bits (fbclient.dll)"_s;
#else
    const QString kind = u"o cliente do Firebird 3 (pacote libfbclient2)"_s;
#endif
    return u"\r\rSOLUÇÃO:\rInstale nesta estação "_s + kind
           + u" ou copie a biblioteca para a pasta do programa; se ela tiver outro nome ou estiver em "
             "outra pasta, informe-o na chave \"DLL\" da seção [TOLM] do TOLM.INI."_s;
}

QString missingText(const QString &name, const QString &folder, const QString &why)
{
    QString where;
    if (QFileInfo(name).isAbsolute() || name.contains(u'/') || name.contains(u'\\'))
        where = u"."_s; // a path: only that place was looked at
    else if (folder.isEmpty())
        where = u" no caminho de busca do sistema."_s;
    else
        where = u" na pasta do programa ("_s + nativePath(folder) + u") nem no caminho de busca do sistema."_s;
    return u"A biblioteca cliente do Firebird \""_s + nativePath(name) + u"\" não foi encontrada"_s + where
           + solution() + u"\r\rDetalhe: "_s + why;
}

QString unusableText(const QString &name, const QString &path, const QString &why)
{
    return u"A biblioteca cliente do Firebird \""_s + nativePath(name) + u"\" não pode ser usada ("_s
           + nativePath(path) + u"): "_s + why + solution();
}

QString programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// Where the system's loader would find a bare name, when that can be told
// without loading it; empty when it cannot.
QString foundOnSearchPath(const QString &name)
{
#ifdef Q_OS_WIN
    wchar_t buffer[4096];
    const std::wstring wide = name.toStdWString();
    const DWORD n = ::SearchPathW(nullptr, wide.c_str(), nullptr, DWORD(std::size(buffer)), buffer, nullptr);
    if (n > 0 && n < std::size(buffer))
        return QString::fromWCharArray(buffer, int(n));
#else
    Q_UNUSED(name);
#endif
    return {};
}

// Loads the library or tells why not, as the text for the user. Called with
// the registry's mutex held; a loaded library joins `libraries`.
Client load(const QString &name, QString *problem, std::vector<std::unique_ptr<QLibrary>> &libraries)
{
    // The program's folder first, as the Windows loader does, so that a copy
    // beside the program wins on every platform.
    const QString folder = programFolder();
    QString path = name;
    bool known = false; // whether the file itself was seen, so a failure is the file's fault
    if (QFileInfo(name).isAbsolute() || name.contains(u'/') || name.contains(u'\\')) {
        known = QFileInfo::exists(name);
        if (!known) {
            *problem = missingText(name, {}, u"o arquivo não existe."_s);
            return {};
        }
    } else if (!folder.isEmpty() && QFileInfo::exists(folder + u'/' + name)) {
        path = folder + u'/' + name;
        known = true;
    } else if (const QString found = foundOnSearchPath(name); !found.isEmpty()) {
        path = found;
        known = true;
    }

    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load()) {
        const QString why = lib->errorString();
#ifndef Q_OS_WIN
        // A bare name: the loader searched; its own words tell a file it
        // found nowhere from one it found and refused.
        if (!known)
            known = !why.contains(u"No such file"_s);
#endif
        *problem = known ? unusableText(name, path, why) : missingText(name, folder, why);
        return {};
    }
    Client c;
    auto get = reinterpret_cast<GetMaster>(lib->resolve("fb_get_master_interface"));
    c.sqlCode = reinterpret_cast<SqlCode>(lib->resolve("isc_sqlcode"));
    c.interpret = reinterpret_cast<Interpret>(lib->resolve("fb_interpret"));
    if (!get || !c.sqlCode || !c.interpret) {
        const QString file = lib->fileName().isEmpty() ? path : lib->fileName();
        lib->unload();
        *problem = unusableText(name, file,
                                u"não é a biblioteca cliente do Firebird 3 (falta a função "_s
                                    + (get ? (c.sqlCode ? u"fb_interpret"_s : u"isc_sqlcode"_s)
                                           : u"fb_get_master_interface"_s)
                                    + u")."_s);
        return {};
    }
    c.master = get();
    if (!c.master) {
        lib->unload();
        *problem = unusableText(name, path, u"a biblioteca não entregou sua interface principal."_s);
        return {};
    }
    libraries.push_back(std::move(lib));
    return c;
}

Client client(const QString &clientLibrary, QString *problem)
{
    const QString name = clientLibraryFile(clientLibrary);
    Clients &all = clients();
    QMutexLocker lock(&all.mutex);
    if (auto it = all.byName.constFind(name); it != all.byName.cend())
        return *it;
    Client c = load(name, problem, all.libraries);
    if (c.master) {
        all.byName.insert(name, c);
        all.byMaster.insert(c.master, c);
    }
    return c;
}

} // namespace

QString clientLibraryFile(const QString &clientLibrary)
{
    const QString name = clientLibrary.trimmed();
#ifdef Q_OS_WIN
    return name.isEmpty() ? u"gds32.DLL"_s : name;
#else
    // A Windows library name from a shared configuration file stands for the platform's own.
    if (name.isEmpty() || name.endsWith(u".dll"_s, Qt::CaseInsensitive))
        return u"libfbclient.so.2"_s;
    return name;
#endif
}

IMaster *master(const QString &clientLibrary)
{
    ensureLockFolder();
    QString problem;
    const Client c = client(clientLibrary, &problem);
    if (!c.master)
        throw DbLayerError(problem);
    return c.master;
}

QString clientLibraryProblem(const QString &clientLibrary)
{
    QString problem;
    client(clientLibrary, &problem);
    return problem;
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

void raise(IMaster *master, IStatus *status)
{
    Client c;
    {
        Clients &all = clients();
        QMutexLocker lock(&all.mutex);
        c = all.byMaster.value(master);
    }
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
    const int sqlCode = c.sqlCode ? int(c.sqlCode(vector)) : 0;

    // The engine's lines as isql shows them, without the "-" continuation marks.
    QByteArray buffer;
    const ISC_STATUS *cursor = vector;
    char line[1024];
    while (c.interpret && c.interpret(line, sizeof line, &cursor)) {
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
