// A detached process holds the descriptor of a large unfinished file while
// its owner closes its own, and lets it go once the owner's object is gone:
// the owner never waits for the file system to free the blocks.
#include "base/LiberacaoSemEspera.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Processes other than this one with a descriptor open on `caminho`
// (as /proc shows a removed file: "<path> (deleted)").
int outrosComOArquivo(const QString &caminho)
{
    namespace fs = std::filesystem;
    const std::string alvo = QFile::encodeName(caminho).toStdString();
    const std::string eu = std::to_string(QCoreApplication::applicationPid());
    int n = 0;
    std::error_code erro;
    for (const fs::directory_entry &processo : fs::directory_iterator("/proc", erro)) {
        const std::string pid = processo.path().filename().string();
        if (pid == eu || pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])))
            continue;
        std::error_code e2;
        for (const fs::directory_entry &fd : fs::directory_iterator(processo.path() / "fd", e2)) {
            std::error_code e3;
            const std::string destino = fs::read_symlink(fd.path(), e3).string();
            if (destino == alvo || destino == alvo + " (deleted)")
                ++n;
        }
    }
    return n;
}

} // namespace

class TstLiberacaoSemEspera : public QObject {
    Q_OBJECT
private slots:
    void processoDestacadoSoltaDepois();
    void descritorInvalido();
    void arquivosSemNome();
};

void TstLiberacaoSemEspera::processoDestacadoSoltaDepois()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /proc");
#endif
    QTemporaryDir dir;
    const QString caminho = QDir(dir.path()).canonicalPath() + u"/grande.bin"_s;
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_CREAT | O_RDWR, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "x", 1), ssize_t(1));
    {
        LiberacaoSemEspera liberacao(fd);
        QVERIFY(liberacao.entregue());
        // The owner closes and removes its file: the detached process still holds it.
        ::close(fd);
        QVERIFY(QFile::remove(caminho));
        QCOMPARE(outrosComOArquivo(caminho), 1);
    }
    // Once let go, that process closes it and ends.
    QDeadlineTimer prazo(5000);
    while (outrosComOArquivo(caminho) > 0 && !prazo.hasExpired())
        QTest::qWait(10);
    QCOMPARE(outrosComOArquivo(caminho), 0);
}

void TstLiberacaoSemEspera::descritorInvalido()
{
    LiberacaoSemEspera liberacao(-1);
    QVERIFY(!liberacao.entregue());
}

// Only open regular files without a name and of the size asked for.
void TstLiberacaoSemEspera::arquivosSemNome()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /proc");
#endif
    QTemporaryDir dir;
    const auto abre = [&](const char *nome, qint64 tamanho, bool remove) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_CREAT | O_RDWR, 0600);
        if (fd >= 0 && ::ftruncate(fd, tamanho) != 0) {
            ::close(fd);
            return -1;
        }
        if (remove)
            QFile::remove(caminho);
        return fd;
    };
    const int grandeSemNome = abre("a", 1 << 20, true);
    const int pequenoSemNome = abre("b", 10, true);
    const int grandeComNome = abre("c", 1 << 20, false);
    QVERIFY(grandeSemNome >= 0 && pequenoSemNome >= 0 && grandeComNome >= 0);
    const QList<int> achados = descritoresDeArquivosSemNome(1 << 20);
    QVERIFY(achados.contains(grandeSemNome));
    QVERIFY(!achados.contains(pequenoSemNome));
    QVERIFY(!achados.contains(grandeComNome));
    QVERIFY(descritoresDeArquivosSemNome(10).contains(pequenoSemNome));
    for (int fd : {grandeSemNome, pequenoSemNome, grandeComNome})
        ::close(fd);
}

QTEST_GUILESS_MAIN(TstLiberacaoSemEspera)
#include "tst_liberacaosemespera.moc"
