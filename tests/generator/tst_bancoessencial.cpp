// Whole runs of every reference on a database that holds exactly the tables
// and columns the module's statements name (db/schema), with the execution
// fixture's rows so that the checks which only look for rows to log have
// something to find: no run ends on a statement that needs more, every file
// of the reference is written, and every check is made.
#include "base/Mensagem.h"
#include "generator/run/Gerador.h"
#include "tests/generator/ArquivosDaRemessa.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/MunicipioExecucao.h"
#include "tests/generator/VisaoGravadora.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::VisaoGravadora;

class TstBancoEssencial : public QObject {
    Q_OBJECT
private slots:
    void remessa_data();
    void remessa();
};

void TstBancoEssencial::remessa_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("pasta");
    QTest::newRow("00") << u"00 - ORÇAMENTO"_s << u"ORC_INICIAL"_s;
    for (int b = 1; b <= 6; ++b)
        QTest::newRow(qPrintable(u"0"_s + QString::number(b)))
            << u"0"_s + QString::number(b) + u" - BIMESTRE"_s << u"BIM0"_s + QString::number(b) + u"2014"_s;
    QTest::newRow("07") << u"07ª  REMESSA"_s << u"BIM072014"_s;
    QTest::newRow("08") << u"08ª  REMESSA"_s << u"BIM082014"_s;
}

void TstBancoEssencial::remessa()
{
    QFETCH(QString, referencia);
    QFETCH(QString, pasta);
    Instalacao inst;
    test::preencheExecucao(inst);
    // an initial budget line on a link that is not registered, for the budget's check
    inst.db.exec(u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, VINGRUPO, "
                 "VINCODIGO, DOTAC) VALUES (1, '01', '02', '01', '04', '122', '0001', '2001', '3.3.90.30.00', '005', '777', 10)"_s);
    inst.gravaMetas();
    VisaoGravadora visao;
    Cancelamento cancel;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    Gerador g(inst.contexto(visao, cancel));
    Gerador::Pedido p;
    p.referencia = Referencia::doTexto(referencia);
    p.entidade = 1;
    p.pasta = inst.saida;
    p.posicaoEntidade = 0;
    const Gerador::Resultado r = g.executa(p);
    QStringList mensagens;
    for (const Mensagem &m : msgs.mensagens)
        mensagens << m.titulo + u": "_s + m.texto;
    QVERIFY2(r == Gerador::Resultado::Sucesso || r == Gerador::Resultado::ErrosIndicativos
                 || r == Gerador::Resultado::ErrosImpeditivos,
             qPrintable(mensagens.join(u" | "_s)));

    const QStringList arquivos = test::arquivosDaRemessa(*p.referencia);
    QStringList linhas;
    for (const auto &l : visao.linhas)
        linhas << l.arquivo;
    QCOMPARE(linhas, arquivos);
    QStringList ordenados = arquivos;
    ordenados.sort();
    QCOMPARE(QDir(inst.saida + pasta).entryList(QDir::Files, QDir::Name), ordenados);

    db::RecordSet &cds = g.log().registros();
    int linhasLog = 0;
    for (cds.first(); !cds.eof(); cds.next(), ++linhasLog)
        QVERIFY2(!cds.text(u"PROBLEMA").startsWith(u"Não foi possível conferir"_s),
                 qPrintable(cds.text(u"ARQUIVO") + u": "_s + cds.text(u"PROBLEMA")));
    QVERIFY(linhasLog > 0); // the fixture's faults are found
}

QTEST_GUILESS_MAIN(TstBancoEssencial)
#include "tst_bancoessencial.moc"
