/*
 * Holds a table of values in memory with a cursor, an edit buffer and a change log, and turns that
 * log into SQL statements. Rows are stored in append order, each with a RowState; `visible` lists
 * the stored rows that are live and pass the filter, sorted by the order column, and the cursor is
 * an index into it. edit and append fill a buffer that post writes into storage and the log;
 * navigation, filtering, ordering, locate and pendingStatements all post first. pendingStatements
 * reads the log as DELETE, INSERT and UPDATE statements. markApplied or cancelUpdates then clear
 * the log, and compact drops tombstones and renumbers every row index.
 */
#include "db/RecordSet.h"

#include "db/DataPacket.h"
#include "base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

// Row states of the change log. Deleted and Dropped rows stay in storage as
// tombstones (never visible) until the log is applied or cancelled.
enum RowState : quint8 {
    Loaded,   // as loaded or last applied
    Inserted, // appended since
    Modified, // edited since (original values kept aside)
    Deleted,  // loaded row deleted since
    Dropped,  // appended and deleted again: nothing to write
};

// Three-way result: -1, 0 or 1.
int compareInt128(__int128 a, __int128 b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Powers of ten indexed by exponent, up to 10^18, the largest that fits in qint64.
constexpr qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                             100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                             1000000000000LL, 10000000000000LL, 100000000000000LL,
                             1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                             1000000000000000000LL};

// Compares exactly by scaling both to the larger scale in 128 bits: 1.5 (15 at scale 1) against
// 1.50 (150 at scale 2) becomes 150 against 150, equal. Scales are clamped to 0..18 so the table
// index stays in range.
int compareDecimal(const Decimal &a, const Decimal &b)
{
    const int sa = qBound(0, a.scale, 18), sb = qBound(0, b.scale, 18);
    const int s = qMax(sa, sb);
    return compareInt128(__int128(a.units) * kPow10[s - sa], __int128(b.units) * kPow10[s - sb]);
}

template<typename T>
int cmp(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Order of two values of one field: null first, numbers by value, text by code unit.
int compareValues(const Value &a, const Value &b)
{
    // One null sorts first; two nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto &va = a.variant(), &vb = b.variant();
    // Same alternative: each index compares in its own type, and any other index falls to a text
    // comparison.
    if (va.index() == vb.index()) {
        switch (va.index()) {
        case 1: return cmp(std::get<qint64>(va), std::get<qint64>(vb));
        case 2: return compareDecimal(std::get<Decimal>(va), std::get<Decimal>(vb));
        case 3: return cmp(std::get<double>(va), std::get<double>(vb));
        case 4: return cmp(std::get<QDate>(va), std::get<QDate>(vb));
        case 5: return cmp(std::get<QDateTime>(va), std::get<QDateTime>(vb));
        default: {
            const int c = QString::compare(std::get<QString>(va), std::get<QString>(vb), Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        }
    }
    // Mixed kinds: two exact numbers compare as decimals, a float against any number as doubles,
    // anything else by its text.
    const bool exactA = a.isInteger() || a.isDecimal(), exactB = b.isInteger() || b.isDecimal();
    if (exactA && exactB)
        return compareDecimal(a.toDecimal(), b.toDecimal());
    if ((exactA || a.isFloat()) && (exactB || b.isFloat()))
        return cmp(a.toDouble(), b.toDouble());
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Strips only trailing blanks, so a padded CHAR value equals its unpadded text while leading
// blanks still count.
QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// Case-insensitive field name -> column, without allocating on lookup.
class NameIndex {
public:
    // Slot count is a power of two, at least 16 and at least twice the field count, so masking
    // with size-1 works and a free slot always remains: 20 fields give 64 slots.
    void rebuild(const QList<FieldDef> &fields)
    {
        qsizetype cap = 16;
        while (cap < fields.size() * 2)
            cap *= 2;
        m_slots.assign(size_t(cap), -1);
        for (int i = 0; i < fields.size(); ++i) {
            // find sees the slots filled so far, so a later name equal ignoring case is left out
            // and lookups reach the first one.
            if (find(fields, fields[i].name) >= 0)
                continue; // first of two equal names wins
            size_t h = hash(fields[i].name) & (m_slots.size() - 1);
            // Linear probing: the next slot on a collision, wrapping at the end.
            while (m_slots[h] >= 0)
                h = (h + 1) & (m_slots.size() - 1);
            m_slots[h] = i;
        }
    }
    int find(const QList<FieldDef> &fields, QStringView name) const
    {
        // Before any rebuild there are no slots, so nothing is found.
        if (m_slots.empty())
            return -1;
        size_t h = hash(name) & (m_slots.size() - 1);
        // Probing stops at the first empty slot (-1); the free slots kept by rebuild end the loop.
        while (m_slots[h] >= 0) {
            const int i = m_slots[h];
            if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
                return i;
            h = (h + 1) & (m_slots.size() - 1);
        }
        return -1;
    }
private:
    // Hashes case-folded code units, so names differing only in case hash equally, as find's
    // case-insensitive comparison needs.
    static size_t hash(QStringView s)
    {
        size_t h = 1469598103934665603ULL;
        for (QChar c : s) {
            h ^= c.toCaseFolded().unicode();
            h *= 1099511628211ULL;
        }
        return h;
    }
    std::vector<int> m_slots;
};

// Each misuse of a record set raises DatasetError through here.
[[noreturn]] void fail(const QString &text) { throw DatasetError(text); }

const QString kClosed = u"Cannot perform this operation on a closed dataset"_s;
const QString kNotEditing = u"Dataset not in edit or insert mode"_s;
const QString kEmpty = u"Cannot perform this operation on an empty dataset"_s;
const QString kOpen = u"Cannot perform this operation on an open dataset"_s;

// A shared null returned by reference when there is no current row.
const Value &nullValue()
{
    static const Value v;
    return v;
}

} // namespace

// State of one record set; copy construction and copy assignment duplicate it whole.
struct RecordSet::Impl {
    QString name;
    QList<FieldDef> fields;
    NameIndex index;

    std::vector<QList<Value>> rows;   // storage, append order, tombstones included
    std::vector<quint8> states;       // RowState per stored row
    std::vector<int> visible;         // stored rows seen by navigation, in order
    std::vector<int> log;             // rows in the order of their first change
    QHash<int, QList<Value>> originals; // values of Modified/Deleted rows as loaded

    State state = State::Inactive;
    int cur = -1; // position in `visible`
    // Flags beside cur: last() leaves cur on the last row with eof set.
    bool bof = true;
    bool eof = true;

    QList<Value> buffer; // the row being edited or inserted
    // Stored row being edited, or -1 while inserting or browsing.
    int editRow = -1;

    Filter filter;
    // Column of orderField in the current fields, or -1 when there is no order or the name is
    // absent; orderField is kept so the order can apply again when fields change.
    int orderColumn = -1;
    QString orderField;
    bool descending = false;

    QString updateTable;
    QStringList keyFields;
    UpdateOptions updateOptions;

    // Whether column c goes into INSERT and UPDATE: an empty writeFields list means every field,
    // and names compare ignoring case.
    bool written(int c) const
    {
        const QStringList &w = updateOptions.writeFields;
        return w.isEmpty() || w.contains(fields[c].name, Qt::CaseInsensitive);
    }

    // ------------------------------------------------------------- helpers
    [[noreturn]] void notFound(QStringView f) const
    {
        const QString text = u"Field '"_s + f.toString() + u"' not found"_s;
        // Prefixes the set's name when it has one, e.g. "Orders: Field 'X' not found".
        fail(name.isEmpty() ? text : name + u": "_s + text);
    }
    int column(QStringView f) const
    {
        const int c = index.find(fields, f);
        if (c < 0)
            notFound(f);
        return c;
    }
    void checkActive() const
    {
        if (state == State::Inactive)
            fail(kClosed);
    }
    void checkInactive() const
    {
        if (state != State::Inactive)
            fail(kOpen);
    }
    void checkColumn(int c) const
    {
        if (c < 0 || c >= fields.size())
            fail(u"Field index out of range: "_s + QString::number(c));
    }
    // Deleted and Dropped rows are tombstones: kept in storage but never visible.
    bool live(int row) const { return states[size_t(row)] != Deleted && states[size_t(row)] != Dropped; }

    // Order of two stored rows on the order column, reversed when descending; equal values are
    // less in neither direction.
    bool less(int a, int b) const
    {
        const int c = compareValues(rows[size_t(a)][orderColumn], rows[size_t(b)][orderColumn]);
        return descending ? c > 0 : c < 0;
    }
    // With no filter every row passes.
    bool passes(const RecordSet &rs, int row) const { return !filter || filter(RowView(rs, row)); }

    // Rebuilds from storage: live rows that pass the filter in storage order, then a stable sort,
    // so equal keys keep append order. A filter that throws leaves `visible` partly built and the
    // exception passes on.
    void rebuildVisible(const RecordSet &rs)
    {
        visible.clear();
        visible.reserve(rows.size());
        for (int r = 0; r < int(rows.size()); ++r)
            if (live(r) && passes(rs, r))
                visible.push_back(r);
        if (orderColumn >= 0)
            std::stable_sort(visible.begin(), visible.end(), [this](int a, int b) { return less(a, b); });
    }
    void goFirst()
    {
        // With rows, the cursor sits on row 0 with bof set; when empty, cur is -1 with bof and eof
        // both set.
        cur = visible.empty() ? -1 : 0;
        bof = true;
        eof = visible.empty();
    }
    // Keeps the cursor on `row` when it is still visible, else goes to the first row.
    void goToRow(int row)
    {
        const auto it = std::find(visible.begin(), visible.end(), row);
        // A row of -1 means there is no row to keep.
        if (row < 0 || it == visible.end()) {
            goFirst();
            return;
        }
        cur = int(it - visible.begin());
        bof = eof = false;
    }
    // Position where a row enters the ordered visible list (after its equals).
    qsizetype insertPosition(int row) const
    {
        if (orderColumn < 0)
            return qsizetype(visible.size());
        // upper_bound places the row after all rows equal to it, where the stable sort would leave
        // a newer row.
        return std::upper_bound(visible.begin(), visible.end(), row,
                                [this](int a, int b) { return less(a, b); })
            - visible.begin();
    }

    // Empties storage and the log, drops any edit and leaves the cursor off any row; fields,
    // filter, order and state stay.
    void clearRows()
    {
        rows.clear();
        states.clear();
        visible.clear();
        log.clear();
        originals.clear();
        buffer.clear();
        editRow = -1;
        cur = -1;
        bof = eof = true;
    }

    // Drops tombstones from storage and renumbers the rows.
    void compact(int *track = nullptr)
    {
        // map takes old row numbers to new ones, -1 for tombstones. Example: states Loaded,
        // Deleted, Inserted map rows 0, 1, 2 to 0, -1, 1.
        std::vector<int> map(rows.size(), -1);
        size_t n = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (!live(int(r)))
                continue;
            map[r] = int(n);
            if (n != r) {
                rows[n] = std::move(rows[r]);
                states[n] = states[r];
            }
            ++n;
        }
        // No tombstones: nothing moved, so nothing needs renumbering.
        if (n == rows.size())
            return;
        if (track && *track >= 0)
            *track = map[size_t(*track)];
        rows.resize(n);
        states.resize(n);
        // visible holds only live rows, so none of them maps to -1.
        for (int &v : visible)
            v = map[size_t(v)];
        std::vector<int> newLog;
        for (int r : log)
            if (map[size_t(r)] >= 0)
                newLog.push_back(map[size_t(r)]);
        log = std::move(newLog);
        QHash<int, QList<Value>> newOriginals;
        for (auto it = originals.cbegin(); it != originals.cend(); ++it)
            if (map[size_t(it.key())] >= 0)
                newOriginals.insert(map[size_t(it.key())], it.value());
        originals = std::move(newOriginals);
        if (editRow >= 0)
            editRow = map[size_t(editRow)];
    }

    // The value a field stores for `v`: converted to its type, text cut to width.
    Value convert(int c, const Value &v) const
    {
        if (v.isNull())
            return v;
        const FieldDef &f = fields[c];
        switch (f.type) {
        case FieldType::Text: {
            QString s = v.toString();
            if (s.isEmpty())
                return Value(); // an empty text field is blank, as the required check expects
            if (f.size > 0 && s.size() > f.size)
                s.truncate(f.size);
            return Value(s);
        }
        case FieldType::Integer:
            // Blank or all-space text becomes null rather than being converted.
            if (v.isText() && v.toString().trimmed().isEmpty())
                return Value();
            return Value(v.toInt());
        case FieldType::Decimal:
            if (v.isText() && v.toString().trimmed().isEmpty())
                return Value();
            return Value(v.toDecimal());
        case FieldType::Float:
            if (v.isText() && v.toString().trimmed().isEmpty())
                return Value();
            return Value(v.toDouble());
        case FieldType::Date: {
            const QDate d = v.toDate();
            // An invalid date becomes null instead of failing.
            return d.isValid() ? Value(d) : Value();
        }
        case FieldType::Timestamp: {
            const QDateTime d = v.toDateTime();
            return d.isValid() ? Value(d) : Value();
        }
        }
        // Returns v unchanged for a type not listed above.
        return v;
    }

    // Replaces fields and rows by a read packet; filter and order stay when they still apply.
    void install(RecordSet &rs, datapacket::Packet &&p)
    {
        // beginLoad clears the filter and the order, so both are saved first and restored
        // afterwards.
        const QString order = orderField;
        const bool desc = descending;
        Filter keep = filter;
        rs.beginLoad(p.fields, qsizetype(p.rows.size()));
        for (auto &row : p.rows)
            rs.appendRowUnchecked(std::move(row));
        // The order is kept only when the new fields still have that name.
        const int c = order.isEmpty() ? -1 : index.find(fields, order);
        if (c >= 0) {
            orderField = order;
            orderColumn = c;
            descending = desc;
        }
        state = State::Browse;
        filter = std::move(keep);
        // rebuildVisible runs the filter on every row; if it throws, the filter is dropped and the
        // rows are shown unfiltered.
        try {
            rebuildVisible(rs);
        } catch (const Error &) {
            filter = Filter(); // the filter names a field the packet lacks
            rebuildVisible(rs);
        }
        goFirst();
    }

    // A Loaded row enters the log on its first change; later changes only update its state, so the
    // row is logged once.
    void noteChange(int row, RowState newState)
    {
        quint8 &s = states[size_t(row)];
        if (s == Loaded)
            log.push_back(row);
        s = newState;
    }
};

// ================================================================== RowView

const Value &RowView::value(int column) const
{
    m_rs.d->checkColumn(column);
    // Reads the stored row, not the edit buffer, so filters always see stored values.
    return m_rs.d->rows[size_t(m_row)][column];
}

const Value &RowView::value(QStringView field) const
{
    // An unknown name throws through column().
    return m_rs.d->rows[size_t(m_row)][m_rs.d->column(field)];
}

// ================================================================ RecordSet

RecordSet::RecordSet(QString name) : d(std::make_unique<Impl>()) { d->name = std::move(name); }
// The copy gets its own Impl, rows and log included.
RecordSet::RecordSet(const RecordSet &o) : d(std::make_unique<Impl>(*o.d)) {}
RecordSet &RecordSet::operator=(const RecordSet &o)
{
    if (this != &o)
        d = std::make_unique<Impl>(*o.d);
    return *this;
}
RecordSet::RecordSet(RecordSet &&o) noexcept : d(std::move(o.d)) {}
RecordSet &RecordSet::operator=(RecordSet &&o) noexcept
{
    d = std::move(o.d);
    return *this;
}
RecordSet::~RecordSet() = default;

const QString &RecordSet::name() const { return d->name; }

// ---------------------------------------------------------------- structure

void RecordSet::setFields(const QList<FieldDef> &fields)
{
    // Only on a closed set; new fields discard all rows and the log.
    d->checkInactive();
    d->fields = fields;
    d->index.rebuild(d->fields);
    d->clearRows();
    // An order set earlier by name applies again if the new fields have it.
    d->orderColumn = d->orderField.isEmpty() ? -1 : d->index.find(d->fields, d->orderField);
}

void RecordSet::addField(const FieldDef &field)
{
    d->checkInactive();
    d->fields.append(field);
    d->index.rebuild(d->fields);
    // Every stored row and every original gets a null for the new column, keeping row lengths
    // equal to the field count.
    for (auto &row : d->rows)
        row.append(Value());
    for (auto &row : d->originals)
        row.append(Value());
    if (d->orderColumn < 0 && !d->orderField.isEmpty())
        d->orderColumn = d->index.find(d->fields, d->orderField);
}

const QList<FieldDef> &RecordSet::fields() const { return d->fields; }
int RecordSet::fieldCount() const { return int(d->fields.size()); }
int RecordSet::fieldIndex(QStringView name) const { return d->index.find(d->fields, name); }
int RecordSet::fieldIndexOrThrow(QStringView name) const { return d->column(name); }

// ---------------------------------------------------------------- life

void RecordSet::createDataSet()
{
    // Requires fields; the set starts empty and browsing even when it was already open.
    if (d->fields.isEmpty())
        fail((d->name.isEmpty() ? QString() : d->name + u": "_s) + u"Field list is empty"_s);
    d->clearRows();
    d->state = State::Browse;
}

void RecordSet::open()
{
    // Opening an open set does nothing.
    if (d->state != State::Inactive)
        return;
    if (d->fields.isEmpty())
        fail((d->name.isEmpty() ? QString() : d->name + u": "_s) + u"Field list is empty"_s);
    d->state = State::Browse;
    // Rows kept while closed become visible again under the current filter and order.
    d->rebuildVisible(*this);
    d->goFirst();
}

void RecordSet::close()
{
    // Rows, log, filter and order stay, so open() shows the same data; only a pending edit is
    // lost.
    d->buffer.clear();
    d->editRow = -1;
    d->state = State::Inactive;
}

bool RecordSet::isActive() const { return d->state != State::Inactive; }
RecordSet::State RecordSet::state() const { return d->state; }

void RecordSet::emptyDataSet()
{
    d->checkActive();
    d->clearRows();
    d->state = State::Browse;
}

// ---------------------------------------------------------------- navigation

int RecordSet::recordCount() const { return int(d->visible.size()); }
// Counts visible rows, so filtered and deleted rows read as absent.
bool RecordSet::isEmpty() const { return d->visible.empty(); }

void RecordSet::first()
{
    d->checkActive();
    // Each navigation posts a pending edit first; a failing required check throws before the
    // cursor moves.
    post();
    d->goFirst();
}

void RecordSet::last()
{
    d->checkActive();
    post();
    // On an empty set cur becomes -1 with both flags set.
    d->cur = int(d->visible.size()) - 1;
    d->eof = true;
    d->bof = d->visible.empty();
}

void RecordSet::next()
{
    d->checkActive();
    post();
    // Stepping past the last row sets eof without moving cur: with 3 rows and cur 2, next() leaves
    // cur 2 and sets eof.
    if (d->eof)
        return;
    d->bof = false;
    if (d->cur + 1 < int(d->visible.size()))
        ++d->cur;
    else
        d->eof = true;
}

void RecordSet::prior()
{
    d->checkActive();
    post();
    // Stepping before the first row sets bof without moving cur.
    if (d->bof)
        return;
    d->eof = false;
    if (d->cur > 0)
        --d->cur;
    else
        d->bof = true;
}

// A closed set reads as being at both ends.
bool RecordSet::eof() const { return d->state == State::Inactive || d->eof; }
bool RecordSet::bof() const { return d->state == State::Inactive || d->bof; }
// One-based position in the visible rows; 0 when closed or off any row.
int RecordSet::recNo() const { return d->state == State::Inactive || d->cur < 0 ? 0 : d->cur + 1; }

// ---------------------------------------------------------------- editing

void RecordSet::append()
{
    d->checkActive();
    post();
    // A fresh row of nulls, one per field; nothing is stored until post.
    d->buffer = QList<Value>(d->fields.size());
    d->editRow = -1;
    d->state = State::Insert;
}

void RecordSet::edit()
{
    d->checkActive();
    // Already editing: the buffer is kept as it is.
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    if (d->visible.empty()) {
        append(); // editing an empty set starts a new row
        return;
    }
    // The buffer is a copy of the current row; the stored row changes only at post.
    d->editRow = d->visible[size_t(d->cur)];
    d->buffer = d->rows[size_t(d->editRow)];
    d->state = State::Edit;
}

void RecordSet::post()
{
    d->checkActive();
    if (d->state != State::Edit && d->state != State::Insert)
        return;
    // A required field that is null fails here, leaving the set in edit or insert mode with the
    // buffer intact.
    for (int c = 0; c < d->fields.size(); ++c)
        if (d->fields[c].required && d->buffer[c].isNull())
            fail(u"Field '"_s + d->fields[c].displayName() + u"' must have a value"_s);

    // A new row goes to the end of storage and the log; it becomes visible and current only if it
    // passes the filter, at its ordered place, otherwise the cursor stays.
    if (d->state == State::Insert) {
        const int row = int(d->rows.size());
        d->rows.push_back(std::move(d->buffer));
        d->states.push_back(Inserted);
        d->log.push_back(row);
        d->buffer.clear();
        d->state = State::Browse;
        if (d->passes(*this, row)) {
            const qsizetype pos = d->insertPosition(row);
            d->visible.insert(d->visible.begin() + pos, row);
            d->cur = int(pos);
            d->bof = d->eof = false;
        }
        return;
    }

    const int row = d->editRow;
    QList<Value> &stored = d->rows[size_t(row)];
    bool changed = false;
    // A change is a different value or a different value kind, so 1 as an integer and 1 as a
    // decimal count as changed even when == holds.
    for (int c = 0; c < d->fields.size() && !changed; ++c)
        changed = !(stored[c] == d->buffer[c]) || stored[c].variant().index() != d->buffer[c].variant().index();
    if (changed) {
        // Originals are saved only on the first change from Loaded; an Inserted row has none and
        // stays Inserted, and a Modified row keeps its first originals.
        if (d->states[size_t(row)] == Loaded) {
            d->originals.insert(row, stored);
            d->noteChange(row, Modified);
        }
        stored = std::move(d->buffer);
    }
    d->buffer.clear();
    d->editRow = -1;
    d->state = State::Browse;
    if (!changed)
        return;

    // The edited row may leave the filter or move in the order. Navigation
    // posts first, so the edited row is still the current one.
    auto &vis = d->visible;
    auto pos = vis.end();
    // Fast path: the edited row is the current one.
    if (d->cur >= 0 && d->cur < int(vis.size()) && vis[size_t(d->cur)] == row)
        pos = vis.begin() + d->cur;
    else
        pos = std::find(vis.begin(), vis.end(), row);
    if (pos == vis.end())
        return;
    // A row that leaves the filter is taken out of visible; the cursor lands on the row that
    // followed, or on the new last row with eof set.
    if (!d->passes(*this, row)) {
        const bool wasLast = pos + 1 == vis.end();
        d->cur = int(pos - vis.begin());
        vis.erase(pos);
        if (vis.empty()) {
            d->cur = -1;
            d->bof = d->eof = true;
        } else if (wasLast) {
            d->cur = int(vis.size()) - 1;
            d->eof = true;
        }
        return;
    }
    if (d->orderColumn >= 0) {
        // The row moves only when it is out of order with a neighbour, so equal keys keep their
        // place.
        const bool okBefore = pos == vis.begin() || !d->less(row, *(pos - 1));
        const bool okAfter = pos + 1 == vis.end() || !d->less(*(pos + 1), row);
        if (!okBefore || !okAfter) {
            vis.erase(pos);
            const qsizetype at = d->insertPosition(row);
            vis.insert(vis.begin() + at, row);
            d->cur = int(at);
            d->bof = d->eof = false;
        }
    }
}

void RecordSet::cancel()
{
    // Needs no open set; the stored rows are untouched.
    if (d->state != State::Edit && d->state != State::Insert)
        return;
    d->buffer.clear();
    d->editRow = -1;
    d->state = State::Browse;
}

void RecordSet::remove()
{
    d->checkActive();
    // Deleting while inserting only discards the new row.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    // Any edit is discarded first, so deleting a row being edited drops the edit.
    cancel();
    if (d->visible.empty())
        fail(kEmpty);
    const int row = d->visible[size_t(d->cur)];
    const quint8 s = d->states[size_t(row)];
    // A row inserted since the last apply becomes Dropped and yields no statement; others go
    // through noteChange as Deleted, and a Modified row keeps its originals for the WHERE.
    if (s == Inserted)
        d->states[size_t(row)] = Dropped;
    else
        d->noteChange(row, Deleted);
    // After the erase cur indexes the row that followed.
    d->visible.erase(d->visible.begin() + d->cur);
    if (d->visible.empty()) {
        d->cur = -1;
        d->bof = d->eof = true;
    } else if (d->cur >= int(d->visible.size())) {
        // Deleting the last row ends a "while not eof" loop.
        d->cur = int(d->visible.size()) - 1;
        d->eof = true;
        d->bof = false;
    } else {
        d->eof = false;
        d->bof = false;
    }
}

// ---------------------------------------------------------------- values

const Value &RecordSet::value(int column) const
{
    d->checkActive();
    d->checkColumn(column);
    // While editing, reads come from the buffer, so set values are seen before post.
    if (d->state == State::Edit || d->state == State::Insert)
        return d->buffer[column];
    if (d->cur < 0)
        return nullValue(); // an empty set reads as blank
    return d->rows[size_t(d->visible[size_t(d->cur)])][column];
}

const Value &RecordSet::value(QStringView field) const
{
    const int c = d->column(field);
    return value(c);
}

void RecordSet::setValue(int column, const Value &v)
{
    d->checkActive();
    d->checkColumn(column);
    if (d->state != State::Edit && d->state != State::Insert)
        fail(kNotEditing);
    // The buffer stores the converted value: text cut to width, blank text null for numbers.
    d->buffer[column] = d->convert(column, v);
}

void RecordSet::setValue(QStringView field, const Value &v)
{
    setValue(d->column(field), v);
}

// ---------------------------------------------------------------- filter, order, locate

void RecordSet::setFilter(Filter f)
{
    // A closed set skips the post; the filter still applies when it opens.
    if (isActive())
        post();
    Filter previous = std::exchange(d->filter, std::move(f));
    try {
        d->rebuildVisible(*this);
    } catch (...) {
        d->filter = std::move(previous); // e.g. a filter on an unknown field
        d->rebuildVisible(*this);
        throw;
    }
    // The cursor always returns to the first row.
    d->goFirst();
}

void RecordSet::clearFilter()
{
    if (!d->filter)
        return;
    setFilter(Filter());
}

bool RecordSet::isFiltered() const { return bool(d->filter); }

// Parses text once as a number and as a date, then returns a filter comparing a field's value to
// them by the value's kind. Example: "12.50" matches Decimal 12.5 exactly through compareDecimal
// but not Integer 12.
RecordSet::Filter RecordSet::fieldEquals(const QString &field, const QString &text)
{
    // Compared as the field's type would read the text: numbers by value,
    // dates by day, text exactly (trailing blanks of CHAR columns ignored).
    const std::optional<Decimal> number = Decimal::parse(text);
    std::optional<QDate> date;
    // Text that is not a date leaves date empty; only ConversionError is caught.
    try {
        const QDate d = Value(text).toDate();
        if (d.isValid())
            date = d;
    } catch (const ConversionError &) {
    }
    const QString trimmed = withoutTrailingBlanks(text).toString();
    return [field, trimmed, number, date](const RowView &row) {
        const Value &v = row.value(field);
        // Null never matches.
        if (v.isNull())
            return false;
        if (v.isInteger() || v.isDecimal())
            return number && compareDecimal(v.toDecimal(), *number) == 0;
        if (v.isFloat())
            return number && v.toDouble() == number->toDouble();
        if (v.isDate())
            return date && v.toDate() == *date;
        // A timestamp matches only at midnight of that day.
        if (v.isTimestamp())
            return date && v.toDateTime() == QDateTime(*date, QTime(0, 0));
        // Any other value compares as text with trailing blanks stripped on both sides.
        return withoutTrailingBlanks(std::get<QString>(v.variant())) == trimmed;
    };
}

void RecordSet::setOrderBy(const QString &field, bool descending)
{
    // An empty field clears the order; an unknown name throws before anything changes.
    const int c = field.isEmpty() ? -1 : d->column(field);
    if (isActive())
        post();
    // Remembers the stored row under the cursor so it stays current after the sort.
    const int current = d->cur >= 0 && d->cur < int(d->visible.size()) ? d->visible[size_t(d->cur)] : -1;
    d->orderField = field;
    d->orderColumn = c;
    d->descending = descending;
    d->rebuildVisible(*this);
    if (current >= 0)
        d->goToRow(current);
    else
        d->goFirst();
}

// Searches visible rows from the top for the first whose field equals v converted to the field's
// type; on a match moves the cursor there and returns true, else returns false with the cursor
// unmoved.
bool RecordSet::locate(QStringView field, const Value &v)
{
    d->checkActive();
    const int c = d->column(field);
    post();
    const Value wanted = d->convert(c, v);
    const bool textField = d->fields[c].type == FieldType::Text;
    for (size_t i = 0; i < d->visible.size(); ++i) {
        const Value &have = d->rows[size_t(d->visible[i])][c];
        // Text compares exactly, case and trailing blanks counting, against the converted value,
        // so "abcdef" in a field of size 4 looks for "abcd"; other types go through compareValues.
        const bool match = wanted.isNull() ? have.isNull()
                         : textField       ? have.isText() && std::get<QString>(have.variant()) == std::get<QString>(wanted.variant())
                                           : !have.isNull() && compareValues(have, wanted) == 0;
        if (match) {
            d->cur = int(i);
            d->bof = d->eof = false;
            return true;
        }
    }
    return false;
}

const Value &RecordSet::at(int visibleRow, int column) const
{
    // Random access by visible position; it neither moves the cursor nor reads the edit buffer.
    if (visibleRow < 0 || visibleRow >= int(d->visible.size()))
        fail(u"Row index out of range: "_s + QString::number(visibleRow));
    d->checkColumn(column);
    return d->rows[size_t(d->visible[size_t(visibleRow)])][column];
}

const Value *RecordSet::rowValues(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= int(d->visible.size()))
        fail(u"Row index out of range: "_s + QString::number(visibleRow));
    // Points into storage; any change to the rows can invalidate it.
    return d->rows[size_t(d->visible[size_t(visibleRow)])].constData();
}

// ---------------------------------------------------------------- bulk load

void RecordSet::beginLoad(const QList<FieldDef> &fields, qsizetype expectedRows)
{
    // Starts a bulk load: closes the set and replaces fields, rows, filter and order. Rows then
    // come through appendRowUnchecked, and endLoad opens the set.
    d->state = State::Inactive;
    d->fields = fields;
    d->index.rebuild(d->fields);
    d->clearRows();
    d->filter = Filter();
    d->orderField.clear();
    d->orderColumn = -1;
    d->descending = false;
    if (expectedRows > 0) {
        d->rows.reserve(size_t(expectedRows));
        d->states.reserve(size_t(expectedRows));
    }
}

void RecordSet::appendRowUnchecked(QList<Value> &&row)
{
    // Stored as Loaded without checks; the row must hold one value per field.
    d->rows.push_back(std::move(row));
    d->states.push_back(Loaded);
}

void RecordSet::endLoad()
{
    d->state = State::Browse;
    // beginLoad cleared filter and order, so every loaded row is visible in load order.
    d->visible.resize(d->rows.size());
    for (size_t i = 0; i < d->visible.size(); ++i)
        d->visible[i] = int(i);
    d->goFirst();
}

void RecordSet::replaceWithRow(QList<Value> &&row)
{
    // Reuses storage when it holds exactly one row with no pending changes; otherwise everything
    // is cleared first. Either way the row is visible regardless of any filter.
    if (d->rows.size() == 1 && d->log.empty() && d->originals.isEmpty()) {
        d->rows[0] = std::move(row);
        d->states[0] = Loaded;
    } else {
        d->clearRows();
        d->rows.push_back(std::move(row));
        d->states.push_back(Loaded);
    }
    d->state = State::Browse;
    d->visible.assign(1, 0);
    d->goFirst();
}

// ---------------------------------------------------------------- change log

void RecordSet::setUpdateTable(const QString &table, const QStringList &keyFields, const UpdateOptions &options)
{
    // Kept for pendingStatements; nothing is checked here.
    d->updateTable = table;
    d->keyFields = keyFields;
    d->updateOptions = options;
}

int RecordSet::changeCount() const
{
    int n = 0;
    for (int r : d->log) {
        const quint8 s = d->states[size_t(r)];
        // Dropped rows stay in the log but are not counted.
        n += s == Inserted || s == Modified || s == Deleted;
    }
    return n;
}

QList<RecordSet::PendingStatement> RecordSet::pendingStatements()
{
    d->checkActive();
    post();
    QList<PendingStatement> out;
    // With nothing pending no update table is needed.
    if (changeCount() == 0)
        return out;
    if (d->updateTable.isEmpty() || d->keyFields.isEmpty())
        fail((d->name.isEmpty() ? QString() : d->name + u": "_s) + u"No update table or key fields set"_s);
    QList<int> keys;
    for (const QString &k : std::as_const(d->keyFields))
        keys.append(d->column(k));

    // Builds the key condition, one parameter per non-null key; null keys become IS NULL without a
    // parameter. Keys ID = 7 and BRANCH null give "ID = ? AND BRANCH IS NULL" with parameters [7].
    const auto where = [&](const QList<Value> &row, QList<Value> &params) {
        QString w;
        for (int k : std::as_const(keys)) {
            if (!w.isEmpty())
                w += u" AND "_s;
            if (row[k].isNull()) {
                w += d->fields[k].name + u" IS NULL"_s;
            } else {
                w += d->fields[k].name + u" = ?"_s;
                params.append(row[k]);
            }
        }
        return w;
    };

    // Deletes first, so a key freed by a delete can be inserted again.
    for (int r : d->log) {
        if (d->states[size_t(r)] != Deleted)
            continue;
        // A row edited before its deletion is found by its original keys; otherwise the stored row
        // still holds its loaded values.
        const QList<Value> &orig = d->originals.contains(r) ? d->originals[r] : d->rows[size_t(r)];
        QList<Value> params;
        const QString sql = u"DELETE FROM "_s + d->updateTable + u" WHERE "_s + where(orig, params);
        out.append({sql, params, true});
    }
    for (int r : d->log) {
        const quint8 s = d->states[size_t(r)];
        const QList<Value> &row = d->rows[size_t(r)];
        if (s == Inserted) {
            QString names, marks;
            QList<Value> params;
            for (int c = 0; c < d->fields.size(); ++c) {
                // Null values are left out so column defaults apply; unwritten fields are left out
                // unless they are keys.
                if (row[c].isNull() || (!d->written(c) && !keys.contains(c)))
                    continue;
                if (!params.isEmpty()) {
                    names += u", "_s;
                    marks += u", "_s;
                }
                names += d->fields[c].name;
                marks += u'?';
                params.append(row[c]);
            }
            // A row whose written values are all null produces no statement.
            if (params.isEmpty())
                continue;
            out.append({u"INSERT INTO "_s + d->updateTable + u" ("_s + names + u") VALUES ("_s + marks + u')', params,
                        false});
        } else if (s == Modified) {
            // The WHERE uses the original keys, so an edited key still finds the stored row.
            const QList<Value> &orig = d->originals[r];
            QString set, check;
            QList<Value> params, checkParams;
            for (int c = 0; c < d->fields.size(); ++c) {
                // Only written fields whose value or value kind changed go into SET.
                if (!d->written(c) || (row[c] == orig[c] && row[c].variant().index() == orig[c].variant().index()))
                    continue;
                if (!set.isEmpty())
                    set += u", "_s;
                set += d->fields[c].name + u" = ?"_s;
                params.append(row[c]);
                // Text fields wider than 32000 are treated as memos and never checked in the
                // WHERE, nor are keys, which are already there.
                const bool memo = d->fields[c].type == FieldType::Text && d->fields[c].size > 32000;
                // With checkChanged, the WHERE also requires each changed field to still hold its
                // original value.
                if (!d->updateOptions.checkChanged || memo || keys.contains(c))
                    continue;
                if (orig[c].isNull()) {
                    check += u" AND "_s + d->fields[c].name + u" IS NULL"_s;
                } else {
                    check += u" AND "_s + d->fields[c].name + u" = ?"_s;
                    checkParams.append(orig[c]);
                }
            }
            if (set.isEmpty())
                continue;
            const QString sql = u"UPDATE "_s + d->updateTable + u" SET "_s + set + u" WHERE "_s + where(orig, params) + check;
            // Parameters follow the SQL order: SET values, key values, then check values. "SET
            // NAME = ? WHERE ID = ? AND NAME = ?" gets [new name, 7, old name].
            params += checkParams;
            out.append({sql, params, true});
        }
    }
    return out;
}

void RecordSet::markApplied()
{
    // Written: the current rows become the new base.
    for (int r : d->log) {
        quint8 &s = d->states[size_t(r)];
        if (s == Inserted || s == Modified)
            s = Loaded;
    }
    d->log.clear();
    d->originals.clear();
    // visible already lacks the tombstones, so compact's renumbering keeps the cursor on the same
    // row.
    d->compact();
}

void RecordSet::cancelUpdates()
{
    cancel();
    // Remembers the stored row under the cursor, to return to it after the rows are restored.
    const int current = d->cur >= 0 && d->cur < int(d->visible.size()) ? d->visible[size_t(d->cur)] : -1;
    for (int r : d->log) {
        quint8 &s = d->states[size_t(r)];
        // Inserted rows are dropped; modified and deleted rows get their originals back and become
        // Loaded again.
        if (s == Inserted) {
            s = Dropped;
        } else if (s == Modified || s == Deleted) {
            if (auto it = d->originals.find(r); it != d->originals.end())
                d->rows[size_t(r)] = it.value();
            s = Loaded;
        }
    }
    d->log.clear();
    d->originals.clear();
    // compact renumbers the tracked row; visible is rebuilt since restored rows reappear and their
    // values may change the filter or order, then the cursor returns to that row or to the first.
    int track = current >= 0 && d->live(current) ? current : -1;
    d->compact(&track);
    d->rebuildVisible(*this);
    d->goToRow(track);
}

// ---------------------------------------------------------------- data packet

QByteArray RecordSet::toDataPacket() const
{
    // Only live rows are written, with their current values and no states, so pending deletes
    // vanish and pending inserts and edits look loaded.
    std::vector<int> liveRows;
    liveRows.reserve(d->rows.size());
    for (int r = 0; r < int(d->rows.size()); ++r)
        if (d->live(r))
            liveRows.push_back(r);
    return datapacket::write(d->fields, qsizetype(liveRows.size()),
                             [&](qsizetype i) -> const QList<Value> & { return d->rows[size_t(liveRows[size_t(i)])]; });
}

void RecordSet::fromDataPacket(const QByteArray &xml)
{
    datapacket::Packet p;
    try {
        // A BadPacket becomes a DatasetError with its reason, leaving the set unchanged.
        p = datapacket::read(xml);
    } catch (const datapacket::BadPacket &e) {
        fail(u"Pacote de dados inválido ou corrompido: "_s + e.reason());
    }
    d->install(*this, std::move(p));
}

void RecordSet::saveToFile(const QString &path) const
{
    const QByteArray bytes = toDataPacket();
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves any old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(u"Não foi possível gravar o arquivo "_s + path + u": "_s + file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw FileError(u"Não foi possível gravar o arquivo "_s + path + u": "_s + why);
    }
    if (!file.commit())
        throw FileError(u"Não foi possível gravar o arquivo "_s + path + u": "_s + file.errorString());
}

void RecordSet::loadFromFile(const QString &path)
{
    QFile file(path);
    // A missing file gets its own message before opening is tried.
    if (!QFileInfo::exists(path))
        throw FileError(u"Arquivo não encontrado: "_s + path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(u"Não foi possível ler o arquivo "_s + path + u": "_s + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(u"Não foi possível ler o arquivo "_s + path + u": "_s + file.errorString());
    datapacket::Packet p;
    try {
        // A bad packet becomes a FileError naming the path; the set is unchanged.
        p = datapacket::read(bytes);
    } catch (const datapacket::BadPacket &e) {
        throw FileError(u"Arquivo "_s + path + u" inválido ou corrompido: "_s + e.reason());
    }
    d->install(*this, std::move(p));
}

} // namespace vedev::db
