// The year's execution: budget changes, commitments with their settlements
// and payments, carried-over commitments, revenue and its deductions,
// extra-budget movements and transfers, each with its journal entries.
#include "tools/demo/ExecucaoDespesa.h"
#include "tools/demo/Municipio.h"

#include "base/Errors.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {

// Column lists of every table written here. Each insere call below must pass its values in exactly
// this order and number, since Gravador throws when the counts differ.
struct Tabelas {
    Tabela despes{u"DESPES"_s, {u"PKEMP"_s, u"PKEMPA"_s, u"FICHA"_s, u"NEMPG"_s, u"DATAE"_s, u"VADEM"_s, u"TPEM"_s,
                                u"TPEM_RESTO"_s, u"REFORCO"_s, u"ANO_RESTO"_s, u"CODLO_ANT"_s, u"CFPRO_ANT"_s,
                                u"CATEC"_s, u"CATEC_ANT"_s, u"VINGRUPO"_s, u"VINCODIGO"_s, u"CODIF"_s, u"PRODU"_s,
                                u"LICIT"_s, u"NUMLIC"_s, u"CONTRATO"_s, u"CONVENIO"_s, u"CODOBRA"_s, u"DT_INSERIR"_s}};
    Tabela dessub{u"DESSUB"_s, {u"PKEMP"_s, u"NUMSUB"_s, u"TIPO"_s, u"NUMLIQ"_s, u"NUMSUBA"_s, u"DATAE"_s, u"VADEM"_s,
                                u"DOC"_s, u"PRODU"_s}};
    Tabela nota{u"NOTA"_s, {u"PKEMP"_s, u"NUMSUB"_s, u"NOTA"_s, u"AUTORIZANF"_s, u"SERIE"_s, u"VALOR"_s}};
    Tabela despesad{u"DESPESAD"_s, {u"PKEMP"_s, u"NUMSUB"_s, u"NUMBILH"_s, u"VALORBILH"_s}};
    Tabela ordpag{u"ORDPAG"_s, {u"ORDPG"_s, u"ORDPGSEQ"_s, u"EMPRESA"_s, u"DTPAG"_s, u"COMP"_s, u"NUMBOR"_s, u"PRODU"_s}};
    Tabela subord{u"SUBORD"_s, {u"ORDPG"_s, u"PKEMP"_s, u"NUMSUB"_s}};
    Tabela rateio{u"RATEIO_PAGAMENTO"_s, {u"ID"_s, u"ORDPG"_s, u"ORDPGSEQ"_s, u"EMPRESA"_s, u"PKEMP"_s, u"NUMSUB"_s,
                                          u"NEMPG"_s, u"DTLAN"_s, u"VALOR"_s, u"CONTA"_s, u"CHEQN"_s, u"TIPODOCFINAN"_s}};
    Tabela descsub{u"DESCSUB"_s, {u"PKEMP"_s, u"NUMSUB"_s, u"FICHA"_s, u"VALOR"_s}};
    Tabela receit{u"RECEIT"_s, {u"NLANC"_s, u"FICHA"_s, u"DTLAN"_s, u"VAREC"_s, u"FICHADEDUZ"_s, u"CONTA"_s}};
    Tabela ordcai{u"ORDCAI"_s, {u"NLANC"_s, u"CONTA"_s, u"DTLAN"_s, u"DEBIT"_s, u"CREDI"_s, u"NOME"_s, u"NTRANSF"_s}};
    Tabela transf{u"TRANSFERENCIA"_s, {u"NTRANSF"_s, u"CONTAORIGEM"_s, u"CONTADESTINO"_s}};
    Tabela contratos{u"CONTRATOS"_s, {u"CODIGO"_s, u"DTASSI"_s}};
    Tabela decreto{u"CADDECRETO"_s, {u"DECRETO"_s, u"LEI"_s, u"DTLEI"_s, u"DATAPUB"_s, u"DTLAN"_s}};
    Tabela desald{u"DESALD"_s, {u"NLANC"_s, u"FICHA"_s, u"DECRETO"_s, u"DTLAN"_s, u"IE"_s, u"VALOR"_s}};
};

// A commitment being executed. pkemp is the global key and nempg the number within its entity;
// restos switches liquidation and payment to the carried-over accounts, and folha picks the
// payroll liability.
struct Emp {
    int pkemp, nempg, entidade, ficha;
    QString vpd, doc, historico, unidadeOrgao, unidade;
    bool restos = false, folha = false;
    Vinculo vinculo;
};

// entidadeReceita is read only when fichaExtra is 0, to book the withheld tax in that entity.
struct Retencao {
    int fichaReceita;   // RECDIS receiving it
    int fichaExtra;     // DESDIS paying it on (0: budget revenue)
    QString passivo;    // account credited
    qint64 valor;
    int entidadeReceita;
};

// Generates the whole year's execution in one pass. Keys and counters live in Municipio, rows go
// to m.g and journal entries to m.diario, so rodar fixes the order the steps need.
class Execucao {
public:
    explicit Execucao(Municipio &m) : m(m) {}
    void rodar();

private:
    QString chave(const Emp &e) const { return QString::number(e.pkemp); }
    QDate noAno(const QDate &d) const { return d.year() > m.ano() ? QDate() : d; }
    int credorPara(const Ficha &f);
    Emp empenha(const Ficha &f, const QDate &d, qint64 valor, const QString &tpem, int codif, const QString &historico,
                bool contrato);
    void anula(const Emp &e, const QDate &d, qint64 valor);
    void reforca(const Emp &e, const QDate &d, qint64 valor);
    int liquida(Emp &e, const QDate &d, qint64 valor);
    void paga(Emp &e, int numLiq, const QDate &d, qint64 valor, const QList<Retencao> &ret);
    void ciclo(const Ficha &f, const QDate &d, qint64 valor, const QString &tpem, int codif, int parcelas);
    QList<Retencao> retencoes(const Emp &e, const Ficha *f, qint64 valor);
    void alteracoes();
    void despesas();
    void restos();
    void receitas();
    void extraOrcamentarias();
    void transferencias();
    void caixa(const QString &conta, const QDate &d, qint64 debito, qint64 credito, const QString &nome, int ntransf = 0);
    void receita(const FichaReceita &f, const QDate &d, qint64 valor, bool semFichaDeducao = false);

    Municipio &m;
    Tabelas t;
    // One counter per commitment for both settlements and payments, so the sub numbers of a
    // commitment interleave L and P rows, for example L1, P2, L3, P4.
    QHash<int, int> numsub; // pkemp -> last sub number
    QHash<int, Ficha> fichaPorNumero;
    // payments per (entity, resource) and month, for the transfers
    QHash<QPair<int, QString>, std::array<qint64, 13>> pagoPorVinculo;
    qint64 emitidos = 0;
};

// Chooses the creditor from the nature's credor letter: fixed creditors for S, I, R, B and T; a
// random person for P; a random firm for any other letter.
int Execucao::credorPara(const Ficha &f)
{
    switch (f.natureza->credor) {
    case 'S': return m.entidade(f.entidade).credorFolha;
    case 'I': return m.credorINSS;
    case 'R': return m.credorRPPS;
    case 'B': return m.credorBanco;
    case 'T': return m.credorReceitaFederal;
    case 'P': return m.credores[m.rnd.escolhe(m.pessoas)].codif;
    default: return m.credores[m.rnd.escolhe(m.firmas)].codif;
    }
}

Emp Execucao::empenha(const Ficha &f, const QDate &d, qint64 valor, const QString &tpem, int codif,
                      const QString &historico, bool contrato)
{
    // pkemp rises across all entities, while nempg counts within f.entidade.
    Emp e{++m.pkemp, ++m.nempg[f.entidade], f.entidade, f.ficha, f.natureza->vpd, f.natureza->documento, historico,
          f.orgao, f.unidade};
    e.folha = f.natureza->tipo == Natureza::Folha;
    e.vinculo = f.vinculo;
    db::Value licit, numlic, cont, conv, obra;
    // Only purchases, services and works carry a bidding reference; the other natures leave LICIT
    // and NUMLIC null.
    if (f.natureza->tipo == Natureza::Compra || f.natureza->tipo == Natureza::Servico || f.natureza->tipo == Natureza::Obra) {
        static const QStringList modalidades = {u"PREGÃO ELETRÔNICO"_s, u"PREGÃO PRESENCIAL"_s, u"DISPENSA DE LICITAÇÃO"_s,
                                                u"TOMADA DE PREÇOS"_s, u"CONCORRÊNCIA"_s, u"CONVITE"_s,
                                                u"INEXIGIBILIDADE"_s};
        const int n = m.rnd.escolhe(m.licitacoes);
        QString mod = f.natureza->tipo == Natureza::Obra ? u"CONCORRÊNCIA"_s : m.rnd.escolhe(modalidades);
        // Any value below 1760000 cents becomes a dispensa whatever was drawn, even for works, and
        // a dispensa leaves NUMLIC null.
        if (valor < 1760000)
            mod = u"DISPENSA DE LICITAÇÃO"_s;
        // The number is padded to three digits, for example n = 7 gives "PREGÃO ELETRÔNICO Nº
        // 007/" followed by the year.
        licit = QString(mod + u" Nº "_s + QString::number(n).rightJustified(3, u'0') + u'/' + QString::number(m.ano()));
        if (!mod.startsWith(u"DISPENSA"_s))
            numlic = n;
    }
    // ciclo passes true only for GL commitments. The contract number shares m.contrato across the
    // run, and its signing date is 1 to 10 days before the commitment.
    if (contrato) {
        const QString c = QString::number(++m.contrato).rightJustified(3, u'0') + u'/' + QString::number(m.ano());
        m.g.insere(t.contratos, {c, d.addDays(-m.rnd.entre(1, 10))});
        cont = c;
    }
    if (m.convenioDaFicha.contains(f.ficha))
        conv = m.convenioDaFicha.value(f.ficha);
    if (m.obraDaFicha.contains(f.ficha))
        obra = m.obraDaFicha.value(f.ficha);
    const QString catec = f.natureza->codigo + u".00.00.00.00.00"_s;
    // PKEMPA, TPEM_RESTO and the three previous-year columns stay null for a commitment of the
    // year, and REFORCO is "N".
    m.g.insere(t.despes, {e.pkemp, db::Value(), f.ficha, e.nempg, d, dinheiro(valor), tpem, db::Value(), u"N"_s,
                          db::Value(), db::Value(), db::Value(), catec, db::Value(), f.vinculo.grupo, f.vinculo.codigo,
                          codif, historico, licit, numlic, cont, conv, obra, d});
    // Two entries: the first moves available credit to committed-to-settle, the second records the
    // commitment's issue.
    m.diario.lanca(e.entidade, d, conta::CreditoDisponivel, conta::EmpenhadoLiquidar, valor, Empenho, u"EMP"_s,
                   chave(e), u"Empenho nº "_s + QString::number(e.nempg) + u" - "_s + historico);
    m.diario.lanca(e.entidade, d, conta::EmissaoEmpenhos, conta::EmpenhosLiquidar, valor, Empenho, u"EMP"_s,
                   chave(e), u"Emissão do empenho nº "_s + QString::number(e.nempg));
    ++emitidos;
    return e;
}

void Execucao::anula(const Emp &e, const QDate &d, qint64 valor)
{
    const int pk = ++m.pkemp;
    const int n = ++m.nempg[e.entidade];
    // operator[] would insert an empty Ficha for an unknown number; rodar fills fichaPorNumero
    // before any commitment exists.
    const Ficha &f = fichaPorNumero[e.ficha];
    // The annulment is its own DESPES row with a negative value, pointing back at the original
    // through PKEMPA and taking a new nempg.
    m.g.insere(t.despes, {pk, e.pkemp, e.ficha, n, d, dinheiro(-valor), u"OR"_s, db::Value(), u"N"_s, db::Value(),
                          db::Value(), db::Value(), f.natureza->codigo + u".00.00.00.00.00"_s, db::Value(),
                          e.vinculo.grupo, e.vinculo.codigo, db::Value(), u"Anulação parcial do empenho nº "_s +
                          QString::number(e.nempg) + u" por redução do objeto"_s, db::Value(), db::Value(),
                          db::Value(), db::Value(), db::Value(), d});
    // Only the first of empenha's two entries is reversed here, from committed back to available
    // credit.
    m.diario.lanca(e.entidade, d, conta::EmpenhadoLiquidar, conta::CreditoDisponivel, valor, AnulacaoEmpenho,
                   u"ANUL"_s, QString::number(pk), u"Anulação parcial do empenho nº "_s + QString::number(e.nempg));
}

void Execucao::reforca(const Emp &e, const QDate &d, qint64 valor)
{
    const int pk = ++m.pkemp;
    const int n = ++m.nempg[e.entidade];
    const Ficha &f = fichaPorNumero[e.ficha];
    // The reinforcement row is positive, GL, with REFORCO "S" and PKEMPA set to the original, and
    // repeats both of empenha's entries.
    m.g.insere(t.despes, {pk, e.pkemp, e.ficha, n, d, dinheiro(valor), u"GL"_s, db::Value(), u"S"_s, db::Value(),
                          db::Value(), db::Value(), f.natureza->codigo + u".00.00.00.00.00"_s, db::Value(),
                          e.vinculo.grupo, e.vinculo.codigo, db::Value(), u"Reforço do empenho nº "_s +
                          QString::number(e.nempg) + u" por aditivo contratual"_s, db::Value(), db::Value(),
                          db::Value(), db::Value(), db::Value(), d});
    m.diario.lanca(e.entidade, d, conta::CreditoDisponivel, conta::EmpenhadoLiquidar, valor, Empenho, u"EMP"_s,
                   QString::number(pk), u"Reforço do empenho nº "_s + QString::number(e.nempg));
    m.diario.lanca(e.entidade, d, conta::EmissaoEmpenhos, conta::EmpenhosLiquidar, valor, Empenho, u"EMP"_s,
                   QString::number(pk), u"Emissão do reforço do empenho nº "_s + QString::number(e.nempg));
}

int Execucao::liquida(Emp &e, const QDate &d, qint64 valor)
{
    const int n = ++numsub[e.pkemp];
    const QString hist = u"Liquidação "_s + QString::number(n) + u" do empenho nº "_s + QString::number(e.nempg)
                         + u" - "_s + e.historico;
    m.g.insere(t.dessub, {e.pkemp, n, u"L"_s, db::Value(), db::Value(), d, dinheiro(valor), e.doc, hist.left(255)});
    if (e.doc == u"NOTA FISCAL"_s) {
        // The fixed prefix is padded with random digits up to 44 characters, one per loop turn.
        QString chaveNfe = u"17"_s + d.toString(u"yyMM"_s) + u"00000000000191"_s + u"55001"_s;
        while (chaveNfe.size() < 44)
            chaveNfe += QChar(u'0' + m.rnd.entre(0, 9));
        m.g.insere(t.nota, {e.pkemp, n, QString::number(m.rnd.entre(1000, 999999)), chaveNfe, u"55"_s, dinheiro(valor)});
    } else if (e.doc.startsWith(u"BILHETE"_s)) {
        m.g.insere(t.despesad, {e.pkemp, n, QString::number(m.rnd.entre(100000, 999999)), dinheiro(valor)});
    }
    // A carried-over commitment moves between the RPNP accounts and is charged against
    // RestosPagar. A commitment of the year uses the two commitment pairs and its VPD against the
    // payroll or supplier liability.
    if (e.restos) {
        m.diario.lanca(e.entidade, d, conta::RPNPLiquidar, conta::RPNPLiquidados, valor, Restos, u"LIQ-RP"_s,
                       chave(e), hist);
        m.diario.lanca(e.entidade, d, e.vpd, conta::RestosPagar, valor, Restos, u"LIQ-RP"_s, chave(e), hist);
    } else {
        m.diario.lanca(e.entidade, d, conta::EmpenhadoLiquidar, conta::EmpenhadoLiquidado, valor, Liquidacao,
                       u"LIQ"_s, chave(e), hist);
        m.diario.lanca(e.entidade, d, conta::EmpenhosLiquidar, conta::EmpenhosLiquidados, valor, Liquidacao,
                       u"LIQ"_s, chave(e), hist);
        m.diario.lanca(e.entidade, d, e.vpd, e.folha ? conta::PessoalPagar : conta::Fornecedores, valor, Liquidacao,
                       u"LIQ"_s, chave(e), hist);
        // Settlements of this one VPD are also appended to m.aquisicoes with their entity, date,
        // value and units.
        if (e.vpd == u"12311010000000000"_s)
            m.aquisicoes.append({e.pkemp, e.entidade, d, valor, e.unidadeOrgao, e.unidade});
    }
    return n;
}

void Execucao::paga(Emp &e, int numLiq, const QDate &d, qint64 valor, const QList<Retencao> &ret)
{
    // Three counters advance per payment: the sub number of the commitment, the global payment
    // order and the entity's order sequence.
    const int n = ++numsub[e.pkemp];
    const int ordpg = ++m.ordpg;
    const int seq = ++m.ordpgseq[e.entidade];
    const ContaBancaria &cb = m.contaPara(e.entidade, e.vinculo);
    const QString hist = u"Pagamento do empenho nº "_s + QString::number(e.nempg) + u" - "_s + e.historico;
    m.g.insere(t.dessub, {e.pkemp, n, u"P"_s, numLiq, db::Value(), d, dinheiro(valor), db::Value(), hist.left(255)});
    // About 70% of payments are bank transfers, with a "BOR-" batch number and document type 2;
    // the others get type 1 and no batch.
    const bool transferencia = m.rnd.chance(0.7);
    m.g.insere(t.ordpag, {ordpg, seq, e.entidade, d, u"S"_s,
                          transferencia ? db::Value(u"BOR-"_s + QString::number(ordpg)) : db::Value(), hist.left(255)});
    m.g.insere(t.subord, {ordpg, e.pkemp, n});
    // Cash accounts get no cheque number; other accounts derive it from the order, for example
    // order 42 gives 100042.
    const QString cheque = cb.balcoTce == conta::Caixa ? QString() : QString::number(100000 + ordpg);
    m.g.insere(t.rateio, {++m.rateio, ordpg, seq, e.entidade, e.pkemp, n, e.nempg, d, dinheiro(valor), cb.conta,
                          cheque.isEmpty() ? db::Value() : db::Value(cheque), transferencia ? u"2"_s : u"1"_s});
    qint64 retido = 0;
    // Retentions and the net payment are both debited to the liability that the settlement
    // credited.
    const QString passivo = e.restos ? conta::RestosPagar : (e.folha ? conta::PessoalPagar : conta::Fornecedores);
    // For payroll in entity 1 with value 100000, RPPS 11000, consignment 3000 and tax 4000 are
    // withheld, leaving 82000 net.
    for (const Retencao &r : ret) {
        if (r.valor <= 0)
            continue;
        retido += r.valor;
        m.g.insere(t.descsub, {e.pkemp, n, r.fichaReceita, dinheiro(r.valor)});
        m.diario.lanca(e.entidade, d, passivo, r.passivo, r.valor, Pagamento, u"RET"_s, chave(e),
                       u"Retenção no pagamento do empenho nº "_s + QString::number(e.nempg));
        // Amounts for an extra-budget line are summed per entity, line and month in m.retido,
        // which extraOrcamentarias pays on in the following month.
        if (r.fichaExtra) {
            m.g.insere(t.receit, {++m.nlancReceita, r.fichaReceita, d, dinheiro(r.valor), db::Value(), cb.conta});
            auto &mes = m.retido[qMakePair(e.entidade, r.fichaExtra)];
            mes[d.month()] += r.valor;
        } else {
            // Tax withheld at source is the municipality's own revenue.
            m.g.insere(t.receit, {++m.nlancReceita, r.fichaReceita, d, dinheiro(r.valor), db::Value(), cb.conta});
            m.diario.lanca(r.entidadeReceita, d, conta::ReceitaRealizar, conta::ReceitaRealizada, r.valor, Receita,
                           u"REC"_s, QString::number(m.nlancReceita), u"Receita de tributo retido na fonte"_s);
            QString vpa = u"41121020000000000"_s;
            for (const FichaReceita &fr : std::as_const(m.receitas))
                if (fr.ficha == r.fichaReceita)
                    vpa = fr.vpa;
            m.diario.lanca(r.entidadeReceita, d, r.passivo, vpa, r.valor, Receita, u"REC"_s,
                           QString::number(m.nlancReceita), u"Receita de tributo retido na fonte"_s);
        }
    }
    // The bank and the cash book see only the net amount; the full value still closes the budget
    // accounts above.
    const qint64 liquido = valor - retido;
    if (e.restos) {
        m.diario.lanca(e.entidade, d, conta::RPNPLiquidados, conta::RPNPPagos, valor, Restos, u"PAG-RP"_s, chave(e), hist);
    } else {
        m.diario.lanca(e.entidade, d, conta::EmpenhadoLiquidado, conta::EmpenhadoPago, valor, Pagamento, u"PAG"_s,
                       chave(e), hist);
        m.diario.lanca(e.entidade, d, conta::EmpenhosLiquidados, conta::EmpenhosPagos, valor, Pagamento, u"PAG"_s,
                       chave(e), hist);
    }
    m.diario.lanca(e.entidade, d, passivo, cb.balcoTce, liquido, e.restos ? Restos : Pagamento, u"PAG"_s, chave(e),
                   hist, QString(), cb.conta);
    caixa(cb.conta, d, 0, liquido, hist.left(100));
    pagoPorVinculo[qMakePair(e.entidade, e.vinculo.tce)][d.month()] += liquido;
}

// Returns nothing without a ficha. Percentages use integer division, so 11% of 12345 gives 1357.
QList<Retencao> Execucao::retencoes(const Emp &e, const Ficha *f, qint64 valor)
{
    QList<Retencao> r;
    if (!f)
        return r;
    const Entidade &ent = m.entidade(e.entidade);
    const QString nat = f->natureza->codigo;
    // Payroll sends social security to INSS in entity 2 and to RPPS elsewhere. A 3% consignment
    // always applies, and a 4% tax only in entity 1.
    if (nat == u"3.1.90.11"_s) {
        if (e.entidade == 2)
            r.append({ent.receitaExtraINSS, ent.fichaExtraINSS, conta::ConsigINSS, valor * 11 / 100, 0});
        else
            r.append({ent.receitaExtraRPPS, ent.fichaExtraRPPS, conta::ConsigRPPS, valor * 11 / 100, 0});
        r.append({ent.receitaExtraConsignado, ent.fichaExtraConsignado, conta::ConsigEmprestimos, valor * 3 / 100, 0});
        if (e.entidade == 1)
            r.append({m.receitas[2].ficha, 0, conta::ConsigTributos, valor * 4 / 100, 1});
    } else if (nat == u"3.3.90.36"_s) {
        r.append({ent.receitaExtraINSS, ent.fichaExtraINSS, conta::ConsigINSS, valor * 11 / 100, 0});
    } else if (nat == u"3.3.90.39"_s && e.entidade == 1) {
        r.append({m.receitas[6].ficha, 0, conta::ConsigTributos, valor * 3 / 100, 1});
    }
    return r;
}

// Runs one commitment through its life: commitment, a possible partial annulment or reinforcement,
// then settlement in parcelas monthly parts, each paid unless its date falls outside the year.
void Execucao::ciclo(const Ficha &f, const QDate &d, qint64 valor, const QString &tpem, int codif, int parcelas)
{
    static const QStringList objetos = {u"Aquisição de material para atender às necessidades da "_s,
                                        u"Contratação de serviços para a "_s, u"Despesa com "_s};
    QString hist;
    switch (f.natureza->tipo) {
    case Natureza::Folha:
        hist = u"Folha de pagamento de "_s + QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(d.month())
               + u" - "_s + f.natureza->nome;
        break;
    case Natureza::Mensal:
        hist = f.natureza->nome + u" - competência "_s + d.toString(u"MM/yyyy"_s);
        break;
    default:
        hist = m.rnd.escolhe(objetos) + f.natureza->nome.toLower() + u" (ficha "_s + QString::number(f.ficha) + u")"_s;
    }
    Emp e = empenha(f, d, valor, tpem, codif, hist, tpem == u"GL"_s);
    qint64 aLiquidar = valor;
    // Estimate (ES) commitments are never annulled; others lose 10–40% about 5% of the time. The
    // reinforcement is tried only when no annulment happened.
    if (tpem != u"ES"_s && m.rnd.chance(0.05)) {
        const qint64 a = valor * m.rnd.entre(10, 40) / 100;
        anula(e, d.addDays(m.rnd.entre(1, 10)).year() == m.ano() ? d.addDays(m.rnd.entre(1, 10)) : d, a);
        aLiquidar -= a;
    } else if (tpem == u"GL"_s && m.rnd.chance(0.05)) {
        const QDate dr = d.addDays(m.rnd.entre(15, 45));
        // A reinforcement that would fall in the next year is dropped.
        if (dr.year() == m.ano()) {
            const qint64 r = valor * m.rnd.entre(10, 25) / 100;
            reforca(e, dr, r);
            aLiquidar += r;
        }
    }
    const bool folha = f.natureza->tipo == Natureza::Folha || f.natureza->tipo == Natureza::Mensal;
    qint64 restante = aLiquidar;
    // Payroll and monthly bills settle on day 18–24 of the commitment's month and are paid on the
    // 28th; others settle 5–40 days after the commitment and are paid 3–25 days after that.
    QDate dl = folha ? m.data(d.month(), m.rnd.entre(18, 24)) : d.addDays(m.rnd.entre(5, 40));
    for (int p = 1; p <= parcelas && restante > 0; ++p) {
        if (dl.year() != m.ano())
            break; // left for next year: a carried-over commitment there
        // The last part takes the remainder, so 1000 in 3 parts gives 333, 333 and 334.
        const qint64 v = p == parcelas ? restante : aLiquidar / parcelas;
        restante -= v;
        const int nl = liquida(e, dl, v);
        const QDate dp = folha ? m.data(dl.month(), 28) : dl.addDays(m.rnd.entre(3, 25));
        // About 30% of December payments are skipped, leaving settled amounts unpaid at year end.
        if (dp.year() == m.ano() && !(dp.month() == 12 && m.rnd.chance(0.3)))
            paga(e, nl, dp, v, retencoes(e, &f, v));
        dl = dl.addMonths(1);
    }
}

// Books budget changes: from February to November, two decrees a month each move 2–6% of one
// line's appropriation to another line of the same entity. Then come FUNDEB excess-revenue
// increases and the special credit.
void Execucao::alteracoes()
{
    int decreto = 0, nlanc = 0;
    const int y = m.ano();
    auto gravaDecreto = [&](const QDate &d, const QString &lei, const QDate &dtLei) {
        m.g.insere(t.decreto, {++decreto, lei, dtLei, d.addDays(1), d});
        return decreto;
    };
    // ie 1 marks a supplement or reduction between lines, 2 the excess-revenue increase and 3 the
    // special credit. f.alteracoes is updated so despesas sees the changed availability.
    auto altera = [&](Ficha &f, int dec, const QDate &d, int ie, qint64 v) {
        m.g.insere(t.desald, {++nlanc, f.ficha, dec, d, ie, dinheiro(v)});
        f.alteracoes += v;
        if (v > 0)
            m.diario.lanca(f.entidade, d, conta::Suplementacao, conta::CreditoDisponivel, v, AlteracaoOrcamento,
                           u"SUPL"_s, QString::number(dec), u"Crédito suplementar - Decreto nº "_s + QString::number(dec));
        else
            m.diario.lanca(f.entidade, d, conta::CreditoDisponivel, conta::AnulacaoDotacao, -v, AlteracaoOrcamento,
                           u"ANUL"_s, QString::number(dec), u"Anulação de dotação - Decreto nº "_s + QString::number(dec));
    };
    QList<int> candidatos;
    for (int i = 0; i < m.fichas.size(); ++i)
        if (m.fichas[i].dotacao > 0 && m.fichas[i].natureza->codigo != u"9.9.99.99"_s)
            candidatos.append(i);
    for (int mes = 2; mes <= 11; ++mes) {
        for (int k = 0; k < 2; ++k) {
            const QDate d = m.data(mes, m.rnd.entre(3, 26));
            // Each decree cites the budget law dated 15 December of the previous year and is
            // published the day after it is issued.
            const int dec = gravaDecreto(d, m.leiLoa, QDate(y - 1, 12, 15));
            Ficha &a = m.fichas[m.rnd.escolhe(candidatos)];
            // the reduced line: same entity, never the one supplemented
            int bi = -1;
            // Up to 50 random draws look for a partner line; when none is found the pair is
            // skipped.
            for (int tent = 0; tent < 50 && bi < 0; ++tent) {
                const int c = m.rnd.escolhe(candidatos);
                if (m.fichas[c].entidade == a.entidade && m.fichas[c].ficha != a.ficha)
                    bi = c;
            }
            if (bi < 0)
                continue;
            Ficha &b = m.fichas[bi];
            // The amount comes from the reduced line, for example appropriation 10000000 with 4%
            // moves 400000.
            const qint64 v = b.dotacao * m.rnd.entre(2, 6) / 100;
            altera(a, dec, d, 1, v);
            altera(b, dec, d, 1, -v);
        }
    }
    // Excess revenue of the FUNDEB in June and September.
    for (Ficha &f : m.fichas)
        if (f.vinculo.tce == u"003100000"_s && f.natureza->codigo == u"3.1.90.11"_s) {
            for (int mes : {6, 9}) {
                const QDate d = m.data(mes, 12);
                altera(f, gravaDecreto(d, m.leiLoa, QDate(y - 1, 12, 15)), d, 2, f.dotacao * 4 / 100);
            }
            break;
        }
    // The special credit of the health centre, authorised by its own law.
    for (Ficha &f : m.fichas)
        if (f.credito == u"ES"_s) {
            const QDate d = m.data(5, 5);
            altera(f, gravaDecreto(d, u"1.130/"_s + QString::number(y), QDate(y, 4, 30)), d, 3,
                   qint64(450000) * 100 * m.op.escala);
        }
}

void Execucao::despesas()
{
    // Budget approval in each entity's books.
    QHash<int, qint64> dot;
    // Opening entries for the approved budget, one per entity on 2 January, come before alteracoes
    // so the changes follow them.
    for (const Ficha &f : std::as_const(m.fichas))
        dot[f.entidade] += f.dotacao;
    for (auto it = dot.constBegin(); it != dot.constEnd(); ++it)
        m.diario.lanca(it.key(), m.data(1, 2), conta::DotacaoInicial, conta::CreditoDisponivel, it.value(), Orcamento,
                       u"LOA"_s, m.leiLoa, u"Registro da dotação inicial - Lei Orçamentária nº "_s + m.leiLoa);
    alteracoes();
    const int n = int(m.fichas.size());
    for (int i = 0; i < n; ++i) {
        // A copy, taken after alteracoes has already added its changes to the line.
        const Ficha f = m.fichas[i];
        const Natureza &nat = *f.natureza;
        if (nat.codigo == u"9.9.99.99"_s)
            continue;
        const qint64 disponivel = f.dotacao + f.alteracoes;
        // Plans to commit 82–95% of what is available; lines left at zero or below are skipped.
        const qint64 planejado = disponivel * m.rnd.entre(82, 95) / 100;
        if (planejado <= 0)
            continue;
        if (nat.tipo == Natureza::Folha || nat.tipo == Natureza::Mensal) {
            // one commitment a month per pay group, December carrying the 13th salary
            for (int mes = 1; mes <= 12; ++mes) {
                // Payroll splits into 13 shares with December taking two, so 1300000 gives 100000
                // a month and 200000 in December; monthly bills split into 12. Each month's share
                // is divided again into escala commitments.
                const qint64 doMes = planejado * (mes == 12 && nat.tipo == Natureza::Folha ? 2 : 1)
                                     / (nat.tipo == Natureza::Folha ? 13 : 12);
                for (int k = 0; k < m.op.escala; ++k)
                    ciclo(f, m.data(mes, m.rnd.entre(1, 5)), doMes / m.op.escala, u"ES"_s, credorPara(f), 1);
            }
        } else {
            // At least 3 commitments, one per 1500000 available, so 6000000 gives 4. Each takes a
            // share of planejado proportional to a random weight of 50–150.
            const int qtd = int(qMax<qint64>(3, disponivel / 1500000));
            QList<int> pesos;
            qint64 soma = 0;
            for (int k = 0; k < qtd; ++k) {
                pesos.append(m.rnd.entre(50, 150));
                soma += pesos.last();
            }
            // Special-credit lines start in May, the month their credit is opened.
            const int mesInicial = f.credito == u"ES"_s ? 5 : 1;
            for (int k = 0; k < qtd; ++k) {
                const qint64 v = planejado * pesos[k] / soma;
                // Works are committed between March, or mesInicial if later, and October.
                const int mes = nat.tipo == Natureza::Obra ? m.rnd.entre(qMax(3, mesInicial), 10) : m.rnd.entre(mesInicial, 12);
                QString tpem = u"OR"_s;
                int parcelas = 1;
                if (nat.tipo == Natureza::Obra) {
                    tpem = u"GL"_s;
                    parcelas = m.rnd.entre(3, 6);
                } else if (nat.tipo == Natureza::Servico && m.rnd.chance(0.5)) {
                    tpem = u"GL"_s;
                    parcelas = m.rnd.entre(2, 6);
                } else if (m.rnd.chance(0.15)) {
                    tpem = u"GL"_s;
                    parcelas = 2;
                }
                ciclo(f, m.data(mes, m.rnd.entre(1, 28)), v, tpem, credorPara(f), parcelas);
            }
        }
        // A progress notice every fifth line.
        if (i % 5 == 0)
            m.aviso(u"Despesa: ficha "_s + QString::number(i + 1) + u" de "_s + QString::number(n) + u", "_s
                    + QString::number(emitidos) + u" empenhos"_s);
    }
    // Commitments of the creditors registered with wrong documents, one per bimester.
    for (const Ficha &f : std::as_const(m.fichas)) {
        if (f.entidade != 1 || f.natureza->codigo != u"3.3.90.30"_s)
            continue;
        for (int b = 0; b < 6; ++b) {
            ciclo(f, m.data(2 * b + 1, 10), 118000, u"OR"_s, m.credores[m.credorCnpjInvalido - 1].codif, 1);
        }
        break;
    }
    for (const Ficha &f : std::as_const(m.fichas)) {
        if (f.natureza->codigo != u"3.3.90.36"_s)
            continue;
        for (int b = 0; b < 6; ++b)
            ciclo(f, m.data(2 * b + 2, 8), 95000, u"OR"_s, m.credores[m.credorCpfInvalido - 1].codif, 1);
        break;
    }
}

// Creates commitments carried over from earlier years in each entity, booked in the opening
// entries of 1 January. About 80% are settled and paid in full between January and May, without
// retentions.
void Execucao::restos()
{
    QHash<int, qint64> inscritos;
    for (const Entidade &ent : std::as_const(m.entidades)) {
        // Pointers into m.fichas, which is not changed while they are used.
        QList<const Ficha *> antigas;
        for (const Ficha &f : std::as_const(m.fichas))
            if (f.entidade == ent.numero && (f.natureza->tipo == Natureza::Compra || f.natureza->tipo == Natureza::Servico
                                             || f.natureza->tipo == Natureza::Obra))
                antigas.append(&f);
        if (antigas.isEmpty())
            continue;
        // 25 per escala unit in entity 1 and 6 in the others; every fifth comes from two years
        // back, the rest from the previous year.
        const int qtd = (ent.numero == 1 ? 25 : 6) * m.op.escala;
        for (int k = 0; k < qtd; ++k) {
            const Ficha &f = *antigas[m.rnd.entre(0, int(antigas.size()) - 1)];
            const int anoResto = m.ano() - (k % 5 == 4 ? 2 : 1);
            const QDate d(anoResto, m.rnd.entre(6, 12), m.rnd.entre(1, 28));
            const qint64 valor = m.rnd.entre64(80000, 4500000);
            // The commitment number is drawn at random, not taken from m.nempg, so the year's own
            // numbering is not advanced.
            Emp e{++m.pkemp, m.rnd.entre(1000, 4999), ent.numero, ent.fichaRestos, f.natureza->vpd, f.natureza->documento,
                  u"Restos a pagar de "_s + QString::number(anoResto) + u" - "_s + f.natureza->nome};
            e.restos = true;
            e.vinculo = f.vinculo;
            // one in eight comes from a unit of the former structure
            const QString unidadeAnt = ent.numero == 1 && k % 8 == 3 ? u"1001"_s : f.orgao + f.unidade;
            const QString catec = f.natureza->codigo + u".00.00.00.00.00"_s;
            // TPEM_RESTO is GL when k is a multiple of 3 and OR otherwise; ANO_RESTO and the
            // previous codes describe the original year's commitment.
            m.g.insere(t.despes, {e.pkemp, db::Value(), ent.fichaRestos, e.nempg, d, dinheiro(valor), u"OR"_s,
                                  k % 3 ? u"OR"_s : u"GL"_s, u"N"_s, anoResto, f.poder + unidadeAnt,
                                  f.funcao + u'.' + f.subfuncao + u'.' + f.programa + u'.' + f.projativ, catec, catec,
                                  f.vinculo.grupo, f.vinculo.codigo, m.credores[m.rnd.escolhe(m.firmas)].codif,
                                  e.historico, db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), d});
            m.diario.lanca(ent.numero, QDate(m.ano(), 1, 1), conta::RPNPInscritos, conta::RPNPLiquidar, valor, Abertura,
                           u"ABERT"_s, chave(e), u"Inscrição em restos a pagar do empenho nº "_s + QString::number(e.nempg));
            m.diario.lanca(ent.numero, QDate(m.ano(), 1, 1), conta::SuperavitAnterior, conta::RestosPagar, valor,
                           Abertura, u"ABERT"_s, chave(e), u"Restos a pagar do empenho nº "_s + QString::number(e.nempg));
            inscritos[ent.numero] += valor;
            if (m.rnd.chance(0.8)) {
                const QDate dl = m.data(m.rnd.entre(1, 5), m.rnd.entre(1, 28));
                const int nl = liquida(e, dl, valor);
                paga(e, nl, dl.addDays(m.rnd.entre(3, 30)), valor, {});
            }
        }
    }
}

// One cash-book row per movement, with money in as debit and out as credit; NTRANSF stays null
// unless a transfer number is given.
void Execucao::caixa(const QString &conta, const QDate &d, qint64 debito, qint64 credito, const QString &nome, int ntransf)
{
    m.g.insere(t.ordcai, {++m.nlancCaixa, conta, d, dinheiro(debito), dinheiro(credito), nome,
                          ntransf ? db::Value(ntransf) : db::Value()});
}

// Books one revenue entry: a RECEIT row, two journal entries and a cash row. Deductions arrive
// with a negative value, so their entries and cash credit use -valor.
void Execucao::receita(const FichaReceita &f, const QDate &d, qint64 valor, bool semFichaDeducao)
{
    if (valor == 0)
        return;
    const int nlanc = ++m.nlancReceita;
    const QString k = QString::number(nlanc);
    // A deduction row names its own line in FICHADEDUZ, unless semFichaDeducao asks for that
    // column to be left null.
    m.g.insere(t.receit, {nlanc, f.ficha, d, dinheiro(valor),
                          f.ehDeducao && !semFichaDeducao ? db::Value(f.ficha) : db::Value(), f.conta});
    // The revenue's bank account must exist in m.contas; otherwise the whole run stops with an
    // error.
    const ContaBancaria &cb = [&]() -> const ContaBancaria & {
        for (const ContaBancaria &c : m.contas)
            if (c.conta == f.conta)
                return c;
        throw Error(u"Conta de receita desconhecida."_s);
    }();
    // For a deduction of -20000, the journal entries and the cash credit are all 20000.
    if (f.ehDeducao) {
        m.diario.lanca(f.entidade, d, conta::DeducaoFundeb, conta::ReceitaRealizar, -valor, DeducaoReceita, u"DED"_s, k,
                       u"Dedução da receita para a formação do FUNDEB"_s);
        m.diario.lanca(f.entidade, d, f.vpa, cb.balcoTce, -valor, DeducaoReceita, u"DED"_s, k,
                       u"Retenção para o FUNDEB"_s, QString(), f.conta);
        caixa(f.conta, d, 0, -valor, u"Retenção para o FUNDEB"_s);
    } else {
        m.diario.lanca(f.entidade, d, conta::ReceitaRealizar, conta::ReceitaRealizada, valor, Receita, u"REC"_s, k,
                       u"Arrecadação de receita orçamentária - ficha "_s + QString::number(f.ficha));
        m.diario.lanca(f.entidade, d, cb.balcoTce, f.vpa, valor, Receita, u"REC"_s, k,
                       u"Arrecadação de receita orçamentária - ficha "_s + QString::number(f.ficha), f.conta);
        caixa(f.conta, d, valor, 0, u"Arrecadação da receita - ficha "_s + QString::number(f.ficha));
    }
}

void Execucao::receitas()
{
    // Planned revenue per entity, deductions excluded, is booked on 2 January before any
    // collection.
    QHash<int, qint64> previsto;
    for (const FichaReceita &f : std::as_const(m.receitas))
        if (!f.ehDeducao)
            previsto[f.entidade] += f.previsto;
    for (auto it = previsto.constBegin(); it != previsto.constEnd(); ++it)
        m.diario.lanca(it.key(), m.data(1, 2), conta::PrevisaoReceita, conta::ReceitaRealizar, it.value(), Orcamento,
                       u"LOA"_s, m.leiLoa, u"Registro da previsão inicial da receita"_s);
    // Pointers into m.receitas, which stays unchanged for the rest of the function.
    QHash<int, const FichaReceita *> porFicha;
    for (const FichaReceita &f : std::as_const(m.receitas))
        porFicha.insert(f.ficha, &f);
    bool faltaPlantada = false;
    for (const FichaReceita &f : std::as_const(m.receitas)) {
        if (f.ehDeducao)
            continue;
        // Collects 92–104% of the forecast over the year.
        const qint64 total = f.previsto * m.rnd.entre(92, 104) / 100;
        std::array<int, 13> peso{};
        for (int mes = 1; mes <= 12; ++mes)
            peso[mes] = 10;
        if (f.ritmo == FichaReceita::Sazonal) {
            // Seasonal lines use one of three month profiles picked by the code prefix; slot 0 is
            // ignored.
            if (f.codre.startsWith(u"1112"_s))
                peso = {0, 5, 40, 30, 20, 8, 6, 5, 5, 5, 5, 5, 5};
            else if (f.codre.startsWith(u"1722"_s))
                peso = {0, 35, 25, 15, 5, 4, 3, 3, 3, 3, 2, 1, 1};
            else
                peso = {0, 0, 0, 30, 0, 0, 30, 0, 0, 25, 0, 15, 0};
        }
        int somaPeso = 0;
        for (int mes = 1; mes <= 12; ++mes)
            somaPeso += peso[mes];
        // Collections per month: 8 for daily, 3 for ten-day (days 10, 20 and 30), 4 for weekly and
        // 1 otherwise, each times escala.
        const int porMes = (f.ritmo == FichaReceita::Diaria ? 8 : f.ritmo == FichaReceita::Decendial ? 3
                            : f.ritmo == FichaReceita::Semanal ? 4 : 1) * m.op.escala;
        for (int mes = 1; mes <= 12; ++mes) {
            if (!peso[mes])
                continue;
            // For example, total 1200000 with equal weights gives 100000 a month, and 4
            // collections give 25000 each; remainders lost to integer division are not collected.
            const qint64 doMes = total * peso[mes] / somaPeso;
            for (int k = 0; k < porMes; ++k) {
                const int dia = f.ritmo == FichaReceita::Decendial ? 10 * (k % 3) + 10 : m.rnd.entre(1, 28);
                const QDate d = m.data(mes, dia);
                const qint64 v = doMes / porMes;
                receita(f, d, v);
                if (f.deducao) {
                    // planted fault: one deduction entry without its deduction line
                    const bool falta = !faltaPlantada && mes == 3;
                    faltaPlantada = faltaPlantada || falta;
                    // Each deduction is minus a fifth of the collection, and f.deducao must name a
                    // line in m.receitas.
                    receita(*porFicha.value(f.deducao), d, -(v / 5), falta);
                }
            }
        }
    }
    m.aviso(u"Receita: "_s + QString::number(m.nlancReceita) + u" lançamentos"_s);
}

// Pays on the amounts withheld each month from January to November on the 20th of the next month.
// December's retentions are not paid within the year.
void Execucao::extraOrcamentarias()
{
    // The retained amounts of each month are paid on the 20th of the next one.
    for (auto it = m.retido.constBegin(); it != m.retido.constEnd(); ++it) {
        const int ent = it.key().first;
        const int fichaExtra = it.key().second;
        const Entidade &e = m.entidade(ent);
        // The creditor and the liability follow whichever of the entity's extra lines the amounts
        // were kept under, INSS, RPPS or otherwise the consignment.
        const int credor = fichaExtra == e.fichaExtraINSS ? m.credorINSS
                           : fichaExtra == e.fichaExtraRPPS ? m.credorRPPS : m.credorBanco;
        const QString passivo = fichaExtra == e.fichaExtraINSS ? conta::ConsigINSS
                                : fichaExtra == e.fichaExtraRPPS ? conta::ConsigRPPS : conta::ConsigEmprestimos;
        for (int mes = 1; mes <= 11; ++mes) {
            const qint64 v = it.value()[mes];
            if (v <= 0)
                continue;
            const QDate d = m.data(mes + 1, 20);
            Emp x{++m.pkemp, ++m.nempg[ent], ent, fichaExtra, QString(), u"GUIA DE RECOLHIMENTO"_s,
                  u"Repasse de consignações retidas em "_s + QDate(m.ano(), mes, 1).toString(u"MM/yyyy"_s)};
            x.vinculo = m.vinculos.value(u"LIVRE"_s);
            m.g.insere(t.despes, {x.pkemp, db::Value(), fichaExtra, x.nempg, d, dinheiro(v), u"OR"_s, db::Value(),
                                  u"N"_s, db::Value(), db::Value(), db::Value(), db::Value(), db::Value(),
                                  x.vinculo.grupo, x.vinculo.codigo, credor, x.historico, db::Value(), db::Value(),
                                  db::Value(), db::Value(), db::Value(), d});
            // Commitment, settlement and payment all share the date; the P row's NUMLIQ points to
            // the L row just written.
            const int nl = ++numsub[x.pkemp];
            m.g.insere(t.dessub, {x.pkemp, nl, u"L"_s, db::Value(), db::Value(), d, dinheiro(v), x.doc, x.historico});
            const int np = ++numsub[x.pkemp];
            m.g.insere(t.dessub, {x.pkemp, np, u"P"_s, nl, db::Value(), d, dinheiro(v), db::Value(), x.historico});
            const int ordpg = ++m.ordpg, seq = ++m.ordpgseq[ent];
            const ContaBancaria &cb = m.contaPara(ent, x.vinculo);
            m.g.insere(t.ordpag, {ordpg, seq, ent, d, u"S"_s, db::Value(), x.historico});
            m.g.insere(t.subord, {ordpg, x.pkemp, np});
            m.g.insere(t.rateio, {++m.rateio, ordpg, seq, ent, x.pkemp, np, x.nempg, d, dinheiro(v), cb.conta,
                                  QString::number(100000 + ordpg), u"2"_s});
            // A single entry debits the liability and credits the bank, with no budget-stage
            // accounts.
            m.diario.lanca(ent, d, passivo, cb.balcoTce, v, PagamentoExtra, u"EXTRA"_s, QString::number(x.pkemp),
                           x.historico, QString(), cb.conta);
            caixa(cb.conta, d, 0, v, x.historico);
        }
    }
}

void Execucao::transferencias()
{
    // Moves money between two bank accounts. Two cash rows share the transfer number; one entry is
    // booked when both accounts belong to one entity, and a pair of intra-government entries when
    // they do not. Amounts of zero or less are skipped.
    auto transfere = [&](const QString &origem, const QString &destino, const QDate &d, qint64 v, const QString &nome) {
        if (v <= 0)
            return;
        const int n = ++m.ntransf;
        m.g.insere(t.transf, {n, origem, destino});
        caixa(origem, d, 0, v, nome, n);
        caixa(destino, d, v, 0, nome, n);
        int eo = 0, ed = 0;
        QString bo, bd;
        for (const ContaBancaria &c : std::as_const(m.contas)) {
            if (c.conta == origem) { eo = c.entidade; bo = c.balcoTce; }
            if (c.conta == destino) { ed = c.entidade; bd = c.balcoTce; }
        }
        if (eo == ed) {
            m.diario.lanca(eo, d, bd, bo, v, Transferencia, u"TRANSF"_s, QString::number(n), nome, destino, origem);
        } else {
            m.diario.lanca(eo, d, u"35112020000000000"_s, bo, v, Transferencia, u"TRANSF"_s, QString::number(n), nome,
                           QString(), origem);
            m.diario.lanca(ed, d, bd, u"45112020000000000"_s, v, Transferencia, u"TRANSF"_s, QString::number(n), nome,
                           destino);
        }
    };
    const QString mde = m.vinculos.value(u"MDE"_s).tce, saude = m.vinculos.value(u"SAUDE15"_s).tce;
    const QString livre = m.vinculos.value(u"LIVRE"_s).tce;
    for (int mes = 1; mes <= 12; ++mes) {
        const QString quando = QDate(m.ano(), mes, 1).toString(u"MM/yyyy"_s);
        qint64 fpm = 0;
        for (const FichaReceita &f : std::as_const(m.receitas))
            if (f.conta == u"1003"_s && !f.ehDeducao)
                fpm += f.previsto / 12 * 8 / 10;
        transfere(u"1003"_s, u"1002"_s, m.data(mes, 29), fpm, u"Transferência do FPM para a conta movimento - "_s + quando);
        // The education transfer covers entity 1's net MDE payments of that month plus a fixed
        // twelfth of 5000000 times escala.
        transfere(u"1002"_s, u"1005"_s, m.data(mes, 5), pagoPorVinculo.value(qMakePair(1, mde))[mes] + 5000000 * m.op.escala / 12,
                  u"Aplicação mínima em educação (MDE) - "_s + quando);
        qint64 camara = 0;
        // The council's transfer spreads its whole year's net payments from free resources evenly
        // over the 12 months, plus a fixed twelfth.
        for (int e : {2})
            for (int mm = 1; mm <= 12; ++mm)
                camara += pagoPorVinculo.value(qMakePair(e, livre))[mm];
        transfere(u"1002"_s, u"2001"_s, m.data(mes, 20), camara / 12 + 1000000 * m.op.escala / 12,
                  u"Repasse do duodécimo à Câmara Municipal - "_s + quando);
        // The health fund receives entity 3's net health payments of the month plus a fixed
        // twelfth.
        transfere(u"1002"_s, u"3001"_s, m.data(mes, 10), pagoPorVinculo.value(qMakePair(3, saude))[mes] + 2000000 * m.op.escala / 12,
                  u"Repasse ao Fundo Municipal de Saúde (ASPS) - "_s + quando);
    }
}

void Execucao::rodar()
{
    // anula and reforca look lines up here, so this map is filled before any commitment is made.
    for (const Ficha &f : std::as_const(m.fichas))
        fichaPorNumero.insert(f.ficha, f);
    // Carried-over commitments come first, so they take the lowest pkemp values.
    restos();
    m.aviso(u"Despesa: empenhos, liquidações e pagamentos..."_s);
    despesas();
    receitas();
    // These two read m.retido and pagoPorVinculo, which the payments of restos and despesas fill,
    // so they must run after them.
    extraOrcamentarias();
    transferencias();
    // Every queued row is sent and committed before criaExecucaoDespesa runs.
    m.g.conclui();
    criaExecucaoDespesa(m);
}

} // namespace

void criaMovimentos(Municipio &m)
{
    Execucao(m).rodar();
}

} // namespace vedev::demo
