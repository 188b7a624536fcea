/*
 * Adds to a Municipio the accounting records that lie beyond the year's execution, in four steps
 * that criaContabilidade runs in order. First come guarantee, adjustment, carried-over commitment
 * and release entries, posted through the journal for each entity. Next, entity 1 gets three bank
 * accounts with faulty parameters, each opened and credited with income in both the journal and
 * the cash book. Then two asset units with faulty codes are registered with their goods, and
 * finally a balanced pair of lines is written on accounts the demo chart lacks. Steps that go
 * through m.diario pass its title check and update its balances; rows given to m.g directly do
 * neither.
 */
#include "tools/demo/Contabilidade.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {

// Control account pair for guarantees: receipt debits the first and credits the second, and the
// year-end release reverses them.
const QString kGarantias = u"71111010000000000"_s;
const QString kGarantiasExecutar = u"81111010000000000"_s;

// Guarantees received with contracts (events of the routine), adjustments
// with event 30, the registration of unprocessed commitments carried over
// with event 31 and the release of guarantees with event 32.
void controles(Municipio &m)
{
    int n = 0;
    for (const Entidade &e : std::as_const(m.entidades)) {
        // Days stay within 1 to 28, so every month, February included, yields a valid date. The
        // counter n runs across all entities, so each key G1, G2, ... is unique.
        for (int mes = 1; mes <= 12; ++mes) {
            for (int k = 0; k < m.op.escala; ++k) {
                const qint64 valor = m.rnd.entre64(500000, 5000000);
                m.diario.lanca(e.numero, m.data(mes, m.rnd.entre(1, 28)), kGarantias, kGarantiasExecutar, valor, 15,
                               u"GARANTIA"_s, u"G"_s + QString::number(++n), u"Garantia contratual recebida (seguro-garantia)"_s);
            }
        }
        // The adjustment and commitment amounts scale with op.escala, but the guarantee release
        // does not. Events 31 and 32 are above 30, so Diario::linha adds them to the balances but
        // not to the monthly movement.
        m.diario.lanca(e.numero, m.data(4, 30), u"33111010000000000"_s, u"21311010000000000"_s,
                       m.rnd.entre64(10000, 90000) * m.op.escala, 30, u"AJUSTE"_s, u"AJ"_s + QString::number(e.numero),
                       u"Ajuste de material recebido sem nota no exercício"_s);
        m.diario.lanca(e.numero, m.data(12, 31), u"53110000000000000"_s, u"63110000000000000"_s,
                       m.rnd.entre64(100000, 900000) * m.op.escala, 31, u"INSC-RP"_s, u"RP"_s + QString::number(m.ano()),
                       u"Inscrição de restos a pagar não processados do exercício"_s);
        m.diario.lanca(e.numero, m.data(12, 31), kGarantiasExecutar, kGarantias, m.rnd.entre64(100000, 400000),
                       32, u"BAIXA-GAR"_s, u"G"_s + QString::number(m.ano()), u"Baixa de garantias de contratos encerrados"_s);
    }
}

// Bank accounts of the main entity whose court parameters or codes are
// wrong: without type and classification, with a resource link the mapping
// table lacks, with letters in the bank and no digit in the agency.
void contasComFalhas(Municipio &m)
{
    const Tabela descon(u"DESCON"_s, {u"CONTA"_s, u"CONTA_XML"_s, u"EMPRESA"_s, u"BANCO"_s, u"AGENCIA"_s, u"BALCO"_s,
                                      u"BALCO_TCE"_s, u"TIPO_AL"_s, u"CLASS_AL"_s, u"SALDOINICIAL"_s, u"SALDO"_s,
                                      u"VINGRUPO"_s, u"VINCODIGO"_s});
    const Tabela ordcai(u"ORDCAI"_s, {u"NLANC"_s, u"CONTA"_s, u"DTLAN"_s, u"DEBIT"_s, u"CREDI"_s, u"NOME"_s});
    const Vinculo livre = m.vinculos.value(u"LIVRE"_s);
    const struct {
        const char16_t *conta, *xml, *banco, *agencia, *tipo, *classe, *grupo, *codigo;
    } contas[] = {
        {u"1091", u"30001-9", u"001", u"1234-5", nullptr, nullptr, nullptr, nullptr},
        {u"1092", u"30002-7", u"104", u"0654", u"2", u"1", u"098", u"001"},
        {u"1093", u"30003-5", u"B0B", u"AG", u"2", u"1", nullptr, nullptr},
    };
    // Each account gets a DESCON row whose SALDO equals the opening balance plus its single income
    // movement, matching the two journal entries and the ORDCAI line posted after it. A null tipo
    // or classe is written as an empty value, and a missing link falls back to the LIVRE resource
    // group and code.
    for (const auto &c : contas) {
        const QString conta = QString::fromUtf16(c.conta);
        // Opening balance in cents: a random 20 to 90, times 100000, times op.escala; for example
        // 35 at scale 2 gives 7000000.
        const qint64 saldo = qint64(m.rnd.entre(20, 90)) * 100000 * m.op.escala;
        const qint64 movimento = m.rnd.entre64(10000, 500000);
        auto opcional = [](const char16_t *x) { return x ? db::Value(QString::fromUtf16(x)) : db::Value(); };
        m.g.insere(descon, {conta, QString::fromUtf16(c.xml), 1, QString::fromUtf16(c.banco), QString::fromUtf16(c.agencia),
                            u"311201"_s, conta::Bancos, opcional(c.tipo), opcional(c.classe), dinheiro(saldo),
                            dinheiro(saldo + movimento), c.grupo ? QString::fromUtf16(c.grupo) : livre.grupo,
                            c.codigo ? QString::fromUtf16(c.codigo) : livre.codigo});
        m.diario.lanca(1, QDate(m.ano(), 1, 1), conta::Bancos, conta::SuperavitAnterior, saldo, Abertura, u"ABERT"_s,
                       conta, u"Saldo de abertura da conta "_s + conta, conta);
        // The cash-book number is incremented before use, so it continues the Municipio's running
        // nlancCaixa sequence.
        m.g.insere(ordcai, {++m.nlancCaixa, conta, m.data(1, 15), dinheiro(movimento), dinheiro(0),
                            u"Rendimento de aplicação"_s});
        m.diario.lanca(1, m.data(1, 15), conta::Bancos, u"44521010000000000"_s, movimento, Receita, u"REND"_s,
                       conta + u"-01"_s, u"Rendimento de aplicação da conta "_s + conta, conta);
    }
}

// Administrative units of the asset register without entity, and without
// organ and unit, each with goods bought and depreciated in the year.
void patrimonioComFalhas(Municipio &m)
{
    const Tabela dep(u"PT_CADPATD"_s, {u"CODIGO_DES"_s, u"EMPRESA_DES"_s, u"PODER_DES"_s, u"ORGAO_DES"_s, u"UNIDADE_DES"_s});
    const Tabela set(u"PT_CADPATS"_s, {u"CODIGO_SET"_s, u"NOSET_SET"_s, u"CODIGO_DES_SET"_s});
    const Tabela bem(u"PT_CADPAT"_s, {u"CODIGO_PAT"_s, u"CODIGO_GRU_PAT"_s, u"CHAPA_PAT"_s, u"DISCR_PAT"_s});
    const Tabela mov(u"PT_MOVBEM"_s, {u"CODIGO_MOV"_s, u"CODIGO_PAT_MOV"_s, u"CODIGO_SET_MOV"_s, u"CODIGO_CPL_MOV"_s,
                                      u"DATA_MOV"_s, u"VALOR_MOV"_s, u"PERCENTUAL_MOV"_s, u"TIPO_MOV"_s,
                                      u"DEPRECIACAO_MOV"_s});
    // Keys far above the register's own.
    m.g.insere(dep, {900001, db::Value(), u"1"_s, u"05"_s, u"01"_s});
    // Unit 900001 lacks the entity, and unit 900002 has the entity but lacks organ and unit. Each
    // sector points at the unit with the same number.
    m.g.insere(dep, {900002, 1, u"1"_s, db::Value(), db::Value()});
    m.g.insere(set, {900001, u"Depósito do Parque de Máquinas"_s, 900001});
    m.g.insere(set, {900002, u"Arquivo Geral"_s, 900002});
    int codMov = 90000000;
    for (int i = 0; i < 2; ++i) {
        const int pat = 9000001 + i;
        // The plate is the last six digits of the asset code, so 9000001 gives "000001".
        m.g.insere(bem, {pat, u"00070"_s, QString::number(pat).right(6), i ? u"Arquivo deslizante de aço"_s
                                                                           : u"Roçadeira a gasolina 52 cc"_s});
        const qint64 valor = m.rnd.entre64(150000, 900000);
        m.g.insere(mov, {++codMov, pat, 900001 + i, conta::BensMoveis, m.data(3, 10), dinheiro(valor), db::Value(),
                         u"A"_s, u"N"_s});
        // The depreciation movement is valor / 120 with integer division, so 600000 gives 5000 and
        // any remainder is dropped. codMov is pre-incremented, so the movements run 90000001 to
        // 90000004.
        m.g.insere(mov, {++codMov, pat, 900001 + i, conta::BensMoveis, m.data(12, 28), dinheiro(valor / 120),
                         db::Value(db::Decimal{83, 2}), u"R"_s, u"S"_s});
    }
}

// A journal entry on accounts the court's chart does not have (written
// beside the journal, so that the chart is not given them).
void contasForaDoPlano(Municipio &m)
{
    const Tabela t(u"CONDIA_TCE"_s, {u"SEQUENCIA"_s, u"UG"_s, u"DATAE"_s, u"BALCO"_s, u"DEBIT"_s, u"CREDI"_s, u"IE"_s,
                                     u"EVENTO"_s, u"CHAVE"_s, u"DISCRI"_s});
    const qint64 valor = m.rnd.entre64(10000, 100000);
    const QString historico = u"Adiantamento a servidor lançado em conta desativada"_s;
    // These lines go through m.g.insere rather than m.diario.lanca because Diario::linha throws
    // for codes without a title, and neither of these codes has one. The same choice keeps them
    // out of the journal balances, so gravaPlano never adds them to the chart. The debit and
    // credit lines carry the same amount, so the pair balances.
    m.g.insere(t, {900000001, 1, m.data(2, 20), u"11311990000000000"_s, dinheiro(valor), dinheiro(0), 10,
                   u"EXTRA"_s, u"ADT1"_s, historico});
    m.g.insere(t, {900000002, 1, m.data(2, 20), u"21891990000000000"_s, dinheiro(0), dinheiro(valor), 10,
                   u"EXTRA"_s, u"ADT1"_s, historico});
}

} // namespace

void criaContabilidade(Municipio &m)
{
    m.aviso(u"Contabilidade: controles, ajustes e falhas dos arquivos contábeis..."_s);
    controles(m);
    contasComFalhas(m);
    patrimonioComFalhas(m);
    contasForaDoPlano(m);
    m.g.conclui();
}

} // namespace vedev::demo
