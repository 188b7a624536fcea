// The query routine's entity filter applied in the statement gives exactly
// the rows the filter on fetched rows gives: every statement of every file
// of every reference that has an EMPRESA column, run both ways for each
// entity of a two-entity municipality; and the rows come as they are fetched.
#include "base/Errors.h"
#include "generator/core/Execucao.h"
#include "generator/core/Periodo.h"
#include "generator/run/TabelaGeradores.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/MunicipioExecucao.h"
#include "tests/generator/MunicipioReceitas.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;

namespace {

// Each row as its values' text, in order.
QStringList linhas(db::Cursor &c)
{
    QStringList r;
    while (c.next()) {
        const db::RecordSet &l = c.row();
        QStringList valores;
        for (int i = 0; i < l.fieldCount(); ++i)
            valores << (l.value(i).isNull() ? u"<null>"_s : l.value(i).toString());
        r << valores.join(u'|');
    }
    return r;
}

QStringList linhas(db::RecordSet &rs)
{
    QStringList r;
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList valores;
        for (int i = 0; i < rs.fieldCount(); ++i)
            valores << (rs.value(i).isNull() ? u"<null>"_s : rs.value(i).toString());
        r << valores.join(u'|');
    }
    return r;
}

ParametrosGeracao parametros(const Instalacao &inst, const Referencia &r, qint64 entidade)
{
    ParametrosGeracao p;
    p.referencia = r;
    p.entidade = entidade;
    p.ano = inst.ano;
    p.periodo = periodoDaReferencia(r, inst.ano);
    p.pasta = inst.saida;
    p.filtraEntidade = true;
    p.orgaoPadrao = QString::number(entidade);
    p.ambiente = inst.ambiente;
    return p;
}

} // namespace

class TstFiltroEntidade : public QObject {
    Q_OBJECT
private slots:
    void mesmasLinhas_data();
    void mesmasLinhas();
    void semEntidadeNaoFiltra();
    void colunasSemNome();
    void linhasAoSeremLidas();
};

void TstFiltroEntidade::mesmasLinhas_data()
{
    QTest::addColumn<bool>("receitas");
    QTest::newRow("execução da despesa") << false;
    QTest::newRow("receitas") << true;
}

void TstFiltroEntidade::mesmasLinhas()
{
    QFETCH(bool, receitas);
    Instalacao inst;
    if (receitas)
        test::preencheReceitas(inst);
    else
        test::preencheExecucao(inst);
    db::Connection &c = inst.db.connection();
    QSet<QString> vistas;
    int comparadas = 0, noEnunciado = 0, separadas = 0;
    for (const Referencia &r : Referencia::todas()) {
        for (Bloco b : {Bloco::Primeiro, Bloco::Segundo}) {
            for (const EntradaGerador &e : geradoresDaReferencia(r, b)) {
                for (qint64 entidade : {1, 2}) {
                    const ParametrosGeracao p = parametros(inst, r, entidade);
                    for (const QString &sql : e.definicao().todasInstrucoes(p)) {
                        const QString chave = sql + QString::number(entidade);
                        // Only what the query routine runs: reads without parameters.
                        const QString inicio = sql.trimmed().left(6).toUpper();
                        if (vistas.contains(chave) || (inicio != u"SELECT"_s && !inicio.startsWith(u"WITH"_s))
                            || sql.contains(u'?'))
                            continue;
                        vistas.insert(chave);
                        db::RecordSet todas = c.query(sql);
                        if (todas.fieldIndex(u"EMPRESA") < 0)
                            continue;
                        const int antes = todas.recordCount();
                        todas.setFilter(db::RecordSet::fieldEquals(u"EMPRESA"_s, p.Entidade()));
                        const QStringList esperadas = linhas(todas);
                        bool naInstrucao = false;
                        auto cursor = abreFiltrado(c, sql, true, entidade, &naInstrucao);
                        const QStringList obtidas = linhas(*cursor);
                        QVERIFY2(obtidas == esperadas,
                                 qPrintable(e.nome + u" ("_s + r.codigo() + u", entidade "_s
                                            + QString::number(entidade) + u"):\n"_s + sql));
                        ++comparadas;
                        noEnunciado += naInstrucao;
                        separadas += !esperadas.isEmpty() && esperadas.size() < antes;
                    }
                }
            }
        }
    }
    qInfo("%d comparadas, %d filtradas no enunciado, %d com linhas das duas entidades", comparadas, noEnunciado,
          separadas);
    // Not vacuous: many statements, most filtered by the engine, and some
    // whose result really held rows of both entities.
    QVERIFY(comparadas >= 20);
    QVERIFY(noEnunciado * 2 > comparadas);
    QVERIFY(separadas >= 1);
}

// Entity 0, or no filter asked: the statement goes as it is.
void TstFiltroEntidade::semEntidadeNaoFiltra()
{
    Instalacao inst;
    db::Connection &c = inst.db.connection();
    const QString sql = u"SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"_s;
    for (auto [filtro, entidade] : {std::pair{true, qint64(0)}, std::pair{false, qint64(1)}}) {
        bool naInstrucao = true;
        auto cursor = abreFiltrado(c, sql, filtro, entidade, &naInstrucao);
        QVERIFY(!naInstrucao);
        QCOMPARE(linhas(*cursor).size(), 2);
    }
}

// A statement the engine refuses as a derived table (an unnamed column):
// the rows are filtered as they come, with the same result.
void TstFiltroEntidade::colunasSemNome()
{
    Instalacao inst;
    db::Connection &c = inst.db.connection();
    const QString sql = u"SELECT EMPRESA, COUNT(*) FROM TABEMPRESA GROUP BY EMPRESA"_s;
    bool naInstrucao = true;
    auto cursor = abreFiltrado(c, sql, true, 2, &naInstrucao);
    QVERIFY(!naInstrucao);
    QCOMPARE(linhas(*cursor), QStringList{u"2|1"_s});
    // Any other error is the statement's own.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, abreFiltrado(c, u"SELECT EMPRESA FROM NAO_EXISTE"_s, true, 1));
}

// The cursor reads in batches: far fewer rows in memory than the result
// holds, the view always one row, and the statement log hears of the rows.
void TstFiltroEntidade::linhasAoSeremLidas()
{
    Instalacao inst;
    db::Connection &c = inst.db.connection();
    c.startTransaction();
    for (int i = 1; i <= 5000; ++i)
        c.execute(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (?, ?, '10.01.2014', '1', 1, 0, 1)"_s,
                  {db::Value(10000 + i), db::Value(1 + i % 2)});
    c.commit();
    QList<db::StatementRecord> registros;
    c.setStatementObserver([&](const db::StatementRecord &r) { registros << r; });
    auto cursor = abreFiltrado(c, u"SELECT UG AS EMPRESA, SEQUENCIA FROM CONDIA_TCE WHERE IE = 1 ORDER BY SEQUENCIA"_s,
                               true, 2);
    QCOMPARE(cursor->row().recordCount(), 0);
    int n = 0;
    qint64 anterior = 0;
    while (cursor->next()) {
        QCOMPARE(cursor->row().recordCount(), 1);
        const qint64 seq = cursor->row().value(u"SEQUENCIA").toInt();
        QVERIFY(seq > anterior);
        anterior = seq;
        ++n;
    }
    QCOMPARE(n, 2500);
    QCOMPARE(cursor->row().recordCount(), 0);
    QVERIFY(!cursor->next());
    QCOMPARE(registros.size(), 1);
    QCOMPARE(registros[0].rows, 2500);
    QVERIFY(registros[0].error.isEmpty());
    QCOMPARE(registros[0].params.size(), 1);
}

QTEST_GUILESS_MAIN(TstFiltroEntidade)
#include "tst_filtroentidade.moc"
