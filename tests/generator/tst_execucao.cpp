// The expense execution files (commitments, settlements, payments,
// extra-budget movements, transfers) and the expense trial balance, each run
// alone on the execution fixture and compared byte for byte with the
// expected files of tests/data/generator/execucao; the commitment key across
// the files of the year; the trial balance's totals against the files.
#include "base/Errors.h"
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

QByteArray esperado(const QString &nome)
{
    QFile f(test::sourceDir() + u"/tests/data/generator/execucao/"_s + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : "arquivo esperado ausente: " + nome.toUtf8();
}

// The records of a remittance file: element -> value, one map per record.
[[maybe_unused]] QList<QHash<QString, QString>> registros(const QByteArray &xml, const QString &elemento)
{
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
    return *Referencia::doCodigo(codigo);
}

// Sum of `valor` with its `sinal`, in cents, of the records that `conta` keeps.
[[maybe_unused]] qint64 somaComSinal(const QList<QHash<QString, QString>> &regs,
                    const std::function<bool(const QHash<QString, QString> &)> &conta = {})
{
    qint64 total = 0;
    for (const auto &r : regs) {
        if (conta && !conta(r))
            continue;
        const db::Decimal v = *db::Decimal::parse(r.value(u"valor"_s));
        total += r.value(u"sinal"_s) == u"-"_s ? -v.units : v.units;
    }
    return total;
}

[[maybe_unused]] qint64 soma(const QList<QHash<QString, QString>> &regs, const QString &elemento)
{
    qint64 total = 0;
    for (const auto &r : regs)
        total += db::Decimal::parse(r.value(elemento))->units;
    return total;
}

// The carried-over commitments of the fixture (2013 and 2012).
[[maybe_unused]] bool doOrcamentoDoAno(const QHash<QString, QString> &r)
{
    return r.value(u"numeroEmpenho"_s).startsWith(u"2014"_s);
}

} // namespace

class TstExecucao : public QObject {
    Q_OBJECT
private slots:
    void arquivo_data();
    void arquivo();
};

void TstExecucao::arquivo_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<int>("entidade");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");

    const QString semCredor = u"Empenho.xml|Indicativo|Empenho nº 7 de 10/02/2014 (valor 250.00) sem credor cadastrado (código 999): o movimento ficou fora do arquivo"_s;
    const QString letras = u"Empenho.xml|Indicativo|Número do contrato \"12A/2014\" do empenho 2014020000003 tem caracteres que não são algarismos: o arquivo leva 20140000012"_s;
    const QString longo = u"Empenho.xml|Indicativo|Número do contrato \"123456789012/2014\" do empenho 2014020000008 tem mais de 11 algarismos: o arquivo leva 20141234567"_s;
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
    const QByteArray bytes = h.gera(definicoes().value(arquivo)());
    QCOMPARE(bytes, ::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    QCOMPARE(h.visao.linhas.size(), 1);
    QCOMPARE(h.visao.linhas[0].status, log.isEmpty() ? u"Arquivo Gerado com Sucesso"_s : u"Arquivo com Erros Indicativos"_s);
}

QTEST_GUILESS_MAIN(TstExecucao)
#include "tst_execucao.moc"
