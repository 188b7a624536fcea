/*
 * Builds the demo municipality's expense movements that go beyond the ordinary cycle, writing rows
 * through m.g and journal entries through m.diario. empenha, liquida, ordem, paga and
 * anulaPagamento each write one stage, and each draws its number from a counter kept in Municipio
 * (pkemp, nempg, ordpg, nlancCaixa and others). The scenario methods chain these stages, and at
 * times write rows by hand where a stage must differ from the normal path. rodar runs everything
 * in a fixed order: restos cancellations first, then the twelve months, the planned faults,
 * conclui, and last the two SQL updates that patch rows already in the database.
 */
#include "tools/demo/ExecucaoDespesa.h"

#include "db/RecordSet.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {

// Each column list fixes the order of values in every m.g.insere call on that table, so a value
// list must match it in count and position.
struct Tabelas {
    // PRODU receives the commitment's history text and DT_INSERIR its date (see empenha).
    Tabela despes{u"DESPES"_s, {u"PKEMP"_s, u"PKEMPA"_s, u"FICHA"_s, u"NEMPG"_s, u"DATAE"_s, u"VADEM"_s, u"TPEM"_s,
                                u"TPEM_RESTO"_s, u"REFORCO"_s, u"ANO_RESTO"_s, u"CODLO_ANT"_s, u"CFPRO_ANT"_s,
                                u"CATEC"_s, u"CATEC_ANT"_s, u"VINGRUPO"_s, u"VINCODIGO"_s, u"CODIF"_s, u"PRODU"_s,
                                u"LICIT"_s, u"NUMLIC"_s, u"CONTRATO"_s, u"CONVENIO"_s, u"CODOBRA"_s, u"DT_INSERIR"_s}};
    Tabela dessub{u"DESSUB"_s, {u"PKEMP"_s, u"NUMSUB"_s, u"TIPO"_s, u"NUMLIQ"_s, u"NUMSUBA"_s, u"DATAE"_s, u"VADEM"_s,
                                u"DOC"_s, u"PRODU"_s}};
    Tabela nota{u"NOTA"_s, {u"PKEMP"_s, u"NUMSUB"_s, u"NOTA"_s, u"AUTORIZANF"_s, u"SERIE"_s, u"VALOR"_s}};
    Tabela ordpag{u"ORDPAG"_s, {u"ORDPG"_s, u"ORDPGSEQ"_s, u"EMPRESA"_s, u"DTPAG"_s, u"COMP"_s, u"NUMBOR"_s, u"PRODU"_s}};
    Tabela subord{u"SUBORD"_s, {u"ORDPG"_s, u"PKEMP"_s, u"NUMSUB"_s}};
    Tabela rateio{u"RATEIO_PAGAMENTO"_s, {u"ID"_s, u"ORDPG"_s, u"ORDPGSEQ"_s, u"EMPRESA"_s, u"PKEMP"_s, u"NUMSUB"_s,
                                          u"NEMPG"_s, u"DTLAN"_s, u"VALOR"_s, u"CONTA"_s, u"CHEQN"_s, u"TIPODOCFINAN"_s}};
    Tabela ordcai{u"ORDCAI"_s, {u"NLANC"_s, u"CONTA"_s, u"DTLAN"_s, u"DEBIT"_s, u"CREDI"_s, u"NOME"_s, u"NTRANSF"_s}};
    Tabela transf{u"TRANSFERENCIA"_s, {u"NTRANSF"_s, u"CONTAORIGEM"_s, u"CONTADESTINO"_s}};
    Tabela contratos{u"CONTRATOS"_s, {u"CODIGO"_s, u"DTASSI"_s}};
    Tabela desdis{u"DESDIS"_s, {u"FICHA"_s, u"EMPRESA"_s, u"CODLO"_s, u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s, u"BALCO"_s,
                                u"DOTAC"_s, u"EXTRA"_s, u"VINGRUPO"_s, u"VINCODIGO"_s, u"FICHA_EXTRA"_s}};
};

// One commitment movement as the later steps need it.
struct Mov {
    // pkemp comes from a counter shared by all entities; nempg comes from a separate counter per
    // entity, so two entities can both have an nempg of 1.
    int pkemp = 0, nempg = 0, entidade = 0, ficha = 0;
    QDate data;
    Vinculo vinculo;
    QString vpd, documento, historico;
    // liquida, paga and anulaPagamento each pre-increment this before writing, so a commitment's
    // stages are numbered 1, 2, 3… in call order, whatever their kind.
    int numsub = 0; // last sub-commitment number
};

// A commitment without a creditor in the register (left out of the files, logged).
constexpr int kCredorInexistente = 999999;

class Despesa {
public:
    // Holds a reference only; m must outlive this object, as it does in criaExecucaoDespesa.
    explicit Despesa(Municipio &m) : m(m) {}
    void rodar();

private:
    const Ficha *fichaDe(int entidade, int k);
    Mov empenha(const Ficha &f, const QDate &d, qint64 valor, const QString &tpem, int codif, const QString &hist,
                const db::Value &contrato = db::Value(), const Mov *pai = nullptr, bool reforco = false);
    int liquida(Mov &e, const QDate &d, qint64 valor, bool comNota = true, bool notaCompleta = true);
    int ordem(int entidade, const QDate &d, const QString &hist, bool comp);
    // QHash::value returns 0 for an order number that ordem did not create.
    int seqDe(int ordpg) const { return m_seq.value(ordpg); }
    int paga(Mov &e, int numLiq, int ordpg, const QDate &d, qint64 valor);
    void rateio(const Mov &e, int numsub, int ordpg, const QDate &d, qint64 valor, const ContaBancaria &cb);
    void anulaPagamento(Mov &e, int numsubPago, const QDate &d, qint64 valor);
    void ordensDeVariosEmpenhos(int mes);
    void adiantamento(int entidade, int mes);
    void reserva(int mes);
    void faltas(int bimestre);
    void cancelaRestos();
    void documentosDeCaixa();
    void credorDasAnulacoes();

    Municipio &m;
    Tabelas t;
    // Filled by ordem and read by rateio, so an order must be made through ordem before any rateio
    // row names it.
    QHash<int, int> m_seq; // ordpg -> ORDPGSEQ
};

const Ficha *Despesa::fichaDe(int entidade, int k)
{
    QList<const Ficha *> l;
    for (const Ficha &f : std::as_const(m.fichas))
        if (f.entidade == entidade && f.dotacao > 0
            && (f.natureza->tipo == Natureza::Compra || f.natureza->tipo == Natureza::Servico))
            l.append(&f);
    // The pointer refers into m.fichas, so it stays valid only while that list is not changed.
    return l.isEmpty() ? nullptr : l[k % l.size()];
}

Mov Despesa::empenha(const Ficha &f, const QDate &d, qint64 valor, const QString &tpem, int codif, const QString &hist,
                     const db::Value &contrato, const Mov *pai, bool reforco)
{
    Mov e;
    e.pkemp = ++m.pkemp;
    e.nempg = ++m.nempg[f.entidade];
    e.entidade = f.entidade;
    e.ficha = f.ficha;
    e.data = d;
    e.vinculo = f.vinculo;
    e.vpd = f.natureza->vpd;
    e.documento = f.natureza->documento;
    e.historico = hist;
    // The values follow the column order of Tabelas::despes. PKEMPA holds the parent's pkemp for
    // annulments, returns and reinforcements. CATEC is the nature code followed by
    // ".00.00.00.00.00".
    m.g.insere(t.despes, {e.pkemp, pai ? db::Value(pai->pkemp) : db::Value(), f.ficha, e.nempg, d, dinheiro(valor), tpem,
                          db::Value(), reforco ? u"S"_s : u"N"_s, db::Value(), db::Value(), db::Value(),
                          f.natureza->codigo + u".00.00.00.00.00"_s, db::Value(), f.vinculo.grupo, f.vinculo.codigo, codif,
                          hist, db::Value(), db::Value(), contrato, db::Value(), db::Value(), d});
    const QString chave = QString::number(e.pkemp);
    // Only positive non-'RD' commitments are posted. Reservations and the negative movements
    // (returns, annulments) get no entries here, so callers that need entries for them post those
    // themselves.
    if (valor > 0 && tpem != u"RD"_s) {
        m.diario.lanca(e.entidade, d, conta::CreditoDisponivel, conta::EmpenhadoLiquidar, valor, Empenho, u"EMP"_s, chave,
                       u"Empenho nº "_s + QString::number(e.nempg) + u" - "_s + hist);
        m.diario.lanca(e.entidade, d, conta::EmissaoEmpenhos, conta::EmpenhosLiquidar, valor, Empenho, u"EMP"_s, chave,
                       u"Emissão do empenho nº "_s + QString::number(e.nempg));
    }
    return e;
}

// Writes an 'L' stage and returns its number, which paga takes as numLiq. The NOTA row is written
// only when the commitment's documento is "NOTA FISCAL" and comNota is set. With notaCompleta
// false, AUTORIZANF and SERIE are left null. The three entries move the amount from "to settle" to
// "settled" and recognise the supplier liability against the nature's vpd.
int Despesa::liquida(Mov &e, const QDate &d, qint64 valor, bool comNota, bool notaCompleta)
{
    const int n = ++e.numsub;
    const QString hist = u"Liquidação "_s + QString::number(n) + u" do empenho nº "_s + QString::number(e.nempg) + u" - "_s
                         + e.historico;
    // The stage history is cut to 255 characters before it is written.
    m.g.insere(t.dessub, {e.pkemp, n, u"L"_s, db::Value(), db::Value(), d, dinheiro(valor), e.documento, hist.left(255)});
    if (e.documento == u"NOTA FISCAL"_s && comNota)
        m.g.insere(t.nota, {e.pkemp, n, QString::number(500000 + e.pkemp),
                            notaCompleta ? db::Value(u"17"_s + d.toString(u"yyMM"_s) + u"000000000191550010000"_s
                                                     + QString::number(e.pkemp).rightJustified(9, u'0'))
                                         : db::Value(),
                            notaCompleta ? db::Value(u"1"_s) : db::Value(), dinheiro(valor)});
    const QString chave = QString::number(e.pkemp);
    m.diario.lanca(e.entidade, d, conta::EmpenhadoLiquidar, conta::EmpenhadoLiquidado, valor, Liquidacao, u"LIQ"_s, chave, hist);
    m.diario.lanca(e.entidade, d, conta::EmpenhosLiquidar, conta::EmpenhosLiquidados, valor, Liquidacao, u"LIQ"_s, chave, hist);
    m.diario.lanca(e.entidade, d, e.vpd, conta::Fornecedores, valor, Liquidacao, u"LIQ"_s, chave, hist);
    return n;
}

// The order number is global, while ORDPGSEQ counts per entity. NUMBOR is filled only on 'S'
// orders whose number is not a multiple of 3: order 7 gets "BOR-7", order 6 gets none.
int Despesa::ordem(int entidade, const QDate &d, const QString &hist, bool comp)
{
    const int ordpg = ++m.ordpg;
    const int seq = ++m.ordpgseq[entidade];
    m_seq.insert(ordpg, seq);
    m.g.insere(t.ordpag, {ordpg, seq, entidade, d, comp ? u"S"_s : u"N"_s,
                          comp && ordpg % 3 ? db::Value(u"BOR-"_s + QString::number(ordpg)) : db::Value(), hist.left(255)});
    return ordpg;
}

// ID comes from the global m.rateio counter. The cheque number is 200000 + ordpg. TIPODOCFINAN is
// "1" for order numbers divisible by 3 and "2" for the rest. A negative valor is written as it is.
void Despesa::rateio(const Mov &e, int numsub, int ordpg, const QDate &d, qint64 valor, const ContaBancaria &cb)
{
    m.g.insere(t.rateio, {++m.rateio, ordpg, seqDe(ordpg), e.entidade, e.pkemp, numsub, e.nempg, d, dinheiro(valor),
                          cb.conta, QString::number(200000 + ordpg), ordpg % 3 ? u"2"_s : u"1"_s});
}

// A payment stage of `valor` on settlement `numLiq`, paid by order `ordpg`.
int Despesa::paga(Mov &e, int numLiq, int ordpg, const QDate &d, qint64 valor)
{
    // The 'P' row points back to the settlement via NUMLIQ, SUBORD ties it to the order, and the
    // ORDCAI row credits the bank account chosen for the entity and resource link.
    const int n = ++e.numsub;
    const ContaBancaria &cb = m.contaPara(e.entidade, e.vinculo);
    const QString hist = u"Pagamento do empenho nº "_s + QString::number(e.nempg) + u" - "_s + e.historico;
    m.g.insere(t.dessub, {e.pkemp, n, u"P"_s, numLiq, db::Value(), d, dinheiro(valor), db::Value(), hist.left(255)});
    m.g.insere(t.subord, {ordpg, e.pkemp, n});
    rateio(e, n, ordpg, d, valor, cb);
    const QString chave = QString::number(e.pkemp);
    m.diario.lanca(e.entidade, d, conta::EmpenhadoLiquidado, conta::EmpenhadoPago, valor, Pagamento, u"PAG"_s, chave, hist);
    m.diario.lanca(e.entidade, d, conta::EmpenhosLiquidados, conta::EmpenhosPagos, valor, Pagamento, u"PAG"_s, chave, hist);
    // This entry takes the payment from the supplier liability out of the bank's court ledger
    // account, and also carries the bank account number.
    m.diario.lanca(e.entidade, d, conta::Fornecedores, cb.balcoTce, valor, Pagamento, u"PAG"_s, chave, hist, QString(), cb.conta);
    m.g.insere(t.ordcai, {++m.nlancCaixa, cb.conta, d, dinheiro(0), dinheiro(valor), hist.left(100), db::Value()});
    return n;
}

// Part of a payment comes back: a negative payment stage pointing at the
// one it annuls, on an order of its own.
void Despesa::anulaPagamento(Mov &e, int numsubPago, const QDate &d, qint64 valor)
{
    // The negative 'P' stage names the stage it annuls in NUMSUBA and has no NUMLIQ. It gets a
    // fresh non-'S' order. Its three entries reverse those of paga, and its ORDCAI row debits the
    // account rather than crediting it.
    const int n = ++e.numsub;
    const ContaBancaria &cb = m.contaPara(e.entidade, e.vinculo);
    const QString hist = u"Anulação de pagamento do empenho nº "_s + QString::number(e.nempg);
    m.g.insere(t.dessub, {e.pkemp, n, u"P"_s, db::Value(), numsubPago, d, dinheiro(-valor), db::Value(), hist});
    const int ordpg = ordem(e.entidade, d, hist, false);
    rateio(e, n, ordpg, d, -valor, cb);
    const QString chave = QString::number(e.pkemp);
    m.diario.lanca(e.entidade, d, conta::EmpenhadoPago, conta::EmpenhadoLiquidado, valor, Pagamento, u"EST"_s, chave, hist);
    m.diario.lanca(e.entidade, d, conta::EmpenhosPagos, conta::EmpenhosLiquidados, valor, Pagamento, u"EST"_s, chave, hist);
    m.diario.lanca(e.entidade, d, cb.balcoTce, conta::Fornecedores, valor, Pagamento, u"EST"_s, chave, hist, cb.conta);
    m.g.insere(t.ordcai, {++m.nlancCaixa, cb.conta, d, dinheiro(valor), dinheiro(0), hist.left(100), db::Value()});
}

// One order pays the settlements of three commitments of the same entity.
void Despesa::ordensDeVariosEmpenhos(int mes)
{
    for (const Entidade &ent : std::as_const(m.entidades)) {
        // Entity 1 gets m.op.escala joint orders a month, and every other entity gets one.
        const int quantas = ent.numero == 1 ? m.op.escala : 1;
        for (int k = 0; k < quantas; ++k) {
            // Order days fall between 3 and 17. Settlement follows two days later and payment five
            // days later.
            const QDate d = m.data(mes, 3 + k % 15);
            QList<QPair<Mov, qint64>> empenhos;
            for (int j = 0; j < 3; ++j) {
                // The line index is mes*7 + k*3 + j; month 2, order 1, first commitment uses index
                // 17.
                const Ficha *f = fichaDe(ent.numero, mes * 7 + k * 3 + j);
                if (!f)
                    return;
                const qint64 valor = m.rnd.entre64(200, 9000) * 100;
                empenhos.append({empenha(*f, d, valor, u"OR"_s, m.credores[m.rnd.escolhe(m.firmas)].codif,
                                         u"Despesa paga em ordem conjunta - "_s + f->natureza->nome),
                                 valor});
            }
            const QDate dl = d.addDays(2), dp = d.addDays(5);
            // One order is made before the three payments, so all three SUBORD and RATEIO rows
            // share its number and its ORDPGSEQ.
            const int ordpg = ordem(ent.numero, dp, u"Pagamento conjunto de três empenhos"_s, true);
            for (auto &[e, valor] : empenhos)
                paga(e, liquida(e, dl, valor), ordpg, dp, valor);
        }
    }
}

// An advance ('AD') settled and paid; in even months part of it is returned
// on a 'DA' movement, with its negative payment.
void Despesa::adiantamento(int entidade, int mes)
{
    const Ficha *f = fichaDe(entidade, mes);
    if (!f)
        return;
    const QDate d = m.data(mes, 6);
    const qint64 valor = 150000;
    // 150000 is written through dinheiro like every other amount here.
    Mov ad = empenha(*f, d, valor, u"AD"_s, m.credores[m.rnd.escolhe(m.pessoas)].codif, u"Adiantamento para despesas de viagem"_s);
    // This changes only the in-memory copy, after the DESPES row was written. It makes the
    // settlement's DOC column read RECIBO, so liquida writes no NOTA row.
    ad.documento = u"RECIBO"_s;
    const int nl = liquida(ad, d.addDays(1), valor);
    paga(ad, nl, ordem(entidade, d.addDays(1), u"Adiantamento"_s, true), d.addDays(1), valor);
    // Odd months stop after the payment, so only months 2, 4, … 12 have a return.
    if (mes % 2)
        return;
    const QDate dr = d.addDays(15);
    const qint64 devolvido = 35000;
    // Because the value is negative, empenha posts no journal entries. The entries below are
    // therefore the only ones for the return.
    Mov da = empenha(*f, dr, -devolvido, u"DA"_s, m.credores[m.rnd.escolhe(m.pessoas)].codif,
                     u"Devolução de saldo do adiantamento nº "_s + QString::number(ad.nempg), db::Value(), &ad);
    const int n = ++da.numsub;
    // The return is written directly as a negative payment stage, with no settlement and no
    // NUMLIQ.
    m.g.insere(t.dessub, {da.pkemp, n, u"P"_s, db::Value(), db::Value(), dr, dinheiro(-devolvido), db::Value(), da.historico});
    const ContaBancaria &cb = m.contaPara(entidade, da.vinculo);
    rateio(da, n, ordem(entidade, dr, da.historico, false), dr, -devolvido, cb);
    const QString chave = QString::number(da.pkemp);
    m.diario.lanca(entidade, dr, conta::EmpenhadoPago, conta::CreditoDisponivel, devolvido, AnulacaoEmpenho, u"ANUL"_s,
                   chave, da.historico);
    // The returned money goes back to the bank's ledger account and reduces the advance's vpd. The
    // ORDCAI row then debits the account by the same 35000.
    m.diario.lanca(entidade, dr, cb.balcoTce, ad.vpd, devolvido, AnulacaoEmpenho, u"ANUL"_s, chave, da.historico, cb.conta);
    m.g.insere(t.ordcai, {++m.nlancCaixa, cb.conta, dr, dinheiro(devolvido), dinheiro(0), da.historico.left(100), db::Value()});
}

// A reservation of appropriation and its annulment: the files leave both out.
void Despesa::reserva(int mes)
{
    // Runs only for entity 1, with line index mes + 3. rodar calls it in months 1, 5 and 9.
    const Ficha *f = fichaDe(1, mes + 3);
    if (!f)
        return;
    // 'RD' is never posted by empenha. The partial annulment is negative, so it is not posted
    // either, and neither movement produces journal entries.
    const Mov rd = empenha(*f, m.data(mes, 12), 500000, u"RD"_s, m.credores[m.rnd.escolhe(m.firmas)].codif,
                           u"Reserva de dotação para licitação"_s);
    empenha(*f, m.data(mes, 22), -200000, u"OR"_s, m.credores[m.rnd.escolhe(m.firmas)].codif,
            u"Anulação parcial da reserva"_s, db::Value(), &rd);
}

// The faults the execution files log, one kind or two per bimester.
void Despesa::faltas(int bimestre)
{
    // Each bimester works in its first month, so bimester 3 uses month 5. The line index is
    // bimestre*5.
    const int mes = 2 * bimestre - 1;
    const Ficha *f = fichaDe(1, bimestre * 5);
    // Cases 5 and 6 do not use f, but they are skipped as well when entity 1 has no candidate
    // line.
    if (!f)
        return;
    const int firma = m.credores[m.rnd.escolhe(m.firmas)].codif;
    const QString ano = QString::number(m.ano());
    switch (bimestre) {
    case 1: {
        // an invoice settlement without its invoice, and a contract code with letters
        Mov e = empenha(*f, m.data(mes, 9), 230000, u"OR"_s, firma, u"Aquisição sem nota fiscal cadastrada"_s);
        // The document kind is forced after the DESPES row is written, so the settlement's DOC
        // reads "NOTA FISCAL". comNota false then keeps liquida from writing the NOTA row.
        e.documento = u"NOTA FISCAL"_s;
        liquida(e, m.data(mes, 19), 230000, false);
        const QString c = u"CT-0X/"_s + ano;
        m.g.insere(t.contratos, {c, m.data(mes, 2)});
        empenha(*f, m.data(mes, 11), 310000, u"GL"_s, firma, u"Contrato com código fora do padrão"_s, c);
        break;
    }
    case 2: {
        // an invoice without authorisation and series, and a commitment without creditor
        Mov e = empenha(*f, m.data(mes, 9), 180000, u"OR"_s, firma, u"Nota fiscal sem autorização e série"_s);
        e.documento = u"NOTA FISCAL"_s;
        // notaCompleta false writes the NOTA row with a null authorisation and series.
        liquida(e, m.data(mes, 14), 180000, true, false);
        Mov s = empenha(*f, m.data(mes, 16), 95000, u"OR"_s, kCredorInexistente, u"Empenho com credor excluído do cadastro"_s);
        liquida(s, m.data(mes, 20), 95000);
        break;
    }
    case 3: {
        // a contract code too long for the element, and a payment made by
        // two orders whose annulment cannot tell which one it undoes
        const QString c = ano + u"/000012345678"_s;
        m.g.insere(t.contratos, {c, m.data(mes, 2)});
        empenha(*f, m.data(mes, 4), 410000, u"GL"_s, firma, u"Contrato com número longo"_s, c);
        Mov e = empenha(*f, m.data(mes, 6), 600000, u"OR"_s, firma, u"Pagamento em duas ordens"_s);
        const int nl = liquida(e, m.data(mes, 8), 600000);
        const int o1 = ordem(1, m.data(mes, 10), u"Primeira parcela"_s, true);
        const int o2 = ordem(1, m.data(mes, 12), u"Segunda parcela"_s, true);
        // paga records 400000 on stage np under order o1. The lines that follow tie the same stage
        // np to o2 and pay the other 200000 by hand, adding no DESSUB row. The stage therefore
        // shows 400000 while its two orders carry 600000 between them.
        const int np = paga(e, nl, o1, m.data(mes, 10), 400000);
        m.g.insere(t.subord, {o2, e.pkemp, np});
        rateio(e, np, o2, m.data(mes, 12), 200000, m.contaPara(1, e.vinculo));
        const ContaBancaria &cb = m.contaPara(1, e.vinculo);
        m.diario.lanca(1, m.data(mes, 12), conta::EmpenhadoLiquidado, conta::EmpenhadoPago, 200000, Pagamento, u"PAG"_s,
                       QString::number(e.pkemp), e.historico);
        m.diario.lanca(1, m.data(mes, 12), conta::EmpenhosLiquidados, conta::EmpenhosPagos, 200000, Pagamento, u"PAG"_s,
                       QString::number(e.pkemp), e.historico);
        m.diario.lanca(1, m.data(mes, 12), conta::Fornecedores, cb.balcoTce, 200000, Pagamento, u"PAG"_s,
                       QString::number(e.pkemp), e.historico, QString(), cb.conta);
        m.g.insere(t.ordcai, {++m.nlancCaixa, cb.conta, m.data(mes, 12), dinheiro(0), dinheiro(200000), e.historico, db::Value()});
        // The annulment of 50000 in the following month names np, which belongs to both orders.
        anulaPagamento(e, np, m.data(mes + 1, 5), 50000);
        break;
    }
    case 4: {
        // a reinforcement paid on its own movement, its commitment settled twice
        Mov e = empenha(*f, m.data(mes, 3), 500000, u"GL"_s, firma, u"Serviço com reforço pago à parte"_s);
        // The 500000 commitment is settled in two halves, and each half is paid on its own order.
        const int n1 = liquida(e, m.data(mes, 5), 250000);
        const int n2 = liquida(e, m.data(mes, 9), 250000);
        paga(e, n1, ordem(1, m.data(mes, 10), e.historico, true), m.data(mes, 10), 250000);
        paga(e, n2, ordem(1, m.data(mes, 11), e.historico, true), m.data(mes, 11), 250000);
        // REFORCO is 'S' and PKEMPA points at e. As a positive 'GL' commitment, it is posted like
        // any other.
        Mov r = empenha(*f, m.data(mes, 15), 120000, u"GL"_s, firma, u"Reforço do empenho nº "_s + QString::number(e.nempg),
                        db::Value(), &e, true);
        r.documento = e.documento;
        const int nr = ++r.numsub;
        // paid without a settlement of its own: the statement falls back on the parent's
        m.g.insere(t.dessub, {r.pkemp, nr, u"P"_s, db::Value(), db::Value(), m.data(mes, 25), dinheiro(120000), db::Value(), r.historico});
        const int o = ordem(1, m.data(mes, 25), r.historico, true);
        m.g.insere(t.subord, {o, r.pkemp, nr});
        rateio(r, nr, o, m.data(mes, 25), 120000, m.contaPara(1, r.vinculo));
        const ContaBancaria &cb = m.contaPara(1, r.vinculo);
        const QString chave = QString::number(r.pkemp);
        // With no settlement of its own, the payment moves the amount straight from "to settle" to
        // "paid". The third entry debits the nature's vpd in place of the supplier liability.
        m.diario.lanca(1, m.data(mes, 25), conta::EmpenhadoLiquidar, conta::EmpenhadoPago, 120000, Pagamento, u"PAG"_s, chave, r.historico);
        m.diario.lanca(1, m.data(mes, 25), conta::EmpenhosLiquidar, conta::EmpenhosPagos, 120000, Pagamento, u"PAG"_s, chave, r.historico);
        m.diario.lanca(1, m.data(mes, 25), r.vpd, cb.balcoTce, 120000, Pagamento, u"PAG"_s, chave, r.historico, QString(), cb.conta);
        m.g.insere(t.ordcai, {++m.nlancCaixa, cb.conta, m.data(mes, 25), dinheiro(0), dinheiro(120000), r.historico, db::Value()});
        break;
    }
    case 5: {
        // an extra-budget payment from a line without resource mapping
        const Entidade &ent = m.entidade(1);
        // For entity 1 the extra-budget line is 9901, and its FICHA_EXTRA is 12 (1*10 + 2).
        const int ficha = 9900 + ent.numero;
        m.g.insere(t.desdis, {ficha, ent.numero, u"009999"_s, u"00"_s, u"99"_s, u"99"_s, u"218801"_s, dinheiro(0), u"S"_s,
                              u"999"_s, u"999"_s, ent.numero * 10 + 2});
        // The movement is built by hand rather than through empenha, so it gets no budget journal
        // entries. The single entry posted below takes the payment from the INSS withholding
        // account to the bank.
        Mov x;
        x.pkemp = ++m.pkemp;
        x.nempg = ++m.nempg[1];
        x.entidade = 1;
        x.ficha = ficha;
        x.vinculo = m.vinculos.value(u"LIVRE"_s);
        x.documento = u"GUIA DE RECOLHIMENTO"_s;
        x.historico = u"Repasse de INSS por ficha sem vínculo"_s;
        const QDate d = m.data(mes, 21);
        m.g.insere(t.despes, {x.pkemp, db::Value(), ficha, x.nempg, d, dinheiro(35000), u"OR"_s, db::Value(), u"N"_s,
                              db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), u"999"_s, u"999"_s,
                              m.credorINSS, x.historico, db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), d});
        // Stage 1 is the settlement and stage 2 the payment, which points back to it through
        // NUMLIQ = 1. numsub is not used here.
        m.g.insere(t.dessub, {x.pkemp, 1, u"L"_s, db::Value(), db::Value(), d, dinheiro(35000), x.documento, x.historico});
        m.g.insere(t.dessub, {x.pkemp, 2, u"P"_s, 1, db::Value(), d, dinheiro(35000), db::Value(), x.historico});
        const int o = ordem(1, d, x.historico, true);
        m.g.insere(t.subord, {o, x.pkemp, 2});
        const ContaBancaria &cb = m.contaPara(1, x.vinculo);
        rateio(x, 2, o, d, 35000, cb);
        m.diario.lanca(1, d, conta::ConsigINSS, cb.balcoTce, 35000, PagamentoExtra, u"EXTRA"_s, QString::number(x.pkemp),
                       x.historico, QString(), cb.conta);
        m.g.insere(t.ordcai, {++m.nlancCaixa, cb.conta, d, dinheiro(0), dinheiro(35000), x.historico, db::Value()});
        break;
    }
    case 6: {
        // a transfer whose source account is no longer registered
        const int n = ++m.ntransf;
        // The source account "9999" is written only to TRANSFERENCIA. The ORDCAI row carries zero
        // debit and zero credit and links to the transfer through NTRANSF.
        m.g.insere(t.transf, {n, u"9999"_s, m.entidade(1).contaPrincipal});
        m.g.insere(t.ordcai, {++m.nlancCaixa, m.entidade(1).contaPrincipal, m.data(mes, 7), dinheiro(0), dinheiro(0),
                              u"Estorno de transferência de conta encerrada"_s, n});
        break;
    }
    default:
        break;
    }
}

// Part of the carried-over commitments never settled is cancelled during the
// year; one of them in each month from February on.
void Despesa::cancelaRestos()
{
    // Selects carried-over commitments (ANO_RESTO set) that are original movements (PKEMPA null)
    // and have no DESSUB stage yet, joined with DESDIS to get the entity. It runs before this run
    // writes any rows.
    db::RecordSet rs = m.g.conexao().query(
        u"SELECT D.PKEMP, D.FICHA, D.NEMPG, D.VADEM, D.TPEM_RESTO, D.ANO_RESTO, D.CODLO_ANT, D.CFPRO_ANT, D.CATEC_ANT, "
        "D.VINGRUPO, D.VINCODIGO, D.CODIF, B.EMPRESA FROM DESPES D INNER JOIN DESDIS B ON B.FICHA = D.FICHA "
        "WHERE D.ANO_RESTO IS NOT NULL AND D.PKEMPA IS NULL AND NOT EXISTS (SELECT S.PKEMP FROM DESSUB S WHERE S.PKEMP = D.PKEMP) "
        "ORDER BY D.PKEMP"_s);
    int k = 0;
    for (rs.first(); !rs.eof(); rs.next(), ++k) {
        // Integer halving truncates: 12345 units gives 6172. The negative half is the annulment,
        // and it points at the original commitment through PKEMPA.
        const qint64 metade = rs.value(u"VADEM").toDecimal().units / 2;
        const int ent = int(rs.value(u"EMPRESA").toInt());
        // Dates cycle over months 2 to 12 and days 10 to 24. The twelfth row (k = 11) lands on day
        // 21 of month 2.
        const QDate d = m.data(2 + k % 11, 10 + k % 15);
        const int pk = ++m.pkemp;
        const QString hist = u"Cancelamento parcial de restos a pagar do empenho nº "_s + rs.text(u"NEMPG");
        // The previous-year classification fields are copied from the source row, while CATEC is
        // left null. The annulment row comes from m.pkemp but keeps the source's NEMPG.
        m.g.insere(t.despes, {pk, rs.value(u"PKEMP"), rs.value(u"FICHA"), rs.value(u"NEMPG"), d, dinheiro(-metade), u"OR"_s,
                              rs.value(u"TPEM_RESTO"), u"N"_s, rs.value(u"ANO_RESTO"), rs.value(u"CODLO_ANT"),
                              rs.value(u"CFPRO_ANT"), db::Value(), rs.value(u"CATEC_ANT"), rs.value(u"VINGRUPO"),
                              rs.value(u"VINCODIGO"), rs.value(u"CODIF"), hist, db::Value(), db::Value(), db::Value(),
                              db::Value(), db::Value(), d});
        m.diario.lanca(ent, d, conta::RPNPLiquidar, conta::RPNPInscritos, metade, Restos, u"CANC-RP"_s, QString::number(pk), hist);
        m.diario.lanca(ent, d, conta::RestosPagar, conta::SuperavitAnterior, metade, Restos, u"CANC-RP"_s, QString::number(pk), hist);
    }
}

// Cash payments carry the voucher number where a cheque number goes; one
// payment in fifty keeps none (it is logged and left out of the financial
// payment file).
void Despesa::documentosDeCaixa()
{
    // The rows this file writes already carry a cheque number (200000 + ordpg), so only rows with
    // CHEQN null are changed, for example order 12 becomes "CX-12". Rows whose order number is a
    // multiple of 50 keep a null.
    m.g.conexao().execute(u"UPDATE RATEIO_PAGAMENTO SET CHEQN = 'CX-' || ORDPG WHERE CHEQN IS NULL AND MOD(ORDPG, 50) <> 0"_s);
}

// Annulments and reinforcements are the commitment's own movements: they
// carry its creditor (without one the commitment file cannot list them).
void Despesa::credorDasAnulacoes()
{
    // Fills a null creditor from the parent row named by PKEMPA. This covers the restos
    // cancellations, which copy CODIF as they find it, and leaves the creditor null when the
    // parent's own CODIF is null.
    m.g.conexao().execute(u"UPDATE DESPES A SET CODIF = (SELECT D.CODIF FROM DESPES D WHERE D.PKEMP = A.PKEMPA) "
                          "WHERE A.CODIF IS NULL AND A.PKEMPA IS NOT NULL"_s);
}

void Despesa::rodar()
{
    // Runs first, so its query sees only the rows that existed before this run.
    cancelaRestos();
    for (int mes = 1; mes <= 12; ++mes) {
        ordensDeVariosEmpenhos(mes);
        for (const Entidade &ent : std::as_const(m.entidades))
            adiantamento(ent.numero, mes);
        // Reservations are made in months 1, 5 and 9.
        if (mes % 4 == 1)
            reserva(mes);
    }
    for (int b = 1; b <= 6; ++b)
        faltas(b);
    // The rows queued through m.g are concluded before the two SQL updates, which work on rows in
    // the database.
    m.g.conclui();
    documentosDeCaixa();
    credorDasAnulacoes();
}

} // namespace

// Builds a temporary Despesa over m and runs the full sequence once.
void criaExecucaoDespesa(Municipio &m)
{
    m.aviso(u"Despesa: ordens conjuntas, adiantamentos, cancelamentos de restos e falhas planejadas..."_s);
    Despesa(m).rodar();
}

} // namespace vedev::demo
