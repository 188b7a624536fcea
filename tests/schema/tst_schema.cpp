// The schema check: every statement the module sends to the database is
// prepared against a database built from db/schema, so a missing table or
// column, an ambiguous name or a type that does not fit shows up here, named
// by the statement's label. The statements of the file definitions and of the
// run come from the code itself, filled in for every reference; the ones no
// code sends yet are kept in tests/data/schema/statements.txt with sample values.
#include "db/Connection.h"
#include "base/Errors.h"
#include "db/SqlScript.h"
#include "generator/core/InstrucoesExecucao.h"
#include "generator/core/Periodo.h"
#include "generator/run/TabelaGeradores.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

struct Statement {
    QString label;
    QString sql;
};

// "\r", "\n" and "\\" stand for themselves; the statements keep the line
// breaks the program sends.
QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'r' ? u'\r' : c == u'n' ? u'\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Blocks of "@ label" followed by the statement on one line; "#" starts a comment line.
QList<Statement> loadStatements(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_s + path;
        return {};
    }
    QList<Statement> out;
    QString label;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(u"@ "_s)) {
            if (!label.isEmpty()) {
                *error = u"label without statement: "_s + label;
                return {};
            }
            label = line.mid(2).trimmed();
        } else if (!line.trimmed().isEmpty() && !line.startsWith(u'#')) {
            if (label.isEmpty()) {
                *error = u"statement without label: "_s + line.left(60);
                return {};
            }
            out.append({label, unescape(line)});
            label.clear();
        }
    }
    if (!label.isEmpty())
        *error = u"label without statement: "_s + label;
    return out;
}

QString statementsPath()
{
    return test::sourceDir() + u"/tests/data/schema/statements.txt"_s;
}

// Sample run parameters: entity 1, year 2014.
ParametrosGeracao amostra(const Referencia &r)
{
    ParametrosGeracao p;
    p.referencia = r;
    p.entidade = 1;
    p.ano = 2014;
    p.periodo = periodoDaReferencia(r, 2014);
    p.filtraEntidade = !r.ehOitava();
    p.orgaoPadrao = u"1"_s;
    p.unidadePadrao = u"0201"_s;
    return p;
}

// What the code sends: every built file for every reference that calls it,
// and the run's own statements for a bimester, the budget and the closing remittances.
QList<Statement> statementsOfTheCode()
{
    QList<Statement> out;
    for (const EntradaGerador &e : tabelaGeradores()) {
        for (const Referencia &r : Referencia::todas()) {
            if (!e.chamadoPor(r))
                continue;
            const QStringList sqls = e.definicao().todasInstrucoes(amostra(r));
            for (qsizetype i = 0; i < sqls.size(); ++i)
                out.append({e.nome + u' ' + r.codigo() + u" #"_s + QString::number(i + 1), sqls[i]});
        }
    }
    for (const Referencia &r : {Referencia::bimestre(2), Referencia::orcamento(), Referencia::setima(), Referencia::oitava()}) {
        for (const instrucoes::Rotulada &s : instrucoes::todas(amostra(r)))
            out.append({u"Execução "_s + r.codigo() + u": "_s + s.rotulo, s.sql});
    }
    return out;
}

} // namespace

class TstSchema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void statementsFile();
    void oneCopyOfEachStatement();
    void prepares_data();
    void prepares();
    void faultsAreCaught_data();
    void faultsAreCaught();

    void keyNames();
    void onlyTheNamedColumns();
    void moduleUserReadsAndWritesASysdbaDatabase();
    void typesAsTheStatementsExpect();

private:
    std::unique_ptr<test::TempDatabase> m_db;
    QList<Statement> m_statements; // both below
    QList<Statement> m_fileStatements;
    QList<Statement> m_codeStatements;
    QString m_loadError;
};

void TstSchema::initTestCase()
{
    m_fileStatements = loadStatements(statementsPath(), &m_loadError);
    m_codeStatements = statementsOfTheCode();
    m_statements = m_fileStatements + m_codeStatements;
    try {
        m_db = std::make_unique<test::TempDatabase>();
    } catch (const Error &e) {
        QFAIL(qPrintable(u"schema does not build: "_s + e.message()));
    }
}

void TstSchema::cleanupTestCase()
{
    m_db.reset();
}

void TstSchema::statementsFile()
{
    QVERIFY2(m_loadError.isEmpty(), qPrintable(m_loadError));
    // Dozens of statements in the file (the windows' own) and over a hundred in all; an empty or cut
    // file, or a table that lost its definitions, must not pass quietly.
    QVERIFY2(m_fileStatements.size() >= 40, qPrintable(QString::number(m_fileStatements.size())));
    QVERIFY2(m_codeStatements.size() >= 40, qPrintable(QString::number(m_codeStatements.size())));
    QVERIFY2(m_statements.size() >= 150, qPrintable(QString::number(m_statements.size())));
    QSet<QString> labels;
    for (const Statement &s : m_statements) {
        QVERIFY2(!labels.contains(s.label), qPrintable(u"duplicate label "_s + s.label));
        labels.insert(s.label);
    }
}

// A statement that code sends is not kept a second time in the file: the
// copy tested is the one sent.
void TstSchema::oneCopyOfEachStatement()
{
    QSet<QString> doCodigo;
    for (const Statement &s : std::as_const(m_codeStatements))
        doCodigo.insert(s.sql.simplified());
    for (const Statement &s : std::as_const(m_fileStatements))
        QVERIFY2(!doCodigo.contains(s.sql.simplified()), qPrintable(u"also in the code: "_s + s.label));
}

void TstSchema::prepares_data()
{
    QTest::addColumn<QString>("sql");
    for (const Statement &s : m_statements)
        QTest::newRow(qPrintable(s.label)) << s.sql;
}

void TstSchema::prepares()
{
    QFETCH(QString, sql);
    try {
        m_db->connection().prepare(sql);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
}

// The check is only worth something if preparing really finds these faults.
void TstSchema::faultsAreCaught_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::newRow("missing table") << u"SELECT * FROM TCEAL_INEXISTENTE"_s << int(DbErrorKind::TableUnknown);
    QTest::newRow("missing column") << u"SELECT A.COLUNA_INEXISTENTE FROM CONPLA_TCE A"_s
                                    << int(DbErrorKind::ColumnUnknown);
    // EXTRA belongs to the budget line only; a second one in the commitment would break the check of totals.
    QTest::newRow("ambiguous column") << u"SELECT EXTRA FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                                         "INNER JOIN RECDIS ON RECDIS.FICHA = DESDIS.FICHA"_s
                                      << int(DbErrorKind::Other);
    QTest::newRow("missing generator") << u"SELECT GEN_ID(GEN_INEXISTENTE, 1) FROM RDB$DATABASE"_s
                                       << int(DbErrorKind::Other);
}

void TstSchema::faultsAreCaught()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    try {
        m_db->connection().prepare(sql);
    } catch (const DatabaseError &e) {
        if (kind != int(DbErrorKind::Other))
            QCOMPARE(int(e.kind()), kind);
        return;
    }
    QFAIL("prepared without error");
}

// The suite names its keys PK_<table> and FK_...; the error messages of the
// module look for those prefixes in the server's text.
void TstSchema::keyNames()
{
    db::RecordSet rs = m_db->query(
        u"SELECT TRIM(R.RDB$RELATION_NAME) AS TABELA, "
        "(SELECT TRIM(C.RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "  WHERE C.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') AS PK "
        "FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"_s);
    QVERIFY(rs.recordCount() >= 50);
    // Tables whose key in the suite is a column the module never reads carry none here.
    const QSet<QString> semChave{u"CONPLA_TCE_MES"_s, u"DESORC"_s, u"GRUPO"_s, u"ORDCAI"_s, u"PT_MOVBEM"_s, u"RECALP"_s};
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString tabela = rs.text(u"TABELA");
        QCOMPARE(rs.text(u"PK"), semChave.contains(tabela) ? QString() : u"PK_"_s + tabela);
    }

    db::RecordSet fk = m_db->query(
        u"SELECT TRIM(RDB$CONSTRAINT_NAME) AS NOME FROM RDB$RELATION_CONSTRAINTS "
        "WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"_s);
    QVERIFY(fk.recordCount() > 0);
    for (fk.first(); !fk.eof(); fk.next())
        QVERIFY2(fk.text(u"NOME").startsWith(u"FK_"_s), qPrintable(fk.text(u"NOME")));
}

// The tests' database has what the module's statements name and nothing
// more, so that a statement needing another column fails here and not at a
// municipality whose database lacks it.
void TstSchema::onlyTheNamedColumns()
{
    QFile f(test::sourceDir() + u"/tests/data/schema/colunas.txt"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QMap<QString, QStringList> esperado;
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (linha.trimmed().isEmpty() || linha.startsWith(u'#'))
            continue;
        QStringList partes = linha.split(u' ', Qt::SkipEmptyParts);
        const QString tabela = partes.takeFirst();
        partes.sort();
        esperado.insert(tabela, partes);
    }
    QVERIFY(esperado.size() >= 50);

    db::RecordSet rs = m_db->query(
        u"SELECT TRIM(F.RDB$RELATION_NAME) AS TABELA, TRIM(F.RDB$FIELD_NAME) AS COLUNA FROM RDB$RELATION_FIELDS F "
        "INNER JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"_s);
    QMap<QString, QStringList> obtido;
    for (rs.first(); !rs.eof(); rs.next())
        obtido[rs.text(u"TABELA")].append(rs.text(u"COLUNA"));
    for (auto it = obtido.begin(); it != obtido.end(); ++it)
        it->sort();
    for (auto it = obtido.cbegin(); it != obtido.cend(); ++it)
        QVERIFY2(esperado.value(it.key()) == it.value(),
                 qPrintable(it.key() + u": "_s + it.value().join(u' ') + u" / named: "_s + esperado.value(it.key()).join(u' ')));
    QCOMPARE(obtido.keys(), esperado.keys());
}

// A database created by SYSDBA (as the suite's are) must still let the
// module's own user read, write and draw entry numbers.
void TstSchema::moduleUserReadsAndWritesASysdbaDatabase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    db::ConnectionParams owner;
    owner.database = dir.filePath(u"DONO.FDB"_s);
    owner.user = u"SYSDBA"_s;
    owner.password = u"masterkey"_s;
    try {
        db::criaBancoDoEsquema(owner);
        db::ConnectionParams module = owner;
        module.user = u"KIEUQYH9"_s;
        module.password = u"hobu"_s;
        db::Connection c;
        c.open(module);
        c.execute(u"INSERT INTO CADCLI (MEXER, EMPRESA) VALUES (2014, 1)"_s);
        c.execute(u"INSERT INTO TCEAL_PUBL (TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA) VALUES ('RGF', 1, 2014, 'MURAL', '31.03.2014')"_s);
        QCOMPARE(c.execute(u"UPDATE CADCLI SET CLNT1 = 'MUNICIPIO'"_s), qint64(1));
        QCOMPARE(c.query(u"SELECT COUNT(*) AS N FROM VIEWLIQ"_s).text(u"N"), u"0"_s);
        const qint64 first = c.query(u"SELECT CAST(GEN_ID(GEN_CONPLA_SAGRES_ID, 1)AS INTEGER) AS COD FROM RDB$DATABASE"_s)
                                 .value(u"COD").toString().toLongLong();
        QCOMPARE(c.generatorValue(u"GEN_CONPLA_SAGRES_ID"_s), first + 1);
        QCOMPARE(c.execute(u"DELETE FROM TCEAL_PUBL"_s), qint64(1));
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
}

// Type choices that the statements rely on when they run, not only when they prepare.
void TstSchema::typesAsTheStatementsExpect()
{
    db::Connection &c = m_db->connection();
    try {
        c.execute(u"INSERT INTO CADCLI (MEXER, EMPRESA) VALUES (2014, 1)"_s);
        c.execute(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (1, 'PREFEITURA', '00000000000191')"_s);

        // The year is a number that both EXTRACT(YEAR ...) and '01.01.'||MEXER accept.
        c.execute(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (1, 'ALT', '01.01.2014')"_s);
        QCOMPARE(c.query(u"SELECT COUNT(*) AS N FROM PPA_CADASTRO D WHERE D.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)"_s)
                     .text(u"N"), u"1"_s);
        QCOMPARE(c.query(u"SELECT COUNT(*) AS N FROM PPA_CADASTRO D WHERE D.DTINIALT < '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)"_s)
                     .text(u"N"), u"0"_s);
        QCOMPARE(c.query(u"SELECT COUNT(*) AS N FROM PPA_CADASTRO D WHERE EXTRACT(YEAR FROM D.DTINIALT) = (SELECT CADCLI.MEXER FROM CADCLI)"_s)
                     .text(u"N"), u"1"_s);

        // Amounts keep two decimals, so the budget's twelfths truncate as the expense budget file expects.
        c.execute(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '001', '001000000')"_s);
        c.execute(u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, "
                  "VINGRUPO, VINCODIGO, DOTAC) VALUES (1, '01', '01', '01', '04', '122', '0001', '2001', '3.3.90.30.00', "
                  "'001', '001', 1000.00)"_s);
        QString loaDespesa;
        for (const Statement &s : std::as_const(m_statements))
            if (s.label == u"LOADespesa 00 #1")
                loaDespesa = s.sql;
        QVERIFY(!loaDespesa.isEmpty());
        db::RecordSet loa = c.query(loaDespesa);
        QCOMPARE(loa.recordCount(), 1);
        QCOMPARE(loa.text(u"JANEIRO"), u"83.33"_s);
        QCOMPARE(loa.text(u"DEZEMBRO"), u"83.37"_s);
        QCOMPARE(loa.text(u"CODRUBRICA"), u"3390300000000000"_s);

        // The account code holds the 18-digit form that the start of a run corrects to 17 digits.
        c.execute(u"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110210000000000', 'A')"_s);
        QCOMPARE(c.execute(u"UPDATE CONPLA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'"_s), qint64(1));

        // A settlement and the payment stage that points to it: the payment finds its settlement's date.
        c.execute(u"INSERT INTO DESDIS (FICHA, EMPRESA) VALUES (1, 1)"_s);
        c.execute(u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM) VALUES (1, 1, 10, '10.03.2014', 100.00)"_s);
        c.execute(u"INSERT INTO DESSUB (PKEMP, NUMSUB) VALUES (1, 1)"_s);
        c.execute(u"INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM, DOC) VALUES (1, 1, '11.03.2014', 100.00, 'NOTA FISCAL')"_s);
        c.execute(u"INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ) VALUES (1, 2, 1)"_s);
        db::RecordSet liq = c.query(u"SELECT H.NUMSUB, H.VADEM, H.DOC, EXTRACT(YEAR FROM H.DATAE) AS ANO FROM DESSUB B "
                                    "INNER JOIN VIEWLIQ H ON H.PKEMP = B.PKEMP AND H.NUMSUB = B.NUMLIQ"_s);
        QCOMPARE(liq.recordCount(), 1);
        QCOMPARE(liq.text(u"NUMSUB"), u"1"_s);
        QCOMPARE(liq.text(u"VADEM"), u"100.00"_s);
        QCOMPARE(liq.text(u"DOC"), u"NOTA FISCAL"_s);
        QCOMPARE(liq.text(u"ANO"), u"2014"_s);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
