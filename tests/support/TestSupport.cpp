/*
 * Test helpers that read the source tree through the VEDEV_SOURCE_DIR build macro. They load test
 * data with today's date filled in, find the Firebird client file the loader really picks, and
 * collect recorded message texts. They can also write a small installation on disk: an INI file
 * plus a heading table, whose Ambiente points back at those files.
 */
#include "tests/support/TestSupport.h"

#include "base/Errors.h"
#include "db/RecordSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace vedev::test {

QString sourceDir() { return QStringLiteral(VEDEV_SOURCE_DIR); }

QString bibliotecaClienteReal()
{
    QLibrary lib(QStringLiteral("libfbclient.so.2"));
    if (!lib.load())
        return {};
    // dladdr on a symbol resolved from the loaded library names the file it came from.
    // canonicalFilePath then resolves symlinks, so the result is the real file, not the soname
    // link.
    Dl_info info {};
    const auto f = lib.resolve("fb_get_master_interface");
    // Empty when the library does not load, the symbol is missing, or dladdr finds no file.
    if (!f || ::dladdr(reinterpret_cast<void *>(f), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

QByteArray arquivoDeDados(const QString &relativo)
{
    QFile f(sourceDir() + QStringLiteral("/tests/data/") + relativo);
    if (!f.open(QIODevice::ReadOnly))
        return "arquivo esperado ausente: " + relativo.toUtf8();
    QByteArray b = f.readAll();
    // Every "@HOJE@" in the bytes becomes today's date as yyyy-MM-dd.
    b.replace("@HOJE@", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
    return b;
}

QStringList textos(const MensageiroGravador &g)
{
    QStringList out;
    for (const Mensagem &m : g.mensagens)
        out << m.texto;
    return out;
}

Ambiente instalacaoComTabelaReceitas(const QString &pasta, const QList<RubricaTce> &rubricas)
{
    // The root always ends in "/", so Caminho_Base_Dados and the file names below are built by
    // plain concatenation.
    const QString raiz = QDir(pasta).absolutePath() + u"/"_s;
    QDir().mkpath(raiz + u"TABDEF"_s);
    QFile ini(raiz + u"TOLM.INI"_s);
    if (!ini.open(QIODevice::WriteOnly))
        throw FileError(u"Não foi possível gravar "_s + ini.fileName());
    ini.write("[TOLM]\r\nAno=2025\r\nCaminho_Base_Dados=" + raiz.toUtf8() + "\r\n");
    ini.close();
    db::RecordSet t;
    t.setFields({{u"CODIGO"_s, db::FieldType::Text, 30}, {u"DESCRICAO"_s, db::FieldType::Text, 256},
                 {u"TIPO"_s, db::FieldType::Text, 10}, {u"NIVEL"_s, db::FieldType::Text, 10}});
    t.createDataSet();
    // With no rows the table is still written, with its four fields and no records.
    for (const auto &[codigo, descricao, tipo] : rubricas) {
        t.append();
        t.setValue(u"CODIGO", codigo);
        t.setValue(u"DESCRICAO", descricao);
        t.setValue(u"TIPO", tipo);
        t.setValue(u"NIVEL", u"5"_s);
        t.post();
    }
    t.saveToFile(raiz + u"TABDEF/VEDEV_RECEITAS_2013.XML"_s);
    Ambiente a;
    a.pastaPrograma = raiz;
    a.arquivoIni = raiz + u"TOLM.INI"_s;
    a.separador = u'/';
    return a;
}

} // namespace vedev::test
