/*
 * Exercises RecordSet through Qt Test: field lookup, navigation, value conversion, required
 * fields, filtering, ordering, locating, the change log that Connection::applyUpdates writes to a
 * database, and saving and loading the XML data packet. Most tests start from sample(), a five-row
 * set, and read results through column(), which walks with first and next. errorOf turns a thrown
 * vedev::Error into its message, so expected failures compare as plain strings. Database tests
 * call freshDatabase, which makes a new numbered file in the shared temporary folder, so each test
 * gets its own empty PARAM table. Tests that catch a failure also check that the set is left as it
 * was.
 */
#include "db/Connection.h"
#include "base/Errors.h"
#include "db/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace vedev::db;
using vedev::ConversionError;
using vedev::DatabaseError;
using vedev::DatasetError;
using vedev::FileError;

// Registering Value and FieldType lets QTest::addColumn and QFETCH carry them in data-driven rows.
Q_DECLARE_METATYPE(vedev::db::Value)
Q_DECLARE_METATYPE(vedev::db::FieldType)

namespace {

// With only a name given, this yields an optional Text field 20 wide, the same width the widthCut
// test expects from a bare FieldDef.
FieldDef field(const QString &name, FieldType type = FieldType::Text, int size = 20, bool required = false)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

// EMPRESA (integer), CODIGO (text 5), NOME (text), VALOR (decimal).
RecordSet sample(const QString &name = u"CdsTeste"_s)
{
    // The name becomes the prefix of error messages ("CdsX: Field ..."), as fieldNotFoundText
    // checks; an empty name gives no prefix.
    RecordSet rs(name);
    rs.setFields({field(u"EMPRESA"_s, FieldType::Integer), field(u"CODIGO"_s, FieldType::Text, 5),
                  field(u"NOME"_s), field(u"VALOR"_s, FieldType::Decimal)});
    // Rows can only be added once the set is active; closedDataset shows that append on an
    // inactive set throws.
    rs.createDataSet();
    // CODIGO ascends in append order, EMPRESA repeats 1 and 2, and NOME repeats ANA, so later
    // tests can check filters with two hits and stable ties. VALOR is given as text so setValue
    // must convert it to Decimal; "7" and "0" are later read back without decimals.
    const struct { int empresa; const char16_t *codigo, *nome, *valor; } rows[] = {
        {1, u"10", u"CARLOS", u"10.50"}, {2, u"20", u"ANA", u"-0.05"}, {1, u"30", u"BRUNO", u"7"},
        {2, u"40", u"ANA", u"3.25"},     {3, u"50", u"DORA", u"0"},
    };
    // Each pass goes append (Insert state), setValue, post, and logs one change, so a fresh sample
    // has changeCount 5, as notInEditMode relies on.
    for (const auto &r : rows) {
        rs.append();
        rs.setValue(u"EMPRESA", r.empresa);
        rs.setValue(u"CODIGO", QString::fromUtf16(r.codigo));
        rs.setValue(u"NOME", QString::fromUtf16(r.nome));
        rs.setValue(u"VALOR", QString::fromUtf16(r.valor));
        rs.post();
    }
    // Leaves the cursor on the CODIGO 10 row, so tests can read CARLOS without moving.
    rs.first();
    return rs;
}

// Values of one field over the visible rows, walking with next().
QStringList column(RecordSet &rs, const QString &name)
{
    QStringList out;
    // The loop stops only once eof is set, which happens on a next that cannot move; the cursor is
    // therefore left on the last visible row (recNo 5 in navigationWalk), not on the first.
    // Callers that need a position call first or locate again.
    for (rs.first(); !rs.eof(); rs.next())
        out << rs.text(name);
    return out;
}

// Only vedev::Error is caught, so any other exception still escapes and fails the test. The "<no
// error>" text lets one QCOMPARE check both success and an exact message.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vedev::Error &e) {
        return e.message();
    }
    return u"<no error>"_s;
}

} // namespace

// QTest runs the private slots in declaration order; each slot ending in _data supplies rows to
// the slot of the same name without the suffix.
class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fieldLookup();
    void fieldNotFoundText_data();
    void fieldNotFoundText();
    void navigationEmpty();
    void navigationWalk();
    void widthCut_data();
    void widthCut();
    void setValueConverts_data();
    void setValueConverts();
    void requiredField_data();
    void requiredField();
    void closedDataset_data();
    void closedDataset();
    void notInEditMode();
    void emptyDatasetRemove();

    void filterFieldEquals_data();
    void filterFieldEquals();
    void orderAndTies();
    void filterOrderLocate();
    void editMovesOrLeaves();
    void appendIntoOrder();
    void deleteLoopEndsAtEof();
    void atAndRecNo();

    void applyUpdatesWritesRows();
    void applyUpdatesInCallersTransaction();
    void applyUpdatesErrorKeepsLog();
    void cancelUpdatesRestores();
    void applyUpdatesRowGoneKeepsLog();
    void applyUpdatesWritesOnlyWriteFields();
    void applyUpdatesCheckChanged_data();
    void applyUpdatesCheckChanged();

    void packetRoundTrip();
    void packetForm();
    void packetBadFiles_data();
    void packetBadFiles();
    void packetWindows1252WithoutDeclaration();
    void packetDeclaredEncoding();
    void packetMissingFile();
    void packetSaveFailureKeepsOldFile();

private:
    // One temporary folder for the whole run; every database and packet file the tests write goes
    // inside it and is removed with it.
    QTemporaryDir m_tmp;
    // Counter so each freshDatabase call gets a new file name instead of reopening one left by an
    // earlier test.
    int m_dbSerial = 0;
    std::unique_ptr<Connection> freshDatabase();
};

void TestRecordSet::initTestCase()
{
    // A failure here stops the run before any test, since every file path comes from m_tmp.
    QVERIFY(m_tmp.isValid());
}

std::unique_ptr<Connection> TestRecordSet::freshDatabase()
{
    ConnectionParams p;
    // Pre-increment, so the first call uses rs1.fdb, the second rs2.fdb, and so on.
    p.database = m_tmp.filePath(u"rs%1.fdb"_s.arg(++m_dbSerial));
    // The file is created first through the static call, then opened by a new Connection.
    Connection::createDatabase(p);
    auto c = std::make_unique<Connection>();
    c->open(p);
    // PARAM has the composite primary key (EMPRESA, CODIGO); the update tests pass the same pair
    // to setUpdateTable, and it is what makes a duplicate insert fail with UniqueKey.
    c->execute(u"CREATE TABLE PARAM (EMPRESA INTEGER NOT NULL, CODIGO VARCHAR(5) NOT NULL, "
               "NOME VARCHAR(20), VALOR NUMERIC(14,2), CONSTRAINT PK_PARAM PRIMARY KEY (EMPRESA, CODIGO))"_s);
    return c;
}

// ------------------------------------------------------------------ structure

void TestRecordSet::fieldLookup()
{
    RecordSet rs = sample();
    // Lookup ignores case; the index is the field's position in setFields, and -1 marks a missing
    // name.
    QCOMPARE(rs.fieldIndex(u"nome"), 2);
    QCOMPARE(rs.fieldIndex(u"Valor"), 3);
    QCOMPARE(rs.fieldIndex(u"NOMEX"), -1);
    // text and value accept the same case-insensitive names and read the current row.
    QCOMPARE(rs.text(u"nOmE"), u"CARLOS"_s);
    QCOMPARE(rs.value(u"empresa").toInt(), 1);
}

void TestRecordSet::fieldNotFoundText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // A named set prefixes the message with its name, a colon and a space; an unnamed one gives
    // the bare text.
    QTest::newRow("named") << u"CdsX"_s << u"CdsX: Field 'NOMEX' not found"_s;
    QTest::newRow("unnamed") << QString() << u"Field 'NOMEX' not found"_s;
}

void TestRecordSet::fieldNotFoundText()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    RecordSet rs = sample(name);
    // Unlike fieldIndex, which returns -1, reads, writes, fieldIndexOrThrow and setOrderBy all
    // throw this same message for an unknown name.
    QCOMPARE(errorOf([&] { rs.value(u"NOMEX"); }), message);
    // edit comes first so the failure comes from the unknown field rather than from the set not
    // being in edit mode.
    QCOMPARE(errorOf([&] { rs.edit(); rs.setValue(u"NOMEX", 1); }), message);
    QCOMPARE(errorOf([&] { rs.fieldIndexOrThrow(u"NOMEX"); }), message);
    QCOMPARE(errorOf([&] { rs.setOrderBy(u"NOMEX"_s); }), message);
}

void TestRecordSet::navigationEmpty()
{
    RecordSet rs;
    rs.setFields({field(u"A"_s)});
    rs.createDataSet();
    // On an empty set eof and bof are both true and recNo is 0, while rows elsewhere are counted
    // from 1.
    QVERIFY(rs.isEmpty());
    QVERIFY(rs.eof());
    QVERIFY(rs.bof());
    QCOMPARE(rs.recNo(), 0);
    // Moving on an empty set is expected not to throw and not to change the eof and bof flags.
    rs.next();
    rs.prior();
    rs.last();
    QVERIFY(rs.eof() && rs.bof());
    QVERIFY(rs.value(u"A").isNull()); // an empty set reads as blank
    rs.first();
    QVERIFY(rs.eof() && rs.bof());
}

void TestRecordSet::navigationWalk()
{
    RecordSet rs = sample();
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s}));
    QVERIFY(rs.eof());
    QCOMPARE(rs.recNo(), 5); // stays on the last row
    rs.first();
    // first sets bof and clears eof when rows exist.
    QVERIFY(rs.bof());
    QVERIFY(!rs.eof());
    rs.next();
    QVERIFY(!rs.bof());
    QCOMPARE(rs.recNo(), 2);
    // The first prior returns to row 1 without setting bof; only the second, which cannot move,
    // sets it. recNo stays 1.
    rs.prior();
    rs.prior();
    QVERIFY(rs.bof());
    QCOMPARE(rs.recNo(), 1);
    QStringList backwards;
    // Because bof is set only by the prior that fails, row 1 is still read before the loop ends,
    // so all five codes are collected.
    for (rs.last(); !rs.bof(); rs.prior())
        backwards << rs.text(u"CODIGO"_s);
    QCOMPARE(backwards, (QStringList{u"50"_s, u"40"_s, u"30"_s, u"20"_s, u"10"_s}));
}

void TestRecordSet::widthCut_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    // A Text value longer than the field's size is cut to size characters when it is set; a
    // precomposed accented letter is a single QChar and counts once; blanks are kept, not trimmed.
    QTest::newRow("longer is cut") << 5 << u"ABCDEFG"_s << u"ABCDE"_s;
    QTest::newRow("exact width") << 5 << u"ABCDE"_s << u"ABCDE"_s;
    QTest::newRow("accents count as one") << 3 << u"ÇÃOX"_s << u"ÇÃO"_s;
    QTest::newRow("blanks kept") << 4 << u" A  B"_s << u" A  "_s;
    // -1 means no size is set on the FieldDef, so the row expects the default width of 20.
    QTest::newRow("default width 20") << -1 << u"123456789012345678901234"_s << u"12345678901234567890"_s;
}

void TestRecordSet::widthCut()
{
    QFETCH(int, size);
    QFETCH(QString, input);
    QFETCH(QString, stored);
    RecordSet rs;
    FieldDef f;
    f.name = u"T"_s;
    // Only a positive size overrides the FieldDef default.
    if (size > 0)
        f.size = size;
    rs.setFields({f});
    rs.createDataSet();
    rs.append();
    rs.setValue(u"T", input);
    // The cut happens in setValue, before post, as the read in Insert state shows; at(0, 0) then
    // confirms the stored row holds the cut text.
    QCOMPARE(rs.text(u"T"_s), stored);
    rs.post();
    QCOMPARE(rs.at(0, 0).toString(), stored);
}

void TestRecordSet::setValueConverts_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<Value>("input");
    QTest::addColumn<QString>("text");   // stored value read as text
    QTest::addColumn<QString>("error");  // ConversionError text, empty when none
    // The stored kind follows the field's type, not the input's kind: Value(42) put into a Text
    // field reads back as text "42".
    QTest::newRow("text from integer") << FieldType::Text << Value(42) << u"42"_s << QString();
    // Decimal{-5, 2} is -5 at two decimal places, which is why it reads as "-0.05"; Decimal{1050,
    // 2} later matches 10.50 the same way.
    QTest::newRow("text from decimal") << FieldType::Text << Value(Decimal{-5, 2}) << u"-0.05"_s << QString();
    // Dates are written as text in dd/MM/yyyy order.
    QTest::newRow("text from date") << FieldType::Text << Value(QDate(2014, 3, 9)) << u"09/03/2014"_s << QString();
    // Integer text may carry blanks and leading zeros: " 0042" stores 42.
    QTest::newRow("integer from digits") << FieldType::Integer << Value(u" 0042"_s) << u"42"_s << QString();
    QTest::newRow("integer from letters") << FieldType::Integer << Value(u"4a"_s) << QString()
                                          << u"'4a' is not a valid integer value"_s;
    // Empty text put into an Integer field stores null instead of failing, so the expected text is
    // empty.
    QTest::newRow("integer from empty text") << FieldType::Integer << Value(u""_s) << QString() << QString();
    // A comma is accepted as the decimal separator on input, and the stored value is written out
    // with a point.
    QTest::newRow("decimal from text comma") << FieldType::Decimal << Value(u"1234,5"_s) << u"1234.5"_s << QString();
    QTest::newRow("decimal from int") << FieldType::Decimal << Value(7) << u"7"_s << QString();
    QTest::newRow("decimal from letters") << FieldType::Decimal << Value(u"1.2.3"_s) << QString()
                                          << u"'1.2.3' is not a valid floating point value"_s;
    // 2016 is a leap year, so 29/02 is valid there and rejected for 2014 on the next row.
    QTest::newRow("date from text") << FieldType::Date << Value(u"29/02/2016"_s) << u"29/02/2016"_s << QString();
    QTest::newRow("date from bad text") << FieldType::Date << Value(u"29/02/2014"_s) << QString()
                                        << u"'29/02/2014' is not a valid date"_s;
    // A date put into a Timestamp field gains midnight.
    QTest::newRow("timestamp from date") << FieldType::Timestamp << Value(QDate(2014, 1, 2)) << u"02/01/2014 00:00:00"_s
                                         << QString();
    QTest::newRow("float from text") << FieldType::Float << Value(u"0,25"_s) << u"0.25"_s << QString();
}

void TestRecordSet::setValueConverts()
{
    QFETCH(FieldType, type);
    QFETCH(Value, input);
    QFETCH(QString, text);
    QFETCH(QString, error);
    RecordSet rs;
    rs.setFields({field(u"F"_s, type)});
    rs.createDataSet();
    rs.append();
    // For failure rows setValue must throw ConversionError with exactly this text, and the field
    // keeps its earlier value, which for a new row is null.
    if (!error.isEmpty()) {
        try {
            rs.setValue(u"F", input);
            QFAIL("no ConversionError");
        } catch (const ConversionError &e) {
            QCOMPARE(e.message(), error);
        }
        QVERIFY(rs.value(u"F").isNull()); // the old value stays
        return;
    }
    rs.setValue(u"F", input);
    // post comes before the read, so the check covers the stored row and not only the edit buffer.
    rs.post();
    QCOMPARE(rs.text(u"F"_s), text);
    const Value &v = rs.value(u"F");
    // An empty expected text marks a conversion that gave null.
    if (text.isEmpty()) {
        QVERIFY(v.isNull());
        return;
    }
    switch (type) {
    case FieldType::Text: QVERIFY(v.isText()); break;
    case FieldType::Integer: QVERIFY(v.isInteger()); break;
    case FieldType::Decimal: QVERIFY(v.isDecimal()); break;
    case FieldType::Float: QVERIFY(v.isFloat()); break;
    case FieldType::Date: QVERIFY(v.isDate()); break;
    case FieldType::Timestamp: QVERIFY(v.isTimestamp()); break;
    }
}

void TestRecordSet::requiredField_data()
{
    QTest::addColumn<Value>("input");
    QTest::addColumn<bool>("accepted");
    // Null and empty text are refused; a single blank counts as a value, so no trimming is done
    // before the check.
    QTest::newRow("never set") << Value() << false;
    QTest::newRow("empty text") << Value(u""_s) << false;
    QTest::newRow("blank text") << Value(u" "_s) << true;
    QTest::newRow("filled") << Value(u"X"_s) << true;
}

void TestRecordSet::requiredField()
{
    QFETCH(Value, input);
    QFETCH(bool, accepted);
    RecordSet rs(u"CdsNome"_s);
    rs.setFields({field(u"COD"_s), field(u"NOME"_s, FieldType::Text, 20, true)});
    rs.createDataSet();
    rs.append();
    rs.setValue(u"COD", u"1"_s);
    // The "never set" row skips setValue so NOME stays null.
    if (!input.isNull())
        rs.setValue(u"NOME", input);
    const QString err = errorOf([&] { rs.post(); });
    if (accepted) {
        QCOMPARE(err, u"<no error>"_s);
        QCOMPARE(rs.recordCount(), 1);
    } else {
        QCOMPARE(err, u"Field 'NOME' must have a value"_s);
        QCOMPARE(rs.state(), RecordSet::State::Insert); // still editable, nothing stored
        QCOMPARE(rs.recordCount(), 0);
    }
}

void TestRecordSet::closedDataset_data()
{
    // Each number selects a case in the switch in closedDataset; 8 falls to the default case.
    QTest::addColumn<int>("op");
    QTest::newRow("value") << 0;
    QTest::newRow("setValue") << 1;
    QTest::newRow("append") << 2;
    QTest::newRow("first") << 3;
    QTest::newRow("next") << 4;
    QTest::newRow("edit") << 5;
    QTest::newRow("remove") << 6;
    QTest::newRow("locate") << 7;
    QTest::newRow("emptyDataSet") << 8;
}

void TestRecordSet::closedDataset()
{
    QFETCH(int, op);
    RecordSet rs = sample();
    // close deactivates the set but keeps its rows in memory.
    rs.close();
    QVERIFY(!rs.isActive());
    // Every operation in the list, reads and moves included, must throw the same closed-dataset
    // message.
    const QString err = errorOf([&] {
        switch (op) {
        case 0: rs.value(u"NOME"); break;
        case 1: rs.setValue(u"NOME", u"X"_s); break;
        case 2: rs.append(); break;
        case 3: rs.first(); break;
        case 4: rs.next(); break;
        case 5: rs.edit(); break;
        case 6: rs.remove(); break;
        case 7: rs.locate(u"NOME", u"ANA"_s); break;
        default: rs.emptyDataSet(); break;
        }
    });
    QCOMPARE(err, u"Cannot perform this operation on a closed dataset"_s);
    rs.open(); // rows survive a close
    QCOMPARE(rs.recordCount(), 5);
}

void TestRecordSet::notInEditMode()
{
    RecordSet rs = sample();
    // Writing while browsing throws; edit must come first.
    QCOMPARE(errorOf([&] { rs.setValue(u"NOME", u"X"_s); }), u"Dataset not in edit or insert mode"_s);
    rs.edit();
    rs.setValue(u"NOME", u"X"_s);
    // cancel drops the edit buffer, so the row still reads CARLOS and no change is added to the
    // five from sample.
    rs.cancel();
    QCOMPARE(rs.text(u"NOME"_s), u"CARLOS"_s);
    QCOMPARE(rs.changeCount(), 5); // the cancelled edit logged nothing
}

void TestRecordSet::emptyDatasetRemove()
{
    RecordSet rs;
    rs.setFields({field(u"A"_s)});
    rs.createDataSet();
    // remove on an empty set throws instead of doing nothing.
    QCOMPARE(errorOf([&] { rs.remove(); }), u"Cannot perform this operation on an empty dataset"_s);
    rs.edit(); // editing an empty set starts a new row
    QCOMPARE(rs.state(), RecordSet::State::Insert);
}

// ------------------------------------------------------------------ filter, order, locate

void TestRecordSet::filterFieldEquals_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // fieldEquals converts the text to the field's type before comparing, so "01" matches integer
    // 1, and "X", which cannot convert, matches nothing instead of throwing.
    QTest::newRow("integer") << u"EMPRESA"_s << u"2"_s << QStringList{u"20"_s, u"40"_s};
    QTest::newRow("integer leading zero") << u"EMPRESA"_s << u"01"_s << QStringList{u"10"_s, u"30"_s};
    QTest::newRow("integer no match") << u"EMPRESA"_s << u"9"_s << QStringList{};
    QTest::newRow("integer against letters") << u"EMPRESA"_s << u"X"_s << QStringList{};
    QTest::newRow("text exact") << u"NOME"_s << u"ANA"_s << QStringList{u"20"_s, u"40"_s};
    // Text matching ignores trailing blanks ("ANA " finds both ANA rows) but not case.
    QTest::newRow("text trailing blank") << u"NOME"_s << u"ANA "_s << QStringList{u"20"_s, u"40"_s};
    QTest::newRow("text case matters") << u"NOME"_s << u"ana"_s << QStringList{};
    // Decimals compare by value: "7.00" matches the row stored from "7".
    QTest::newRow("decimal by value") << u"VALOR"_s << u"7.00"_s << QStringList{u"30"_s};
    QTest::newRow("decimal negative") << u"VALOR"_s << u"-0.05"_s << QStringList{u"20"_s};
}

void TestRecordSet::filterFieldEquals()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    RecordSet rs = sample();
    // While the filter is set, recordCount counts only visible rows; clearFilter brings back all
    // five.
    rs.setFilter(RecordSet::fieldEquals(fieldName, text));
    QVERIFY(rs.isFiltered());
    QCOMPARE(rs.recordCount(), codes.size());
    QCOMPARE(column(rs, u"CODIGO"_s), codes);
    rs.clearFilter();
    QCOMPARE(rs.recordCount(), 5);
}

void TestRecordSet::orderAndTies()
{
    RecordSet rs = sample();
    // Ascending by name, with ties kept in append order.
    rs.setOrderBy(u"nome"_s);
    // ANA twice: ties keep append order (20 before 40)
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"20"_s, u"40"_s, u"30"_s, u"10"_s, u"50"_s}));
    // The second argument asks for descending order, and decimals sort by value, so 10.50 comes
    // first and -0.05 last.
    rs.setOrderBy(u"VALOR"_s, true);
    QCOMPARE(column(rs, u"VALOR"_s), (QStringList{u"10.50"_s, u"7"_s, u"3.25"_s, u"0"_s, u"-0.05"_s}));
    // EMPRESA 1, 1, 2, 2, 3 gives codes 10, 30, 20, 40, 50, ties again in append order.
    rs.setOrderBy(u"EMPRESA"_s);
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"10"_s, u"30"_s, u"20"_s, u"40"_s, u"50"_s}));
    // An empty name drops the ordering and returns to append order.
    rs.setOrderBy(QString());
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s}));
}

void TestRecordSet::filterOrderLocate()
{
    RecordSet rs = sample();
    // Descending NOME with the filter EMPRESA 1 leaves CARLOS then BRUNO.
    rs.setOrderBy(u"NOME"_s, true);
    rs.setFilter(RecordSet::fieldEquals(u"EMPRESA"_s, u"1"_s));
    QCOMPARE(column(rs, u"NOME"_s), (QStringList{u"CARLOS"_s, u"BRUNO"_s}));
    // locate searches only visible rows; recNo is the position in the current visible order, here
    // 2.
    QVERIFY(rs.locate(u"NOME", u"BRUNO"_s));
    QCOMPARE(rs.recNo(), 2);
    QVERIFY(!rs.eof());
    QVERIFY(!rs.locate(u"NOME", u"ANA"_s)); // hidden by the filter
    QCOMPARE(rs.text(u"NOME"_s), u"BRUNO"_s); // a miss does not move
    rs.clearFilter();
    // Field names in locate ignore case like everywhere else.
    QVERIFY(rs.locate(u"codigo", u"40"_s));
    QCOMPARE(rs.text(u"NOME"_s), u"ANA"_s);
    // The search value is converted to the field's type first: text "3" matches integer 3, and
    // "-0.050" matches -0.05 by value.
    QVERIFY(rs.locate(u"EMPRESA", u"3"_s)); // text converted to the field's type
    QCOMPARE(rs.text(u"CODIGO"_s), u"50"_s);
    QVERIFY(rs.locate(u"VALOR", Value(Decimal{1050, 2})));
    QCOMPARE(rs.text(u"CODIGO"_s), u"10"_s);
    QVERIFY(rs.locate(u"VALOR", u"-0.050"_s));
    QCOMPARE(rs.text(u"CODIGO"_s), u"20"_s);
}

void TestRecordSet::editMovesOrLeaves()
{
    RecordSet rs = sample();
    rs.setOrderBy(u"NOME"_s);
    // In NOME order DORA is the fifth row.
    QVERIFY(rs.locate(u"NOME", u"DORA"_s));
    rs.edit();
    rs.setValue(u"NOME", u"AAA"_s);
    rs.post();
    // After post the edited row moves to its sorted place (AAA goes from row 5 to row 1) and stays
    // current.
    QCOMPARE(rs.recNo(), 1); // moved to its place and still current
    QCOMPARE(rs.text(u"CODIGO"_s), u"50"_s);
    QCOMPARE(column(rs, u"NOME"_s), (QStringList{u"AAA"_s, u"ANA"_s, u"ANA"_s, u"BRUNO"_s, u"CARLOS"_s}));

    // Filtered to EMPRESA 2 in NOME order: ANA (20) then ANA (40).
    rs.setFilter(RecordSet::fieldEquals(u"EMPRESA"_s, u"2"_s));
    QCOMPARE(rs.recordCount(), 2);
    rs.first();
    rs.edit();
    // Changing EMPRESA to 5 makes the row fail the filter once posted.
    rs.setValue(u"EMPRESA", 5);
    rs.post();
    QCOMPARE(rs.recordCount(), 1); // the row left the filter
    // The cursor moves to the remaining visible row, CODIGO 40.
    QCOMPARE(rs.text(u"CODIGO"_s), u"40"_s);
}

void TestRecordSet::appendIntoOrder()
{
    RecordSet rs = sample();
    // Codes compare as text, so "05" will sort before "10" below.
    rs.setOrderBy(u"CODIGO"_s);
    rs.append();
    rs.setValue(u"CODIGO", u"25"_s);
    rs.setValue(u"EMPRESA", 2);
    // The posted insert goes to its sorted place, between 20 and 30, and stays current at recNo 3.
    rs.post();
    QCOMPARE(rs.recNo(), 3);
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"10"_s, u"20"_s, u"25"_s, u"30"_s, u"40"_s, u"50"_s}));
    // A navigation call posts a pending insert, as the classic datasets do.
    rs.append();
    rs.setValue(u"CODIGO", u"05"_s);
    // first posts the pending "05" insert, which sorts to the top and is where first lands.
    rs.first();
    QCOMPARE(rs.text(u"CODIGO"_s), u"05"_s);
}

void TestRecordSet::deleteLoopEndsAtEof()
{
    RecordSet rs = sample();
    rs.first();
    // remove leaves the cursor on the following row, so the loop calls next only when it keeps a
    // row. Trace: 10 removed (now on 20), 20 kept, 30 removed (now on 40), 40 kept, 50 removed;
    // with no row after it eof is set and the loop ends.
    while (!rs.eof()) {
        if (rs.value(u"EMPRESA").toInt() != 2)
            rs.remove();
        else
            rs.next();
    }
    rs.first();
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"20"_s, u"40"_s}));
    rs.last();
    // Removing the last row moves the cursor to the new last row and sets eof, so the set still
    // reads CODIGO 20.
    rs.remove();
    QVERIFY(rs.eof());
    QCOMPARE(rs.text(u"CODIGO"_s), u"20"_s);
    // Removing the only row leaves an empty set with both flags set.
    rs.remove();
    QVERIFY(rs.isEmpty() && rs.eof() && rs.bof());
}

void TestRecordSet::atAndRecNo()
{
    RecordSet rs = sample();
    // at takes a zero-based row index in the current order, independent of the cursor; ascending
    // VALOR puts -0.05 (code 20) first and 10.50 last.
    rs.setOrderBy(u"VALOR"_s);
    QCOMPARE(rs.at(0, 1).toString(), u"20"_s);
    QCOMPARE(rs.at(4, rs.fieldIndex(u"VALOR")).toString(), u"10.50"_s);
    // Only a prefix of each message is compared, so any detail after it is free to vary.
    QCOMPARE(errorOf([&] { rs.at(5, 0); }).left(21), u"Row index out of rang"_s);
    QCOMPARE(errorOf([&] { rs.at(0, 9); }).left(23), u"Field index out of rang"_s);
}

// ------------------------------------------------------------------ change log

void TestRecordSet::applyUpdatesWritesRows()
{
    auto conn = freshDatabase();
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME, VALOR) VALUES (1, 'A', 'UM', 1.50)"_s);
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME, VALOR) VALUES (1, 'B', 'DOIS', 2)"_s);
    // VALOR of (2, A) is NULL and must stay null through the apply.
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME, VALOR) VALUES (2, 'A', 'TRÊS', NULL)"_s);

    // Rows loaded by a query form the base and are not logged as changes, hence the count of 0.
    RecordSet rs = conn->query(u"SELECT EMPRESA, CODIGO, NOME, VALOR FROM PARAM ORDER BY EMPRESA, CODIGO"_s);
    // Names the table to write and the key fields that identify each row in the generated
    // statements.
    rs.setUpdateTable(u"PARAM"_s, {u"EMPRESA"_s, u"CODIGO"_s});
    QCOMPARE(rs.changeCount(), 0);

    QVERIFY(rs.locate(u"NOME", u"DOIS"_s));
    rs.edit();
    // A changed key is still logged as an update of the row found by its old key.
    rs.setValue(u"CODIGO", u"Z"_s); // the key itself changes: WHERE uses the old one
    rs.setValue(u"VALOR", u"-0.05"_s);
    rs.post();
    QVERIFY(rs.locate(u"NOME", u"UM"_s));
    // The delete frees the key (1, A), reused by the insert below; the apply can only succeed if
    // this delete reaches the table before that insert.
    rs.remove();
    rs.append();
    rs.setValue(u"EMPRESA", 1);
    rs.setValue(u"CODIGO", u"A"_s); // the deleted row's key, free again
    rs.setValue(u"NOME", u"NOVO € ÇÃO"_s);
    rs.post();
    rs.append();
    rs.setValue(u"EMPRESA", 3);
    rs.setValue(u"CODIGO", u"X"_s);
    rs.post();
    // An insert removed before any apply cancels out, so the log holds three changes: the update,
    // the delete and one insert.
    rs.remove(); // inserted and deleted: nothing to write
    QCOMPARE(rs.changeCount(), 3);

    // On success the log is cleared and, with no caller transaction, the apply leaves no
    // transaction open.
    conn->applyUpdates(rs);
    QCOMPARE(rs.changeCount(), 0);
    QVERIFY(!conn->inTransaction());

    RecordSet db = conn->query(u"SELECT EMPRESA, CODIGO, NOME, VALOR FROM PARAM ORDER BY EMPRESA, CODIGO"_s);
    QStringList got;
    for (db.first(); !db.eof(); db.next())
        got << db.text(u"EMPRESA"_s) + u'|' + db.text(u"CODIGO"_s) + u'|' + db.text(u"NOME"_s) + u'|' + db.text(u"VALOR"_s);
    // NOME of the new row and the null VALORs read back as empty text; non-ASCII names survive the
    // database round trip.
    QCOMPARE(got, (QStringList{u"1|A|NOVO € ÇÃO|"_s, u"1|Z|DOIS|-0.05"_s, u"2|A|TRÊS|"_s}));

    // A second apply after more changes starts from the applied state.
    QVERIFY(rs.locate(u"CODIGO", u"Z"_s));
    // The row's key is now Z, the applied value, so this second update finds it by Z.
    rs.edit();
    rs.setValue(u"NOME", u"DOIS B"_s);
    rs.post();
    conn->applyUpdates(rs);
    QCOMPARE(conn->query(u"SELECT NOME FROM PARAM WHERE CODIGO = 'Z'"_s).text(u"NOME"_s), u"DOIS B"_s);
}

void TestRecordSet::applyUpdatesInCallersTransaction()
{
    auto conn = freshDatabase();
    RecordSet rs = conn->query(u"SELECT EMPRESA, CODIGO, NOME, VALOR FROM PARAM"_s);
    rs.setUpdateTable(u"PARAM"_s, {u"EMPRESA"_s, u"CODIGO"_s});
    rs.append();
    rs.setValue(u"EMPRESA", 7);
    rs.setValue(u"CODIGO", u"K"_s);
    rs.post();
    // A transaction opened by the caller is used by applyUpdates and left open, so rolling it back
    // discards the insert; the count then reads 0.
    conn->startTransaction();
    conn->applyUpdates(rs);
    QVERIFY(conn->inTransaction()); // the caller's transaction stays open
    conn->rollback();
    QCOMPARE(conn->query(u"SELECT COUNT(*) AS N FROM PARAM"_s).value(u"N").toInt(), 0);
}

void TestRecordSet::applyUpdatesErrorKeepsLog()
{
    auto conn = freshDatabase();
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME) VALUES (1, 'A', 'UM')"_s);
    RecordSet rs = conn->query(u"SELECT EMPRESA, CODIGO, NOME, VALOR FROM PARAM"_s);
    rs.setUpdateTable(u"PARAM"_s, {u"EMPRESA"_s, u"CODIGO"_s});
    // Right after the query the cursor is on the only row, (1, A).
    rs.edit();
    rs.setValue(u"NOME", u"UM B"_s);
    rs.post();
    rs.append();
    rs.setValue(u"EMPRESA", 5);
    rs.setValue(u"CODIGO", u"B"_s);
    rs.post();
    rs.append(); // duplicate key: the database refuses it
    rs.setValue(u"EMPRESA", 5);
    rs.setValue(u"CODIGO", u"B"_s);
    // The set accepts the duplicate locally; only the database rejects it during the apply.
    rs.post();
    QCOMPARE(rs.changeCount(), 3);
    try {
        conn->applyUpdates(rs);
        QFAIL("no DatabaseError");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), vedev::DbErrorKind::UniqueKey);
    }
    // A failed apply keeps the whole log, rolls back what it had already written and leaves no
    // transaction open.
    QCOMPARE(rs.changeCount(), 3);
    QVERIFY(!conn->inTransaction());
    // Nothing half written: the update and the first insert were rolled back.
    QCOMPARE(conn->query(u"SELECT COUNT(*) AS N FROM PARAM"_s).value(u"N").toInt(), 1);
    QCOMPARE(conn->query(u"SELECT NOME FROM PARAM"_s).text(u"NOME"_s), u"UM"_s);

    // Fix the offending row and apply again: everything lands once.
    rs.last();
    // In append order the last row is the second (5, B) insert; moving it to C clears the clash,
    // and the next apply writes all three logged changes once: count 3 and A's NOME updated.
    rs.edit();
    rs.setValue(u"CODIGO", u"C"_s);
    rs.post();
    conn->applyUpdates(rs);
    QCOMPARE(conn->query(u"SELECT COUNT(*) AS N FROM PARAM"_s).value(u"N").toInt(), 3);
    QCOMPARE(conn->query(u"SELECT NOME FROM PARAM WHERE CODIGO = 'A'"_s).text(u"NOME"_s), u"UM B"_s);
}

void TestRecordSet::applyUpdatesRowGoneKeepsLog()
{
    auto conn = freshDatabase();
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME) VALUES (1, 'A', 'UM')"_s);
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME) VALUES (1, 'B', 'DOIS')"_s);
    RecordSet rs = conn->query(u"SELECT EMPRESA, CODIGO, NOME FROM PARAM ORDER BY CODIGO"_s);
    rs.setUpdateTable(u"PARAM"_s, {u"EMPRESA"_s, u"CODIGO"_s});
    // The query orders by CODIGO, so the cursor starts on A; remove then leaves it on B, which the
    // edit changes.
    rs.remove(); // A
    rs.edit();   // B
    rs.setValue(u"NOME", u"DOIS B"_s);
    rs.post();
    conn->execute(u"DELETE FROM PARAM WHERE CODIGO = 'B'"_s); // someone else removed it
    // An update that touches no row is not a success: nothing is written, the log stays.
    QCOMPARE(errorOf([&] { conn->applyUpdates(rs); }), u"Record not found or changed by another user"_s);
    // The update that found no row fails the apply, so the delete of A is rolled back, A is still
    // in the table and both changes stay logged.
    QCOMPARE(rs.changeCount(), 2);
    QCOMPARE(conn->query(u"SELECT COUNT(*) AS N FROM PARAM WHERE CODIGO = 'A'"_s).value(u"N").toInt(), 1);
}

void TestRecordSet::applyUpdatesWritesOnlyWriteFields()
{
    auto conn = freshDatabase();
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME, VALOR) VALUES (1, 'A', 'UM', 1)"_s);
    // DESCR is joined in for display: no column of PARAM carries it.
    RecordSet rs = conn->query(u"SELECT EMPRESA, CODIGO, NOME, VALOR, 'X' || NOME AS DESCR FROM PARAM"_s);
    // writeFields limits what is written to NOME; updates touch only NOME, while inserts also
    // carry the key fields.
    rs.setUpdateTable(u"PARAM"_s, {u"EMPRESA"_s, u"CODIGO"_s}, {.writeFields = {u"NOME"_s}});
    rs.edit();
    rs.setValue(u"NOME", u"DOIS"_s);
    rs.setValue(u"VALOR", u"9"_s);
    rs.setValue(u"DESCR", u"XDOIS"_s);
    rs.post();
    rs.append();
    rs.setValue(u"EMPRESA", 2);
    rs.setValue(u"CODIGO", u"B"_s);
    rs.setValue(u"NOME", u"NOVO"_s);
    rs.setValue(u"VALOR", u"5"_s);
    rs.setValue(u"DESCR", u"XNOVO"_s);
    rs.post();
    conn->applyUpdates(rs);
    RecordSet db = conn->query(u"SELECT CODIGO, NOME, VALOR FROM PARAM ORDER BY CODIGO"_s);
    QCOMPARE(db.text(u"NOME"), u"DOIS"_s);
    // The VALOR edit was not written, so the column keeps 1, read back at the column's two
    // decimals.
    QCOMPARE(db.text(u"VALOR"), u"1.00"_s);
    db.next();
    QCOMPARE(db.text(u"CODIGO"), u"B"_s); // keys are inserted all the same
    QCOMPARE(db.text(u"NOME"), u"NOVO"_s);
    // The insert left VALOR out, so it is null; DESCR was never written.
    QVERIFY(db.value(u"VALOR").isNull());
}

void TestRecordSet::applyUpdatesCheckChanged_data()
{
    // With checkChanged the apply compares, for each column this user changed, the value now in
    // the table with the value first read; any difference fails the apply.
    QTest::addColumn<bool>("soNome");    // this user changes NOME only, else NOME and VALOR
    QTest::addColumn<QString>("outro");  // what another user commits meanwhile
    QTest::addColumn<bool>("aplica");
    QTest::addColumn<QString>("nome");   // NOME of row A afterwards
    QTest::newRow("nothing else changed") << false << QString() << true << u"MEU"_s;
    QTest::newRow("same column changed") << false << u"UPDATE PARAM SET NOME = 'DELE' WHERE CODIGO = 'A'"_s << false
                                         << u"DELE"_s;
    // VALOR was null when read and the other user sets it to 3; this user also changed VALOR, so
    // the null original counts as a difference.
    QTest::newRow("null column filled") << false << u"UPDATE PARAM SET VALOR = 3 WHERE CODIGO = 'A'"_s << false
                                        << u"UM"_s;
    // The other user changes only VALOR, which this user left alone, so the apply goes through.
    QTest::newRow("a column left alone") << true << u"UPDATE PARAM SET VALOR = 3 WHERE CODIGO = 'A'"_s << true
                                         << u"MEU"_s;
}

void TestRecordSet::applyUpdatesCheckChanged()
{
    QFETCH(bool, soNome);
    QFETCH(QString, outro);
    QFETCH(bool, aplica);
    QFETCH(QString, nome);
    auto conn = freshDatabase();
    conn->execute(u"INSERT INTO PARAM (EMPRESA, CODIGO, NOME) VALUES (1, 'A', 'UM')"_s);
    RecordSet rs = conn->query(u"SELECT EMPRESA, CODIGO, NOME, VALOR FROM PARAM"_s);
    rs.setUpdateTable(u"PARAM"_s, {u"EMPRESA"_s, u"CODIGO"_s}, {.checkChanged = true});
    rs.edit();
    rs.setValue(u"NOME", u"MEU"_s);
    if (!soNome)
        rs.setValue(u"VALOR", u"7"_s);
    rs.post();
    // The other user's statement runs after post and before the apply.
    if (!outro.isEmpty())
        conn->execute(outro);
    if (aplica) {
        conn->applyUpdates(rs);
        QCOMPARE(rs.changeCount(), 0);
    } else {
        QCOMPARE(errorOf([&] { conn->applyUpdates(rs); }), u"Record not found or changed by another user"_s);
        // A refused apply keeps the logged update, and NOME shows whatever the other user left.
        QCOMPARE(rs.changeCount(), 1);
    }
    QCOMPARE(conn->query(u"SELECT NOME FROM PARAM"_s).text(u"NOME"), nome);
}

void TestRecordSet::cancelUpdatesRestores()
{
    RecordSet rs = sample();
    // The sample's rows are appends; make them the base as a load would.
    rs.fromDataPacket(rs.toDataPacket());
    QCOMPARE(rs.changeCount(), 0);
    // Snapshot of the base state to compare with after cancelUpdates.
    const QByteArray packet = rs.toDataPacket();
    rs.setOrderBy(u"CODIGO"_s);

    QVERIFY(rs.locate(u"CODIGO", u"30"_s));
    rs.edit();
    rs.setValue(u"NOME", u"MUDADO"_s);
    rs.post();
    QVERIFY(rs.locate(u"CODIGO", u"10"_s));
    rs.remove();
    rs.append();
    rs.setValue(u"CODIGO", u"99"_s);
    rs.post();
    QVERIFY(rs.locate(u"CODIGO", u"40"_s));
    rs.edit();
    rs.setValue(u"NOME", u"X"_s);
    rs.post();
    // Edit followed by delete of a base row logs a single change, so the count is 4: edit 30,
    // delete 10, insert 99, and 40.
    rs.remove(); // edited, then deleted
    QCOMPARE(rs.changeCount(), 4);
    QVERIFY(rs.locate(u"CODIGO", u"50"_s));

    // cancelUpdates brings back edited and deleted base rows, drops inserts and clears the log,
    // while keeping the CODIGO order and the cursor on its row.
    rs.cancelUpdates();
    QCOMPARE(rs.changeCount(), 0);
    QCOMPARE(rs.text(u"CODIGO"_s), u"50"_s); // the cursor stays on its row
    QCOMPARE(column(rs, u"CODIGO"_s), (QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s}));
    QCOMPARE(column(rs, u"NOME"_s), (QStringList{u"CARLOS"_s, u"ANA"_s, u"BRUNO"_s, u"ANA"_s, u"DORA"_s}));
    // Byte equality shows the data went back to exactly the base values.
    QCOMPARE(rs.toDataPacket(), packet);
}

// ------------------------------------------------------------------ data packet

void TestRecordSet::packetRoundTrip()
{
    RecordSet rs(u"CdsTudo"_s);
    // A required Text field 200 wide, so the flag and the width can be compared after loading.
    FieldDef req = field(u"TEXTO"_s, FieldType::Text, 200, true);
    rs.setFields({req, field(u"INTEIRO"_s, FieldType::Integer), field(u"GRANDE"_s, FieldType::Integer),
                  field(u"VALOR"_s, FieldType::Decimal), field(u"REAL"_s, FieldType::Float),
                  field(u"DATA"_s, FieldType::Date), field(u"MOMENTO"_s, FieldType::Timestamp),
                  field(u"RDB$NOME"_s, FieldType::Text, 10)});
    rs.createDataSet();
    // Quotes, angle brackets, ampersands, a tab, CR LF and a character outside the BMP must all
    // survive the save and load.
    const QString nasty = u"Ação € \"aspas\" 'apóstrofo' <tag> & amp; \t tab\r\nlinha 😀"_s;
    // Control characters 1 and 0x1F plus a literal "&#1;" that must come back as those four
    // characters, not as a decoded reference.
    const QString controls = u"a"_s + QChar(1) + u"b"_s + QChar(0x1F) + u"&#1; c"_s;
    rs.append();
    rs.setValue(u"TEXTO", nasty);
    // Written as -2147483647 - 1 so the expression stays int; the literal 2147483648 does not fit
    // in an int.
    rs.setValue(u"INTEIRO", -2147483647 - 1);
    rs.setValue(u"GRANDE", Value(std::numeric_limits<qint64>::min()));
    rs.setValue(u"VALOR", u"-0.05"_s);
    rs.setValue(u"REAL", 0.1);
    rs.setValue(u"DATA", QDate(2016, 2, 29));
    rs.setValue(u"MOMENTO", QDateTime(QDate(2014, 12, 31), QTime(23, 59, 58, 123)));
    rs.setValue(u"RDB$NOME", u"x$y"_s);
    rs.post();
    rs.append(); // nulls everywhere but the required field
    rs.setValue(u"TEXTO", u" "_s);
    rs.post();
    rs.append();
    rs.setValue(u"TEXTO", controls); // control characters XML cannot hold as such
    rs.setValue(u"GRANDE", Value(std::numeric_limits<qint64>::max()));
    rs.setValue(u"VALOR", u"1234567890123.45"_s);
    // 0.1 and -1e300 must come back exactly equal, so doubles need a lossless text form.
    rs.setValue(u"REAL", -1e300);
    rs.post();

    const QString path = m_tmp.filePath(u"tudo.xml"_s);
    rs.saveToFile(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every byte is below 0x80: non-ASCII text goes out as numeric character references, as
    // packetForm shows with "&#233;".
    for (char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "the file is plain ASCII");

    // A different name on the loading set shows the name is not taken from the packet.
    RecordSet back(u"CdsOutro"_s);
    back.loadFromFile(path);
    QVERIFY(back.isActive());
    QCOMPARE(back.fieldCount(), rs.fieldCount());
    for (int c = 0; c < rs.fieldCount(); ++c) {
        QCOMPARE(back.fields()[c].name, rs.fields()[c].name);
        QCOMPARE(back.fields()[c].type, rs.fields()[c].type);
        QCOMPARE(back.fields()[c].required, rs.fields()[c].required);
        // Width is compared only for Text fields; other types may read back with a different size.
        if (rs.fields()[c].type == FieldType::Text)
            QCOMPARE(back.fields()[c].size, rs.fields()[c].size);
    }
    QCOMPARE(back.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const Value &a = rs.at(r, c), &b = back.at(r, c);
            // Both equality and the variant alternative are checked, so a value that compares
            // equal but comes back as another kind still fails.
            QVERIFY2(a == b && a.variant().index() == b.variant().index(),
                     qPrintable(u"row %1 field %2: '%3' vs '%4'"_s.arg(r).arg(rs.fields()[c].name, a.toString(), b.toString())));
        }
    }
    QCOMPARE(back.at(0, 0).toString(), nasty);
    QCOMPARE(back.at(2, 0).toString(), controls);
    QCOMPARE(back.at(0, 6).toDateTime().time().msec(), 123);
    QCOMPARE(back.changeCount(), 0);
    // toDataPacket of the loaded set equals the saved file's bytes, so the save is stable over a
    // load.
    QCOMPARE(back.toDataPacket(), bytes);
}

void TestRecordSet::packetForm()
{
    RecordSet rs;
    rs.setFields({field(u"CODIGO"_s), field(u"VALOR"_s, FieldType::Decimal), field(u"DATA"_s, FieldType::Date)});
    rs.createDataSet();
    rs.append();
    rs.setValue(u"CODIGO", u"é<"_s);
    rs.setValue(u"VALOR", u"1.50"_s);
    rs.setValue(u"DATA", QDate(2014, 1, 2));
    rs.post();
    rs.append();
    rs.setValue(u"VALOR", u"2"_s);
    rs.post();
    // The expected packet fixes the format: a null field is left out of its ROW, a date is written
    // as yyyyMMdd, non-ASCII letters and '<' are escaped, and "2" is written as given, without
    // padding to the field's scale.
    QCOMPARE(rs.toDataPacket(),
             QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"20\"/>"
                        "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"/>"
                        "<FIELD attrname=\"DATA\" fieldtype=\"date\"/>"
                        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                        "<ROW CODIGO=\"&#233;&lt;\" VALOR=\"1.50\" DATA=\"20140102\"/>"
                        "<ROW VALOR=\"2\"/>"
                        "</ROWDATA></DATAPACKET>"));
    // A value written with fewer decimals than its field reads back at the field's scale.
    RecordSet back;
    // On reading, "2" is brought to the field's two decimals.
    back.fromDataPacket(rs.toDataPacket());
    back.last();
    QCOMPARE(back.text(u"VALOR"_s), u"2.00"_s);
}

void TestRecordSet::packetBadFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A valid packet that the rows below cut short or alter to make each bad case.
    const QByteArray good = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
                            "<ROWDATA><ROW N=\"1\"/></ROWDATA></DATAPACKET>";
    // An empty reason means only the common message prefix is checked; the other rows compare the
    // exact reason.
    QTest::newRow("truncated") << good.left(good.size() - 20) << QString();
    QTest::newRow("empty") << QByteArray() << u"arquivo vazio"_s;
    QTest::newRow("not xml") << QByteArray("CODIGO;NOME\n1;A\n") << QString();
    QTest::newRow("other root") << QByteArray("<Sicap><Orgao/></Sicap>") << u"elemento raiz \"Sicap\" no lugar de DATAPACKET"_s;
    QTest::newRow("no rowdata") << QByteArray("<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>")
                                << u"ROWDATA ausente"_s;
    // The value replacement and the type replacement each break one spot of the good packet.
    QTest::newRow("bad integer") << QByteArray(good).replace("N=\"1\"", "N=\"1x\"")
                                 << u"valor \"1x\" inválido no campo N"_s;
    QTest::newRow("unknown type") << QByteArray(good).replace("i4", "bin.hex")
                                  << u"tipo \"bin.hex\" desconhecido no campo N"_s;
    // Content after the root element is refused as well.
    QTest::newRow("garbage after root") << good + "<x/>" << QString();
}

void TestRecordSet::packetBadFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_tmp.filePath(u"ruim.xml"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    // Builds a non-default state, NOME order with the cursor on row 2 (ANA, code 40), to show that
    // a failed load changes none of it.
    RecordSet rs = sample();
    rs.setOrderBy(u"NOME"_s);
    rs.first();
    rs.next();
    const QByteArray before = rs.toDataPacket();
    try {
        rs.loadFromFile(path);
        QFAIL("no FileError");
    } catch (const FileError &e) {
        // The message names the path and must carry a reason after the prefix.
        const QString prefix = u"Arquivo "_s + path + u" inválido ou corrompido: "_s;
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
        QVERIFY(e.message().size() > prefix.size());
        if (!reason.isEmpty())
            QCOMPARE(e.message(), prefix + reason);
    }
    // Nothing half loaded: the set is as it was.
    QCOMPARE(rs.toDataPacket(), before);
    QCOMPARE(rs.fieldCount(), 4);
    QCOMPARE(rs.recNo(), 2);
    QCOMPARE(rs.text(u"CODIGO"_s), u"40"_s);
    // Loading the same bytes from memory fails with DatasetError instead of the FileError of
    // loadFromFile.
    QVERIFY_THROWS_EXCEPTION(DatasetError, rs.fromDataPacket(bytes));
}

void TestRecordSet::packetWindows1252WithoutDeclaration()
{
    // Several of these characters take single bytes above 0x7F in Windows-1252 that do not form
    // valid UTF-8, and the packet has no XML declaration.
    const QString text = u"CONCEIÇÃO – “aspas” € ÿ"_s;
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                             "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA>"
                             "<ROWDATA><ROW NOME=\"" + QByteArray(enc(text)) + "\"/></ROWDATA></DATAPACKET>";
    // hasError is false only if every character of the text could be encoded.
    QVERIFY(!enc.hasError());
    const QString path = m_tmp.filePath(u"cp1252.xml"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    RecordSet rs;
    rs.loadFromFile(path);
    QCOMPARE(rs.recordCount(), 1);
    // Without a declaration these bytes are expected to read as Windows-1252.
    QCOMPARE(rs.text(u"NOME"_s), text);

    // The same declared UTF-8 but holding Windows-1252 bytes reads the same.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Reopening with Truncate replaces the file; the UTF-8 declaration does not match the bytes,
    // and the text must still read as Windows-1252.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + bytes);
    f.close();
    RecordSet rs2;
    rs2.loadFromFile(path);
    QCOMPARE(rs2.text(u"NOME"_s), text);
}

void TestRecordSet::packetDeclaredEncoding()
{
    const QString text = u"Ação ß"_s;
    const QByteArray body = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA>"
                            "<ROWDATA><ROW NOME=\"%1\"/></ROWDATA></DATAPACKET>";
    // UTF-8 bytes, declared: read as UTF-8 (not as Windows-1252).
    RecordSet a;
    // When the bytes do match the declaration, the declaration is followed: valid UTF-8 declared
    // as UTF-8 reads as UTF-8.
    a.fromDataPacket("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + QByteArray(body).replace("%1", text.toUtf8()));
    QCOMPARE(a.text(u"NOME"_s), text);
    // ISO-8859-1 declared.
    QStringEncoder latin1("ISO-8859-1");
    RecordSet b;
    // ISO-8859-1 bytes under an ISO-8859-1 declaration decode as that encoding.
    b.fromDataPacket("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + QByteArray(body).replace("%1", QByteArray(latin1(text))));
    QCOMPARE(b.text(u"NOME"_s), text);
}

void TestRecordSet::packetMissingFile()
{
    RecordSet rs = sample();
    const QString path = m_tmp.filePath(u"nao/existe.xml"_s);
    // A missing file gives its own message naming the path, and the rows stay as they were.
    QCOMPARE(errorOf([&] { rs.loadFromFile(path); }), u"Arquivo não encontrado: "_s + path);
    QCOMPARE(rs.recordCount(), 5);
}

void TestRecordSet::packetSaveFailureKeepsOldFile()
{
    RecordSet rs = sample();
    // No such folder: a Portuguese FileError naming the file.
    const QString bad = m_tmp.filePath(u"sem/pasta.xml"_s);
    // The folder does not exist, so the save fails, and the message starts with this text followed
    // by the path.
    const QString err = errorOf([&] { rs.saveToFile(bad); });
    QVERIFY2(err.startsWith(u"Não foi possível gravar o arquivo "_s + bad), qPrintable(err));

    // A write that fails half way (file size limit): the old file survives untouched.
    const QString path = m_tmp.filePath(u"dados.xml"_s);
    // A good save whose bytes are kept to compare after the failed one.
    rs.saveToFile(path);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    rs.edit();
    rs.setValue(u"NOME", u"OUTRO"_s);
    rs.post();
    // 2000 more rows make the packet far larger than the 4096-byte limit set below.
    for (int i = 0; i < 2000; ++i) {
        rs.append();
        rs.setValue(u"EMPRESA", i);
        rs.setValue(u"NOME", u"LINHA QUE ENCHE O ARQUIVO"_s);
        rs.post();
    }
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so setrlimit can raise it back below.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString err2 = errorOf([&] { rs.saveToFile(path); });
    // The limit and the handler are restored right after the save so later tests can write
    // normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY2(err2.startsWith(u"Não foi possível gravar o arquivo "_s + path), qPrintable(err2));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), before);
    // The old file is unchanged, and no partial or side file matching dados.xml*, hidden ones
    // included, is left in the folder.
    QCOMPARE(QDir(m_tmp.path()).entryList({u"dados.xml*"_s}, QDir::Files | QDir::Hidden), QStringList{u"dados.xml"_s});
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
