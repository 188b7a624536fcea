// The parameter windows on the demo installation: every window and list opens
// on rows, "Classificar Contas" finds the demo's control accounts, and fixing
// the planted unit-identifier fault through the unit window's session makes
// the next run's error log lose that problem.
#include "base/Configuracao.h"
#include "db/Conexao.h"
#include "base/Mensagem.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "params/core/Exercicio.h"
#include "params/core/JanelaPublicacao.h"
#include "params/core/JanelasReceitas.h"
#include "params/core/JanelasTipos.h"
#include "params/core/JanelasVinculos.h"
#include "params/core/Pesquisas.h"
#include "params/core/SessaoEdicao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using namespace vedev::params;

namespace {

QString binario(const QString &nome)
{
    return qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/"_s + nome;
}

int roda(const QString &programa, const QStringList &args, QString *saida = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(300000))
        return -1;
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

const QString kProblemaUnidade = u"Identificador da Unidade Orçamentária 10701 deverá ser informado!!!"_s;

} // namespace

class TstDemoParametros : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_conn.close(); }
    void janelasAbremComLinhas_data();
    void janelasAbremComLinhas();
    void pesquisaDeContasPorRamo_data();
    void pesquisaDeContasPorRamo();
    void conferenciaAposGerar();
    void classificarContas();
    void corrigeUnidadePelaJanela();

private:
    QTemporaryDir m_dir;
    QString m_pasta;
    db::Connection m_conn;
    Ambiente ambiente() const
    {
        Ambiente a;
        a.pastaPrograma = m_pasta;
        a.arquivoIni = m_pasta + u"TOLM.INI"_s;
        a.separador = u'/';
        return a;
    }
    QString tabelaReceitas() const { return CaminhoPadrao(u"TD"_s, ambiente()) + u"VEDEV_RECEITAS_2013.XML"_s; }
    QStringList problemasDaGeracao();
};

void TstDemoParametros::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pasta = m_dir.path() + u"/demo/"_s;
    QString saida;
    QVERIFY2(roda(binario(u"vedev-demo"_s), {u"--pasta"_s, m_pasta}, &saida) == 0, qPrintable(saida));
    m_conn.open(ConexaoBeforeConnect(ambiente()));
}

void TstDemoParametros::janelasAbremComLinhas_data()
{
    QTest::addColumn<QString>("janela");
    for (const char *n : {"TFrmUnidOrc", "TFrmContaBancaria", "TFrmExtra", "TFrmVinculo", "TFrmListaVinculo",
                          "TFrmCadVinculo", "TFrmCadSubGrupo", "TFrmLocSubGrupo", "TFrmLocGrupo", "TFEntidadeCODLO",
                          "TFrmLocOrgaoUnidade", "TFrmReceitaDed", "TFrmListaReceitaDeducao", "TFrmPublicacao",
                          "TFrmPesquisaEmpresa", "TFrmLocalizaPCASP"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TstDemoParametros::janelasAbremComLinhas()
{
    QFETCH(QString, janela);
    const int ano = anoExercicio(m_conn);
    QCOMPARE(ano, 2025);
    const QHash<QString, std::function<DefinicaoJanela()>> definicoes = {
        {u"TFrmUnidOrc"_s, definicaoUnidOrc},
        {u"TFrmContaBancaria"_s, definicaoContaBancaria},
        {u"TFrmExtra"_s, definicaoExtra},
        {u"TFrmVinculo"_s, [ano] { return definicaoVinculo(ano); }},
        {u"TFrmListaVinculo"_s, [ano] { return definicaoListaVinculo(ano); }},
        {u"TFrmCadVinculo"_s, [ano] { return definicaoCadVinculo(ano); }},
        {u"TFrmCadSubGrupo"_s, definicaoCadSubGrupo},
        {u"TFrmLocSubGrupo"_s, definicaoLocSubGrupo},
        {u"TFrmLocGrupo"_s, definicaoLocGrupo},
        {u"TFEntidadeCODLO"_s, definicaoEntidadeCODLO},
        {u"TFrmLocOrgaoUnidade"_s, definicaoLocOrgaoUnidade},
        {u"TFrmReceitaDed"_s,
         [this] { return definicaoReceitaDed(tabelaReceitas(), std::make_shared<TabelaDeducoes>()); }},
        {u"TFrmListaReceitaDeducao"_s, [this] { return definicaoListaReceitaDeducao(tabelaReceitas()); }},
        {u"TFrmPublicacao"_s, definicaoPublicacao},
        {u"TFrmPesquisaEmpresa"_s, definicaoPesquisaEmpresa},
        {u"TFrmLocalizaPCASP"_s, [] { return PesquisaPlano().definicao(); }},
    };
    SessaoEdicao s(m_conn, definicoes.value(janela)());
    s.abre();
    QVERIFY2(s.linhas() > 0, qPrintable(janela));
}

void TstDemoParametros::pesquisaDeContasPorRamo_data()
{
    QTest::addColumn<QString>("ramo");
    for (const char *r : {"7211", "82111", "8211201", "8211301", "8211402"})
        QTest::newRow(r) << QString::fromLatin1(r);
}

// Each account button of "Cad. Vinculo" narrows the search to one branch: the demo has accounts in each.
void TstDemoParametros::pesquisaDeContasPorRamo()
{
    QFETCH(QString, ramo);
    PesquisaPlano p;
    SessaoEdicao s(m_conn, p.definicao());
    s.defineFiltro([ramo](const db::RowView &r) { return r.text(u"BALCO").startsWith(ramo); });
    p.procura({});
    s.abre();
    QVERIFY(s.linhas() > 1);
    // Typed words find the branch's accounts of one resource, as parameters.
    p.procura({QString(), u"Disponibilidade;Ensino'"_s, QString(), QString()});
    s.abre();
    QCOMPARE(s.linhas(), 0); // an apostrophe is just a character that no title has
}

// vedev-gerar --conferir on the demo as it is made: the pre-flight finds
// the consequences of the faults the demo plants, and nothing else (the
// refund of an advance, listed under its parent's key, is paid under that key).
void TstDemoParametros::conferenciaAposGerar()
{
    const QString pastaPrograma = m_dir.path() + u"/programa-conferencia/"_s;
    QDir().mkpath(pastaPrograma);
    const QString programa = pastaPrograma + u"vedev-gerar"_s;
    QVERIFY(QFile::copy(binario(u"vedev-gerar"_s), programa));
    const QString pastaSaida = m_dir.path() + u"/saida-conferencia"_s;
    QDir().mkpath(pastaSaida);
    m_conn.close(); // one process at a time opens the demo's database embedded
    QProcess p;
    p.start(programa, {u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, pastaSaida, u"--config"_s,
                       m_pasta + u"TOLM.INI"_s, u"--conferir"_s});
    const bool terminou = p.waitForFinished(300000);
    m_conn.open(ConexaoBeforeConnect(ambiente()));
    QVERIFY(terminou);
    QVERIFY2(p.exitCode() == 2, p.readAllStandardError().constData()); // the run's impeditive errors, and the pre-flight's
    QStringList achados;
    for (const QString &l : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        if (!l.contains(u'\t')) // the run's lines: one per file, tab-separated
            achados << l;
    const QStringList esperados = {
        // revenue under the court-apart heading 9999 (planted)
        u"BalanceteReceita.xml:1267: erro: registro 80, elemento idContaReceitaOrcamentaria: conta da receita 9999990000000000 não existe em ContaReceitaOrcamentaria.xml"_s,
        // a commitment left out of Empenho.xml (its creditor is not registered, planted) keeps its payment
        u"Pagamento.xml:399: erro: registro 37, elemento numeroEmpenho: empenho 2025010000494 não está em Empenho.xml nem é de remessa anterior"_s,
        // the planted journal entry on accounts outside the chart
        u"BalanceteVerificacao.xml: erro: elemento movimentoContaDevedora: conta 11311990000000000: débitos no balancete 0.00, em MovimentoContabil.xml 815.04 (diferença -815.04)"_s,
        u"BalanceteVerificacao.xml: erro: elemento movimentoContaCredora: conta 21891990000000000: créditos no balancete 0.00, em MovimentoContabil.xml 815.04 (diferença -815.04)"_s,
        // commitment 494 and its settlements, left out of their files
        u"BalanceteDespesa.xml: erro: elemento valorEmpenhado: soma no balancete 3795060.87, soma do período em Empenho.xml 3786686.68 (diferença 8374.19)"_s,
        u"BalanceteDespesa.xml: erro: elemento valorLiquidado: soma no balancete 3215269.79, soma do período em Liquidacao.xml 3206895.60 (diferença 8374.19)"_s,
    };
    QCOMPARE(achados.mid(0, achados.size() - 1), esperados);
    QVERIFY2(achados.constLast().endsWith(u"(referência 01): 6 erro(s), 0 aviso(s)."_s), qPrintable(achados.constLast()));
}

void TstDemoParametros::classificarContas()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    SessaoEdicao s(m_conn, definicaoCadVinculo(anoExercicio(m_conn)));
    s.abre();
    QVERIFY(classificaContas(s, false));
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, u"Classificação Efetuada com Sucesso!!!"_s);
    QVERIFY(!m_conn.inTransaction());
    const db::RecordSet rs = m_conn.query(
        u"SELECT VINCULO_TCE, BALCO_TCE, BALCO82111, BALCO82114 FROM TCEAL_VINCULO ORDER BY VINCULO_TCE"_s);
    QVERIFY(rs.recordCount() > 10);
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString codigo = rs.at(i, 0).toString();
        // A resource code the demo registers without type nor chart accounts (a planted fault).
        if (codigo == u"009800000"_s)
            continue;
        QVERIFY2(rs.at(i, 1).toString().startsWith(u"7211"_s), qPrintable(codigo));
        QVERIFY2(rs.at(i, 2).toString().startsWith(u"82111"_s), qPrintable(codigo));
        // The demo leaves one code without its utilised-resource account.
        QCOMPARE(rs.at(i, 3).isNull(), codigo == u"009900000"_s);
    }
}

QStringList TstDemoParametros::problemasDaGeracao()
{
    // A copy of the program of its own: the log is saved beside it.
    const QString pastaPrograma = m_dir.path() + u"/programa/"_s;
    QDir().mkpath(pastaPrograma);
    const QString programa = pastaPrograma + u"vedev-gerar"_s;
    if (!QFile::exists(programa))
        QFile::copy(binario(u"vedev-gerar"_s), programa);
    const QString pastaSaida = m_dir.path() + u"/saida"_s;
    QDir().mkpath(pastaSaida);
    QString saida;
    const int rc = roda(programa, {u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, pastaSaida,
                                   u"--config"_s, m_pasta + u"TOLM.INI"_s},
                        &saida);
    if (rc < 0 || rc > 2)
        qWarning("vedev-gerar %d: %s", rc, qPrintable(saida));
    QStringList problemas;
    if (rc == 0)
        return problemas; // a run without problems leaves no log
    db::RecordSet log;
    log.loadFromFile(pastaPrograma + u"LOG_TCEAL.XML"_s);
    for (int i = 0; i < log.recordCount(); ++i)
        problemas << log.at(i, log.fieldIndexOrThrow(u"PROBLEMA")).toString();
    return problemas;
}

void TstDemoParametros::corrigeUnidadePelaJanela()
{
    m_conn.close(); // one process at a time opens the demo's database embedded
    QVERIFY(problemasDaGeracao().contains(kProblemaUnidade));

    m_conn.open(ConexaoBeforeConnect(ambiente()));
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    SessaoEdicao s(m_conn, definicaoUnidOrc());
    s.abre();
    int linha = -1;
    for (int i = 0; i < s.linhas(); ++i)
        if (s.valor(i, s.coluna(u"CODLO"_s)).toString() == u"010701"_s)
            linha = i;
    QVERIFY(linha >= 0);
    QVERIFY(s.alterar());
    QVERIFY(s.vaiPara(linha));
    QVERIFY(s.defineValor(u"CODAUDESP"_s, u"01"_s));
    QVERIFY(s.confirmar());
    QVERIFY(gravador.mensagens.isEmpty());
    m_conn.close();

    QVERIFY(!problemasDaGeracao().contains(kProblemaUnidade));
    m_conn.open(ConexaoBeforeConnect(ambiente()));
}

QTEST_MAIN(TstDemoParametros)
#include "tst_demoparametros.moc"
