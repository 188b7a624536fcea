#include "tools/demo/FaltasEstrutura.h"

#include "db/RecordSet.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {

qint64 inteiro(db::Connection &c, const QString &sql)
{
    db::RecordSet rs = c.query(sql);
    rs.first();
    return rs.eof() || rs.value(0).isNull() ? 0 : rs.value(0).toInt();
}

// Creditors whose documents the creditor file rejects or cannot carry, each
// given one purchase of the prefecture per bimester (taken from ordinary
// firms), and one purchase per bimester whose creditor is not registered.
void credores(Municipio &m, db::Connection &c)
{
    const qint64 base = inteiro(c, u"SELECT MAX(CODIF) FROM DESFOR"_s);
    const Tabela t(u"DESFOR"_s, {u"CODIF"_s, u"CODTIP"_s, u"INSMF"_s, u"NOME"_s, u"DTCAD"_s, u"ENDER"_s, u"CEPCI"_s, u"UF"_s});
    const struct {
        const char16_t *tipo, *documento, *nome;
        bool nulo;
    } novos[] = {
        {u"02", u"", u"Antônio Carlos Sem Documento", false},
        {u"02", nullptr, u"Francisca Sem Documento", true},
        {u"01", u"12.ABC.345/01DE-35", u"Cooperativa Alfanumérica do Tocantins", false},
    };
    QList<qint64> codigos;
    for (const auto &n : novos) {
        codigos.append(base + codigos.size() + 1);
        m.g.insere(t, {codigos.last(), QString::fromUtf16(n.tipo),
                       n.nulo ? db::Value() : db::Value(QString::fromUtf16(n.documento)), QString::fromUtf16(n.nome),
                       QDate(m.ano() - 1, 3, 10), u"Avenida Tocantins, 100"_s, u"Palmas"_s, u"TO"_s});
    }
    codigos.append(base + 900000); // not in DESFOR
    m.g.conclui();
    const QString protegidos = QString::number(m.credores[m.credorCnpjInvalido - 1].codif) + u", "_s
                               + QString::number(m.credores[m.credorCpfInvalido - 1].codif);
    for (int bimestre = 1; bimestre <= 6; ++bimestre) {
        db::RecordSet rs = c.query(
            u"SELECT FIRST 4 B.PKEMP FROM DESPES B INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN DESFOR F ON F.CODIF = B.CODIF "
            "WHERE C.EMPRESA = 1 AND C.EXTRA = 'N' AND B.PKEMPA IS NULL AND B.CATEC STARTING WITH '3.3.90.30' "
            "AND F.CODTIP = '01' AND B.CODIF NOT IN ("_s
            + protegidos + u") AND EXTRACT(MONTH FROM B.DATAE) = "_s + QString::number(2 * bimestre - 1)
            + u" ORDER BY B.PKEMP"_s);
        int i = 0;
        for (rs.first(); !rs.eof() && i < codigos.size(); rs.next(), ++i)
            c.execute(u"UPDATE DESPES SET CODIF = "_s + QString::number(codigos[i]) + u" WHERE PKEMP = "_s + rs.text(u"PKEMP"));
    }
}

// The budget laws: the guidelines law without its dates, the plan law
// without its publication, the latest plan change without its publication;
// an older plan law and an older budget law left registered.
void leis(Municipio &m, db::Connection &c)
{
    const int y = m.ano();
    c.execute(u"UPDATE PPA_CADASTRO SET DTLEI = NULL, DTPUBL = NULL WHERE MODULO = 'LDO'"_s);
    c.execute(u"UPDATE PPA_CADASTRO SET DTPUBL = NULL WHERE MODULO = 'PPA'"_s);
    c.execute(u"UPDATE PPA_CADASTRO SET DTPUBL = NULL WHERE CODLEI = (SELECT MAX(CODLEI) FROM PPA_CADASTRO WHERE MODULO = 'ALT')"_s);
    c.execute(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (0, 'PPA', '870/"_s
              + QString::number(y - 6) + u"', '20.08."_s + QString::number(y - 6) + u"', '25.08."_s + QString::number(y - 6)
              + u"')"_s);
    c.execute(u"INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('1.010/"_s + QString::number(y - 2)
              + u"', '14.12."_s + QString::number(y - 2) + u"', '16.12."_s + QString::number(y - 2) + u"', 25)"_s);
    // A plan action whose fourth year has an amount but no target.
    c.execute(u"UPDATE PPA_ACOES SET META4 = 0 WHERE CODACAO = (SELECT MIN(CODACAO) FROM PPA_ACOES "
              "WHERE EMPRESA = 1 AND TIPO_LANC = 'NV' AND ANO4 > 0)"_s);
}

// Allocation changes of the prefecture in February, with their journal
// entries: a decree without its law reducing the contingency reserve (whose
// resource link gets no court code) and supplementing a line with a change
// kind outside the court's types; and a second pair whose decree is not registered.
void alteracoes(Municipio &m, db::Connection &c)
{
    c.execute(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, CLASSE, VINCULO_TCE) "
              "VALUES ('098', '000', 'Reserva de Contingência', 'V', '')"_s);
    const qint64 reserva = inteiro(c, u"SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 1 AND CATEGORIA = '9' AND EXTRA = 'N'"_s);
    const qint64 linha = inteiro(c, u"SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N' AND CATEGORIA = '3' "
                                    "AND ELEMENTO = '30'"_s);
    for (const char16_t *t : {u"DESDIS", u"DESORC"})
        c.execute(u"UPDATE "_s + QString::fromUtf16(t) + u" SET VINGRUPO = '098', VINCODIGO = '000' WHERE FICHA = "_s
                  + QString::number(reserva));
    const qint64 decreto = inteiro(c, u"SELECT MAX(DECRETO) FROM CADDECRETO"_s) + 1;
    qint64 nlanc = inteiro(c, u"SELECT MAX(NLANC) FROM DESALD"_s);
    const QDate d = m.data(2, 14);
    m.g.insere(Tabela(u"CADDECRETO"_s, {u"DECRETO"_s, u"LEI"_s, u"DTLEI"_s, u"DATAPUB"_s, u"DTLAN"_s}),
               {decreto, db::Value(), db::Value(), db::Value(), d});
    const Tabela t(u"DESALD"_s, {u"NLANC"_s, u"FICHA"_s, u"DECRETO"_s, u"DTLAN"_s, u"IE"_s, u"VALOR"_s});
    const qint64 v = qint64(10000) * 100 * m.op.escala;
    for (qint64 dec : {decreto, qint64(99999)}) {
        const QString chave = QString::number(dec);
        m.g.insere(t, {++nlanc, reserva, dec, d, 1, dinheiro(-v)});
        m.diario.lanca(1, d, conta::CreditoDisponivel, conta::AnulacaoDotacao, v, AlteracaoOrcamento, u"ANUL"_s, chave,
                       u"Anulação de dotação - Decreto nº "_s + chave);
        m.g.insere(t, {++nlanc, linha, dec, d, dec == decreto ? 6 : 1, dinheiro(v)});
        m.diario.lanca(1, d, conta::Suplementacao, conta::CreditoDisponivel, v, AlteracaoOrcamento, u"SUPL"_s, chave,
                       u"Crédito suplementar - Decreto nº "_s + chave);
    }
}

// Agreements of February and March: one of an unregistered partner, one of an
// unregistered resource link, one whose link has no court code, one of value zero.
void convenios(Municipio &m, db::Connection &c)
{
    const int y = m.ano();
    const qint64 cod = inteiro(c, u"SELECT MAX(CONVENIO) FROM CADCONV"_s);
    const qint64 parceiro = inteiro(c, u"SELECT MIN(CODIF) FROM CADCONV"_s);
    const struct {
        int mes;
        qint64 codif;
        const char16_t *grupo;
        int valor;
    } novos[] = {
        {2, 990000, u"091", 150000},
        {2, parceiro, u"097", 80000},
        {3, parceiro, u"098", 45000},
        {3, parceiro, u"091", 0},
    };
    int i = 0;
    for (const auto &n : novos) {
        ++i;
        c.execute(u"INSERT INTO CADCONV (CONVENIO, NUMCONV, EMPRESA, CODIF, VINGRUPO, VINCODIGO, TIPO, DATA, DTPUB, DTVENC, VALOR, "
                  "VALORCONTRAPARTIDA) VALUES ("_s
                  + QString::number(cod + i) + u", '"_s + QString::number(200 + i) + u"/"_s + QString::number(y) + u"', 1, "_s
                  + QString::number(n.codif) + u", '"_s + QString::fromUtf16(n.grupo) + u"', '000', 2, '"_s
                  + QDate(y, n.mes, 10 + i).toString(u"dd.MM.yyyy"_s) + u"', '"_s
                  + QDate(y, n.mes, 20).toString(u"dd.MM.yyyy"_s) + u"', '31.12."_s + QString::number(y + 1) + u"', "_s
                  + QString::number(qint64(n.valor) * m.op.escala) + u", 0)"_s);
    }
}

} // namespace

void plantaFaltasEstrutura(Municipio &m)
{
    m.aviso(u"Falhas plantadas: programas, vínculos, credores, leis e convênios..."_s);
    m.g.conclui();
    db::Connection &c = m.g.conexao();
    c.execute(u"UPDATE TABPROGRAMA SET PUBLICO = NULL WHERE PROGRAMA = '0009'"_s);
    m.g.insere(Tabela(u"TCEAL_GRUPO"_s, {u"GRUPO"_s, u"DESCRICAO"_s, u"TCE"_s, u"DESDOBRA"_s}),
               {u"0098"_s, u"Recursos a Classificar"_s, u"S"_s, u"S"_s});
    m.g.insere(Tabela(u"TCEAL_SUBGRUPO"_s, {u"GRUPO"_s, u"SUBGRUPO"_s, u"DESCRICAO"_s, u"TCE"_s, u"DESDOBRA"_s}),
               {u"0098"_s, u"00"_s, u"Recursos a Classificar"_s, u"S"_s, u"S"_s});
    m.g.insere(Tabela(u"TCEAL_VINCULO"_s, {u"GRUPO"_s, u"SUBGRUPO"_s, u"DESDOBRO"_s, u"DESCRICAO"_s, u"FINALIDADE"_s,
                                          u"TIPO"_s, u"VINCULO_TCE"_s, u"TCE"_s, u"ANO"_s}),
               {u"0098"_s, u"00"_s, u"000"_s, u"Recursos a Classificar"_s, u"Recursos ainda sem classificação definitiva"_s,
                db::Value(), u"009800000"_s, u"S"_s, m.ano()});
    m.g.conclui();
    credores(m, c);
    leis(m, c);
    alteracoes(m, c);
    convenios(m, c);
    m.g.conclui();
}

} // namespace vedev::demo
