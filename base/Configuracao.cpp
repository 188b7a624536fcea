/*
 * Resolves the suite's configuration. It finds the folder of a named INI file, which is the
 * program folder or a per-user copy under APPDATA on terminal servers. It turns TOLM.INI's keys
 * into the named paths the other modules ask for, and it reads and writes TCETOPARAM.INI. A
 * process-wide environment and a one-shot installer callback sit behind one mutex. The installer
 * runs on the first PastaIni call after defineInstaladorTratador, and every CaminhoPadrao call
 * reaches PastaIni through arquivoTolmIni.
 */
#include "base/Configuracao.h"

#include "base/IniFile.h"
#include "base/Mensagem.h"
#include "base/PastasPrograma.h"
#include "base/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <optional>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Section that holds every TOLM.INI key read here, TERMINAL_SERVICES included.
const QString kSecao = u"TOLM"_s;
const QString kTolmIni = u"TOLM.INI"_s;

// Guards g_ambiente, g_instalador and g_instalado.
QMutex g_mutex;
std::optional<Ambiente> g_ambiente;
std::function<void()> g_instalador;
// Set before the installer is called, so it runs at most once per defineInstaladorTratador, even
// when it throws.
bool g_instalado = false;


// A folder ending with a separator ("/" counts everywhere: Qt accepts it).
QString comSeparador(const QString &pasta, QChar sep)
{
    // An empty folder is returned as is, so pasta + nome stays a relative name.
    if (pasta.isEmpty() || pasta.endsWith(sep) || pasta.endsWith(u'/'))
        return pasta;
    return pasta + sep;
}

// The text up to its first "TOLM_8" (any case), which is then written in upper case.
QString corta(const QString &x)
{
    // "x:\Dados\tolm_8\ARQ" gives "x:\Dados\TOLM_8"; text without the marker comes back unchanged.
    const qsizetype i = x.indexOf(u"TOLM_8"_s, 0, Qt::CaseInsensitive);
    return i < 0 ? x : QString(x.left(i) + u"TOLM_8"_s);
}

// Extension with its point, from the last point after the last folder delimiter.
QString extensao(const QString &caminho)
{
    // Scans backward, and a separator or drive colon met before any point means no extension:
    // "C:\a.b\c" gives empty, "F:\FOTOS.fdb" gives ".fdb".
    for (qsizetype i = caminho.size() - 1; i >= 0; --i) {
        const QChar c = caminho.at(i);
        if (c == u'.')
            return caminho.mid(i);
        if (c == u'\\' || c == u'/' || c == u':')
            break;
    }
    return {};
}

int ano(const QString &y)
{
    bool ok = false;
    // Blank or non-numeric "Ano" throws ConversionError rather than counting as 0.
    const int v = y.toInt(&ok, 10);
    if (!ok)
        throw ConversionError(u"'"_s + y + u"' is not a valid integer value"_s);
    return v;
}

// The number written after the code's first two letters ("BA3" gives 3), or
// padrao when there is none.
int numeroApos(const QString &codigo, int padrao)
{
    // "BA12" gives 12, while "BA" and "BAX" give padrao; a number too large for int also gives
    // padrao because toInt fails.
    const QString resto = codigo.mid(2);
    if (resto.isEmpty())
        return padrao;
    for (QChar c : resto)
        if (c < u'0' || c > u'9')
            return padrao;
    bool ok = false;
    const int n = resto.toInt(&ok);
    return ok ? n : padrao;
}

enum class Cria { Nao, Todas, Ultima };

void criaPasta(const QString &pasta, Cria modo)
{
    // An existing folder is left alone. Todas also creates missing parents, while Ultima creates
    // only the last level and fails when its parent is missing.
    if (modo == Cria::Nao || QFileInfo(pasta).isDir())
        return;
    const bool ok = modo == Cria::Todas ? QDir().mkpath(pasta) : QDir().mkdir(pasta);
    if (!ok)
        throw FileError(u"Não é possível criar o diretório: "_s + pasta);
}

bool existeArquivo(const QString &caminho)
{
    return QFileInfo(caminho).isFile();
}


void chamaInstalador()
{
    // The function is copied under the lock and called after the lock is released: QMutex is not
    // recursive, and the installer may call functions here that take g_mutex.
    std::function<void()> f;
    {
        QMutexLocker lock(&g_mutex);
        if (g_instalado || !g_instalador)
            return;
        g_instalado = true;
        f = g_instalador;
    }
    f();
}

} // namespace

bool emBranco(const QString &s)
{
    // Any code point up to U+0020 counts as blank, control characters included, so "\t\r\n" is
    // blank.
    for (QChar c : s)
        if (c.unicode() > u' ')
            return false;
    return true;
}

QString aparado(const QString &s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i).unicode() <= u' ')
        ++i;
    while (j > i && s.at(j - 1).unicode() <= u' ')
        --j;
    return s.mid(i, j - i);
}

IniFile carregaTolm(const QString &arquivo)
{
    IniFile ini = IniFile::carrega(arquivo);
    // IniFile::carrega returns an empty object for a missing file; this turns that case into
    // FileError.
    if (!ini.existia())
        throw FileError(u"Arquivo de configuração não encontrado: "_s + arquivo);
    return ini;
}

Ambiente Ambiente::doSistema()
{
    Ambiente a;
    // pastasDoPrograma is called only when an application object exists; otherwise pastaPrograma
    // stays empty.
    if (QCoreApplication::instance())
        a.pastaPrograma = QDir::toNativeSeparators(pastasDoPrograma().configuracao);
    a.appData = qEnvironmentVariable("APPDATA");
    a.separador = QDir::separator();
    return a;
}

Ambiente ambientePadrao()
{
    {
        QMutexLocker lock(&g_mutex);
        // An installed environment wins; the lock is released before doSistema builds the
        // fallback.
        if (g_ambiente)
            return *g_ambiente;
    }
    return Ambiente::doSistema();
}

void defineAmbientePadrao(const Ambiente &ambiente)
{
    QMutexLocker lock(&g_mutex);
    g_ambiente = ambiente;
}

void defineInstaladorTratador(std::function<void()> instalador)
{
    QMutexLocker lock(&g_mutex);
    g_instalador = std::move(instalador);
    // Clearing the flag lets a newly set installer run once more.
    g_instalado = false;
}

QString localizaArquivo(const QString &pasta, const QString &nome)
{
    const QString exato = pasta + nome;
    // The exact spelling is tried first, and only on a miss is the folder listed, with "."
    // standing for an empty folder. A match keeps the file's own case, so a search for "TOLM.INI"
    // may return pasta + "tolm.ini". With no match the exact path comes back even though it does
    // not exist.
    if (QFileInfo::exists(exato))
        return exato;
    const QDir dir(pasta.isEmpty() ? u"."_s : pasta);
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + n;
    return exato;
}

QString PastaIni(const QString &nome, bool forcaCopia, const Ambiente &amb)
{
    chamaInstalador();
    // A null separador means the native one.
    const QChar sep = amb.separador.isNull() ? QDir::separator() : amb.separador;

    // The explicit file replaces the lookup only for TOLM.INI; other names still go through the
    // program folder. Its folder is made absolute, and "/" is turned into the workstation
    // separator.
    if (!amb.arquivoIni.isEmpty() && nome.compare(kTolmIni, Qt::CaseInsensitive) == 0) {
        QString pasta = QFileInfo(amb.arquivoIni).absolutePath();
        if (sep != u'/')
            pasta.replace(u'/', sep);
        return comSeparador(pasta, sep);
    }

    const QString programa = comSeparador(amb.pastaPrograma, sep);

    QString porUsuario;
    if (!emBranco(amb.appData)) {
        // The per-user folder reuses whichever separator APPDATA already contains.
        const QChar s = amb.appData.contains(u'/') ? u'/' : u'\\';
        porUsuario = amb.appData + s + u"Velquist"_s + s + u"TOLM_8"_s + s;
    }

    const IniFile ini = IniFile::carrega(localizaArquivo(programa, nome));
    // Only "S" after trimming turns on per-user copies. Any other value, a missing key or a
    // missing file in the program folder keeps the program folder.
    const bool terminal = aparado(ini.valor(kSecao, u"TERMINAL_SERVICES"_s)) == u"S"_s;
    if (!terminal || porUsuario.isEmpty())
        return programa;

    // Copies when the per-user file is missing or forcaCopia asks. A failed mkpath or copy falls
    // back to the program folder instead of throwing.
    if (!existeArquivo(localizaArquivo(porUsuario, nome)) || forcaCopia) {
        if (!QDir().mkpath(porUsuario))
            return programa;
        // An existing copy is kept as it is: not a failure.
        if (!existeArquivo(localizaArquivo(porUsuario, nome))) {
            const QString origem = localizaArquivo(programa, nome);
            if (!QFile::copy(origem, porUsuario + QFileInfo(origem).fileName()))
                return programa;
        }
    }
    // The per-user folder is returned only when the file is actually there after the steps above.
    return existeArquivo(localizaArquivo(porUsuario, nome)) ? porUsuario : programa;
}

QString arquivoTolmIni(const Ambiente &amb)
{
    if (!amb.arquivoIni.isEmpty()) {
        PastaIni(kTolmIni, false, amb); // first lookup installs the error handler
        return amb.arquivoIni;
    }
    return localizaArquivo(PastaIni(kTolmIni, false, amb), kTolmIni);
}

QString CaminhoPadrao(const QString &codigoDado, const Ambiente &amb)
{
    const QChar b = amb.separador.isNull() ? QDir::separator() : amb.separador;
    const IniFile ini = carregaTolm(arquivoTolmIni(amb));
    auto le = [&ini](const QString &chave, const QString &padrao = {}) {
        return ini.valor(kSecao, chave, padrao);
    };

    const QString Y = le(u"Ano"_s);
    const QString S = le(u"Servidor"_s);
    const QString SF = le(u"ServidorFOTOS"_s);
    // Fallbacks: ServidorTABDEF falls back to Servidor, and Caminho_Base_Dados_TABDEF to
    // Caminho_Base_Dados cut after TOLM_8. Blank TABDEF or FOTOS server folders fall back to
    // Diretorio_Servidor.
    const QString ST = le(u"ServidorTABDEF"_s, S);
    const QString SO = le(u"SO_Servidor"_s, u"WINDOWS"_s);
    const QString BD = le(u"Caminho_Base_Dados"_s);
    const QString BF = le(u"Caminho_Base_Fotos"_s);
    const QString DS = le(u"Diretorio_Servidor"_s);
    const QString BDT = le(u"Caminho_Base_Dados_TABDEF"_s, corta(BD));
    QString DST = le(u"Diretorio_Servidor_TABDEF"_s);
    if (emBranco(DST))
        DST = DS;
    QString DSF = le(u"Diretorio_Servidor_FOTOS"_s);
    if (emBranco(DSF))
        DSF = DS;
    // p is the server's separator, taken from SO_Servidor: "/" for LINUX in any case, else "\". It
    // ends paths inside the server database string, while b, the workstation separator, ends the
    // folder paths.
    const QChar p = aparado(SO).compare(u"LINUX"_s, Qt::CaseInsensitive) == 0 ? u'/' : u'\\';

    const QString c = codigoDado.toUpper();
    // ano parses "Ano" on each use, so only the year-arithmetic codes throw ConversionError; arqY
    // pastes the text unchecked.
    auto anoMenos = [&Y](int n) { return QString::number(ano(Y) - n); };
    auto comB = [b](const QString &x) { return x.endsWith(b) ? x : QString(x + b); };
    // A BF that names an .fdb file is used as is; otherwise the photo database is FOTOS + p +
    // TOLMFOTOS.FDB inside it.
    const bool fotoFdb = aparado(extensao(BF)).toUpper() == u".FDB"_s;
    const QString arqY = u"ARQ"_s + Y;

    QString resultado;
    QString pasta; // the folder to create, when not the result itself
    Cria cria = Cria::Nao;

    // With a Servidor, B-codes build the connection string "Servidor:Caminho_Base_Dados..." and
    // D-codes build workstation folders under Diretorio_Servidor. An unknown code leaves resultado
    // empty, and Cria::Nao then creates nothing.
    if (!emBranco(S)) {
        // With Ano = "2024": "DA2" gives DS + "ARQ2022" + b, and "DS" alone gives "ARQ2025"
        // because its number is negated. "B3A" uses the digit 3 as years back, giving srvBD +
        // "ARQ2021" + p.
        const QString srvBD = S + u':' + BD;
        if (c == u"D"_s)
            resultado = DS + arqY + b;
        else if (c == u"DF"_s)
            resultado = DSF + u"FOTOS"_s + b;
        else if (c == u"B"_s)
            resultado = srvBD + arqY + p;
        else if (c == u"BF"_s)
            resultado = SF + u':' + (fotoFdb ? BF : QString(BF + u"FOTOS"_s + p + u"TOLMFOTOS.FDB"_s));
        else if (c.startsWith(u"DA"_s))
            resultado = DS + u"ARQ"_s + anoMenos(numeroApos(c, 1)) + b;
        else if (c.startsWith(u"DS"_s))
            resultado = DS + u"ARQ"_s + anoMenos(-numeroApos(c, 1)) + b;
        else if (c.startsWith(u"BA"_s))
            resultado = srvBD + u"ARQ"_s + anoMenos(numeroApos(c, 1)) + p;
        else if (c.startsWith(u"BS"_s))
            resultado = srvBD + u"ARQ"_s + anoMenos(-numeroApos(c, 1)) + p;
        else if (c.startsWith(u"B2A"_s) || c.startsWith(u"B3A"_s) || c.startsWith(u"B4A"_s))
            resultado = srvBD + u"ARQ"_s + anoMenos(c.at(1).digitValue()) + p;
        else if (c == u"TD"_s) {
            // corta cuts the folder right after TOLM_8 before TABDEF is added, and comB adds b
            // only when it is missing.
            resultado = comB(corta(DST)) + u"TABDEF"_s + b;
            cria = Cria::Todas;
        } else if (c == u"TB"_s) {
            const QString t = ST + u':' + BDT;
            // p is added only when the server path does not already end with it.
            resultado = (t.endsWith(p) ? t : QString(t + p)) + u"TABDEF"_s + p;
        } else if (c == u"BK"_s)
            resultado = BD + arqY + p;
        else if (c == u"BKF"_s)
            resultado = fotoFdb ? BF : QString(BF + u"FOTOS"_s + p + u"TOLMFOTOS.FDB"_s);
        else if (c == u"BKA"_s)
            resultado = BD + u"ARQ"_s + anoMenos(1) + p;
        else if (c == u"BKT"_s)
            resultado = BD + arqY + p + u"TEMP"_s + p;
        else if (c == u"BKAD"_s) {
            resultado = DS + arqY + b + u"BCK"_s + b;
            cria = Cria::Todas;
        } else if (c == u"BKAB"_s) {
            resultado = BD + arqY + b + u"BCK"_s + b;
            // The path returned lies under the database folder BD, but the folder created is the
            // matching one under DS; TPB does the same below.
            pasta = DS + arqY + b + u"BCK"_s + b;
            cria = Cria::Todas;
        } else if (c == u"AP"_s)
            resultado = DS;
        else if (c == u"TPD"_s) {
            resultado = DS + arqY + b + u"TEMP"_s + b;
            // Ultima makes only TEMP, so a missing year folder makes criaPasta throw FileError.
            cria = Cria::Ultima;
        } else if (c == u"TPB"_s) {
            resultado = BD + arqY + b + u"TEMP"_s + b;
            pasta = DS + arqY + b + u"TEMP"_s + b;
            cria = Cria::Ultima;
        } else if (c == u"DE"_s) {
            resultado = DS + arqY + b + u"EXPORTA"_s + b;
            cria = Cria::Todas;
        } else if (c == u"DI"_s) {
            resultado = DS + arqY + b + u"IMPORTA"_s + b;
            cria = Cria::Todas;
        } else if (c == u"RTM"_s) {
            resultado = DS + u"RTM"_s + b;
            cria = Cria::Ultima;
        } else if (c == u"EXE"_s)
            resultado = comB(corta(DS));
    } else {
        // Without a Servidor, every code resolves under Caminho_Base_Dados with b, and B, D and BK
        // give the same folder. Any unlisted code, "DS2" included, gives the TABDEF folder instead
        // of empty text.
        if (c == u"B"_s || c == u"D"_s || c == u"BK"_s)
            resultado = BD + arqY + b;
        else if (c.startsWith(u"BA"_s) || c.startsWith(u"DA"_s))
            resultado = BD + u"ARQ"_s + anoMenos(numeroApos(c, 1)) + b;
        else if (c.startsWith(u"B2A"_s) || c.startsWith(u"B3A"_s) || c.startsWith(u"B4A"_s))
            resultado = BD + u"ARQ"_s + anoMenos(c.at(1).digitValue()) + b;
        else if (c == u"AP"_s)
            resultado = BD;
        else if (c == u"BKAD"_s || c == u"BKAB"_s) {
            resultado = BD + arqY + b + u"BCK"_s + b;
            cria = Cria::Todas;
        } else if (c == u"TPB"_s || c == u"TPD"_s) {
            resultado = BD + arqY + b + u"TEMP"_s + b;
            cria = Cria::Ultima;
        } else if (c == u"DE"_s) {
            resultado = BD + arqY + b + u"EXPORTA"_s + b;
            cria = Cria::Todas;
        } else if (c == u"DI"_s) {
            resultado = BD + arqY + b + u"IMPORTA"_s + b;
            cria = Cria::Todas;
        } else if (c == u"RTM"_s) {
            resultado = BD + u"RTM"_s + b;
            cria = Cria::Ultima;
        } else if (c == u"EXE"_s)
            resultado = comB(corta(BD));
        else
            resultado = comB(corta(BD)) + u"TABDEF"_s + b;
    }

    // The folder is created only after the path is built, so a creation failure throws and no path
    // is returned.
    criaPasta(pasta.isEmpty() ? resultado : pasta, cria);
    return resultado;
}

ParametrosPCETO lePCETO(const QString &pastaD)
{
    const IniFile ini = IniFile::carrega(localizaArquivo(pastaD, u"TCETOPARAM.INI"_s));
    // A missing file or missing keys give empty values.
    return {ini.valor(u"PCETO"_s, u"CAMINHO"_s), ini.valor(u"PCETO"_s, u"UNIDADE"_s)};
}

void gravaPCETO(const QString &pastaD, const QString &caminho, int unidade)
{
    // Loading first keeps the file's other lines; when the file is missing, grava creates it
    // holding only this section.
    IniFile ini = IniFile::carrega(localizaArquivo(pastaD, u"TCETOPARAM.INI"_s));
    ini.defineValor(u"PCETO"_s, u"CAMINHO"_s, caminho);
    ini.defineValor(u"PCETO"_s, u"UNIDADE"_s, QString::number(unidade));
    ini.grava();
}

} // namespace vedev
