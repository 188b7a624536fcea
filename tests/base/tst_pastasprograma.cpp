// Where a program finds TOLM.INI and writes LOG_TCEAL.XML: beside itself
// when run from its own folder, in the user's folders when installed.
#include "base/Configuracao.h"
#include "base/PastasPrograma.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev;

class TstPastasPrograma : public QObject {
    Q_OBJECT
private slots:
    // Each listed system folder counts as installed, including deeper ones under /opt. An empty
    // path does not.
    void instalado_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<bool>("instalado");
        QTest::newRow("/usr/bin") << u"/usr/bin"_s << true;
        QTest::newRow("/usr/local/bin") << u"/usr/local/bin"_s << true;
        QTest::newRow("/opt") << u"/opt/vedev/bin"_s << true;
        QTest::newRow("/bin") << u"/bin"_s << true;
        QTest::newRow("empty") << QString() << false;
    }
    void instalado()
    {
        QFETCH(QString, pasta);
        QFETCH(bool, instalado);
        QCOMPARE(programaInstalado(pasta), instalado);
    }

    // A program run from its own (writable) folder keeps the suite's lookup:
    // TOLM.INI and the log beside it.
    void daPropriaPasta()
    {
        // The executable sits in a fresh temporary folder, not a system folder, so the program is
        // not installed and both folders are that one. home points to a folder that was never
        // created and plays no part in the result.
        QTemporaryDir dir;
        AmbienteInstalacao a;
        a.pastaExecutavel = dir.path();
        a.home = dir.path() + u"/home"_s;
        const PastasPrograma p = pastasDoPrograma(a);
        QVERIFY(!p.instalado);
        QCOMPARE(p.configuracao, dir.path());
        QCOMPARE(p.log, dir.path());
    }

    void instaladoUsaPastasDoUsuario_data()
    {
        QTest::addColumn<bool>("xdg");
        QTest::addColumn<bool>("iniDoUsuario");
        QTest::addColumn<bool>("iniDoSistema");
        QTest::addColumn<QString>("configuracao"); // relative to the temporary folder
        QTest::addColumn<QString>("log");
        // With no file anywhere, configuration goes under home/.config and the log under
        // home/.local/share.
        QTest::newRow("nothing yet: the user's folder, named in the message") << false << false << false
                                                                             << u"/home/.config/vedev"_s
                                                                             << u"/home/.local/share/vedev"_s;
        // Only the system file exists, so configuration comes from there while the log stays in
        // the user's folder.
        QTest::newRow("system-wide file") << false << false << true << u"/etc/vedev"_s << u"/home/.local/share/vedev"_s;
        QTest::newRow("the user's file wins") << false << true << true << u"/home/.config/vedev"_s
                                             << u"/home/.local/share/vedev"_s;
        // When the XDG folders are set, they replace both home-based folders.
        QTest::newRow("XDG folders") << true << true << false << u"/xdgconfig/vedev"_s << u"/xdgdata/vedev"_s;
    }
    void instaladoUsaPastasDoUsuario()
    {
        QFETCH(bool, xdg);
        QFETCH(bool, iniDoUsuario);
        QFETCH(bool, iniDoSistema);
        QFETCH(QString, configuracao);
        QFETCH(QString, log);
        QTemporaryDir dir;
        const QString raiz = dir.path();
        AmbienteInstalacao a;
        // A system folder, so the program counts as installed and the user's folders apply.
        a.pastaExecutavel = u"/usr/bin"_s;
        a.home = raiz + u"/home"_s;
        a.configuracaoSistema = raiz + u"/etc/vedev"_s;
        if (xdg) {
            a.xdgConfigHome = raiz + u"/xdgconfig"_s;
            a.xdgDataHome = raiz + u"/xdgdata"_s;
        }
        // The user's file goes in the XDG config folder when that is set, otherwise in
        // home/.config.
        const QString usuario = (xdg ? a.xdgConfigHome : a.home + u"/.config"_s) + u"/vedev"_s;
        auto cria = [](const QString &pasta, const QString &nome) {
            QDir().mkpath(pasta);
            QFile f(pasta + u'/' + nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[TOLM]\r\nAno=2025\r\n");
        };
        if (iniDoUsuario)
            cria(usuario, u"TOLM.INI"_s);
        if (iniDoSistema)
            cria(a.configuracaoSistema, u"tolm.ini"_s); // any case, as the suite compares names
        const PastasPrograma p = pastasDoPrograma(a);
        QVERIFY(p.instalado);
        QCOMPARE(p.configuracao, raiz + configuracao);
        QCOMPARE(p.log, raiz + log);

        // The suite's lookup then reads TOLM.INI from that folder.
        Ambiente amb;
        amb.pastaPrograma = p.configuracao;
        amb.separador = u'/';
        // Checked only when some file was created in that folder.
        if (iniDoUsuario || iniDoSistema)
            QCOMPARE(QFileInfo(arquivoTolmIni(amb)).absolutePath(), QFileInfo(p.configuracao).absoluteFilePath());
    }
};

QTEST_GUILESS_MAIN(TstPastasPrograma)
#include "tst_pastasprograma.moc"
