// Figures for the in-memory record set at the sizes of a large fetch.
#include "db/RecordSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev::db;

namespace {

// Ten columns: three Integer, four Text, two Decimal and one Date. Non-text columns keep size 20.
// The rows built in main follow this order, and the copy into part relies on it by index.
QList<FieldDef> fields()
{
    QList<FieldDef> f;
    const auto add = [&f](const QString &name, FieldType type, int size = 20) {
        FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        f.append(d);
    };
    add(u"EMPRESA"_s, FieldType::Integer);
    add(u"FICHA"_s, FieldType::Integer);
    add(u"CODIGO"_s, FieldType::Text, 13);
    add(u"NOME"_s, FieldType::Text, 60);
    add(u"HISTORICO"_s, FieldType::Text, 255);
    add(u"VALOR"_s, FieldType::Decimal);
    add(u"SALDO"_s, FieldType::Decimal);
    add(u"DATA"_s, FieldType::Date);
    add(u"TIPO"_s, FieldType::Text, 2);
    add(u"NUMERO"_s, FieldType::Integer);
    return f;
}

// Rate from whole milliseconds. A 0 ms timing prints 0 rows/s instead of dividing by zero.
void report(const char *what, qint64 ms, qint64 rows)
{
    std::printf("%-44s %8lld ms  %10.0f rows/s\n", what, static_cast<long long>(ms),
                ms > 0 ? rows * 1000.0 / double(ms) : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 n = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QElapsedTimer t;

    // Fetch path: what the connection does with each fetched row.
    RecordSet rs(u"CdsGeral"_s);
    t.start();
    // Given the field list and the expected row count before any row is added.
    rs.beginLoad(fields(), n);
    for (qint64 i = 0; i < n; ++i) {
        QList<Value> row;
        // Reserves 10 slots, one per field.
        row.reserve(10);
        // EMPRESA cycles from 1 to 7 and CODIGO is i padded with zeros to 13 digits. VALOR has
        // units i * 37 mod 100000, for example 111 for i = 3. DATA cycles through 365 days from
        // 2014-01-01.
        row << Value(qint64(i % 7 + 1)) << Value(qint64(i)) << Value(QString::number(i).rightJustified(13, u'0'))
            << Value(u"CREDOR "_s + QString::number(i % 5000)) << Value(u"PAGAMENTO DE DESPESA"_s)
            << Value(Decimal{i * 37 % 100000, 2}) << Value(Decimal{-i, 2}) << Value(QDate(2014, 1, 1).addDays(i % 365))
            << Value(u"OR"_s) << Value(qint64(i));
        rs.appendRowUnchecked(std::move(row));
    }
    rs.endLoad();
    // Times beginLoad, building every row and endLoad together.
    report("bulk load (fetch path)", t.elapsed(), n);

    t.restart();
    // Accumulates over both scans and is printed at the end, so the values read are used.
    qint64 sum = 0;
    // The column index is looked up once here. The next loop looks the field up by name on every
    // row.
    const int cValor = rs.fieldIndex(u"VALOR");
    for (int r = 0; r < rs.recordCount(); ++r)
        sum += rs.at(r, cValor).toDecimal().units;
    report("scan with at()", t.elapsed(), n);

    t.restart();
    for (rs.first(); !rs.eof(); rs.next())
        sum += rs.value(u"valor").toDecimal().units;
    report("first/next/value(name)", t.elapsed(), n);

    t.restart();
    // EMPRESA holds i % 7 + 1, so a match on 3 selects rows with i % 7 == 2. For n = 1000000 that
    // is 142857 rows.
    rs.setFilter(RecordSet::fieldEquals(u"EMPRESA"_s, u"3"_s));
    report("filter EMPRESA = '3'", t.elapsed(), n);
    std::printf("  visible after filter: %d\n", rs.recordCount());
    // Cleared before sorting, so both sorts cover every row.
    rs.clearFilter();

    t.restart();
    rs.setOrderBy(u"NOME"_s);
    report("order by text", t.elapsed(), n);

    t.restart();
    rs.setOrderBy(u"VALOR"_s, true);
    report("order by decimal, descending", t.elapsed(), n);
    // An empty name clears the order before the locate.
    rs.setOrderBy(QString());

    t.restart();
    // FICHA holds i, so the value n - 1 is in the row farthest from the start.
    const bool found = rs.locate(u"FICHA", Value(qint64(n - 1)));
    report("locate last row", t.elapsed(), n);

    // Filling path of a generator: append, set by name, post.
    RecordSet out(u"Empenho"_s);
    // Fields are set and the data set is created before the first append.
    out.setFields(fields());
    out.createDataSet();
    t.restart();
    for (qint64 i = 0; i < n; ++i) {
        out.append();
        out.setValue(u"EMPRESA", Value(qint64(i % 7 + 1)));
        out.setValue(u"FICHA", Value(qint64(i)));
        // Several values are passed as QString rather than as a Value of the field's own type.
        out.setValue(u"CODIGO", QString::number(i));
        out.setValue(u"NOME", QString(u"CREDOR "_s + QString::number(i % 5000)));
        out.setValue(u"HISTORICO", u"PAGAMENTO DE DESPESA"_s);
        out.setValue(u"VALOR", u"1234.56"_s);
        out.setValue(u"SALDO", Value(Decimal{-i, 2}));
        out.setValue(u"DATA", u"31/12/2014"_s);
        out.setValue(u"TIPO", u"OR"_s);
        out.setValue(u"NUMERO", Value(qint64(i)));
        out.post();
    }
    report("append/setValue x10/post", t.elapsed(), n);

    // The packet is capped at 200000 rows, or n when that is smaller.
    const qint64 packetRows = qMin<qint64>(n, 200000);
    RecordSet part(u"Parte"_s);
    part.setFields(fields());
    part.createDataSet();
    for (qint64 i = 0; i < packetRows; ++i) {
        part.append();
        // Copies rs by column index. After the clears above, row i of rs is its i-th loaded row.
        for (int c = 0; c < part.fieldCount(); ++c)
            part.setValue(c, rs.at(int(i), c));
        part.post();
    }
    t.restart();
    // Only serialisation is timed, not the filling above.
    const QByteArray packet = part.toDataPacket();
    report("data packet write", t.elapsed(), packetRows);
    t.restart();
    RecordSet back;
    back.fromDataPacket(packet);
    report("data packet read", t.elapsed(), packetRows);
    // Printing sum, found and the row count read back keeps all three results in use. The count
    // read back should equal packetRows.
    std::printf("  packet size: %.1f MB; checks: %lld %d %d\n", double(packet.size()) / 1e6,
                static_cast<long long>(sum), int(found), back.recordCount());
    return 0;
}
