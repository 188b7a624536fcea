#pragma once
// The court's chart of accounts as the demo uses it, the journal
// (CONDIA_TCE) with its running balances, the monthly balances
// (CONPLA_TCE_MES) and the closing entries of the year.
#include "tools/demo/Gravador.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <array>

namespace vedev::demo {

// Accounts used by the demo's entries (17 digits).
namespace conta {
inline const QString Caixa = QStringLiteral("11111010000000000");
inline const QString Bancos = QStringLiteral("11111021000000000");
inline const QString Aplicacoes = QStringLiteral("11115010000000000");
inline const QString BensMoveis = QStringLiteral("12311010000000000");
inline const QString BensImoveis = QStringLiteral("12321010000000000");
inline const QString Depreciacao = QStringLiteral("12381010000000000");
inline const QString PessoalPagar = QStringLiteral("21111010000000000");
inline const QString Fornecedores = QStringLiteral("21311010000000000");
inline const QString RestosPagar = QStringLiteral("21311040000000000");
inline const QString ConsigINSS = QStringLiteral("21881010100000000");
inline const QString ConsigRPPS = QStringLiteral("21881010200000000");
inline const QString ConsigEmprestimos = QStringLiteral("21881010300000000");
inline const QString ConsigTributos = QStringLiteral("21881010400000000");
inline const QString Superavit = QStringLiteral("23711010000000000");
inline const QString SuperavitAnterior = QStringLiteral("23712010000000000");
inline const QString PrevisaoReceita = QStringLiteral("52111000000000000");
inline const QString DotacaoInicial = QStringLiteral("52211010100000000");
inline const QString Suplementacao = QStringLiteral("52212010100000000");
inline const QString AnulacaoDotacao = QStringLiteral("52219040000000000");
inline const QString EmissaoEmpenhos = QStringLiteral("52292010100000000");
inline const QString RPNPInscritos = QStringLiteral("53110000000000000");
inline const QString ReceitaRealizar = QStringLiteral("62111000000000000");
inline const QString ReceitaRealizada = QStringLiteral("62121000000000000");
inline const QString DeducaoFundeb = QStringLiteral("62131010000000000");
inline const QString CreditoDisponivel = QStringLiteral("62211000000000000");
inline const QString EmpenhadoLiquidar = QStringLiteral("62213010000000000");
inline const QString EmpenhadoLiquidado = QStringLiteral("62213030000000000");
inline const QString EmpenhadoPago = QStringLiteral("62213040000000000");
inline const QString EmpenhosLiquidar = QStringLiteral("62292010100000000");
inline const QString EmpenhosLiquidados = QStringLiteral("62292010300000000");
inline const QString EmpenhosPagos = QStringLiteral("62292010400000000");
inline const QString RPNPLiquidar = QStringLiteral("63110000000000000");
inline const QString RPNPLiquidados = QStringLiteral("63130000000000000");
inline const QString RPNPPagos = QStringLiteral("63140000000000000");
} // namespace conta

// Events (IE) of the journal: 1 opening, up to 30 the year's routine, 33 and 34 the closing.
enum Evento : int {
    Abertura = 1, Orcamento = 2, AlteracaoOrcamento = 3, Empenho = 4, AnulacaoEmpenho = 5, Liquidacao = 6,
    Pagamento = 7, Receita = 8, DeducaoReceita = 9, ReceitaExtra = 10, PagamentoExtra = 11, Transferencia = 12,
    Restos = 13, DepreciacaoBens = 14, EncerramentoOrcamentario = 33, EncerramentoPatrimonial = 34,
};

class Diario {
public:
    Diario(Gravador &g, int ano);

    // One entry: a debit line and a credit line of the same amount.
    // contaD/contaC name the bank account (DESCON.CONTA) of a cash line.
    void lanca(int ug, const QDate &data, const QString &debito, const QString &credito, qint64 centavos,
               int ie, const QString &evento, const QString &chave, const QString &historico,
               const QString &contaD = QString(), const QString &contaC = QString());

    // Closing entries of every entity on 31 December: the budget and control
    // accounts (event 33) and the result accounts against the year's surplus (event 34).
    void encerra(const QList<int> &ugs);
    // CONPLA_TCE_MES: per entity, month and account, the totals up to the end of the month.
    void gravaBalancetesMensais(const QList<int> &ugs);
    // CONPLA_TCE with every account used and its parent levels. antes2016: the
    // chart's former version (for years before 2016).
    void gravaPlano(bool antes2016);

    qint64 linhas() const { return m_sequencia; }
    qint64 totalDebitos() const { return m_debitos; }
    qint64 totalCreditos() const { return m_creditos; }

    // Title of a known account or level; VPD/VPA accounts of revenue headings are registered here.
    static QString titulo(const QString &codigo);
    static int nivel(const QString &codigo);

private:
    void linha(int ug, const QDate &data, const QString &balco, qint64 debito, qint64 credito, int ie,
               const QString &evento, const QString &chave, const QString &historico, const QString &conta);

    Gravador &m_g;
    int m_ano;
    qint64 m_sequencia = 0;
    qint64 m_debitos = 0, m_creditos = 0;
    Tabela m_tabela;
    struct Mov {
        std::array<qint64, 13> deb{};
        std::array<qint64, 13> cre{};
    };
    // (ug, account) -> movements per month (routine and opening only)
    QMap<QPair<int, QString>, Mov> m_mov;
    // (ug, account) -> balance including the closing entries
    QMap<QPair<int, QString>, qint64> m_saldo;
};

} // namespace vedev::demo
