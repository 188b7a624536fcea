// vedev-gerar when the Firebird client library that TOLM.INI names cannot be
// used: the user is told which file and what to do, and the run ends with 4
// before anything is written.
#include "tests/cli/PastaGerar.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev;

// Each slot runs the built program from pasta.programa in a fresh PastaGerar folder and judges it
// only by its exit code, its stderr text and whether the saida folder stayed empty.
class TstGerarBibliotecaCliente : public QObject {
    Q_OBJECT
private slots:
    void semBiblioteca_data();
    void semBiblioteca();
    void bibliotecaAoLadoDoPrograma();
};

void TstGerarBibliotecaCliente::semBiblioteca_data()
{
    QTest::addColumn<QString>("dll");         // {raiz} and {programa} are replaced
    QTest::addColumn<QString>("arquivo");     // written beside the program when not empty
    QTest::addColumn<QStringList>("esperado");

    // A bare file name that exists nowhere, so the message must name both the program folder and
    // the system search path.
    QTest::newRow("missing, by name")
        << u"libfbclient-ausente.so.2"_s << QString()
        << QStringList{u"Erro na Base de Dados: A biblioteca cliente do Firebird \"libfbclient-ausente.so.2\" não foi encontrada "
                       "na pasta do programa ({programa}) nem no caminho de busca do sistema."_s};
    // The {raiz}cliente folder is never created, so the named path itself is missing.
    QTest::newRow("missing, by path")
        << u"{raiz}cliente/libfbclient.so.2"_s << QString()
        << QStringList{u"\"{raiz}cliente/libfbclient.so.2\" não foi encontrada."_s};
    // The file beside the program holds plain text, not a shared object, so loading fails; the
    // expected text stops at the colon because the loader's own reason follows and varies.
    QTest::newRow("unusable file beside the program")
        << u"libfbclient-quebrada.so"_s << u"libfbclient-quebrada.so"_s
        << QStringList{u"\"libfbclient-quebrada.so\" não pode ser usada ({programa}/libfbclient-quebrada.so): "_s};
    // A real shared object that loads but lacks the Firebird entry point; the two fragments are
    // checked separately, so text may sit between them.
    QTest::newRow("a library that is not Firebird's")
        << u"libz.so.1"_s << QString()
        << QStringList{u"\"libz.so.1\" não pode ser usada"_s, u"(falta a função fb_get_master_interface)"_s};
}

void TstGerarBibliotecaCliente::semBiblioteca()
{
    QFETCH(QString, dll);
    QFETCH(QString, arquivo);
    QFETCH(QStringList, esperado);
    test::PastaGerar pasta;
    const QString programa = pasta.raiz + u"programa"_s;
    // Used on both the DLL value written to TOLM.INI and each expected fragment, so
    // "{raiz}cliente/libfbclient.so.2" becomes pasta.raiz + "cliente/libfbclient.so.2" in both
    // places.
    const auto expande = [&](QString s) { return s.replace(u"{raiz}"_s, pasta.raiz).replace(u"{programa}"_s, programa); };
    if (!arquivo.isEmpty())
        test::PastaGerar::escreve(programa + u'/' + arquivo, "not a shared object\n");
    // CRLF lines as the program reads them; the DLL key is the only input that varies between
    // rows.
    test::PastaGerar::escreve(programa + u"/TOLM.INI"_s,
                              "[TOLM]\r\nAno=2014\r\nCaminho_Base_Dados=" + (pasta.raiz + u"TOLM_8/"_s).toUtf8()
                                  + "\r\nDLL=" + expande(dll).toUtf8() + "\r\n");

    QProcess p;
    p.start(pasta.programa, {u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, pasta.raiz + u"saida"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 4);
    // Each fragment must appear somewhere in stderr; the whole stderr is printed on failure.
    for (const QString &parte : esperado)
        QVERIFY2(erro.contains(expande(parte)), qPrintable(erro));
    // What to do, and the suite's own closing message after it.
    QVERIFY2(erro.contains(u"SOLUÇÃO:\nInstale nesta estação o cliente do Firebird 3"_s), qPrintable(erro));
    QVERIFY2(erro.contains(u"informe-o na chave \"DLL\" da seção [TOLM] do TOLM.INI."_s), qPrintable(erro));
    // trimmed drops the trailing newline, so the closing message must be the very last text.
    QVERIFY2(erro.trimmed().endsWith(u"O Sistema será finalizado."_s), qPrintable(erro));
    QVERIFY(p.readAllStandardOutput().isEmpty());
    // An empty output folder shows the run stopped before writing anything.
    QVERIFY(QDir(pasta.raiz + u"saida"_s).isEmpty());
}

void TstGerarBibliotecaCliente::bibliotecaAoLadoDoPrograma()
{
    // A copy beside the program, under a name the system's loader does not
    // know, is found and used: the run goes on to the database (absent here).
    const QString real = test::bibliotecaClienteReal();
    // Without an installed client library there is nothing valid to copy.
    if (real.isEmpty())
        QSKIP("libfbclient.so.2 is not installed");
    test::PastaGerar pasta;
    const QString programa = pasta.raiz + u"programa"_s;
    // The copy's name is unknown to the system loader, so it can only be found by looking in the
    // program folder.
    QVERIFY(QFile::copy(real, programa + u"/libcliente-copia.so"_s));
    test::PastaGerar::escreve(programa + u"/TOLM.INI"_s,
                              "[TOLM]\r\nAno=2014\r\nCaminho_Base_Dados=" + (pasta.raiz + u"NAOEXISTE/"_s).toUtf8()
                                  + "\r\nDLL=libcliente-copia.so\r\n");
    QProcess p;
    p.start(pasta.programa, {u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, pasta.raiz + u"saida"_s});
    QVERIFY(p.waitForFinished(60000));
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 4);
    // No client-library message means the library was accepted; the failure that follows comes
    // from connecting to the absent NAOEXISTE database.
    QVERIFY2(!erro.contains(u"biblioteca cliente"_s), qPrintable(erro));
    QVERIFY2(erro.startsWith(u"Erro: Erro ao Conectar com a Base de Dados!\nO Módulo será Finalizado!!\n"_s), qPrintable(erro));
}

QTEST_GUILESS_MAIN(TstGerarBibliotecaCliente)
#include "tst_gerarbibliotecacliente.moc"
