/*
 * Keeps the demo's journal. Each line is checked against a built-in table of titles, written to
 * CONDIA_TCE with a running sequence, and accumulated into per-entity account balances. Lines with
 * events up to 30 also feed monthly debit and credit totals. lanca posts a debit and a credit line
 * of one amount, and encerra reads the balances to write closing lines that zero the budget,
 * control and result accounts. gravaBalancetesMensais turns the monthly totals into cumulative
 * rows, and gravaPlano writes a chart of every posted account with all its ancestors. Lines added
 * by encerra reach those two writers only if they run after it.
 */
#include "tools/demo/Diario.h"

#include "base/Errors.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {
// Significant length of each of the eleven levels of a 17-digit code.
constexpr int kNiveis[] = {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17};

struct Titulo {
    const char16_t *prefixo;
    const char16_t *titulo;
};

// Titles by significant prefix: the upper levels and every analytic account the demo posts to.
const Titulo kTitulos[] = {
    {u"1", u"Ativo"}, {u"11", u"Ativo Circulante"}, {u"111", u"Caixa e Equivalentes de Caixa"},
    {u"1111", u"Caixa e Equivalentes de Caixa em Moeda Nacional"},
    {u"11111", u"Caixa e Equivalentes de Caixa em Moeda Nacional - Consolidação"},
    {u"1111101", u"Caixa"}, {u"1111102", u"Bancos Conta Movimento"},
    {u"111110210", u"Bancos Conta Movimento - Demais Contas"},
    {u"11115", u"Aplicações Financeiras de Liquidez Imediata"},
    {u"1111501", u"Aplicações Financeiras de Liquidez Imediata - Consolidação"},
    {u"112", u"Créditos a Curto Prazo"}, {u"1121", u"Créditos Tributários a Receber"},
    {u"11214", u"Créditos de Transferências a Receber"}, {u"1121471", u"FUNDEB a Receber"},
    {u"12", u"Ativo Não Circulante"}, {u"123", u"Imobilizado"}, {u"1231", u"Bens Móveis"},
    {u"12311", u"Bens Móveis - Consolidação"}, {u"1231101", u"Máquinas, Aparelhos, Equipamentos e Ferramentas"},
    {u"1232", u"Bens Imóveis"}, {u"12321", u"Bens Imóveis - Consolidação"}, {u"1232101", u"Edificações"},
    {u"1238", u"(-) Depreciação, Exaustão e Amortização Acumuladas"},
    {u"12381", u"(-) Depreciação Acumulada - Consolidação"}, {u"1238101", u"(-) Depreciação Acumulada - Bens Móveis"},
    {u"2", u"Passivo e Patrimônio Líquido"}, {u"21", u"Passivo Circulante"},
    {u"211", u"Obrigações Trabalhistas, Previdenciárias e Assistenciais a Pagar a Curto Prazo"},
    {u"2111", u"Pessoal a Pagar"}, {u"21111", u"Pessoal a Pagar - Consolidação"}, {u"2111101", u"Salários, Remunerações e Benefícios"},
    {u"213", u"Fornecedores e Contas a Pagar a Curto Prazo"},
    {u"2131", u"Fornecedores e Contas a Pagar Nacionais a Curto Prazo"},
    {u"21311", u"Fornecedores e Contas a Pagar Nacionais - Consolidação"},
    {u"2131101", u"Fornecedores Nacionais do Exercício"}, {u"2131104", u"Fornecedores Nacionais - Restos a Pagar"},
    {u"218", u"Demais Obrigações a Curto Prazo"}, {u"2188", u"Valores Restituíveis"},
    {u"21881", u"Valores Restituíveis - Consolidação"}, {u"2188101", u"Consignações"},
    {u"218810101", u"INSS - Contribuição Retida"}, {u"218810102", u"RPPS - Contribuição Retida"},
    {u"218810103", u"Empréstimos e Financiamentos Consignados"}, {u"218810104", u"Tributos Retidos"},
    {u"22", u"Passivo Não Circulante"}, {u"222", u"Empréstimos e Financiamentos a Longo Prazo"},
    {u"2221", u"Empréstimos a Longo Prazo - Interno"}, {u"22211", u"Empréstimos Internos - Consolidação"},
    {u"2221101", u"Empréstimos Contratuais Internos"},
    {u"23", u"Patrimônio Líquido"}, {u"237", u"Resultados Acumulados"}, {u"2371", u"Superávits ou Déficits Acumulados"},
    {u"23711", u"Superávits ou Déficits Acumulados - Consolidação"},
    {u"2371101", u"Superávits ou Déficits do Exercício"}, {u"23712", u"Superávits ou Déficits de Exercícios Anteriores"},
    {u"2371201", u"Superávits ou Déficits de Exercícios Anteriores"},
    {u"3", u"Variação Patrimonial Diminutiva"}, {u"31", u"Pessoal e Encargos"}, {u"311", u"Remuneração a Pessoal"},
    {u"3111", u"Remuneração a Pessoal Ativo Civil"}, {u"31111", u"Remuneração a Pessoal Ativo Civil - Consolidação"},
    {u"3111101", u"Vencimentos e Salários"}, {u"312", u"Encargos Patronais"},
    {u"3121", u"Encargos Patronais - RPPS"}, {u"31211", u"Encargos Patronais - RPPS - Consolidação"},
    {u"3121101", u"Contribuições Patronais ao RPPS"}, {u"3122", u"Encargos Patronais - RGPS"},
    {u"31221", u"Encargos Patronais - RGPS - Consolidação"}, {u"3122101", u"Contribuições Patronais ao RGPS"},
    {u"32", u"Benefícios Previdenciários e Assistenciais"}, {u"321", u"Aposentadorias e Reformas"},
    {u"3211", u"Aposentadorias - RPPS"}, {u"32111", u"Aposentadorias - RPPS - Consolidação"},
    {u"3211101", u"Aposentadorias Custeadas com Recursos do RPPS"}, {u"322", u"Pensões"},
    {u"3221", u"Pensões - RPPS"}, {u"32211", u"Pensões - RPPS - Consolidação"}, {u"3221101", u"Pensões Custeadas com Recursos do RPPS"},
    {u"33", u"Uso de Bens, Serviços e Consumo de Capital Fixo"}, {u"331", u"Uso de Material de Consumo"},
    {u"3311", u"Consumo de Material"}, {u"33111", u"Consumo de Material - Consolidação"}, {u"3311101", u"Material de Consumo"},
    {u"332", u"Serviços"}, {u"3321", u"Diárias"}, {u"33211", u"Diárias - Consolidação"}, {u"3321101", u"Diárias - Pessoal Civil"},
    {u"3322", u"Serviços Terceiros - Pessoa Física"}, {u"33221", u"Serviços Terceiros - PF - Consolidação"},
    {u"3322101", u"Outros Serviços de Terceiros - Pessoa Física"},
    {u"3323", u"Serviços Terceiros - Pessoa Jurídica"}, {u"33231", u"Serviços Terceiros - PJ - Consolidação"},
    {u"3323101", u"Outros Serviços de Terceiros - Pessoa Jurídica"},
    {u"333", u"Depreciação, Amortização e Exaustão"}, {u"3331", u"Depreciação"},
    {u"33311", u"Depreciação - Consolidação"}, {u"3331101", u"Depreciação de Bens Móveis"},
    {u"34", u"Variações Patrimoniais Diminutivas Financeiras"},
    {u"341", u"Juros e Encargos de Empréstimos e Financiamentos Obtidos"},
    {u"3411", u"Juros e Encargos da Dívida Contratual Interna"}, {u"34111", u"Juros da Dívida Interna - Consolidação"},
    {u"3411101", u"Juros e Encargos da Dívida Contratual Interna"},
    {u"35", u"Transferências e Delegações Concedidas"}, {u"351", u"Transferências Intragovernamentais"},
    {u"3511", u"Transferências Concedidas para a Execução Orçamentária"},
    {u"35112", u"Transferências Concedidas - Intra OFSS"}, {u"3511202", u"Repasse Concedido"},
    {u"359", u"Outras Transferências e Delegações Concedidas"}, {u"3591", u"Outras Transferências Concedidas"},
    {u"35911", u"Outras Transferências Concedidas - Consolidação"}, {u"3591101", u"Auxílios Financeiros a Pessoas Físicas"},
    {u"352", u"Transferências Intergovernamentais Concedidas"},
    {u"3522", u"Transferências a Fundos Multigovernamentais"}, {u"35221", u"Transferências a Fundos - Consolidação"},
    {u"3522101", u"Transferências ao FUNDEB"},
    {u"37", u"Tributárias"}, {u"372", u"Contribuições"}, {u"3721", u"Contribuições Sociais"},
    {u"37211", u"Contribuições Sociais - Consolidação"}, {u"3721101", u"Contribuição para o PIS/PASEP"},
    {u"39", u"Outras Variações Patrimoniais Diminutivas"}, {u"399", u"Diversas Variações Patrimoniais Diminutivas"},
    {u"3991", u"Indenizações e Restituições"}, {u"39911", u"Indenizações e Restituições - Consolidação"},
    {u"3991101", u"Indenizações e Restituições Diversas"},
    {u"4", u"Variação Patrimonial Aumentativa"}, {u"41", u"Impostos, Taxas e Contribuições de Melhoria"},
    {u"411", u"Impostos"}, {u"4112", u"Impostos sobre Patrimônio e a Renda"},
    {u"41121", u"Impostos sobre Patrimônio e a Renda - Consolidação"},
    {u"4112101", u"Imposto sobre a Propriedade Predial e Territorial Urbana"},
    {u"4112102", u"Imposto sobre a Renda Retido na Fonte"}, {u"4112103", u"Imposto sobre a Transmissão de Bens Imóveis"},
    {u"4113", u"Impostos sobre a Produção e a Circulação"},
    {u"41131", u"Impostos sobre a Produção e a Circulação - Consolidação"},
    {u"4113101", u"Imposto sobre Serviços de Qualquer Natureza"},
    {u"412", u"Taxas"}, {u"4121", u"Taxas pelo Exercício do Poder de Polícia"},
    {u"41211", u"Taxas - Consolidação"}, {u"4121101", u"Taxas pelo Exercício do Poder de Polícia e Serviços"},
    {u"42", u"Contribuições"}, {u"421", u"Contribuições Sociais"}, {u"4211", u"Contribuições Sociais - RPPS"},
    {u"42111", u"Contribuições Sociais - RPPS - Consolidação"}, {u"4211101", u"Contribuição do Segurado ao RPPS"},
    {u"4211102", u"Contribuição Patronal ao RPPS"}, {u"423", u"Contribuição de Iluminação Pública"},
    {u"4231", u"Contribuição para o Custeio do Serviço de Iluminação Pública"},
    {u"42311", u"COSIP - Consolidação"}, {u"4231101", u"Contribuição para o Custeio da Iluminação Pública"},
    {u"43", u"Exploração e Venda de Bens, Serviços e Direitos"},
    {u"433", u"Exploração de Bens, Direitos e Prestação de Serviços"},
    {u"4339", u"Outras Explorações de Bens, Direitos e Prestação de Serviços"},
    {u"43391", u"Outras Explorações e Prestação de Serviços - Consolidação"},
    {u"4339109", u"Outras Explorações e Prestação de Serviços - Diversas"},
    {u"44", u"Variações Patrimoniais Aumentativas Financeiras"},
    {u"445", u"Remuneração de Depósitos Bancários e Aplicações Financeiras"},
    {u"4452", u"Remuneração de Aplicações Financeiras"}, {u"44521", u"Remuneração de Aplicações - Consolidação"},
    {u"4452101", u"Remuneração de Depósitos Bancários"},
    {u"45", u"Transferências e Delegações Recebidas"}, {u"451", u"Transferências Intragovernamentais"},
    {u"4511", u"Transferências Recebidas para a Execução Orçamentária"},
    {u"45112", u"Transferências Recebidas - Intra OFSS"}, {u"4511202", u"Repasse Recebido"},
    {u"452", u"Transferências Intergovernamentais"}, {u"4521", u"Transferências Recebidas da União"},
    {u"45211", u"Transferências da União - Consolidação"}, {u"4521101", u"Transferências Constitucionais e Legais da União"},
    {u"4522", u"Transferências Recebidas dos Estados"}, {u"45221", u"Transferências dos Estados - Consolidação"},
    {u"4522101", u"Transferências Constitucionais e Legais dos Estados"},
    {u"4523", u"Transferências Recebidas de Fundos Multigovernamentais"},
    {u"45231", u"Transferências Multigovernamentais - Consolidação"}, {u"4523101", u"Transferências do FUNDEB"},
    {u"49", u"Outras Variações Patrimoniais Aumentativas"}, {u"499", u"Diversas Variações Patrimoniais Aumentativas"},
    {u"4991", u"Outras Variações Patrimoniais Aumentativas"}, {u"49911", u"Outras VPA - Consolidação"},
    {u"4991101", u"Multas, Juros, Dívida Ativa e Outras VPA"},
    {u"5", u"Controles da Aprovação do Planejamento e Orçamento"}, {u"52", u"Orçamento Aprovado"},
    {u"521", u"Previsão da Receita"}, {u"5211", u"Previsão Inicial da Receita"},
    {u"52111", u"Previsão Inicial da Receita Bruta"}, {u"522", u"Fixação da Despesa"},
    {u"5221", u"Dotação Orçamentária"}, {u"52211", u"Dotação Inicial"}, {u"5221101", u"Crédito Inicial"},
    {u"522110101", u"Dotação Inicial"}, {u"52212", u"Créditos Adicionais"}, {u"5221201", u"Créditos Suplementares"},
    {u"522120101", u"Crédito Suplementar"}, {u"52219", u"(-) Cancelamentos de Dotação"},
    {u"5221904", u"(-) Cancelamento de Dotação por Decreto"},
    {u"5229", u"Outros Controles da Despesa Orçamentária"}, {u"52292", u"Empenhos por Emissão"},
    {u"5229201", u"Emissão de Empenhos"}, {u"522920101", u"Emissão de Empenhos do Exercício"},
    {u"53", u"Inscrição de Restos a Pagar"}, {u"531", u"Inscrição de Restos a Pagar Não Processados"},
    {u"5311", u"Restos a Pagar Não Processados Inscritos"}, {u"53110", u"Restos a Pagar Não Processados Inscritos"},
    {u"6", u"Controles da Execução do Planejamento e Orçamento"}, {u"62", u"Execução do Orçamento"},
    {u"621", u"Execução da Receita"}, {u"6211", u"Receita a Realizar"}, {u"62111", u"Receita a Realizar"},
    {u"6212", u"Receita Realizada"}, {u"62121", u"Receita Orçamentária Realizada"},
    {u"6213", u"(-) Deduções da Receita Realizada"}, {u"62131", u"(-) Deduções da Receita para o FUNDEB"},
    {u"6213101", u"(-) Deduções da Receita para a Formação do FUNDEB"},
    {u"622", u"Execução da Despesa"}, {u"6221", u"Disponibilidades de Crédito"},
    {u"62211", u"Crédito Disponível"}, {u"62213", u"Crédito Utilizado"},
    {u"6221301", u"Crédito Empenhado a Liquidar"}, {u"6221303", u"Crédito Empenhado Liquidado a Pagar"},
    {u"6221304", u"Crédito Empenhado Liquidado Pago"},
    {u"6229", u"Outros Controles da Despesa Orçamentária"}, {u"62292", u"Execução de Empenhos"},
    {u"6229201", u"Empenhos por Situação"}, {u"622920101", u"Empenhos a Liquidar"},
    {u"622920103", u"Empenhos Liquidados a Pagar"}, {u"622920104", u"Empenhos Pagos"},
    {u"63", u"Execução de Restos a Pagar"}, {u"631", u"Execução de Restos a Pagar Não Processados"},
    {u"6311", u"RP Não Processados a Liquidar"}, {u"63110", u"RP Não Processados a Liquidar"},
    {u"6313", u"RP Não Processados Liquidados a Pagar"}, {u"63130", u"RP Não Processados Liquidados a Pagar"},
    {u"6314", u"RP Não Processados Pagos"}, {u"63140", u"RP Não Processados Pagos"},
    {u"7", u"Controles Devedores"}, {u"71", u"Atos Potenciais"}, {u"711", u"Atos Potenciais Ativos"},
    {u"7111", u"Garantias e Contragarantias Recebidas"}, {u"71111", u"Garantias e Contragarantias Recebidas - Consolidação"},
    {u"7111101", u"Garantias Contratuais Recebidas"},
    {u"8", u"Controles Credores"}, {u"81", u"Execução dos Atos Potenciais"}, {u"811", u"Execução dos Atos Potenciais Ativos"},
    {u"8111", u"Execução de Garantias e Contragarantias Recebidas"}, {u"81111", u"Execução de Garantias - Consolidação"},
    {u"8111101", u"Garantias Contratuais a Executar"},
};

// Cuts the code to the length of its level: "21311010000000000" is level 6 and gives "2131101",
// the form of the kTitulos keys.
QString significativo(const QString &codigo)
{
    const int n = Diario::nivel(codigo);
    return codigo.left(kNiveis[n - 1]);
}

// Built once from kTitulos on first use; a repeated prefix would keep the later title.
const QHash<QString, QString> &titulos()
{
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        for (const Titulo &x : kTitulos)
            h.insert(QString::fromUtf16(x.prefixo), QString::fromUtf16(x.titulo));
        return h;
    }();
    return t;
}

// Returns the ancestor at the given level (1 to 11): the head of that level's length, padded back
// to 17 digits with zeros. So level 3 of "21311010000000000" is "21300000000000000", and at the
// code's own level the code itself comes back.
QString ancestral(const QString &codigo, int nivel)
{
    return codigo.left(kNiveis[nivel - 1]).leftJustified(17, u'0');
}

// Normal balance side. Codes under 1238 and 52219, the "(-)" headings for accumulated depreciation
// and dotation cancellations, are credit. Otherwise the odd classes 1, 3, 5 and 7 are debit and
// the even classes are credit.
char naturezaDe(const QString &c)
{
    if (c.startsWith(u"1238"_s) || c.startsWith(u"52219"_s))
        return 'C';
    const int classe = c[0].digitValue();
    return (classe % 2) ? 'D' : 'C';
}

// Classes 1 to 4 give P, 5 and 6 give O, and 7 and above give C.
char grupoDe(const QString &c)
{
    const int classe = c[0].digitValue();
    return classe <= 4 ? 'P' : (classe <= 6 ? 'O' : 'C');
}

// Accounts of the chart's 2016 version, used by the year's checks.
const QString kConta2016 = u"11214710000000000"_s;
const QString kContaAnalitica2016 = u"43391090000000000"_s;
} // namespace

// Returns the first level k whose significant length leaves only zeros after it.
// "21311010000000000" stops at k = 6 (seven digits), and "21300000000000000" stops at k = 3. An
// all-zero or empty code is level 1, and a 17-digit code whose last digit is non-zero is level 11.
int Diario::nivel(const QString &codigo)
{
    for (int k = 1; k <= 11; ++k) {
        bool zeros = true;
        for (int i = kNiveis[k - 1]; i < codigo.size(); ++i)
            if (codigo[i] != u'0') {
                zeros = false;
                break;
            }
        if (zeros)
            return k;
    }
    return 11;
}

// Only an exact match of the significant prefix in kTitulos gives a title. Any other code gives an
// empty string, which linha rejects and gravaPlano tries to fill from an account below.
QString Diario::titulo(const QString &codigo)
{
    const QString s = significativo(codigo);
    const auto it = titulos().constFind(s);
    if (it != titulos().constEnd())
        return *it;
    return QString();
}

// The journal table has eleven columns, and the value list built in linha must follow this order.
Diario::Diario(Gravador &g, int ano)
    : m_g(g), m_ano(ano),
      m_tabela(u"CONDIA_TCE"_s, {u"SEQUENCIA"_s, u"UG"_s, u"DATAE"_s, u"BALCO"_s, u"DEBIT"_s, u"CREDI"_s, u"IE"_s,
                                 u"EVENTO"_s, u"CHAVE"_s, u"CONTA"_s, u"DISCRI"_s})
{
}

void Diario::linha(int ug, const QDate &data, const QString &balco, qint64 debito, qint64 credito, int ie,
                   const QString &evento, const QString &chave, const QString &historico, const QString &conta)
{
    // The check comes before the sequence is incremented, so a rejected line takes no number and
    // leaves every total unchanged.
    if (titulo(balco).isEmpty())
        throw Error(u"Conta sem título no plano da demonstração: "_s + balco);
    // Pre-increment: the first line is number 1, and numbers follow the order of the calls.
    ++m_sequencia;
    // An empty conta becomes a null CONTA, and the history is cut to 255 characters.
    m_g.insere(m_tabela, {db::Value(m_sequencia), ug, data, balco, dinheiro(debito), dinheiro(credito), ie, evento,
                          chave, conta.isEmpty() ? db::Value() : db::Value(conta), historico.left(255)});
    m_debitos += debito;
    m_creditos += credito;
    const auto chaveSaldo = qMakePair(ug, balco);
    // The balance is debit minus credit, so a positive value is a debit balance. It is kept per
    // entity and account and read by encerra and gravaPlano. Its key is created on the first line,
    // so an account stays listed even after its balance returns to zero.
    m_saldo[chaveSaldo] += debito - credito;
    // Only events up to 30 feed the monthly movement, indexed by month 1 to 12. Events 31 and 32
    // from Contabilidade, and any higher event, change the balance but not the monthly rows.
    if (ie <= 30) {
        Mov &m = m_mov[chaveSaldo];
        m.deb[data.month()] += debito;
        m.cre[data.month()] += credito;
    }
}

void Diario::lanca(int ug, const QDate &data, const QString &debito, const QString &credito, qint64 centavos,
                   int ie, const QString &evento, const QString &chave, const QString &historico,
                   const QString &contaD, const QString &contaC)
{
    // A zero or negative amount posts nothing, so no line or sequence number is produced.
    // Otherwise the debit line comes first and carries contaD, then the credit line follows with
    // contaC, each with its own number.
    if (centavos <= 0)
        return;
    linha(ug, data, debito, centavos, 0, ie, evento, chave, historico, contaD);
    linha(ug, data, credito, 0, centavos, ie, evento, chave, historico, contaC);
}

// For each entity, every non-zero account of classes 5, 6, 3 and 4 gets one line on the side
// opposite its balance, so that account ends at zero, and the net of the result accounts then
// moves to conta::Superavit. Example: a class 3 balance of 800 and a class 4 balance of -1000 give
// a credit of 800 and a debit of 1000. apurado is then -200, so Superavit is credited 200 and the
// result lines balance. These lines use linha directly, so zero amounts are not dropped.
void Diario::encerra(const QList<int> &ugs)
{
    const QDate fim(m_ano, 12, 31);
    for (int ug : ugs) {
        // Copy: the closing lines change the balances being read.
        QList<QPair<QString, qint64>> orcamentarias, resultado;
        for (auto it = m_saldo.constBegin(); it != m_saldo.constEnd(); ++it) {
            // Accounts of other entities and accounts already at zero are skipped; every class
            // other than 3, 4, 5 and 6 keeps its balance.
            if (it.key().first != ug || it.value() == 0)
                continue;
            const QChar classe = it.key().second[0];
            if (classe == u'5' || classe == u'6')
                orcamentarias.append({it.key().second, it.value()});
            else if (classe == u'3' || classe == u'4')
                resultado.append({it.key().second, it.value()});
        }
        const QString chave = u"ENC"_s + QString::number(m_ano);
        for (const auto &[balco, saldo] : orcamentarias)
            linha(ug, fim, balco, saldo < 0 ? -saldo : 0, saldo > 0 ? saldo : 0, EncerramentoOrcamentario,
                  u"ENC-ORC"_s, chave, u"Encerramento das contas orçamentárias e de controle do exercício"_s, QString());
        qint64 apurado = 0;
        for (const auto &[balco, saldo] : resultado) {
            linha(ug, fim, balco, saldo < 0 ? -saldo : 0, saldo > 0 ? saldo : 0, EncerramentoPatrimonial,
                  u"ENC-PAT"_s, chave, u"Apuração do resultado patrimonial do exercício"_s, QString());
            apurado += saldo;
        }
        // Always one line per entity, so that every entity has its closing entries.
        linha(ug, fim, conta::Superavit, apurado > 0 ? apurado : 0, apurado < 0 ? -apurado : 0,
              EncerramentoPatrimonial, u"ENC-PAT"_s, chave,
              u"Transferência do resultado patrimonial do exercício para o patrimônio líquido"_s, QString());
    }
}

// For each entity and month, writes the cumulative debits and credits from January to that month
// of every account with movement, skipping rows where both sums are zero. An account with a single
// debit of 100 in March yields rows for March to December, each with a debit of 100.
void Diario::gravaBalancetesMensais(const QList<int> &ugs)
{
    const Tabela t(u"CONPLA_TCE_MES"_s, {u"UG"_s, u"MES"_s, u"BALCO"_s, u"DEBIT"_s, u"CREDI"_s});
    for (int ug : ugs) {
        for (int mes = 1; mes <= 12; ++mes) {
            for (auto it = m_mov.constBegin(); it != m_mov.constEnd(); ++it) {
                if (it.key().first != ug)
                    continue;
                qint64 d = 0, c = 0;
                for (int m = 1; m <= mes; ++m) {
                    d += it.value().deb[m];
                    c += it.value().cre[m];
                }
                if (d || c)
                    m_g.insere(t, {ug, mes, it.key().second, dinheiro(d), dinheiro(c)});
            }
        }
    }
}

void Diario::gravaPlano(bool antes2016)
{
    QSet<QString> analiticas;
    for (auto it = m_saldo.constBegin(); it != m_saldo.constEnd(); ++it)
        analiticas.insert(it.key().second);
    // Every account that ever received a line enters the chart as analytic. From 2016 on the
    // FUNDEB account of that version is added too, and kContaAnalitica2016 is added in every year.
    if (!antes2016)
        analiticas.insert(kConta2016);
    analiticas.insert(kContaAnalitica2016);

    QMap<QString, bool> todas; // code -> analytic
    for (const QString &c : std::as_const(analiticas)) {
        const int n = nivel(c);
        // Ancestors are inserted as synthetic but keep any value already present. So an account
        // that was posted to and also lies above another stays analytic, and the account itself is
        // then set analytic.
        for (int k = 1; k < n; ++k)
            todas.insert(ancestral(c, k), todas.value(ancestral(c, k), false));
        todas.insert(c, true);
    }
    // Before 2016 the account of the new version is still a synthetic heading.
    if (antes2016)
        todas.insert(kContaAnalitica2016, false);

    const Tabela t(u"CONPLA_TCE"_s, {u"BALCO"_s, u"TITCO"_s, u"TIPO"_s, u"D_C"_s, u"GRUPO"_s, u"FUNCAO"_s,
                                     u"USUARIO"_s, u"IDENTIFICADOR_SUP_FINAN"_s, u"N1"_s, u"N2"_s, u"N3"_s,
                                     u"N4"_s, u"N5"_s, u"N6"_s, u"N7"_s, u"N8"_s, u"N9"_s, u"N10"_s, u"N11"_s});
    // The map is sorted by code, and an ancestor padded with zeros sorts before its descendants.
    // The search for a missing title therefore starts at c and moves forward, stops at the first
    // descendant that has a title, and leaves the title empty if none has one.
    for (auto it = todas.constBegin(); it != todas.constEnd(); ++it) {
        const QString &c = it.key();
        const int n = nivel(c);
        QString tit = titulo(c);
        if (tit.isEmpty()) {
            // A level without its own title takes the one of its first account below.
            for (auto jt = todas.constFind(c); jt != todas.constEnd(); ++jt)
                if (jt.key() != c && ancestral(jt.key(), n) == c && !titulo(jt.key()).isEmpty()) {
                    tit = titulo(jt.key());
                    break;
                }
        }
        // kConta2016 gets this title whatever kTitulos holds for its prefix.
        if (c == kConta2016)
            tit = u"FUNDEB a Receber - Complementação da União"_s;
        // Values follow the table's column order: code, title cut to 90 characters, A or S,
        // nature, group, a FUNCAO text only for analytic accounts, and USUARIO set to N.
        QList<db::Value> v{c, tit.left(90), it.value() ? u"A"_s : u"S"_s, QString(QChar::fromLatin1(naturezaDe(c))),
                           QString(QChar::fromLatin1(grupoDe(c))),
                           it.value() ? db::Value(u"Registra "_s + tit.toLower() + u"."_s) : db::Value(), u"N"_s};
        // Only classes 1 and 2 get IDENTIFICADOR_SUP_FINAN: F for codes under 111 and 21, P for
        // the rest.
        if (c[0] == u'1' || c[0] == u'2')
            v.append(c.startsWith(u"111"_s) || c.startsWith(u"21"_s) ? u"F"_s : u"P"_s);
        else
            v.append(db::Value());
        // N1 to N11 hold the ancestors down to the account's own level and nulls below it. For
        // "21311010000000000" (level 6), N1 is "20000000000000000", N6 is the code itself, and N7
        // to N11 are null.
        for (int k = 1; k <= 11; ++k)
            v.append(k <= n ? db::Value(ancestral(c, k)) : db::Value());
        m_g.insere(t, v);
    }
}

} // namespace vedev::demo
