// While the engine works on a statement the run's thread stays free: the
// view keeps processing events, is told the statement is taking long, and a
// cancel interrupts the statement at once; what it wrote is rolled back.
#include "base/Errors.h"
#include "generator/run/EsperaBanco.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/VisaoGravadora.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::VisaoGravadora;

namespace {

// Many seconds of work on any database: a cross join of the system tables.
const QString kLonga = u"SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"_s;

// Sets the cancel flag after `eventos` calls of processaEventos.
struct VisaoQueCancela : VisaoGravadora {
    Cancelamento *cancel = nullptr;
    int eventos = 0, cancelarApos = 10;
    void processaEventos() override
    {
        if (++eventos == cancelarApos && cancel)
            cancel->ativa();
    }
};

} // namespace

class TstEsperaBanco : public QObject {
    Q_OBJECT
private slots:
    void resultadoEErros();
    void cancelaInstrucaoEmAndamento_data();
    void cancelaInstrucaoEmAndamento();
    void escritaCanceladaDesfeita();
};

// Through the worker the results and the errors are the statement's own.
void TstEsperaBanco::resultadoEErros()
{
    Instalacao inst;
    db::Connection &c = inst.db.connection();
    VisaoGravadora visao;
    Cancelamento cancel;
    EsperaBanco espera(c, visao, cancel);
    QCOMPARE(c.query(u"SELECT COUNT(*) AS N FROM TABEMPRESA"_s).at(0, 0).toInt(), 2);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.query(u"SELECT X FROM NAO_EXISTE"_s));
    auto cursor = c.openCursor(u"SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"_s);
    QVERIFY(cursor->next());
    QCOMPARE(cursor->row().value(u"EMPRESA").toInt(), 1);
    QVERIFY(cursor->next());
    QVERIFY(!cursor->next());
}

void TstEsperaBanco::cancelaInstrucaoEmAndamento_data()
{
    QTest::addColumn<bool>("cursor");
    QTest::newRow("consulta inteira") << false;
    QTest::newRow("cursor") << true;
}

void TstEsperaBanco::cancelaInstrucaoEmAndamento()
{
    QFETCH(bool, cursor);
    Instalacao inst;
    db::Connection &c = inst.db.connection();
    VisaoQueCancela visao;
    Cancelamento cancel;
    visao.cancel = &cancel;
    {
        EsperaBanco espera(c, visao, cancel);
        try {
            if (cursor) {
                auto cur = c.openCursor(kLonga);
                cur->next();
            } else {
                c.query(kLonga);
            }
            QFAIL("the statement ended without being cancelled");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DbErrorKind::Cancelled);
        }
    }
    // The thread was free: events kept coming until the cancel and the view
    // heard that a statement was taking long, and that it ended.
    QVERIFY(visao.eventos >= visao.cancelarApos);
    QCOMPARE(visao.instrucoesDemoradas, 1);
    QCOMPARE(visao.instrucoesTerminadas, 1);
    // The connection goes on working, on the caller's thread again.
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM TABEMPRESA"_s).at(0, 0).toInt(), 2);
}

// A statement that writes, cancelled in its transaction: nothing of it stays.
void TstEsperaBanco::escritaCanceladaDesfeita()
{
    Instalacao inst;
    db::Connection &c = inst.db.connection();
    VisaoQueCancela visao;
    Cancelamento cancel;
    visao.cancel = &cancel;
    {
        EsperaBanco espera(c, visao, cancel);
        db::Transaction t(c);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 c.execute(u"UPDATE TABEMPRESA SET NOME = 'ALTERADO' WHERE ("_s + kLonga + u") > 0"_s));
    }
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM TABEMPRESA WHERE NOME = 'ALTERADO'"_s).at(0, 0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstEsperaBanco)
#include "tst_esperabanco.moc"
