#pragma once
// In-memory record set: typed fields, rows in append order, a filter and an
// ordering that decide which rows navigation sees, locate, a change log that
// can be applied to a database table, and the XML data-packet storage form.
#include "db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vedev::db {

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 20;     // width of text fields; a longer value is cut on store
    QString label;     // display label; the element name when not empty
    bool required = false;

    const QString &displayName() const { return label.isEmpty() ? name : label; }
};

// How a record set's change log is written to its update table.
struct UpdateOptions {
    // Columns written by INSERT and UPDATE (keys are always inserted);
    // empty: every column. Columns joined in for display stay out.
    QStringList writeFields;
    // An UPDATE also requires the changed columns to still hold the values
    // read, so a row another user changed meanwhile is not overwritten.
    // Memo columns are not compared.
    bool checkChanged = false;
};

// One row seen by a filter predicate.
class RowView {
public:
    RowView(const class RecordSet &rs, int row) : m_rs(rs), m_row(row) {}
    const Value &value(int column) const;
    const Value &value(QStringView field) const; // case-insensitive; throws if unknown
    QString text(QStringView field) const { return value(field).toString(); }
private:
    const RecordSet &m_rs;
    int m_row;
};

class RecordSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Filter = std::function<bool(const RowView &)>;

    explicit RecordSet(QString name = QString());
    RecordSet(const RecordSet &);
    RecordSet &operator=(const RecordSet &);
    RecordSet(RecordSet &&) noexcept;
    RecordSet &operator=(RecordSet &&) noexcept;
    ~RecordSet();

    const QString &name() const;

    // --- structure
    void setFields(const QList<FieldDef> &fields); // only while inactive
    void addField(const FieldDef &field);          // only while inactive
    const QList<FieldDef> &fields() const;
    int fieldCount() const;
    int fieldIndex(QStringView name) const;        // case-insensitive, -1 when unknown
    int fieldIndexOrThrow(QStringView name) const; // "<name>: Field '<f>' not found"

    // --- life
    void createDataSet(); // open with no rows (fields must be defined)
    void open();          // open keeping rows
    void close();         // rows are kept until createDataSet/emptyDataSet
    bool isActive() const;
    State state() const;
    void emptyDataSet(); // remove all rows (no change log)

    // --- navigation over the visible rows (filtered and ordered)
    int recordCount() const; // visible rows
    bool isEmpty() const;
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    int recNo() const; // 1-based among visible rows, 0 when none

    // --- editing
    void append(); // Insert state; the new row becomes current on post
    void edit();
    void post();   // "Field '<f>' must have a value" for a required null
    void cancel();
    void remove(); // delete the current row

    // --- values of the current row (ops raise DatasetError when inactive or no row)
    const Value &value(QStringView field) const;
    const Value &value(int column) const;
    QString text(QStringView field) const { return value(field).toString(); }
    // Requires Edit or Insert ("Dataset not in edit or insert mode"); text cut to the width.
    void setValue(QStringView field, const Value &v);
    void setValue(int column, const Value &v);

    // --- filter, order, locate
    void setFilter(Filter f);
    void clearFilter();
    bool isFiltered() const;
    static Filter fieldEquals(const QString &field, const QString &text); // EMPRESA = 'n'
    // Rows compare by the field's typed value; ties keep append order. Empty = append order.
    void setOrderBy(const QString &field, bool descending = false);
    bool locate(QStringView field, const Value &v); // moves to the first visible match

    // --- change log (records appends, edits and deletes since the last applyUpdates/cancel)
    void setUpdateTable(const QString &table, const QStringList &keyFields, const UpdateOptions &options = {});
    int changeCount() const;
    // The logged changes as INSERT/UPDATE/DELETE on the update table, deletes
    // first (posts a pending edit; DatasetError without an update table).
    // Connection::applyUpdates runs them; markApplied then clears the log.
    struct PendingStatement {
        QString sql;
        QList<Value> params;
        bool mustTouchOne = false; // UPDATE/DELETE of one known row
    };
    QList<PendingStatement> pendingStatements();
    void markApplied();
    void cancelUpdates(); // restores the rows as they were at the last apply/load

    // --- XML data-packet storage form (DATAPACKET/METADATA/FIELDS/ROWDATA/ROW)
    void saveToFile(const QString &path) const;      // FileError on failure
    void loadFromFile(const QString &path);           // FileError / DatasetError on a bad file
    QByteArray toDataPacket() const;
    void fromDataPacket(const QByteArray &xml);

    // Fast whole-row access for writers: visible row i (0-based) column c.
    const Value &at(int visibleRow, int column) const;
    // The values of visible row i (0-based), fieldCount() of them in field
    // order; valid until the set changes. Same range check as at().
    const Value *rowValues(int visibleRow) const;

    // --- bulk load, used by Connection::query to fill the set from a cursor.
    // beginLoad replaces fields and rows (filter, order and change log are
    // cleared); appendRowUnchecked adds one row as given (exactly fieldCount()
    // values of the field types, no width cut, no change log, no per-row
    // checks); endLoad opens the set in Browse state on its first row.
    void beginLoad(const QList<FieldDef> &fields, qsizetype expectedRows = 0);
    void appendRowUnchecked(QList<Value> &&row);
    void endLoad();
    // A loaded set (beginLoad/endLoad) made of this one row, current; the
    // cursor's view of its current row.
    void replaceWithRow(QList<Value> &&row);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class RowView;
};

} // namespace vedev::db
