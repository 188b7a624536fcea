// The run core: query routine, file states, error log, checks, journal lock,
// cancel and failure, on a fresh database.
#include "base/Mensagem.h"
#include "base/Errors.h"
#include "generator/core/ArquivoEmAndamento.h"
#include "generator/run/Gerador.h"
#include "generator/core/Periodo.h"
#include "generator/core/TransacaoUnica.h"
#include "generator/run/TravaDiario.h"
#include "generator/run/Verificacoes.h"
#include "base/TextoBr.h"
#include "tests/generator/ArquivosDaRemessa.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"
#include "tests/generator/VisaoGravadora.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;
using vedev::test::VisaoGravadora;

namespace {

// Test fixture for runs through the window's path. The members are built in the order they are
// declared, so inst, visao, cancel and msgs exist before escopo takes msgs' address and before g
// is built from a context that uses inst, visao and cancel. Moving g or escopo above those members
// would build them from members not yet constructed.
struct Cena {
    // Defaults are the 2014 installation and a wait limit of 60. travaDiarioNaoMovidaNoFim passes
    // 2, and then expects at least 2000 ms of waiting and a message saying "mais de 2 segundos",
    // so the limit is in seconds.
    explicit Cena(int ano = 2014, int limiteEspera = 60)
        : inst(ano), escopo(&msgs), g([&] {
              // The lambda is called at once, so the context comes from this fixture's view and
              // cancel flag and gets limiteEspera before Gerador is constructed from it.
              ContextoGeracao ctx = inst.contexto(visao, cancel);
              ctx.limiteEspera = limiteEspera;
              return ctx;
          }())
    {
    }
    Instalacao inst;
    VisaoGravadora visao;
    Cancelamento cancel;
    // Holds every message the run shows while escopo lives. The tests read msgs.mensagens for
    // texts, titles and icons, and fill msgs.respostas to answer questions.
    MensageiroGravador msgs;
    MensageiroEscopo escopo;
    // One Gerador per fixture. A test can call roda more than once on it to check what carries
    // over between runs, for example the log or the journal lock.
    Gerador g;

    // As the window reads its choices: the reference item and the entity item.
    Gerador::Resultado roda(const QString &ref, const QString &entidade = u"00001 - PREFEITURA"_s,
                            const QString &pasta = QString(), int posicao = 0)
    {
        // Builds the request the way the window reads its choices. An empty ref reaches
        // Referencia::doTexto as it is, and validacoes relies on that to get the "Selecione o
        // Bimestre" message.
        Gerador::Pedido p;
        p.referencia = Referencia::doTexto(ref);
        // The entity is the item's first five characters: "00001 - PREFEITURA" gives 1 and "00002
        // - CAMARA" gives 2.
        p.entidade = entidade.left(5).toLongLong();
        // Only a null string falls back to inst.saida. A blank string such as "  " is passed on
        // unchanged, which is how validacoes reaches the empty-folder message.
        p.pasta = pasta.isNull() ? inst.saida : pasta;
        // The item's position in the entity list. validacoes passes 1 and then expects "1" in the
        // saved TCETOPARAM unidade.
        p.posicaoEntidade = posicao;
        return g.executa(p);
    }
    // Message texts in the order they were shown, so a whole conversation can be compared with one
    // QCOMPARE.
    QStringList textos() const
    {
        QStringList r;
        for (const Mensagem &m : msgs.mensagens)
            r << m.texto;
        return r;
    }
    // Reads an entity's journal lock date through the installation's own query. A NULL column
    // gives an invalid QVariant, so "no lock" is compared against QVariant().
    QVariant trava(int empresa = 1)
    {
        db::RecordSet rs = inst.db.query(u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?"_s, {db::Value(empresa)});
        rs.first();
        const db::Value v = rs.value(u"TRAVADIARIO");
        return v.isNull() ? QVariant() : QVariant(v.toDate());
    }
};

// A file of one text field, for the file-lifecycle tests.
const DefinicaoArquivo &arquivoTeste()
{
    // A function-local static, built once and returned by reference, so every ArquivoEmAndamento
    // in these tests shares one definition: a single field "campo", 100 wide, written to
    // Teste.xml.
    static const DefinicaoArquivo d{
        .conjunto = u"Teste"_s,
        .arquivo = u"Teste.xml"_s,
        .campos = {{.elemento = u"campo"_s, .largura = 100}},
    };
    return d;
}

// Adds n records whose only field is texto followed by the index, e.g. "v0", "v1". Each record is
// appended, filled and then posted, in that order.
void adicionaRegistros(ArquivoEmAndamento &a, int n, const QString &texto = u"v"_s)
{
    for (int i = 0; i < n; ++i) {
        a.registros().append();
        a.gravaCampo(0, texto + QString::number(i));
        a.registros().post();
    }
}

// Only "E" maps to Impeditivo; "I" and any other letter map to Indicativo.
Gravidade gravidade(const QString &letra)
{
    return letra == u"E"_s ? Gravidade::Impeditivo : Gravidade::Indicativo;
}

} // namespace

class TstGerador : public QObject {
    Q_OBJECT
private slots:
    void filtroEntidade_data();
    void filtroEntidade();
    void estadosArquivo_data();
    void estadosArquivo();
    void tamanhoDoArquivoEscrito();
    void arquivoNaoFinalizado();
    void pastaQueNaoGrava();
    void arquivosAnteriores_data();
    void arquivosAnteriores();
    void cancelamentoRelataAnteriores();
    void logCortadoESalvo();
    void logNuncaAberto();
    void copiaDepuracao();
    void verificacoes_data();
    void verificacoes();
    void c3DefinePadroes();
    void c2CortaNiveis();
    void orcamentoPulaC5eC7();
    void acertaErroMantemTrava_data();
    void acertaErroMantemTrava();
    void acertaErroFalhaNoMeio();
    void acertaErroEsperaOutroUsuario();
    void acertaErroEsperaCanceladaOuLimite_data();
    void acertaErroEsperaCanceladaOuLimite();
    void execucaoCanceladaNaEspera();
    void travaDiario_data();
    void travaDiario();
    void travaDiarioNuncaVoltaSobreOutroUsuario();
    void arquivosDeUmSoEstado();
    void travaDiarioNaoMovidaNoFim_data();
    void travaDiarioNaoMovidaNoFim();
    void validacoes();
    void resumoEExecucao();
    void pcetoNaoGravadoSoAvisa();
    void pastaEmUsoPorOutraGeracao();
    void cancelamento();
    void cancelamentoEntreRegistros();
    void falhaNoGerador();
};

// Four cases. Entities 1 and 2 filtered each get one of TABEMPRESA's two rows. With no filter, or
// with entity 0 even when a filter is asked, both rows come back.
void TstGerador::filtroEntidade_data()
{
    QTest::addColumn<qint64>("entidade");
    QTest::addColumn<bool>("filtro");
    QTest::addColumn<int>("linhas");
    QTest::newRow("entidade 1 filtrada") << qint64(1) << true << 1;
    QTest::newRow("entidade 2 filtrada") << qint64(2) << true << 1;
    QTest::newRow("sem filtro") << qint64(1) << false << 2;
    QTest::newRow("entidade 0 nunca filtrada") << qint64(0) << true << 2;
}

// Checks the row count and the EMPRESA value of a file's query under each filter setting.
void TstGerador::filtroEntidade()
{
    QFETCH(qint64, entidade);
    QFETCH(bool, filtro);
    QFETCH(int, linhas);
    Instalacao inst;
    UmGerador h(inst, Referencia::bimestre(1), entidade);
    Execucao ex(h.parametros, h.servicos);
    ArquivoEmAndamento a(ex, arquivoTeste());
    // The statement uses an alias, B.EMPRESA, so the filter has to find the EMPRESA column in the
    // result rather than in the source text.
    db::Cursor &geral = a.SQL(u"SELECT B.EMPRESA, B.CGC FROM TABEMPRESA B"_s, filtro);
    // Rows come as they are fetched: the count is not known beforehand.
    QVERIFY(h.visao.linhas.last().barraOcupada);
    int lidas = 0;
    while (geral.next()) {
        ++lidas;
        // Values are checked only where filtering really applies. Entity 0 and unfiltered reads
        // legitimately return both entities.
        if (filtro && entidade != 0)
            QCOMPARE(geral.row().text(u"EMPRESA"), QString::number(entidade));
    }
    QCOMPARE(lidas, linhas);
}

// "tipos" are the LOG severities raised inside one file. The file's status and figure follow the
// severity logged last, while the run's general type stays Impeditivo once any E was logged. "E
// depois I" therefore shows Indicativos with figure 0 but general type E. A file with no records
// shows "Arquivo sem Registros" with figure 2 even when an E was logged.
void TstGerador::estadosArquivo_data()
{
    QTest::addColumn<QStringList>("tipos");   // LOG calls, in order
    QTest::addColumn<int>("registros");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("figura");
    QTest::addColumn<QString>("tipoGeral");
    QTest::newRow("sucesso") << QStringList{} << 2 << u"Arquivo Gerado com Sucesso"_s << 1 << QString();
    QTest::newRow("indicativo") << QStringList{u"I"_s} << 2 << u"Arquivo com Erros Indicativos"_s << 0 << u"I"_s;
    QTest::newRow("impeditivo") << QStringList{u"E"_s} << 2 << u"Arquivo com Erros Impeditivos"_s << 4 << u"E"_s;
    QTest::newRow("E depois I") << QStringList{u"E"_s, u"I"_s} << 2 << u"Arquivo com Erros Indicativos"_s << 0 << u"E"_s;
    QTest::newRow("I depois E") << QStringList{u"I"_s, u"E"_s} << 2 << u"Arquivo com Erros Impeditivos"_s << 4 << u"E"_s;
    QTest::newRow("sem registros") << QStringList{} << 0 << u"Arquivo sem Registros"_s << 2 << QString();
    QTest::newRow("sem registros com erro") << QStringList{u"E"_s} << 0 << u"Arquivo sem Registros"_s << 2 << u"E"_s;
}

// Walks one file through records, LOG calls and finishing, then checks the view row, the error log
// and the written file.
void TstGerador::estadosArquivo()
{
    QFETCH(QStringList, tipos);
    QFETCH(int, registros);
    QFETCH(QString, tipoGeral);
    Instalacao inst;
    UmGerador h(inst, Referencia::bimestre(1));
    Execucao ex(h.parametros, h.servicos);
    // The type set here is what the view row shows in its tipo column.
    ex.defineTipoArquivo(u"Relacional"_s);
    {
        // Built in an inner scope so the file object is destroyed before the view row is
        // inspected.
        ArquivoEmAndamento a(ex, arquivoTeste());
        adicionaRegistros(a, registros);
        for (const QString &t : tipos)
            a.LOG(gravidade(t), u"problema"_s, u"correcao"_s);
        QVERIFY(a.finaliza());
    }

    const VisaoGravadora::Linha &l = h.visao.linhas.last();
    QVERIFY(l.preenchida);
    QCOMPARE(l.arquivo, u"Teste.xml"_s);
    QCOMPARE(l.tipo, u"Relacional"_s);
    QTEST(l.status, "status");
    QTEST(l.figura, "figura");
    QCOMPARE(l.registros, registros);
    // The view shows today's date in dd/MM/yyyy form.
    QCOMPARE(l.data, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    // erroGeral is true exactly when at least one LOG was called in this case.
    QCOMPARE(h.log.erroGeral(), !tipos.isEmpty());
    if (!tipoGeral.isEmpty())
        QCOMPARE(h.log.tipoGeral(), gravidade(tipoGeral));
    QCOMPARE(h.log.erroArquivo(), false); // cleared for the next file
    // One general advance per finished file.
    QCOMPARE(h.visao.avancosGerais, 1);
    QVERIFY(QFileInfo::exists(inst.saida + u"Teste.xml"_s));
}

// Checks the size column against the bytes actually written, and what it shows when nothing could
// be written.
void TstGerador::tamanhoDoArquivoEscrito()
{
    Instalacao inst;
    UmGerador h(inst, Referencia::bimestre(1));
    Execucao ex(h.parametros, h.servicos);
    {
        ArquivoEmAndamento a(ex, arquivoTeste());
        // 30 records of 60 'A' characters plus an index, enough to pass 1024 bytes so the Kb value
        // has a fractional part to format.
        adicionaRegistros(a, 30, QString(60, u'A'));
        QVERIFY(a.finaliza());
    }
    const qint64 bytes = QFileInfo(inst.saida + u"Teste.xml"_s).size();
    QVERIFY(bytes > 1024);
    // The size is tamanhoKbBr of bytes/1024. The comma checked next shows that the decimal
    // separator is Brazilian.
    QCOMPARE(h.visao.linhas.last().tamanho, tamanhoKbBr(double(bytes) / 1024.0));
    QVERIFY(h.visao.linhas.last().tamanho.contains(u','));

    // Nothing written (the folder is missing): 1 with rows, 0 without.
    MensageiroGravador outro;
    // A second messenger scope catches the writer's own failure message, so it can be counted
    // apart from the fixture's messages.
    MensageiroEscopo e(&outro);
    // Changed after ex was built. The test expects the next file to fail, so it relies on this
    // change reaching the next file.
    h.parametros.pasta = inst.saida + u"naoexiste/"_s;
    {
        ArquivoEmAndamento a(ex, arquivoTeste());
        adicionaRegistros(a, 30);
        // The result of finaliza is not checked here; the view row and the log carry the outcome.
        a.finaliza();
    }
    // A file that is not there is never shown as written.
    QCOMPARE(h.visao.linhas.last().tamanho, u"0,000 Kb"_s);
    QCOMPARE(h.visao.linhas.last().status, u"Arquivo não Gravado"_s);
    QCOMPARE(h.visao.linhas.last().figura, int(FiguraImpeditivo));
    QCOMPARE(outro.mensagens.size(), 1); // the writer reported its own failure
    // One log row, for the single file that failed to be written.
    QCOMPARE(h.log.registros().recordCount(), 1);
    QVERIFY(h.log.erroGeral());
    QCOMPARE(h.log.tipoGeral(), Gravidade::Impeditivo);
    {
        // No records and a missing folder still give "Arquivo não Gravado", not "Arquivo sem
        // Registros".
        ArquivoEmAndamento a(ex, arquivoTeste());
        a.finaliza();
    }
    QCOMPARE(h.visao.linhas.last().tamanho, u"0,000 Kb"_s);
    QCOMPARE(h.visao.linhas.last().status, u"Arquivo não Gravado"_s);
}

// An output folder that cannot be written: no file counts as generated, the
// log says why for each one, and the summary reports impeditive errors.
void TstGerador::pastaQueNaoGrava()
{
    // A plain file is written where the subfolder BIM022014 would be created, so creating that
    // folder and every file in it fails.
    Cena c;
    Instalacao::escreveArquivo(c.inst.saida + u"BIM022014"_s, "um arquivo onde a subpasta deveria estar");
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::ErrosImpeditivos);
    // One view row per file of the second bimester's remittance, even though none was written.
    QCOMPARE(c.visao.linhas.size(), test::arquivosDaRemessa(Referencia::bimestre(2)).size());
    for (const auto &l : c.visao.linhas) {
        QCOMPARE(l.status, u"Arquivo não Gravado"_s);
        QCOMPARE(l.tamanho, u"0,000 Kb"_s);
    }
    db::RecordSet &log = c.g.log().registros();
    // Compared as int because the view's row count is a different integer type.
    QVERIFY(log.recordCount() >= int(c.visao.linhas.size())); // one row per file at least
    log.first();
    // The first log row names Orgao.xml, the first file of the remittance, and gives the operating
    // system's reason after the fixed sentence.
    QVERIFY2(log.text(u"PROBLEMA").startsWith(u"O arquivo Orgao.xml não foi gravado. "_s), qPrintable(log.text(u"PROBLEMA")));
    QVERIFY2(log.text(u"PROBLEMA").contains(u"uma parte do caminho é um arquivo"_s), qPrintable(log.text(u"PROBLEMA")));
    QCOMPARE(c.msgs.mensagens.last().texto, u"Arquivos gerados com erros Impeditivos!"_s);
    // The general bar still ends full: unwritten files count as processed.
    QCOMPARE(c.visao.avancosGerais, c.visao.totalGeral);
}

// XML files of an earlier run in the subfolder: removed after asking (the
// window), or kept and reported at the end when they were not rewritten.
void TstGerador::arquivosAnteriores_data()
{
    // "pergunta" decides whether the run asks about old files, "resposta" is the button the
    // messenger answers with, and "ficam" is whether the unknown old file survives.
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("ficam");
    QTest::newRow("janela, apagar") << true << int(Sim) << false;
    QTest::newRow("janela, manter") << true << int(Nao) << true;
    // With no question asked, the Sim answer is never used and the old file stays.
    QTest::newRow("sem ninguem para perguntar") << false << int(Sim) << true;
}

// Builds the Gerador by hand instead of using Cena, because perguntaArquivosAnteriores has to be
// set on the context before the Gerador is constructed.
void TstGerador::arquivosAnteriores()
{
    QFETCH(bool, pergunta);
    QFETCH(int, resposta);
    QFETCH(bool, ficam);
    Instalacao inst;
    VisaoGravadora visao;
    Cancelamento cancel;
    MensageiroGravador msgs;
    MensageiroEscopo escopo(&msgs);
    ContextoGeracao ctx = inst.contexto(visao, cancel);
    ctx.perguntaArquivosAnteriores = pergunta;
    Gerador g(ctx);
    // "00 - ORÇAMENTO" writes into the subfolder ORC_INICIAL.
    const QString sub = inst.saida + u"ORC_INICIAL/"_s;
    QVERIFY(QDir().mkpath(sub));
    // Orgao.xml is a file this run writes again; ArquivoDeOutraVersao.xml is one it never writes,
    // so only the second one tests removal or the report.
    Instalacao::escreveArquivo(sub + u"Orgao.xml"_s, "<antigo/>");
    Instalacao::escreveArquivo(sub + u"ArquivoDeOutraVersao.xml"_s, "<antigo/>");
    // The answer is queued before the run, for the question about old files.
    msgs.respostas = {Botao(resposta)};
    Gerador::Pedido p;
    p.referencia = Referencia::doTexto(u"00 - ORÇAMENTO"_s);
    p.entidade = 1;
    p.pasta = inst.saida;
    const Gerador::Resultado r = g.executa(p);
    // Any finished outcome counts. On failure the last message explains why.
    QVERIFY2(r == Gerador::Resultado::Sucesso || r == Gerador::Resultado::ErrosIndicativos
                 || r == Gerador::Resultado::ErrosImpeditivos, qPrintable(msgs.mensagens.last().texto));
    QStringList textos;
    for (const Mensagem &m : msgs.mensagens)
        textos << m.texto;
    // The question is the first message of the run, and it appears only when asking is enabled.
    QCOMPARE(textos.first().contains(u"de uma geração anterior.\rDeseja apagá-los"_s), pergunta);
    QCOMPARE(QFileInfo::exists(sub + u"ArquivoDeOutraVersao.xml"_s), ficam);
    // Larger than the 9-byte "<antigo/>" means this run wrote the file again, whatever the answer
    // was.
    QVERIFY(QFile(sub + u"Orgao.xml"_s).size() > 20); // rewritten either way
    const QStringList relatos = textos.filter(u"que esta geração não regravou"_s);
    // The report of files not rewritten appears once, only when old files were kept.
    QCOMPARE(relatos.size(), ficam ? 1 : 0);
    if (ficam) {
        QVERIFY(relatos.first().contains(u"ArquivoDeOutraVersao.xml"_s));
        QVERIFY(!relatos.first().contains(u"Orgao.xml"_s));
        QVERIFY(textos.last().startsWith(u"Arquivos gerados"_s)); // reported before the summary
    }
}

// A cancelled run over an earlier one: the files it did not reach are old,
// and the person is told which.
void TstGerador::cancelamentoRelataAnteriores()
{
    // A first complete run leaves every budget file in ORC_INICIAL, so the second run has old
    // files to report.
    Cena c;
    c.roda(u"00 - ORÇAMENTO"_s);
    QVERIFY(QFileInfo::exists(c.inst.saida + u"ORC_INICIAL/InfoRemessa.xml"_s));
    c.msgs.mensagens.clear();
    // Called while files are processed. Cancelling when the second view row exists stops the run
    // inside its second file.
    c.visao.aoProcessar = [&] {
        if (c.visao.linhas.size() == 2)
            c.cancel.ativa();
    };
    QCOMPARE(c.roda(u"00 - ORÇAMENTO"_s), Gerador::Resultado::Cancelado);
    const QStringList textos = c.textos();
    // Exactly two messages: the cancellation, then the list of old files this run did not reach.
    QCOMPARE(textos.size(), 2);
    QCOMPARE(textos.first(), u"Geração cancelada"_s);
    QVERIFY(textos.last().contains(u"InfoRemessa.xml"_s));
    QVERIFY(!textos.last().contains(u"Orgao.xml"_s)); // rewritten by this run
    // A file the cancelled run had started is removed, not left in its old form, and so it is not
    // listed as old.
    QVERIFY(!textos.last().contains(u"UnidadeOrcamentaria.xml"_s)); // started, so removed
    QVERIFY(!QFileInfo::exists(c.inst.saida + u"ORC_INICIAL/UnidadeOrcamentaria.xml"_s));
}

// Checks that a file object destroyed without finishing, or finished while cancelled, writes
// nothing and advances nothing.
void TstGerador::arquivoNaoFinalizado()
{
    // Leaving the scope without finishing leaves the file unfinished, as a cancel does.
    Instalacao inst;
    UmGerador h(inst, Referencia::bimestre(1));
    Execucao ex(h.parametros, h.servicos);
    {
        ArquivoEmAndamento a(ex, arquivoTeste());
        adicionaRegistros(a, 2);
    }
    // The row was started, but leaving the scope neither fills it nor advances the general bar.
    QCOMPARE(h.visao.linhas.size(), 1);
    QVERIFY(!h.visao.linhas[0].preenchida);
    QCOMPARE(h.visao.avancosGerais, 0);
    QVERIFY(!QFileInfo::exists(inst.saida + u"Teste.xml"_s));

    // With the cancel flag set, finishing writes nothing either.
    h.cancel.ativa();
    {
        ArquivoEmAndamento a(ex, arquivoTeste());
        adicionaRegistros(a, 2);
        // With the cancel flag set, finaliza returns false.
        QVERIFY(!a.finaliza());
    }
    // Still one row, so a file begun after cancelling adds no row to the view.
    QCOMPARE(h.visao.linhas.size(), 1); // and no new row was started
    QVERIFY(!QFileInfo::exists(inst.saida + u"Teste.xml"_s));
}

// Uses LogErros on its own, without a run, to check the width limits, the severities and the
// listener.
void TstGerador::logCortadoESalvo()
{
    Instalacao inst;
    LogErros log;
    QStringList ouvidas;
    // The listener gets each line as it is logged, and records type, file and the first 8
    // characters of the problem.
    log.defineOuvinte([&](const LinhaLog &l) { ouvidas << l.tipo + u'|' + l.arquivo + u'|' + l.problema.left(8); });
    // Lines logged after iniciaArquivo carry this file's name.
    log.iniciaArquivo(u"Unidade.xml"_s);
    // 300 characters are stored here, but the saved file holds only 255.
    log.LOG(Gravidade::Impeditivo, QString(300, u'p'), u"corrija"_s);
    log.iniciaArquivo(u"Orgao.xml"_s);
    // A 400-character correction is also cut to 255 on saving; "segundo" has 7 characters, so
    // left(8) in the listener keeps all of it.
    log.LOG(Gravidade::Indicativo, u"segundo"_s, QString(400, u'c'));
    // Saved as a RecordSet file that loadFromFile can read back.
    log.salva(inst.pastaPrograma + u"LOG_TCEAL.XML"_s);
    db::RecordSet salvo;
    salvo.loadFromFile(inst.pastaPrograma + u"LOG_TCEAL.XML"_s);
    QCOMPARE(salvo.recordCount(), 2);
    salvo.first();
    QCOMPARE(salvo.text(u"ARQUIVO"), u"Unidade.xml"_s);
    QCOMPARE(salvo.text(u"TIPOERRO"), u"Impeditivo"_s);
    QCOMPARE(salvo.text(u"PROBLEMA").size(), 255);
    salvo.next();
    QCOMPARE(salvo.text(u"TIPOERRO"), u"Indicativo"_s);
    QCOMPARE(salvo.text(u"CORRECAO").size(), 255);
    // The general type is the worst seen across files, while tipoArquivo reflects only the current
    // file, Orgao.xml.
    QCOMPARE(log.tipoGeral(), Gravidade::Impeditivo); // once impeditive, always impeditive
    QCOMPARE(log.tipoArquivo(), Gravidade::Indicativo);
    QCOMPARE(ouvidas, (QStringList{u"Impeditivo|Unidade.xml|pppppppp"_s, u"Indicativo|Orgao.xml|segundo"_s}));

    // A new run empties the rows and the severities.
    log.iniciaExecucao();
    QCOMPARE(log.registros().recordCount(), 0);
    QVERIFY(!log.erroGeral());
}

// An existing log file is removed when a log that never started a run or a file is saved.
// resumoEExecucao shows that a run with nothing logged instead saves a file with no rows.
void TstGerador::logNuncaAberto()
{
    Instalacao inst;
    QFile antigo(inst.pastaPrograma + u"LOG_TCEAL.XML"_s);
    QVERIFY(antigo.open(QIODevice::WriteOnly));
    antigo.write("velho");
    antigo.close();
    LogErros log;
    log.salva(inst.pastaPrograma + u"LOG_TCEAL.XML"_s);
    // The file written above is gone rather than overwritten.
    QVERIFY(!QFileInfo::exists(inst.pastaPrograma + u"LOG_TCEAL.XML"_s));
}

// With depuracao on, each finished file is also copied into the debug folder in the RecordSet
// packet form rather than the output XML.
void TstGerador::copiaDepuracao()
{
    Instalacao inst;
    UmGerador h(inst, Referencia::bimestre(1));
    h.servicos.depuracao = true;
    Execucao ex(h.parametros, h.servicos);
    {
        ArquivoEmAndamento a(ex, arquivoTeste());
        adicionaRegistros(a, 1);
        QVERIFY(a.finaliza());
    }
    QFile copia(inst.pastaDepuracao + u"Teste.xml"_s);
    QVERIFY(copia.open(QIODevice::ReadOnly));
    const QByteArray conteudo = copia.readAll();
    QVERIFY(conteudo.contains("DATAPACKET"));
    QVERIFY(!conteudo.contains("<Sicap>"));
    db::RecordSet lido;
    // The copy loads as a RecordSet holding the single record written.
    lido.loadFromFile(inst.pastaDepuracao + u"Teste.xml"_s);
    QCOMPARE(lido.recordCount(), 1);
}

// Each row gives the year, the reference code, the SQL that prepares the data, whether the run is
// blocked, and the first message's text, title and icon. "#semTabela" is not SQL: the test deletes
// the auxiliary table file instead. An empty text means no check speaks and only the summary is
// shown.
void TstGerador::verificacoes_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<bool>("bloqueia");
    QTest::addColumn<QString>("texto");    // start of the first message
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("icone");

    const QString plano = u"Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o plano de contas antes de continuar."_s;
    const QString interrompida = u"Geração Interrompida!!!"_s;
    const QString problemas = u"Geração Com Problemas!!!"_s;
    const int erro = int(Icone::Erro);
    // C1 depends on the year: in 2014 the presence of this account blocks, and in 2016 its absence
    // blocks.
    QTest::newRow("C1 2014 com conta nova") << 2014 << u"01"_s
        << QStringList{u"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('11214710000000000', 'S')"_s}
        << true << plano << interrompida << erro;
    // The 4339109 account: analytic in 2014 blocks, and synthetic in 2016 blocks.
    QTest::newRow("C1 2014 com 4339109 analitica") << 2014 << u"00"_s
        << QStringList{u"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('43391090000000000', 'A')"_s}
        << true << plano << interrompida << erro;
    QTest::newRow("C1 2016 sem conta nova") << 2016 << u"01"_s
        << QStringList{u"DELETE FROM CONPLA_TCE WHERE BALCO = '11214710000000000'"_s}
        << true << plano << interrompida << erro;
    QTest::newRow("C1 2016 4339109 sintetica") << 2016 << u"01"_s
        << QStringList{u"UPDATE CONPLA_TCE SET TIPO = 'S' WHERE BALCO = '43391090000000000'"_s}
        << true << plano << interrompida << erro;
    QTest::newRow("C1 2016 atualizado") << 2016 << u"01"_s << QStringList{} << false << QString() << QString() << 0;
    // C3 blocks both when the entity's default-unit parameter is changed and when the entity row
    // is missing.
    QTest::newRow("C3 sem unidade padrao") << 2014 << u"01"_s
        << QStringList{u"UPDATE TABEMPRESA SET CODLO_TCE = '01' WHERE EMPRESA = 1"_s}
        << true << u"Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!"_s << interrompida << erro;
    QTest::newRow("C3 entidade inexistente") << 2014 << u"01"_s
        << QStringList{u"DELETE FROM TABEMPRESA WHERE EMPRESA = 1"_s}
        << true << u"Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!"_s << interrompida << erro;
    QTest::newRow("C4 sem tabela auxiliar") << 2014 << u"00"_s << QStringList{u"#semTabela"_s}
        << true << u"Arquivo Auxiliar não Encontrado!, Efetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!"_s
        << u"Erro"_s << erro;
    // C5 only warns, with "Geração Com Problemas!!!", and the run goes on to its files and
    // summary.
    QTest::newRow("C5 pagamento sem rateio avisa") << 2014 << u"01"_s
        << QStringList{u"INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG, COMP) VALUES (1, 1, '10.02.2014', 'S')"_s}
        << false << u"Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""_s
        << problemas << erro;
    // A revenue of 1234.56 in the contas module against nothing in the journal; the warning shows
    // both totals formatted as 1.234,56 and 0,00.
    QTest::newRow("C5 receitas diferentes avisa") << 2014 << u"01"_s
        << QStringList{u"INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '11120000', 'N')"_s,
                       u"INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, '15.01.2014', 1234.56)"_s}
        << false << u"Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão.\rEfetue novamente no diário razão os lançamentos de rotina do periodo! \r\r----------------TOTAL ORÇAMENTÁRIO DE RECEITAS---------------\rMÓDULO CONTAS           = 1.234,56\rMÓDULO DIÁRIO-SICAP = 0,00\r-------------------------------------------------------------"_s
        << u"Atenção"_s << int(Icone::Aviso);
    // The budget line uses link code 001 and the commitment uses 002, whose court codes differ.
    // This blocks with title "VED-EV", no icon, and one row in the link error report.
    QTest::newRow("C6 vinculos diferentes") << 2014 << u"01"_s
        << QStringList{u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('01', '001', '1001')"_s,
                       u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('01', '002', '1002')"_s,
                       u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, DOTAC, EXTRA, VINGRUPO, VINCODIGO) VALUES (1, 1, '1', '02', '01', 100, 'N', '01', '001')"_s,
                       u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, VINGRUPO, VINCODIGO) VALUES (1, 1, 7, '10.01.2014', 50, 'OR', '01', '002')"_s,
                       u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (1, 1, '10.01.2014', '52292000000000000', 50, 0, 5)"_s}
        << true << u"Inconsistência encontrada, operação cancelada!"_s << u"VED-EV"_s << int(Icone::Nenhum);
    // Bimester 01 blocks when month 2's trial balance is missing.
    QTest::newRow("C7 sem balancete") << 2014 << u"01"_s
        << QStringList{u"DELETE FROM CONPLA_TCE_MES WHERE UG = 1 AND MES = 2"_s}
        << true << u"Não foram encontrados Lançamentos do Balancete de Verificação!\rCalcule ou Recalcule os Balancetes dos Meses de Referência ao Bimestre no Módulo Diário/Razão!"_s
        << problemas << erro;
    // Bimester 02 checks month 4, so having its other months' balances is not enough.
    QTest::newRow("C7 outro mes nao basta") << 2014 << u"02"_s
        << QStringList{u"DELETE FROM CONPLA_TCE_MES WHERE UG = 1 AND MES = 4"_s}
        << true << u"Não foram encontrados Lançamentos do Balancete de Verificação!\rCalcule ou Recalcule os Balancetes dos Meses de Referência ao Bimestre no Módulo Diário/Razão!"_s
        << problemas << erro;
    // Remittance 07 with no journal lines at all blocks for missing closing entries.
    QTest::newRow("C8 sem finalizacao") << 2014 << u"07"_s
        << QStringList{u"DELETE FROM CONDIA_TCE"_s}
        << true << u"Não foram encontrados Lançamentos de Finalização!\rFinalize o Diário antes de Gerar as Remessas 7ª e 8ª"_s
        << problemas << erro;
    // Entity 2 has budget lines but no journal lines, so the message names entity 2.
    QTest::newRow("C9 entidade sem finalizacao") << 2014 << u"08"_s
        << QStringList{u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s,
                       u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 2, '2', '01', '01', 'N')"_s,
                       u"DELETE FROM CONDIA_TCE WHERE UG = 2"_s}
        << true << u"Não foram encontrados Lançamentos de Finalização para Entidade: 2 !\rFinalize o Diário antes de Gerar as Remessas 7ª e 8ª"_s
        << problemas << erro;
    QTest::newRow("C9 todas finalizadas") << 2014 << u"08"_s
        << QStringList{u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s,
                       u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 2, '2', '01', '01', 'N')"_s}
        << false << QString() << QString() << 0;
    // A level-11 revenue code blocks unless every such code starts with 9999, as the next row
    // shows.
    QTest::newRow("C10 receita nivel 11") << 2014 << u"00"_s
        << QStringList{u"INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('11120101010101', 'IPTU DESDOBRADO', 11)"_s,
                       u"INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('99990101010101', 'DEDUCAO', 11)"_s}
        << true << u"Corrija antes de Continuar!"_s << u"Aviso"_s << int(Icone::Aviso);
    QTest::newRow("C10 so deducoes 9999") << 2014 << u"00"_s
        << QStringList{u"INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('99990101010101', 'DEDUCAO', 11)"_s}
        << false << QString() << QString() << 0;
}

// Runs each check case through the full run and compares its outcome and first message.
void TstGerador::verificacoes()
{
    QFETCH(int, ano);
    QFETCH(QString, ref);
    QFETCH(QStringList, preparo);
    QFETCH(bool, bloqueia);
    QFETCH(QString, texto);
    Cena c(ano);
    // The preparation is applied in order before the run, since later rows depend on earlier
    // inserts.
    for (const QString &s : preparo) {
        if (s == u"#semTabela"_s)
            QVERIFY(QFile::remove(c.inst.tabelaReceitas));
        else
            c.inst.db.exec(s);
    }
    const Gerador::Resultado r = c.roda(ref);
    if (bloqueia) {
        QCOMPARE(r, Gerador::Resultado::InterrompidoVerificacao);
        // A blocked run creates no output subfolder.
        QVERIFY(!QFileInfo::exists(c.inst.saida + pastaDaReferencia(*Referencia::doTexto(ref), ano))); // nothing written
        // The window's choices are enabled again once the blocked run ends.
        QCOMPARE(c.visao.escolhas.last(), true); // the blocked run has ended: the choices are offered again
        QVERIFY(!QFileInfo::exists(c.inst.pastaPrograma + u"LOG_TCEAL.XML"_s));
    } else {
        // A passing check allows any finished outcome; the message list is shown if it does not.
        QVERIFY2(r == Gerador::Resultado::Sucesso || r == Gerador::Resultado::ErrosImpeditivos
                     || r == Gerador::Resultado::ErrosIndicativos,
                 qPrintable(c.textos().join(u" | "_s)));
        // The last message of a run that went on is the summary, which starts "Arquivos".
        QCOMPARE(c.msgs.mensagens.last().texto.left(8), u"Arquivos"_s);
    }
    if (texto.isEmpty()) {
        QCOMPARE(c.msgs.mensagens.size(), 1); // the summary alone
        return;
    }
    QVERIFY(!c.msgs.mensagens.isEmpty());
    QCOMPARE(c.msgs.mensagens.first().texto, texto);
    QTEST(c.msgs.mensagens.first().titulo, "titulo");
    QTEST(int(c.msgs.mensagens.first().icone), "icone");
    // Extra checks for some rows, chosen by data tag: the reports those checks open and their row
    // counts.
    if (QTest::currentDataTag() == QByteArray("C6 vinculos diferentes")) {
        QCOMPARE(c.visao.relatoriosVinculos, 1);
        QCOMPARE(c.g.verificacoes().cdsErroVin().recordCount(), 1);
    }
    if (QTest::currentDataTag() == QByteArray("C10 receita nivel 11")) {
        QCOMPARE(c.visao.relatoriosNivel11, 1);
        QCOMPARE(c.g.verificacoes().cdsRecErro().recordCount(), 1);
    }
    if (QTest::currentDataTag() == QByteArray("C5 receitas diferentes avisa")) {
        // expenses agree: their comparison shows nothing; then the summary
        QCOMPARE(c.msgs.mensagens.size(), 2);
    }
}

// Calls C3 directly and checks the defaults it writes into the parameters: the organ is the entity
// number as text, and the unit comes from the entity's data, "0201" for 1 and "0101" for 2.
void TstGerador::c3DefinePadroes()
{
    Cena c;
    Verificacoes v(c.inst.db.connection(), c.visao);
    ParametrosGeracao p;
    p.entidade = 1;
    QVERIFY(v.C3_OrgaoUnidadePadrao(p));
    QCOMPARE(p.orgaoPadrao, u"1"_s);
    QCOMPARE(p.unidadePadrao, u"0201"_s);
    p.entidade = 2;
    QVERIFY(v.C3_OrgaoUnidadePadrao(p));
    QCOMPARE(p.orgaoPadrao, u"2"_s);
    QCOMPARE(p.unidadePadrao, u"0101"_s);
}

// C2 cuts level columns to chart width: the 18-character N1 '111110210000000001' becomes its first
// 17 characters, and the 5-character N2 is left as it is.
void TstGerador::c2CortaNiveis()
{
    Cena c;
    c.inst.db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TIPO, N1, N2) VALUES ('11111021000000000', 'A', '111110210000000001', '11111')"_s);
    Verificacoes(c.inst.db.connection(), c.visao).C2_LarguraNiveis();
    db::RecordSet rs = c.inst.db.query(u"SELECT N1, N2 FROM CONPLA_TCE WHERE BALCO = '11111021000000000'"_s);
    rs.first();
    QCOMPARE(rs.text(u"N1"), u"11111021000000000"_s);
    QCOMPARE(rs.text(u"N2"), u"11111"_s);
}

// Sets up data that would make C5 warn (an unsplit payment, revenue missing from the journal) and
// C7 block (no trial balances); the budget run still succeeds with only the summary.
void TstGerador::orcamentoPulaC5eC7()
{
    Cena c;
    c.inst.gravaMetas();
    c.inst.db.exec(u"DELETE FROM CONPLA_TCE_MES"_s);
    c.inst.db.exec(u"INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG, COMP) VALUES (1, 1, '10.02.2014', 'S')"_s);
    c.inst.db.exec(u"INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '11120000', 'N')"_s);
    c.inst.db.exec(u"INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, '15.01.2014', 10)"_s);
    c.inst.preencheLeisDoOrcamento();
    QCOMPARE(c.roda(u"00"_s), Gerador::Resultado::Sucesso);
    QCOMPARE(c.textos(), QStringList{u"Arquivos gerados com sucesso!"_s});
    QVERIFY(!c.trava().isValid()); // the budget locks nothing
    QVERIFY(QFileInfo(c.inst.saida + u"ORC_INICIAL/InfoRemessa.xml"_s).exists());
}

// Runs the correction both with a lock date and with none; either way the same value must be there
// afterwards.
void TstGerador::acertaErroMantemTrava_data()
{
    QTest::addColumn<QVariant>("trava");
    QTest::newRow("com trava") << QVariant(QDate(2014, 3, 31));
    QTest::newRow("sem trava") << QVariant();
}

namespace {
// The bank-account heading's 18-digit code in the chart, a bank account and the journal.
void plantaCodigoLongo(Instalacao &inst)
{
    inst.db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110210000000000', 'A')"_s);
    inst.db.exec(u"INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE) VALUES ('1', '111110', '111110210000000000')"_s);
    inst.db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, BALCO, IE) VALUES (1, 1, '111110210000000000', 1)"_s);
}

// How many rows of chart, bank accounts and journal hold the corrected 17-digit code.
QList<int> corrigidos(Instalacao &inst)
{
    // Each count is 1 after a full correction and 0 when nothing was corrected.
    return {inst.db.query(u"SELECT * FROM CONPLA_TCE WHERE BALCO = '11111021000000000'"_s).recordCount(),
            inst.db.query(u"SELECT * FROM DESCON WHERE BALCO_TCE = '11111021000000000'"_s).recordCount(),
            inst.db.query(u"SELECT * FROM CONDIA_TCE WHERE BALCO = '11111021000000000' AND SEQUENCIA = 1"_s).recordCount()};
}
} // namespace

// Checks that ACERTA_ERRO corrects the long code while the lock is cleared, then puts the lock
// back as it was.
void TstGerador::acertaErroMantemTrava()
{
    QFETCH(QVariant, trava);
    Cena c;
    // Left NULL in the "sem trava" case.
    if (trava.isValid())
        c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1"_s, {db::Value(trava.toDate())});
    plantaCodigoLongo(c.inst);
    // A trigger records what the lock was while the corrections ran.
    c.inst.db.exec(u"CREATE TABLE VISTO (D DATE, NULO INTEGER)"_s);
    // Fires on each chart update and stores the lock as it is at that moment, with NULO 1 when it
    // is NULL.
    c.inst.db.exec(u"CREATE TRIGGER T_VISTO FOR CONPLA_TCE AFTER UPDATE AS BEGIN INSERT INTO VISTO SELECT TRAVADIARIO, CASE WHEN TRAVADIARIO IS NULL THEN 1 ELSE 0 END FROM TABEMPRESA WHERE EMPRESA = 1; END"_s);
    // Entity 1 with an empty last argument; no wait limit is given here, unlike
    // acertaErroEsperaCanceladaOuLimite.
    TravaDiario(c.inst.db.connection(), c.visao, c.cancel, 1, {}).ACERTA_ERRO();
    QCOMPARE(c.trava(), trava);
    // The bank account's court code is what is corrected.
    QCOMPARE(corrigidos(c.inst), (QList<int>{1, 1, 1}));
    db::RecordSet visto = c.inst.db.query(u"SELECT NULO FROM VISTO"_s);
    visto.first();
    QVERIFY(!visto.eof());
    // The trigger's row shows the lock was NULL during the chart update, and the final check shows
    // it was restored afterwards.
    QCOMPARE(visto.value(u"NULO").toInt(), 1); // unlocked for the corrections, inside their transaction
    QVERIFY(c.visao.esperas.isEmpty());
}

// A failure in the last correction must undo the earlier ones and the lock change together.
void TstGerador::acertaErroFalhaNoMeio()
{
    Cena c;
    c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '30.04.2014' WHERE EMPRESA = 1"_s);
    plantaCodigoLongo(c.inst);
    // The journal's correction cannot run: a check refuses it.
    c.inst.db.exec(u"ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (BALCO <> '11111021000000000')"_s);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, TravaDiario(c.inst.db.connection(), c.visao, c.cancel, 1, {}).ACERTA_ERRO());
    // All or nothing: the lock and every code as before.
    QCOMPARE(c.trava(), QVariant(QDate(2014, 4, 30)));
    QCOMPARE(corrigidos(c.inst), (QList<int>{0, 0, 0}));

    // Through the run: the failure ends it, TRAVA_DIARIO does not move the lock.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.roda(u"03"_s));
    QCOMPARE(c.g.resultado(), Gerador::Resultado::Falha);
    QCOMPARE(c.trava(), QVariant(QDate(2014, 4, 30)));
    // Choices are enabled again even after a failure.
    QCOMPARE(c.visao.escolhas.last(), true);
}

// Another user holds the entity's row: the run waits and says so, and no
// other session ever sees the journal unlocked.
void TstGerador::acertaErroEsperaOutroUsuario()
{
    // A second connection keeps an uncommitted update on entity 1's row, so the correction has to
    // wait for that row.
    Cena c;
    c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '30.06.2014' WHERE EMPRESA = 1"_s);
    plantaCodigoLongo(c.inst);
    db::Connection outro;
    outro.open(c.inst.db.params());
    outro.startTransaction();
    outro.execute(u"UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"_s);
    int esperas = 0;
    QVariant vistoPorOutro;
    // On the second progress call, the other session reads the lock and then commits a later date,
    // releasing the row.
    c.visao.aoProcessar = [&] {
        if (++esperas == 2) {
            // Still waiting: the other user sees the lock as it was, then lets go
            // with a later lock date of their own.
            db::RecordSet rs = outro.query(u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"_s);
            rs.first();
            vistoPorOutro = rs.value(u"TRAVADIARIO").toDate();
            outro.execute(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.12.2014' WHERE EMPRESA = 1"_s);
            outro.commit();
        }
    };
    TravaDiario(c.inst.db.connection(), c.visao, c.cancel, 1, {}).ACERTA_ERRO();
    // The wait text is shown once and hidden once.
    QCOMPARE(c.visao.esperas, QStringList{kTextoEspera});
    QCOMPARE(c.visao.esperasOcultas, 1);
    // While the run waited, the other session still saw 30/06, so the cleared lock was never
    // visible outside the run's transaction.
    QCOMPARE(vistoPorOutro, QVariant(QDate(2014, 6, 30)));
    // The later date committed meanwhile is the one restored: no lost update.
    QCOMPARE(c.trava(), QVariant(QDate(2014, 12, 31)));
    QCOMPARE(corrigidos(c.inst), (QList<int>{1, 1, 1}));
}

void TstGerador::acertaErroEsperaCanceladaOuLimite_data()
{
    QTest::addColumn<bool>("cancela");
    QTest::newRow("Cancelar durante a espera") << true;
    QTest::newRow("limite da espera") << false;
}

// The row stays held for the whole test, so the wait ends either by cancelling or by reaching the
// limit.
void TstGerador::acertaErroEsperaCanceladaOuLimite()
{
    QFETCH(bool, cancela);
    Cena c;
    c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '30.06.2014' WHERE EMPRESA = 1"_s);
    plantaCodigoLongo(c.inst);
    db::Connection outro;
    outro.open(c.inst.db.params());
    outro.startTransaction();
    outro.execute(u"UPDATE CONDIA_TCE SET IE = IE WHERE SEQUENCIA = 1"_s); // a journal line being edited
    if (cancela)
        c.visao.aoProcessar = [&] { c.cancel.ativa(); };
    QElapsedTimer relogio;
    relogio.start();
    try {
        // The extra last argument is the wait limit; the limit branch below expects at least 2000
        // ms, i.e. 2 seconds.
        TravaDiario(c.inst.db.connection(), c.visao, c.cancel, 1, {}, 2).ACERTA_ERRO();
        // Reached only if ACERTA_ERRO returned normally, which neither case allows.
        QFAIL("the wait ended without an error");
    } catch (const GeracaoCancelada &) {
        QVERIFY(cancela);
    } catch (const DatabaseError &e) {
        QVERIFY(!cancela);
        // Compared against the database error code the test expects for the held row.
        QCOMPARE(e.gdsCode(), 335544451); // the conflict the error messages know
        QVERIFY(relogio.elapsed() >= 2000);
    }
    // An upper bound, so a wait that ignores the limit or the cancel fails instead of hanging.
    QVERIFY(relogio.elapsed() < 30000);
    QCOMPARE(c.visao.esperas, QStringList{kTextoEspera});
    // The other session is released before the final reads.
    outro.rollback();
    // Rolled back: the lock and the codes as before.
    QCOMPARE(c.trava(), QVariant(QDate(2014, 6, 30)));
    QCOMPARE(corrigidos(c.inst), (QList<int>{0, 0, 0}));
}

// "Cancelar" while the run waits: a cancelled run, said so, nothing changed.
void TstGerador::execucaoCanceladaNaEspera()
{
    // The cancel arrives during the correction's wait in a full run, before any file is started.
    Cena c;
    plantaCodigoLongo(c.inst);
    db::Connection outro;
    outro.open(c.inst.db.params());
    outro.startTransaction();
    // Holds the chart row whose code the correction changes.
    outro.execute(u"UPDATE CONPLA_TCE SET TIPO = TIPO WHERE BALCO = '111110210000000000'"_s);
    // Cancels once a wait has been shown.
    c.visao.aoProcessar = [&] {
        if (!c.visao.esperas.isEmpty())
            c.cancel.ativa();
    };
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::Cancelado);
    QCOMPARE(c.textos(), QStringList{u"Geração cancelada"_s});
    // No view rows: the wait and the cancel both came before the first file.
    QVERIFY(c.visao.linhas.isEmpty()); // no file was started
    outro.rollback();
    QCOMPARE(corrigidos(c.inst), (QList<int>{0, 0, 0}));
    QCOMPARE(c.visao.escolhas.last(), true);
}

// The lock only moves forward: empty or earlier becomes the new date, equal stays, and a later
// date is kept.
void TstGerador::travaDiario_data()
{
    QTest::addColumn<QVariant>("antes");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QVariant>("depois");
    QTest::newRow("vazia") << QVariant() << QDate(2014, 2, 28) << QVariant(QDate(2014, 2, 28));
    QTest::newRow("anterior") << QVariant(QDate(2014, 1, 31)) << QDate(2014, 2, 28) << QVariant(QDate(2014, 2, 28));
    QTest::newRow("igual") << QVariant(QDate(2014, 2, 28)) << QDate(2014, 2, 28) << QVariant(QDate(2014, 2, 28));
    QTest::newRow("posterior nunca volta") << QVariant(QDate(2014, 6, 30)) << QDate(2014, 2, 28) << QVariant(QDate(2014, 6, 30));
}

void TstGerador::travaDiario()
{
    QFETCH(QVariant, antes);
    QFETCH(QDate, data);
    Cena c;
    if (antes.isValid())
        c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1"_s, {db::Value(antes.toDate())});
    // Sets entity 1's lock; the result depends on the lock it had before.
    TravaDiario(c.inst.db.connection(), c.visao, c.cancel, 1, {}).TRAVA_DIARIO(data);
    QTEST(c.trava(), "depois");
    QCOMPARE(c.trava(2), QVariant()); // other entities untouched

    // Entity 99 has no row, so nothing changes and no error is raised.
    TravaDiario(c.inst.db.connection(), c.visao, c.cancel, 99, {}).TRAVA_DIARIO(QDate(2014, 12, 31)); // no such entity: nothing at all
    QTEST(c.trava(), "depois");
}

// The lock is compared in the statement: a later date another user committed
// while the run went on stays.
void TstGerador::travaDiarioNuncaVoltaSobreOutroUsuario()
{
    // The object is built while the lock is 30/06; a later date is written after that.
    Cena c;
    c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '30.06.2014' WHERE EMPRESA = 1"_s);
    TravaDiario trava(c.inst.db.connection(), c.visao, c.cancel, 1, {});
    c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.12.2014' WHERE EMPRESA = 1"_s);
    // Moving to 31/08 leaves 31/12 in place, because the stored date is compared in the statement
    // and not against what was read earlier.
    trava.TRAVA_DIARIO(QDate(2014, 8, 31));
    QCOMPARE(c.trava(), QVariant(QDate(2014, 12, 31)));
}

// Another user commits a change while the run goes on: the files read
// after it still show the state the run's first read saw, so that no file
// mixes two states and the files agree with each other.
void TstGerador::arquivosDeUmSoEstado()
{
    // Checks that every file of a run reads the same database state, even when another session
    // commits part-way through.
    Cena c;
    // A budget line for unit 010201, so the unit file has a row to write.
    c.inst.db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s);
    // No explicit transaction is started on this connection; the test expects the update to be
    // committed by the time the file is read.
    db::Connection outro;
    outro.open(c.inst.db.params());
    bool mudou = false;
    // The change happens once, while UnidadeOrcamentaria.xml is the file under way.
    c.visao.aoProcessar = [&] {
        if (!mudou && !c.visao.linhas.isEmpty() && c.visao.linhas.last().arquivo == u"UnidadeOrcamentaria.xml"_s) {
            mudou = true;
            outro.execute(u"UPDATE TABUNIDADE SET NOME = 'NOME DE OUTRO USUARIO' WHERE CODLO = '010201'"_s);
        }
    };
    c.roda(u"02 - BIMESTRE"_s);
    QVERIFY(mudou);
    QFile f(c.inst.saida + u"BIM022014/UnidadeOrcamentaria.xml"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray unidades = f.readAll();
    // The file still holds the unit's earlier name.
    QVERIFY2(unidades.contains("SECRETARIA DE ADMINISTRACAO"), unidades.constData());
    QVERIFY(!unidades.contains("NOME DE OUTRO USUARIO"));
    // The next run sees it.
    c.roda(u"02 - BIMESTRE"_s);
    QFile g(c.inst.saida + u"BIM022014/UnidadeOrcamentaria.xml"_s);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QVERIFY(g.readAll().contains("NOME DE OUTRO USUARIO"));
}

// The entity's row held by another user as the run ends: the lock cannot
// be moved within the limit. The files stay, the summary does not claim
// success and the person is told the journal was NOT locked.
void TstGerador::travaDiarioNaoMovidaNoFim_data()
{
    // Without errors and with one impeditive error; the journal message must come last in both.
    QTest::addColumn<bool>("comErros");
    QTest::newRow("sem erros") << false;
    QTest::newRow("com erro impeditivo") << true;
}

// Cena(2014, 2) sets a 2-second wait limit for moving the lock at the end.
void TstGerador::travaDiarioNaoMovidaNoFim()
{
    QFETCH(bool, comErros);
    Cena c(2014, 2);
    // The same unit without identifier as resumoEExecucao, giving one impeditive log line.
    if (comErros) {
        c.inst.db.exec(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('1', '03', '01', '010301', 'FUNDO SEM IDENTIFICADOR')"_s);
        c.inst.db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '03', '01', 'N')"_s);
    }
    c.inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.01.2014' WHERE EMPRESA = 1"_s);
    db::Connection outro;
    outro.open(c.inst.db.params());
    // When InfoRemessa.xml, the last file, is under way, another session opens a transaction and
    // holds entity 1's row.
    c.visao.aoProcessar = [&] {
        if (!outro.inTransaction() && !c.visao.linhas.isEmpty() && c.visao.linhas.last().arquivo == u"InfoRemessa.xml"_s) {
            outro.startTransaction();
            outro.execute(u"UPDATE TABEMPRESA SET NOME = 'EM EDIÇÃO' WHERE EMPRESA = 1"_s);
        }
    };
    QElapsedTimer relogio;
    relogio.start();
    // A run whose files are done but whose lock could not be moved ends as DiarioNaoTravado.
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::DiarioNaoTravado);
    QVERIFY(outro.inTransaction());
    QVERIFY(relogio.elapsed() >= 2000);
    outro.rollback();
    // The lock keeps its old value of 31/01.
    QCOMPARE(c.trava(), QVariant(QDate(2014, 1, 31)));
    QVERIFY(QFileInfo::exists(c.inst.saida + u"BIM022014/InfoRemessa.xml"_s));
    QVERIFY(!c.textos().contains(u"Arquivos gerados com sucesso!"_s));
    const Mensagem &ultima = c.msgs.mensagens.last();
    // The expected text names entity 1, the end of the second bimester (30/04/2014) and the
    // reason, which mentions the 2-second limit.
    QCOMPARE(ultima.texto, TravaDiario::textoNaoTravado(1, QDate(2014, 4, 30),
                                                        u"O registro da entidade ficou em uso por outro usuário por mais de 2 segundos."_s));
    QVERIFY(ultima.texto.contains(u"NÃO foi travado até 30/04/2014"_s));
    QCOMPARE(ultima.icone, Icone::Erro);
    if (comErros) {
        QVERIFY(c.textos().contains(u"Arquivos gerados com erros Impeditivos!"_s));
        // With errors, the error summary and the log report still come before the journal message.
        QCOMPARE(c.visao.relatoriosLog, 1);
    }
    QCOMPARE(c.visao.esperas, QStringList{kTextoEspera});
}

// Three invalid choices are each refused before anything is disabled, then one valid run follows.
void TstGerador::validacoes()
{
    Cena c;
    // No reference chosen: a warning, and focus returns to the reference item.
    QCOMPARE(c.roda(QString(), u"00001 - P"_s), Gerador::Resultado::InterrompidoValidacao);
    QCOMPARE(c.msgs.mensagens.last().texto, u"Selecione o Bimestre de Referência!"_s);
    QCOMPARE(c.msgs.mensagens.last().titulo, u"Atenção"_s);
    QCOMPARE(c.msgs.mensagens.last().icone, Icone::Aviso);
    QCOMPARE(c.visao.focoReferencia, 1);

    // A blank folder: the message, and focus moves to the folder item.
    QCOMPARE(c.roda(u"01 - BIMESTRE"_s, u"00001 - P"_s, u"  "_s), Gerador::Resultado::InterrompidoValidacao);
    QCOMPARE(c.msgs.mensagens.last().texto, u"Local onde o Arquivo será gerado deve ser informado!"_s);
    QCOMPARE(c.visao.focoPasta, 1);

    // A folder that does not exist opens the folder chooser.
    QCOMPARE(c.roda(u"01 - BIMESTRE"_s, u"00001 - P"_s, c.inst.saida + u"nada/"_s),
             Gerador::Resultado::InterrompidoValidacao);
    QCOMPARE(c.msgs.mensagens.last().texto, u"Local onde o Arquivo será gerado Inexistente!"_s);
    QCOMPARE(c.visao.escolhaPasta, 1);
    QVERIFY(c.visao.escolhas.isEmpty()); // nothing was disabled
    // The parameters are already filled for bimester 1 before the folder check refuses: year
    // "2014" and end date 28/02/2014.
    QCOMPARE(c.g.parametros().Ano(), u"2014"_s);
    QCOMPARE(c.g.parametros().dtfim(), u"28/02/2014"_s);
    QCOMPARE(c.visao.totalGeral, int(test::arquivosDaRemessa(Referencia::bimestre(1)).size())); // the files this build makes
    // A refused run does not save the remembered choices.
    QVERIFY(!QFileInfo::exists(c.inst.pastaDados + u"TCETOPARAM.INI"_s));

    // A valid choice writes the folder and the entity's position.
    QCOMPARE(c.roda(u"08ª  REMESSA"_s, u"00002 - CAMARA"_s, c.inst.saida, 1), Gerador::Resultado::Sucesso);
    const ParametrosPCETO p = lePCETO(c.inst.pastaDados);
    QCOMPARE(p.caminho, c.inst.saida);
    QCOMPARE(p.unidade, u"1"_s);
    QCOMPARE(c.g.parametros().entidade, 2);
    // Remittance 08 does not filter by entity.
    QCOMPARE(c.g.parametros().filtraEntidade, false);
    QCOMPARE(c.visao.totalGeral, int(test::arquivosDaRemessa(Referencia::oitava()).size()));
    QCOMPARE(c.visao.avancosGerais, c.visao.totalGeral); // the bar ends full
}

// A run with one impeditive error, then a clean run, checking the summary, the view rows, the lock
// and the saved log.
void TstGerador::resumoEExecucao()
{
    Cena c;
    // A unit without identifier: one impeditive line.
    c.inst.db.exec(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('1', '03', '01', '010301', 'FUNDO SEM IDENTIFICADOR')"_s);
    c.inst.db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '03', '01', 'N')"_s);
    // Remittance 07 with the unit that has no identifier gives one impeditive line.
    QCOMPARE(c.roda(u"07ª  REMESSA"_s), Gerador::Resultado::ErrosImpeditivos);
    QCOMPARE(c.msgs.mensagens.last().texto, u"Arquivos gerados com erros Impeditivos!"_s);
    QCOMPARE(c.msgs.mensagens.last().titulo, u"Erro"_s);
    QCOMPARE(c.msgs.mensagens.last().icone, Icone::Erro);
    QCOMPARE(c.visao.relatoriosLog, 1);
    QCOMPARE(c.visao.linhasUltimoRelatorioLog, 1);
    // The folder in the parameters becomes the remittance subfolder BIM072014/.
    QCOMPARE(c.g.parametros().pasta, c.inst.saida + u"BIM072014/"_s);
    for (const auto &l : c.visao.linhas)
        QCOMPARE(l.tipo, u"07ª Remessa"_s);
    QStringList arquivos;
    for (const auto &l : c.visao.linhas)
        arquivos << l.arquivo;
    // View rows follow the remittance's file order, from Orgao.xml first to InfoRemessa.xml last.
    QCOMPARE(arquivos, test::arquivosDaRemessa(Referencia::setima()));
    QCOMPARE(arquivos.first(), u"Orgao.xml"_s);
    QCOMPARE(arquivos.last(), u"InfoRemessa.xml"_s);
    QCOMPARE(c.visao.avancosGerais, int(arquivos.size()));
    // Choices are disabled when the run starts and enabled again at its end.
    QCOMPARE(c.visao.escolhas, (QList<bool>{false, true}));
    // Remittance 07 locks the journal to 31/12/2014.
    QCOMPARE(c.trava(), QVariant(QDate(2014, 12, 31)));
    db::RecordSet salvo;
    salvo.loadFromFile(c.inst.pastaPrograma + u"LOG_TCEAL.XML"_s);
    QCOMPARE(salvo.recordCount(), 1);

    // The next run empties the log; with nothing logged the saved file has no rows.
    c.inst.db.exec(u"UPDATE TABUNIDADE SET CODAUDESP = 3 WHERE ORGAO = '03'"_s);
    c.msgs.mensagens.clear();
    QCOMPARE(c.roda(u"07ª  REMESSA"_s), Gerador::Resultado::Sucesso);
    QCOMPARE(c.textos(), QStringList{u"Arquivos gerados com sucesso!"_s});
    QCOMPARE(c.msgs.mensagens.last().titulo, u"OK"_s);
    QCOMPARE(c.msgs.mensagens.last().icone, Icone::Informacao);
    db::RecordSet vazio;
    vazio.loadFromFile(c.inst.pastaPrograma + u"LOG_TCEAL.XML"_s);
    // A finished run with nothing logged still saves the file, with no rows.
    QCOMPARE(vazio.recordCount(), 0);
}

// The remembered choices cannot be saved: a warning, and the run goes on.
void TstGerador::pcetoNaoGravadoSoAvisa()
{
    // The choices file cannot be written, but the run still produces its files.
    Cena c;
    // A folder with the file's name makes saving TCETOPARAM.INI fail.
    QVERIFY(QDir().mkpath(c.inst.pastaDados + u"TCETOPARAM.INI"_s)); // a folder where the file should be
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::Sucesso);
    // Exactly two messages: the warning, then the success summary.
    QCOMPARE(c.msgs.mensagens.size(), 2);
    QVERIFY2(c.msgs.mensagens[0].texto.startsWith(u"Não foi possível guardar a pasta e a entidade escolhidas em TCETOPARAM.INI."_s),
             qPrintable(c.msgs.mensagens[0].texto));
    QVERIFY(c.msgs.mensagens[0].texto.endsWith(u"A geração continua."_s));
    QCOMPARE(c.msgs.mensagens[0].icone, Icone::Aviso);
    QCOMPARE(c.msgs.mensagens[1].texto, u"Arquivos gerados com sucesso!"_s);
    QVERIFY(QFileInfo::exists(c.inst.saida + u"BIM022014/InfoRemessa.xml"_s));
}

// Two runs into one subfolder would mix their files: the second is refused
// while the first holds it; a lock left by a dead process does not count.
void TstGerador::pastaEmUsoPorOutraGeracao()
{
    // Checks the subfolder lock: a live holder refuses the run, and a stale or empty lock file
    // does not.
    Cena c;
    const QString sub = c.inst.saida + u"BIM022014/"_s;
    QVERIFY(QDir().mkpath(sub));
    {
        // The same lock file name the run uses; tryLock(0) takes it without waiting.
        QLockFile outra(sub + u".vedev-em-uso.lock"_s);
        QVERIFY(outra.tryLock(0));
        // Refused while another holder has the lock, before any file, lock change or disabled
        // choice.
        QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::InterrompidoValidacao);
        QVERIFY2(c.msgs.mensagens.last().texto.contains(u"está sendo usada por outra geração"_s),
                 qPrintable(c.msgs.mensagens.last().texto));
        QVERIFY(c.visao.linhas.isEmpty());
        QCOMPARE(c.visao.escolhas.last(), true);
        QVERIFY(!c.trava().isValid()); // nothing done
    }
    // A lock file whose process is gone.
    QFile morta(sub + u".vedev-em-uso.lock"_s);
    QVERIFY(morta.open(QIODevice::WriteOnly));
    morta.write("999999\nvedev-gerar\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    morta.close();
    c.msgs.mensagens.clear();
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::Sucesso);
    // The run removes its lock when it ends.
    QVERIFY(!QFileInfo::exists(sub + u".vedev-em-uso.lock"_s)); // released at the end
    // QDir::Hidden is needed because the lock file's name starts with a dot.
    const QStringList arquivos = QDir(sub).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(!arquivos.contains(u".vedev-em-uso.lock"_s), qPrintable(arquivos.join(u',')));
    // An empty lock file: its owner was killed between creating and filling it.
    QVERIFY(morta.open(QIODevice::WriteOnly));
    morta.close();
    // An empty lock file, with no owner to check, does not stop the run either.
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::Sucesso);
    QVERIFY(!QFileInfo::exists(sub + u".vedev-em-uso.lock"_s));
}

// Cancels during the second file, then checks what was left and that a later run is unaffected.
void TstGerador::cancelamento()
{
    Cena c;
    int chamadas = 0;
    c.visao.aoProcessar = [&] {
        // "Cancelar" pressed while the second file is under way
        if (c.visao.linhas.size() == 2 && ++chamadas == 1)
            c.cancel.ativa();
    };
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::Cancelado);
    QCOMPARE(c.visao.linhas.size(), 2);
    QVERIFY(c.visao.linhas[0].preenchida);
    QVERIFY(!c.visao.linhas[1].preenchida); // left unfinished, and said so
    QCOMPARE(c.visao.linhas[1].encerrada, u"Arquivo Cancelado"_s);
    // The unfinished second file is not on disk.
    QVERIFY(!QFileInfo::exists(c.inst.saida + u"BIM022014/UnidadeOrcamentaria.xml"_s));
    QCOMPARE(c.textos(), QStringList{u"Geração cancelada"_s}); // no summary, but not a word less
    QVERIFY(!QFileInfo::exists(c.inst.pastaPrograma + u"LOG_TCEAL.XML"_s));
    // The lock moves to the end of bimester 2 even though the run was cancelled.
    QCOMPARE(c.trava(), QVariant(QDate(2014, 4, 30))); // locked also after a cancelled run
    QCOMPARE(c.visao.escolhas.last(), true);

    // A new run starts clean.
    c.visao.aoProcessar = {};
    QCOMPARE(c.roda(u"02 - BIMESTRE"_s), Gerador::Resultado::Sucesso);
    // The new run processes every file of the remittance, showing that nothing of the cancel
    // remained.
    QCOMPARE(c.visao.linhas.size(), test::arquivosDaRemessa(Referencia::bimestre(2)).size());
}

// Checks that a cancel is noticed between records of one file, not only between files.
void TstGerador::cancelamentoEntreRegistros()
{
    Cena c;
    // "08" lists every entity: cancel once the first organ record is done
    // (its bar advanced), seen after the second.
    c.visao.aoProcessar = [&] {
        // Cancels once the first record has advanced the file's bar.
        if (!c.visao.linhas.isEmpty() && c.visao.linhas[0].avancos == 1)
            c.cancel.ativa();
    };
    QCOMPARE(c.roda(u"08"_s), Gerador::Resultado::Cancelado);
    QCOMPARE(c.visao.linhas.size(), 1);
    QVERIFY(c.visao.linhas[0].barraOcupada);
    // Two advances: the second record was done before the cancel was noticed.
    QCOMPARE(c.visao.linhas[0].avancos, 2);
    QVERIFY(!c.visao.linhas[0].preenchida);
    // The cancelled file advances the general bar by nothing.
    QCOMPARE(c.visao.avancosGerais, 0);
    QVERIFY(!QFileInfo::exists(c.inst.saida + u"BIM082014/Orgao.xml"_s));
}

// A missing table makes a file's query fail, and the run's state afterwards is checked.
void TstGerador::falhaNoGerador()
{
    Cena c;
    // DESORC is read by the second budget file, as the two view rows below show.
    c.inst.db.exec(u"DROP TABLE DESORC"_s);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.roda(u"00"_s));
    QCOMPARE(c.g.resultado(), Gerador::Resultado::Falha);
    QCOMPARE(c.visao.escolhas.last(), true);
    // No summary message: the exception is what reports the failure.
    QVERIFY(c.msgs.mensagens.isEmpty()); // the failure, not a summary, is what the person reads
    QCOMPARE(c.visao.linhas.size(), 2);
    QVERIFY(c.visao.linhas[0].preenchida);
    // The first file was finished; the failing second one is left unfinished.
    QVERIFY(!c.visao.linhas[1].preenchida);
}

QTEST_GUILESS_MAIN(TstGerador)
#include "tst_gerador.moc"
