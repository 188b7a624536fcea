// The expense execution files (commitments, settlements, payments,
// extra-budget movements, transfers) and the expense trial balance, each run
// alone on the execution fixture and compared byte for byte with the
// expected files of tests/data/generator/execucao; the commitment key across
// the files of the year; the trial balance's totals against the files.
#include "base/Errors.h"
#include "base/MotivoErro.h"
#include "errors/core/AppException.h"
#include "generator/core/ConferenciaRecusada.h"
#include "db/Value.h"
#include "files/accounting/BalanceteDespesa.h"
#include "files/execution/ComprovanteLiquidacao.h"
#include "files/execution/DepositoPagamento.h"
#include "files/execution/Empenho.h"
#include "files/execution/Liquidacao.h"
#include "files/execution/Pagamento.h"
#include "files/execution/PagamentoFinanceiro.h"
#include "files/execution/ReceitaDespesaExtraOrcamentaria.h"
#include "files/execution/Transferencia.h"
#include "tests/generator/MunicipioExecucao.h"
#include "tests/generator/UmGerador.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

using Definicao = const DefinicaoArquivo &(*)();

// Maps the file names used in the data rows and by gera to the functions returning each
// definition. The static is built on first use, and the names must match the keys exactly.
const QHash<QString, Definicao> &definicoes()
{
    static const QHash<QString, Definicao> d = {
        {u"Empenho"_s, &arquivoEmpenho},
        {u"Liquidacao"_s, &arquivoLiquidacao},
        {u"ComprovanteLiquidacao"_s, &arquivoComprovanteLiquidacao},
        {u"Pagamento"_s, &arquivoPagamento},
        {u"DepositoPagamento"_s, &arquivoDepositoPagamento},
        {u"PagamentoFinanceiro"_s, &arquivoPagamentoFinanceiro},
        {u"ReceitaDespesaExtraOrcamentaria"_s, &arquivoReceitaDespesaExtraOrcamentaria},
        {u"Transferencia"_s, &arquivoTransferencia},
        {u"BalanceteDespesa"_s, &arquivoBalanceteDespesa},
    };
    return d;
}

// Expected files live under generator/execucao in the test data tree, named as in the data rows,
// for example "Empenho_01.xml".
QByteArray esperado(const QString &nome)
{
    return test::arquivoDeDados(u"generator/execucao/"_s + nome);
}

// The records of a remittance file: element -> value, one map per record.
QList<QHash<QString, QString>> registros(const QByteArray &xml, const QString &elemento)
{
    // Splits the Latin-1 text on CRLF. A line equal to the opening tag starts a new map. A later
    // line of the form <x>v</x> becomes the entry x -> v, the backreference requiring the same
    // closing tag. Lines before the first record, such as the header, are skipped because the list
    // is still empty. Elements split over several lines are not captured, and a repeated element
    // keeps its last value.
    QList<QHash<QString, QString>> r;
    const QString texto = QString::fromLatin1(xml);
    static const QRegularExpression campo(u"^<(\\w+)>(.*)</\\1>$"_s);
    const QString abre = u"<"_s + elemento + u">"_s, fecha = u"</"_s + elemento + u">"_s;
    for (const QString &linha : texto.split(u"\r\n"_s)) {
        if (linha == abre) {
            r.append(QHash<QString, QString>());
        } else if (linha != fecha && !r.isEmpty()) {
            const QRegularExpressionMatch m = campo.match(linha);
            if (m.hasMatch())
                r.last().insert(m.captured(1), m.captured(2));
        }
    }
    return r;
}

Referencia referencia(const QString &codigo)
{
    // The code must be a known one; the result of doCodigo is dereferenced without a check.
    return *Referencia::doCodigo(codigo);
}

// Sum of `valor` with its `sinal`, in cents, of the records that `conta` keeps.
qint64 somaComSinal(const QList<QHash<QString, QString>> &regs,
                    const std::function<bool(const QHash<QString, QString> &)> &conta = {})
{
    // Each value is parsed as a decimal whose units are cents and is subtracted when sinal is "-".
    // For example, valor "250.00" with sinal "-" adds -25000. With no filter every record counts.
    // A value that does not parse would be dereferenced.
    qint64 total = 0;
    for (const auto &r : regs) {
        if (conta && !conta(r))
            continue;
        const db::Decimal v = *db::Decimal::parse(r.value(u"valor"_s));
        total += r.value(u"sinal"_s) == u"-"_s ? -v.units : v.units;
    }
    return total;
}

qint64 soma(const QList<QHash<QString, QString>> &regs, const QString &elemento)
{
    // Adds the element's cents with no sign, as the trial balance writes its committed, settled
    // and paid amounts.
    qint64 total = 0;
    for (const auto &r : regs)
        total += db::Decimal::parse(r.value(elemento))->units;
    return total;
}

// The carried-over commitments of the fixture (2013 and 2012).
bool doOrcamentoDoAno(const QHash<QString, QString> &r)
{
    // Keeps keys that start with "2014", so the carried-over commitments from 2013 and 2012 drop
    // out of the year's sums.
    return r.value(u"numeroEmpenho"_s).startsWith(u"2014"_s);
}

} // namespace

class TstExecucao : public QObject {
    Q_OBJECT
private slots:
    void arquivo_data();
    void arquivo();
    void chaveDoEmpenhoEntreArquivos();
    void totaisDoBalancete_data();
    void totaisDoBalancete();
    void numerosDoEmpenho_data();
    void numerosDoEmpenho();
    void financeiroNaoMultiplicaPagamentos();
    void chaveDoPaiNosArquivos_data();
    void chaveDoPaiNosArquivos();
    void conferenciaRecusada();
};

void TstExecucao::arquivo_data()
{
    // arquivo is a key of definicoes(), referencia a period code for doCodigo, entidade the entity
    // passed to UmGerador, esperado the expected file's name, and log the lines in the order
    // linhasLog returns them.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<int>("entidade");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");

    const QString semCredor = u"Empenho.xml|Indicativo|Empenho nº 7 de 10/02/2014 (valor 250.00) sem credor cadastrado (código 999): o movimento ficou fora do arquivo"_s;
    const QString letras = u"Empenho.xml|Indicativo|Número do contrato \"12A/2014\" do empenho 2014020000003 tem caracteres que não são algarismos: o arquivo leva 20140000012"_s;
    const QString longo = u"Empenho.xml|Indicativo|Número do contrato \"123456789012/2014\" do empenho 2014020000008 tem mais de 11 algarismos: o arquivo leva 20141234567"_s;
    // The three lines of January's commitments are expected in this order: the long contract, the
    // contract with letters, and then the commitment without a creditor.
    QTest::newRow("Empenho 01") << u"Empenho"_s << u"01"_s << 1 << u"Empenho_01.xml"_s
                                << QStringList{longo, letras, semCredor};
    QTest::newRow("Empenho 02") << u"Empenho"_s << u"02"_s << 1 << u"Empenho_02.xml"_s << QStringList{};
    QTest::newRow("Empenho 01 entidade 2") << u"Empenho"_s << u"01"_s << 2 << u"Empenho_01_entidade2.xml"_s << QStringList{};
    QTest::newRow("Liquidacao 01") << u"Liquidacao"_s << u"01"_s << 1 << u"Liquidacao_01.xml"_s
        << QStringList{u"Liquidacao.xml|Indicativo|Liquidação 1 do empenho nº 7 de 15/02/2014 (valor 250.00) sem credor cadastrado no empenho (código 999): a liquidação ficou fora do arquivo"_s};
    QTest::newRow("Liquidacao 02") << u"Liquidacao"_s << u"02"_s << 1 << u"Liquidacao_02.xml"_s << QStringList{};
    QTest::newRow("ComprovanteLiquidacao 01") << u"ComprovanteLiquidacao"_s << u"01"_s << 1 << u"ComprovanteLiquidacao_01.xml"_s
        << QStringList{u"ComprovanteLiquidacao.xml|Indicativo|Nota Fiscal não encontrada para a liquidação (Empenho: 3 - Liq: 1): a liquidação ficou fora do arquivo"_s};
    QTest::newRow("ComprovanteLiquidacao 02") << u"ComprovanteLiquidacao"_s << u"02"_s << 1 << u"ComprovanteLiquidacao_02.xml"_s
        << QStringList{u"ComprovanteLiquidacao.xml|Indicativo|Autorização da Nota Fiscal não pode ser vazio (Empenho: 1 - Liq: 2)"_s,
                       u"ComprovanteLiquidacao.xml|Indicativo|Número de Série da Nota Fiscal não pode ser vazio (Empenho: 1 - Liq: 2)"_s};
    QTest::newRow("Pagamento 01") << u"Pagamento"_s << u"01"_s << 1 << u"Pagamento_01.xml"_s << QStringList{};
    QTest::newRow("Pagamento 02") << u"Pagamento"_s << u"02"_s << 1 << u"Pagamento_02.xml"_s
        << QStringList{u"Pagamento.xml|Indicativo|Anulação de pagamento do empenho nº 2 (ordem 6 de 20/04/2014) estorna o pagamento 2, pago por 2 ordens de pagamento: o arquivo leva a de menor número (2)"_s};
    QTest::newRow("DepositoPagamento 02") << u"DepositoPagamento"_s << u"02"_s << 1 << u"DepositoPagamento_02.xml"_s << QStringList{};
    QTest::newRow("PagamentoFinanceiro 01") << u"PagamentoFinanceiro"_s << u"01"_s << 1 << u"PagamentoFinanceiro_01.xml"_s
        << QStringList{u"PagamentoFinanceiro.xml|Indicativo|Pagamento do empenho nº 1 (ordem 1 de 30/01/2014, valor 100.00) ficou fora do arquivo: o pagamento não tem número de cheque ou documento"_s};
    QTest::newRow("ReceitaDespesaExtraOrcamentaria 01") << u"ReceitaDespesaExtraOrcamentaria"_s << u"01"_s << 1
        << u"ReceitaDespesaExtraOrcamentaria_01.xml"_s
        << QStringList{u"ReceitaDespesaExtraOrcamentaria.xml|Indicativo|Pagamento extraorçamentário da ordem 13 de 19/02/2014 (valor 15.00) ficou fora do arquivo: a ficha 9013 não tem vínculo de recurso cadastrado"_s};
    QTest::newRow("Transferencia 01") << u"Transferencia"_s << u"01"_s << 1 << u"Transferencia_01.xml"_s
        << QStringList{u"Transferencia.xml|Indicativo|Lançamento da transferência nº 4 de 25/02/2014 na conta 1001 ficou fora do arquivo: a conta de origem 7777 não está no cadastro de contas bancárias"_s};
    QTest::newRow("BalanceteDespesa 01") << u"BalanceteDespesa"_s << u"01"_s << 1 << u"BalanceteDespesa_01.xml"_s << QStringList{};
    QTest::newRow("BalanceteDespesa 07") << u"BalanceteDespesa"_s << u"07"_s << 1 << u"BalanceteDespesa_07.xml"_s << QStringList{};
    QTest::newRow("BalanceteDespesa 08") << u"BalanceteDespesa"_s << u"08"_s << 1 << u"BalanceteDespesa_08.xml"_s << QStringList{};
}

void TstExecucao::arquivo()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, referencia);
    QFETCH(int, entidade);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    test::preencheExecucao(inst);
    UmGerador h(inst, ::referencia(referencia), entidade);
    // The looked-up function is called to get the definition, and the file is generated for that
    // one reference and entity.
    const QByteArray bytes = h.gera(definicoes().value(arquivo)());
    // The differing output is written to the temp directory as vedev-obtido-<expected name> before
    // the comparison fails, so it can be compared by hand.
    if (bytes != ::esperado(esperado)) {
        // kept for a check by hand before it replaces the expected file
        QFile f(QDir::tempPath() + u"/vedev-obtido-"_s + esperado);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QCOMPARE(bytes, ::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    QCOMPARE(h.visao.linhas.size(), 1);
    // All the expected log lines here are Indicativo, so the status is the success text when the
    // log is empty and the indicative one otherwise.
    QCOMPARE(h.visao.linhas[0].status, log.isEmpty() ? u"Arquivo Gerado com Sucesso"_s : u"Arquivo com Erros Indicativos"_s);
}


namespace {

// Each call runs a new UmGerador on the same installation and parses the output by the
// definition's record element, so several files and periods can be generated from one fixture.
QList<QHash<QString, QString>> gera(Instalacao &inst, const QString &arquivo, const QString &ref, qint64 entidade = 1)
{
    UmGerador h(inst, referencia(ref), entidade);
    const DefinicaoArquivo &d = definicoes().value(arquivo)();
    return registros(h.gera(d), d.elemento());
}

} // namespace

// A reinforcement that Empenho.xml lists under its parent's key (commitment 1
// of January): its settlement, invoice, payment, withholding and payment
// account name that same key, whatever number and date the reinforcement
// has, while their own dates and amounts stay the reinforcement's.
void TstExecucao::chaveDoPaiNosArquivos_data()
{
    // numero is the NEMPG of the reinforcement, data its date (also used for its settlement and
    // payment), and referencia the bimester that holds that date.
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("referencia");
    QTest::newRow("número e mês próprios") << 30 << u"15.03.2014"_s << u"02"_s;
    QTest::newRow("número do pai, outro mês") << 1 << u"15.03.2014"_s << u"02"_s;
    QTest::newRow("número e mês do pai") << 1 << u"20.01.2014"_s << u"01"_s;
}

void TstExecucao::chaveDoPaiNosArquivos()
{
    QFETCH(int, numero);
    QFETCH(QString, data);
    QFETCH(QString, referencia);
    Instalacao inst;
    test::preencheExecucao(inst);
    const db::Value d(data);
    // Reinforcement 120 points at commitment 100 through PKEMPA and has REFORCO 'S'. Its value of
    // 333, and the withholding of 33, are not used by other movements of the fixture, so they pick
    // its records out of each file.
    inst.db.exec(u"INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, TPEM, REFORCO, VINGRUPO, VINCODIGO, CODIF, PRODU) "
                 "VALUES (120, 100, 1, ?, ?, 333, 'OR', 'S', '001', '001', 1, 'Reforço do empenho 1')"_s, {db::Value(numero), d});
    inst.db.exec(u"INSERT INTO DESSUB (PKEMP, NUMSUB) VALUES (120, 1)"_s);
    inst.db.exec(u"INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM, DOC, PRODU) VALUES (120, 1, ?, 333, 'NOTA FISCAL', 'Liquidação do reforço')"_s, {d});
    inst.db.exec(u"INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, AUTORIZANF, SERIE, VALOR) VALUES (120, 1, '999', 'AUT999', '1', 333)"_s);
    // Sub-entry 2 refers to settlement 1 through NUMLIQ. It is the entry the payment order, its
    // apportionment and the withholding hang on, while sub-entry 1 carries the settlement and its
    // invoice.
    inst.db.exec(u"INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ) VALUES (120, 2, 1)"_s);
    inst.db.exec(u"INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, DTPAG, COMP, NUMBOR, PRODU) VALUES (20, 20, 1, ?, 'S', 'BOR-20', 'Pagamento do reforço')"_s, {d});
    inst.db.exec(u"INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (20, 120, 2)"_s);
    inst.db.exec(u"INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ORDPGSEQ, EMPRESA, PKEMP, NUMSUB, NEMPG, DTLAN, VALOR, CONTA, CHEQN, TIPODOCFINAN) "
                 "VALUES (30, 20, 20, 1, 120, 2, ?, ?, 333, '1001', '000120', '1')"_s, {db::Value(numero), d});
    inst.db.exec(u"INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (120, 2, 512, 33)"_s);

    // The key of commitment 1 of January, that is year 2014, month 01 and number 1. Every record
    // of the reinforcement must name it.
    const QString doPai = u"2014010000001"_s;
    // Empenho.xml lists the reinforcement under its parent's key.
    int noEmpenho = 0;
    for (const auto &r : gera(inst, u"Empenho"_s, referencia)) {
        if (r.value(u"valor"_s) == u"333.00"_s) {
            QCOMPARE(r.value(u"numeroEmpenho"_s), doPai);
            ++noEmpenho;
        }
    }
    QCOMPARE(noEmpenho, 1);
    // Each file is paired with the value that marks the reinforcement's record in it. The deposit
    // file shows the 33 withholding from DESCSUB rather than the 333 paid.
    for (const auto &[arquivo, valor] : {std::pair{u"Liquidacao"_s, u"333.00"_s}, std::pair{u"ComprovanteLiquidacao"_s, u"333.00"_s},
                                         std::pair{u"Pagamento"_s, u"333.00"_s}, std::pair{u"DepositoPagamento"_s, u"33.00"_s},
                                         std::pair{u"PagamentoFinanceiro"_s, u"333.00"_s}}) {
        QList<QHash<QString, QString>> doReforco;
        for (const auto &r : gera(inst, arquivo, referencia))
            if (r.value(u"valor"_s) == valor)
                doReforco.append(r);
        // Exactly one matching record per file; the failure message names the file and how many
        // were found.
        QVERIFY2(doReforco.size() == 1, qPrintable(arquivo + u": "_s + QString::number(doReforco.size())));
        QCOMPARE(doReforco[0].value(u"numeroEmpenho"_s), doPai);
        // The record's own date stays the reinforcement's (the settlement's, the payment's or the commitment's).
        if (doReforco[0].contains(u"data"_s)) {
            const QDate dia = QDate::fromString(data, u"dd.MM.yyyy"_s);
            QCOMPARE(doReforco[0].value(u"data"_s), dia.toString(u"yyyy-MM-dd"_s));
        }
    }
}

// An installation without a column that only the check of dropped transfer
// entries reads (the cash entry's account): the file is written as always
// and one Indicativo line says that the check was not made, and why.
void TstExecucao::conferenciaRecusada()
{
    // The expected log line quotes the missing-field message of the failed query as its reason, so
    // the translator is set before the run.
    defineTradutorMotivo(&motivoAppException);
    Instalacao inst;
    test::preencheExecucao(inst);
    // Without ORDCAI.CONTA only the check of dropped transfer entries fails. The rest of the file
    // is still built from the remaining columns.
    inst.db.exec(u"ALTER TABLE ORDCAI DROP CONTA"_s);
    UmGerador h(inst, referencia(u"01"_s), 1);
    const QByteArray bytes = h.gera(arquivoTransferencia());
    // The file must equal the ordinary expected output, so the refused check removes nothing from
    // it.
    QCOMPARE(bytes, esperado(u"Transferencia_01.xml"_s));
    QCOMPARE(h.linhasLog(),
             QStringList{u"Transferencia.xml|Indicativo|"_s
                         + problemaConferenciaRecusada(u"os lançamentos de transferência deixados fora do arquivo"_s,
                                                       u"O Campo \"O.CONTA\" não foi encontrado na tabela !!"_s)});
    // Reads CORRECAO from the log's current record, which is the only one here.
    QCOMPARE(h.log.registros().text(u"CORRECAO"), correcaoConferenciaRecusada());
    QCOMPARE(h.visao.linhas.size(), 1);
    QCOMPARE(h.visao.linhas[0].status, u"Arquivo com Erros Indicativos"_s);
}

// Over the six bimesters of the year, every commitment that a settlement,
// a settlement's document or a payment points at is a commitment of some
// Empenho.xml of the year (carried-over ones in the first bimester's), and
// every settlement a payment points at is in some Liquidacao.xml.
void TstExecucao::chaveDoEmpenhoEntreArquivos()
{
    Instalacao inst;
    test::preencheExecucao(inst);
    QSet<QString> empenhos, liquidacoes;
    // For each commitment key, the list of "file period" labels that named it, such as "Pagamento
    // 02", used to say which files point at a missing commitment.
    QHash<QString, QStringList> apontados; // key -> files pointing at it
    QList<QPair<QString, QString>> pagamentosDeLiquidacao;
    // Every bimester of the year is generated; the carried-over commitments appear in the first
    // one.
    for (const QString &ref : {u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s}) {
        for (const auto &r : gera(inst, u"Empenho"_s, ref))
            empenhos.insert(r.value(u"numeroEmpenho"_s));
        for (const auto &r : gera(inst, u"Liquidacao"_s, ref))
            liquidacoes.insert(r.value(u"numeroEmpenho"_s) + u'/' + r.value(u"numeroLiquidacao"_s));
        for (const QString &arquivo : {u"Liquidacao"_s, u"ComprovanteLiquidacao"_s, u"Pagamento"_s, u"DepositoPagamento"_s,
                                       u"PagamentoFinanceiro"_s}) {
            for (const auto &r : gera(inst, arquivo, ref)) {
                apontados[r.value(u"numeroEmpenho"_s)].append(arquivo + u' ' + ref);
                // Only payments with sinal "+" are checked against settlements; reversals are left
                // out.
                if (arquivo == u"Pagamento"_s && r.value(u"sinal"_s) == u"+"_s)
                    pagamentosDeLiquidacao.append({r.value(u"numeroEmpenho"_s), r.value(u"numeroLiquidacao"_s)});
            }
        }
    }
    QVERIFY(empenhos.contains(u"2013060001500"_s)); // carried over from 2013
    QVERIFY(empenhos.contains(u"2012110000900"_s)); // and from 2012
    QVERIFY(apontados.size() >= 8);
    QStringList semEmpenho;
    // Keys are sorted so the list of keys without a commitment comes out in a fixed order; QHash
    // does not keep one.
    QStringList chaves = apontados.keys();
    chaves.sort();
    for (const QString &k : std::as_const(chaves))
        if (!empenhos.contains(k))
            semEmpenho << k + u" ("_s + apontados.value(k).join(u", "_s) + u")"_s;
    // Commitment 7 has no creditor: it is logged and left out of Empenho.xml
    // and Liquidacao.xml, while the document file (no creditor join) keeps
    // its settlement. The return of an advance is paid back on the 'DA'
    // movement itself, which Empenho.xml lists under its parent's key: the
    // payment files name that key too.
    QCOMPARE(semEmpenho, (QStringList{u"2014020000007 (ComprovanteLiquidacao 01)"_s}));
    // The return of an advance, paid back on its own movement, is expected in the second
    // bimester's payments under this key.
    QVERIFY(apontados.value(u"2014010000010"_s).contains(u"Pagamento 02"_s));
    // At least six positive payments must have been seen, so the settlement check below is not
    // passed with an empty list.
    QVERIFY(pagamentosDeLiquidacao.size() >= 6);
    for (const auto &p : std::as_const(pagamentosDeLiquidacao))
        QVERIFY2(liquidacoes.contains(p.first + u'/' + p.second), qPrintable(p.first + u'/' + p.second));
}

// The trial balance's committed, settled and paid amounts are the sums of
// the year's own records of Empenho.xml, Liquidacao.xml and Pagamento.xml of
// the same period ("07": of the six bimesters).
void TstExecucao::totaisDoBalancete_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QStringList>("bimestres");
    // Each period is matched with the bimesters whose files make up its totals; "07" needs all
    // six.
    QTest::newRow("01") << u"01"_s << QStringList{u"01"_s};
    QTest::newRow("02") << u"02"_s << QStringList{u"02"_s};
    QTest::newRow("07") << u"07"_s << QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s};
}

void TstExecucao::totaisDoBalancete()
{
    QFETCH(QString, referencia);
    QFETCH(QStringList, bimestres);
    Instalacao inst;
    test::preencheExecucao(inst);
    // The commitment without creditor is logged and left out of the files.
    inst.db.exec(u"DELETE FROM DESSUB WHERE PKEMP = 108"_s);
    inst.db.exec(u"DELETE FROM DESPES WHERE PKEMP = 108"_s);
    const auto balancete = gera(inst, u"BalanceteDespesa"_s, referencia);
    QVERIFY(balancete.size() >= 4);
    qint64 empenhado = 0, liquidado = 0, pago = 0;
    for (const QString &b : bimestres) {
        // Only the year's own commitments count, with their sign, as the trial balance leaves out
        // carried-over ones.
        empenhado += somaComSinal(gera(inst, u"Empenho"_s, b), &doOrcamentoDoAno);
        liquidado += somaComSinal(gera(inst, u"Liquidacao"_s, b), &doOrcamentoDoAno);
        pago += somaComSinal(gera(inst, u"Pagamento"_s, b), &doOrcamentoDoAno);
    }
    // All three sums must be non-zero, so an empty trial balance cannot match empty files.
    QVERIFY(empenhado != 0 && liquidado != 0 && pago != 0);
    // The trial balance's amounts are added unsigned and compared in cents with the signed sums of
    // the files.
    QCOMPARE(soma(balancete, u"valorEmpenhado"_s), empenhado);
    QCOMPARE(soma(balancete, u"valorLiquidado"_s), liquidado);
    QCOMPARE(soma(balancete, u"valorPago"_s), pago);
}

// Contract and agreement numbers with letters, or longer than the element
// can take, never stop the run: the record carries what the formatting
// gives and the row is logged.
void TstExecucao::numerosDoEmpenho_data()
{
    // contrato and convenio are stored on commitment 100 and agreement 1. numeroContrato and
    // numeroConvenio are the expected elements. problemas holds "kind|problem" pairs taken from
    // the log lines.
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<QString>("convenio");
    QTest::addColumn<QString>("numeroContrato");
    QTest::addColumn<QString>("numeroConvenio");
    QTest::addColumn<QStringList>("problemas");
    // The expected numbers are the year followed by the digits padded to seven. "001/2014" gives
    // "20140000001", "901234/2013" gives "20130901234", and "CT-7/2014" keeps its 7 to give
    // "20140000007".
    QTest::newRow("numéricos") << u"001/2014"_s << u"901234/2013"_s << u"20140000001"_s << u"20130901234"_s << QStringList{};
    QTest::newRow("letras no contrato") << u"CT-7/2014"_s << u"901234/2013"_s << u"20140000007"_s << u"20130901234"_s
                                        << QStringList{u"contrato|tem caracteres que não são algarismos"_s};
    QTest::newRow("sem algarismos") << u"ABC"_s << u"901234/2013"_s << u"20140000000"_s << u"20130901234"_s
                                    << QStringList{u"contrato|tem caracteres que não são algarismos"_s};
    QTest::newRow("contrato longo") << u"2014/000123456789012"_s << u"901234/2013"_s << u"20142014000"_s
                                    << u"20130901234"_s << QStringList{u"contrato|tem mais de 11 algarismos"_s};
    QTest::newRow("convênio com letras") << u"001/2014"_s << u"9X/2013"_s << u"20140000001"_s << u"20130000009"_s
                                         << QStringList{u"convênio|tem caracteres que não são algarismos"_s};
}

void TstExecucao::numerosDoEmpenho()
{
    QFETCH(QString, contrato);
    QFETCH(QString, convenio);
    QFETCH(QString, numeroContrato);
    QFETCH(QString, numeroConvenio);
    QFETCH(QStringList, problemas);
    Instalacao inst;
    test::preencheExecucao(inst);
    // A Firebird upsert keyed on CODIGO, so the contract exists with its signing date whether or
    // not the fixture already had that code.
    inst.db.exec(u"UPDATE OR INSERT INTO CONTRATOS (CODIGO, DTASSI) VALUES (?, '05.01.2014') MATCHING (CODIGO)"_s, {db::Value(contrato)});
    inst.db.exec(u"UPDATE DESPES SET CONTRATO = ? WHERE PKEMP = 100"_s, {db::Value(contrato)});
    inst.db.exec(u"UPDATE CADCONV SET NUMCONV = ? WHERE CONVENIO = 1"_s, {db::Value(convenio)});
    UmGerador h(inst, referencia(u"01"_s));
    const QByteArray bytes = h.gera(arquivoEmpenho());
    const auto regs = registros(bytes, u"Empenho"_s);
    // January has twelve records, and the first is commitment 100, the one changed above.
    QCOMPARE(regs.size(), 12);
    QCOMPARE(regs[0].value(u"numeroEmpenho"_s), u"2014010000001"_s);
    QCOMPARE(regs[0].value(u"numeroContrato"_s), numeroContrato);
    QCOMPARE(regs[0].value(u"numeroConvenio"_s), numeroConvenio);
    QStringList logados;
    for (const QString &l : h.linhasLog()) {
        // Captures the kind (contrato or convênio), the problem text and the number written. The
        // number must equal the element's value in the file.
        static const QRegularExpression re(u"^Empenho\\.xml\\|Indicativo\\|Número do ([^ ]+) \"[^\"]*\" do empenho 2014010000001 (.*): o arquivo leva (\\d+)$"_s);
        const QRegularExpressionMatch m = re.match(l);
        if (m.hasMatch()) {
            logados << m.captured(1) + u'|' + m.captured(2);
            QCOMPARE(m.captured(3), m.captured(1) == u"contrato"_s ? numeroContrato : numeroConvenio);
        }
    }
    // At most one problem per row is expected, so the comparison checks both which kind was logged
    // and that nothing else was.
    QCOMPARE(logados, problemas);
}

// A payment of a commitment whose parent was settled more than once: the
// parent's settlement joined on the commitment alone repeated the payment
// once per settlement. The amounts written equal the payment.
void TstExecucao::financeiroNaoMultiplicaPagamentos()
{
    Instalacao inst;
    test::preencheExecucao(inst);
    // Precondition: commitment 100 has three settlements, which is what could repeat a payment
    // joined on the commitment alone.
    QCOMPARE(inst.db.query(u"SELECT COUNT(*) FROM VIEWLIQ WHERE PKEMP = 100"_s).value(0).toInt(), 3);
    // Order 14 pays 300 on sub-entry 1 of commitment 102 in March, so it falls in the second
    // bimester.
    inst.db.exec(u"INSERT INTO DESSUB (PKEMP, NUMSUB) VALUES (102, 1)"_s);
    inst.db.exec(u"INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, DTPAG, COMP, PRODU) VALUES (14, 14, 1, '20.03.2014', 'S', 'Pagamento do reforço')"_s);
    inst.db.exec(u"INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (14, 102, 1)"_s);
    inst.db.exec(u"INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ORDPGSEQ, EMPRESA, PKEMP, NUMSUB, NEMPG, DTLAN, VALOR, CONTA, CHEQN, TIPODOCFINAN) "
                 "VALUES (18, 14, 14, 1, 102, 1, 6, '20.03.2014', 300, '1001', '000114', '1')"_s);
    QList<QHash<QString, QString>> daOrdem;
    // Records of order 14 carry the key "2014000000014", the year followed by the order number
    // padded to nine digits.
    for (const auto &r : gera(inst, u"PagamentoFinanceiro"_s, u"02"_s))
        if (r.value(u"numeroPagamento"_s) == u"2014000000014"_s)
            daOrdem.append(r);
    QCOMPARE(daOrdem.size(), 1);
    QCOMPARE(daOrdem[0].value(u"valor"_s), u"300.00"_s);
    // Record 1 of the parent's settlements is the one named, so a single record stands for the
    // payment.
    QCOMPARE(daOrdem[0].value(u"numeroRegistro"_s), u"0000000000001"_s); // the parent's first settlement
    qint64 pagoNaOrdem = 0;
    for (const auto &r : gera(inst, u"Pagamento"_s, u"02"_s))
        if (r.value(u"numeroPagamento"_s) == u"2014000000014"_s)
            pagoNaOrdem += db::Decimal::parse(r.value(u"valor"_s))->units;
    // 30000 cents is the 300.00 paid, so Pagamento.xml also writes the order once.
    QCOMPARE(pagoNaOrdem, qint64(30000));
}

QTEST_GUILESS_MAIN(TstExecucao)
#include "tst_execucao.moc"
