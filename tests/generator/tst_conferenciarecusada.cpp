// A check of our own that only looks for rows to log: what the database
// refuses in it is logged as a check not made and the file is still written;
// a cancel, a lost connection or a wait on another user's rows is not
// swallowed.
#include "base/Errors.h"
#include "base/MotivoErro.h"
#include "errors/core/AppException.h"
#include "generator/core/ArquivoEmAndamento.h"
#include "generator/core/ConferenciaRecusada.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

// A file of no records whose only work is the check, which raises `erro`.
DefinicaoArquivo arquivoQueConfere(std::function<void()> erro, bool *depois)
{
    return DefinicaoArquivo{
        .conjunto = u"Teste"_s,
        .arquivo = u"Teste.xml"_s,
        .campos = {{.elemento = u"campo"_s}},
        .gera = [erro, depois](Execucao &e, const DefinicaoArquivo &d) {
            ArquivoEmAndamento arquivo(e, d);
            fazConferencia(arquivo, u"o teste"_s, erro);
            *depois = true;
            arquivo.finaliza();
        },
    };
}

} // namespace

class TstConferenciaRecusada : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { defineTradutorMotivo(&motivoAppException); }
    void recusa_data();
    void recusa();
    void semErroNadaRegistra();
};

void TstConferenciaRecusada::recusa_data()
{
    QTest::addColumn<qint64>("gds");
    QTest::addColumn<int>("sqlcode");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("motivo"); // empty: the error goes on up
    QTest::newRow("coluna desconhecida") << qint64(335544569) << -206
        << u"Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nO.NLANC\nAt line 1, column 900"_s
        << u"O Campo \"O.NLANC\" não foi encontrado na tabela !!"_s;
    QTest::newRow("tabela desconhecida") << qint64(335544569) << -204
        << u"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nORDCAI\nAt line 1, column 20"_s
        << u"A Tabela \"ORDCAI\" não foi encontrada no banco de dados !!"_s;
    QTest::newRow("cancelada") << qint64(335544794) << -901 << u"operation was cancelled"_s << QString();
    QTest::newRow("conexão perdida") << qint64(335544726) << -902 << u"Error reading data from the connection."_s << QString();
    QTest::newRow("espera esgotada") << qint64(335544878) << -901 << u"concurrent transaction number is 12"_s << QString();
}

void TstConferenciaRecusada::recusa()
{
    QFETCH(qint64, gds);
    QFETCH(int, sqlcode);
    QFETCH(QString, mensagem);
    QFETCH(QString, motivo);
    Instalacao inst;
    UmGerador h(inst, *Referencia::doCodigo(u"01"_s));
    bool depois = false;
    const DefinicaoArquivo d = arquivoQueConfere([&] { throw DatabaseError(gds, sqlcode, mensagem, u"SELECT 1"_s); }, &depois);
    if (motivo.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, h.gera(d));
        QVERIFY(!depois);
        QVERIFY(h.linhasLog().isEmpty());
        return;
    }
    const QByteArray bytes = h.gera(d);
    QVERIFY(depois);
    QVERIFY(bytes.contains("<Sicap>"));
    QCOMPARE(h.linhasLog(), QStringList{u"Teste.xml|Indicativo|"_s + problemaConferenciaRecusada(u"o teste"_s, motivo)});
}

void TstConferenciaRecusada::semErroNadaRegistra()
{
    Instalacao inst;
    UmGerador h(inst, *Referencia::doCodigo(u"01"_s));
    bool depois = false;
    bool conferiu = false;
    h.gera(arquivoQueConfere([&] { conferiu = true; }, &depois));
    QVERIFY(conferiu && depois);
    QVERIFY(h.linhasLog().isEmpty());
}

QTEST_GUILESS_MAIN(TstConferenciaRecusada)
#include "tst_conferenciarecusada.moc"
