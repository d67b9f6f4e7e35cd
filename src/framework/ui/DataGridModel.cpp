/*
 * Adapts a query's cached records to Qt's model/view classes and puts a filtering and sorting
 * proxy on top of them. A model reset binds the grid columns to field indexes of the query, and
 * refresh also takes a snapshot of the row count. Cell reads then go through rawValue, whose
 * native value feeds the display text, check state, alignment, key filter and sort order. Edits go
 * the other way, into the query's local cache, and are announced with dataChanged. Since bindings
 * and row count are not followed live, refresh has to be called after the query is reopened or its
 * fields change.
 */
#include "DataGridModel.h"

#include "FormatSettings.h"
#include "db/Query.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace korva::ui {
namespace {

// rawValue returns a reference, so its "no value" answer needs an object that outlives the call.
const Variant kNull;

// Compares byte by byte, so under the default "C" locale only ASCII letters fold. The size test
// comes first because std::equal would otherwise read past the end of a shorter b. The casts
// matter too: std::toupper is undefined for negative char values.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Bool joins the numbers here, so a flag held as Bool and one held as 0/1 get the same rank and
// alignment.
bool isNumeric(const Variant& value) {
    return value.isNumber() || value.type() == Variant::Type::Bool;
}

// The ranks set the sort order between kinds: Null, numbers, dates, text, then the rest.
// compareValues switches on these same numbers and reads rank 4 as a Blob, so a new Variant type
// needs its own rank here and its own case there.
int kindRank(const Variant& value) {
    if (value.isNull())
        return 0;
    if (isNumeric(value))
        return 1;
    switch (value.type()) {
    case Variant::Type::Date:
        return 2;
    case Variant::Type::String:
        return 3;
    default:
        return 4;
    }
}

// Null, text and dates count as unchecked; a number is checked when it is not zero, so -1 is
// checked as well as 1.
bool isChecked(const Variant& value) {
    return isNumeric(value) && value.number().value_or(0) != 0;
}

QVariant toQVariant(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Null:
        return {};
    case Variant::Type::Bool:
        return value.get<bool>();
    case Variant::Type::Int32:
        return value.get<std::int32_t>();
    case Variant::Type::Int64:
        // std::int64_t can be long, which has no QVariant constructor of its own; qlonglong
        // selects one without ambiguity.
        return static_cast<qlonglong>(value.get<std::int64_t>());
    case Variant::Type::Double:
        return value.get<double>();
    case Variant::Type::String:
        return QString::fromStdString(value.get<std::string>());
    case Variant::Type::Date:
        // Dates leave as their day count, so readers of EditRole and NativeValueRole get a number
        // and not a QDateTime.
        return value.get<DateTime>().days();
    case Variant::Type::Blob:
        // This QByteArray constructor copies the bytes, so the result does not depend on the
        // Variant staying alive.
        return QByteArray(reinterpret_cast<const char*>(value.get<Blob>().data()),
                          static_cast<qsizetype>(value.get<Blob>().size()));
    }
    return {};
}

} // namespace

// Rank decides first, and contents are compared only within one kind: Null against 5 is rank 0
// against 1 and gives -1, and a number precedes a date whatever their values. Two Nulls fall to
// the default case and are equal.
int compareValues(const Variant& left, const Variant& right) {
    const int leftRank = kindRank(left);
    const int rightRank = kindRank(right);
    if (leftRank != rightRank)
        return leftRank < rightRank ? -1 : 1;
    switch (leftRank) {
    case 1: {
        // Comparing as double lets different numeric types meet: an Int32 2 equals a Double 2.0
        // and precedes 2.5.
        const double a = left.number().value_or(0);
        const double b = right.number().value_or(0);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case 2: {
        const DateTime a = left.get<DateTime>();
        const DateTime b = right.get<DateTime>();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case 3:
        // The result can be any negative or positive number, not just -1 or 1, so callers may test
        // only its sign.
        return QString::compare(QString::fromStdString(left.get<std::string>()),
                                QString::fromStdString(right.get<std::string>()),
                                Qt::CaseInsensitive);
    case 4: {
        const Blob& a = left.get<Blob>();
        const Blob& b = right.get<Blob>();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    default:
        return 0;
    }
}

// ---- DataGridModel ----

void DataGridModel::setQuery(db::Query* query) {
    // Only the pointer is kept, so the query must live as long as the model uses it. Null is
    // allowed and leaves the declared columns with no rows.
    query_ = query;
    refresh();
}

void DataGridModel::refresh() {
    // Columns and rows can both change, so the whole model is reset. Views drop their indexes
    // here, and nothing may be changed before this call.
    beginResetModel();
    bindColumns();
    // rowCount reports this snapshot until the next refresh, even if the query's own count moves;
    // that is why rawValue checks the live count again.
    rows_ = query_ && query_->active() ? query_->recordCount() : 0;
    endResetModel();
}

// Rebuilds the bindings by name. It inserts and removes columns without signals of its own, so it
// must run between beginResetModel and endResetModel. With B declared and query fields A, B, C,
// the result is B (query index 1), then hidden A (0) and C (2).
void DataGridModel::bindColumns() {
    std::erase_if(columns_, [](const GridColumn& column) { return !column.declared; });
    const bool haveFields = query_ && query_->active();
    // A declared column whose field is absent stays in the grid, unbound, and its cells read as
    // Null.
    for (GridColumn& column : columns_)
        column.queryColumn = haveFields ? query_->findField(column.field).value_or(-1) : -1;
    if (!haveFields)
        return;
    const auto& fields = query_->columns();
    for (int index = 0; index < static_cast<int>(fields.size()); ++index) {
        // The search also sees the extras appended earlier in this loop, so a field name that the
        // query returns twice gets a single hidden column.
        if (findColumn(fields[static_cast<size_t>(index)].name) >= 0)
            continue;
        GridColumn extra;
        extra.field = fields[static_cast<size_t>(index)].name;
        extra.caption = QString::fromStdString(extra.field);
        extra.options.visible = false;
        extra.declared = false;
        extra.queryColumn = index;
        columns_.push_back(std::move(extra));
    }
}

// Keeps the declared columns as one block at the front, in the order of declaration. Redeclaring a
// column changes only its caption and options; its position and binding stay.
int DataGridModel::addColumn(const std::string& field, const QString& caption,
                             ColumnOptions options) {
    beginResetModel();
    const int existing = findColumn(field);
    if (existing >= 0 && columns_[static_cast<size_t>(existing)].declared) {
        GridColumn& column = columns_[static_cast<size_t>(existing)];
        column.caption = caption;
        column.options = std::move(options);
        endResetModel();
        return existing;
    }
    // The hidden column goes first, otherwise the name would be in the list twice and findColumn
    // would depend on their order.
    if (existing >= 0)
        columns_.erase(columns_.begin() + existing);
    const auto declaredCount = std::count_if(columns_.begin(), columns_.end(),
                                             [](const GridColumn& c) { return c.declared; });
    GridColumn column;
    column.field = field;
    column.caption = caption;
    column.options = std::move(options);
    // With two declared and three hidden columns the new one gets index 2 and the hidden ones move
    // back, so an index of a hidden column obtained earlier must be looked up again.
    columns_.insert(columns_.begin() + declaredCount, std::move(column));
    bindColumns();
    endResetModel();
    return static_cast<int>(declaredCount);
}

int DataGridModel::findColumn(const std::string& field) const {
    for (size_t index = 0; index < columns_.size(); ++index)
        if (sameName(columns_[index].field, field))
            return static_cast<int>(index);
    return -1;
}

// Turns a missing query, an index out of range and an unbound field alike into Null instead of
// failing.
const Variant& DataGridModel::rawValue(int row, int column) const {
    if (!query_ || column < 0 || column >= static_cast<int>(columns_.size()))
        return kNull;
    const int queryColumn = columns_[static_cast<size_t>(column)].queryColumn;
    // The query may have been reopened with fewer rows before refresh() was called.
    if (queryColumn < 0 || row < 0 || row >= query_->recordCount() ||
        queryColumn >= query_->fieldCount())
        return kNull;
    return query_->value(row, queryColumn);
}

// The column must be a valid index, because its options are read without a range check. A row out
// of range is fine and gives empty text through the Null case.
QString DataGridModel::displayText(int row, int column) const {
    const Variant& value = rawValue(row, column);
    const GridColumn& gridColumn = columns_[static_cast<size_t>(column)];
    const std::string& picture = gridColumn.options.displayFormat;
    switch (value.type()) {
    case Variant::Type::Null:
        return {};
    case Variant::Type::Blob:
        return QStringLiteral("(BLOB)");
    case Variant::Type::Date:
        return QString::fromStdString(
            picture.empty() ? variantToStr(value) : formatDateTime(picture, value.get<DateTime>()));
    default:
        // A picture applies to dates and numbers only; text ignores it.
        if (isNumeric(value) && !picture.empty())
            return QString::fromStdString(formatFloat(picture, value.number().value_or(0)));
        return QString::fromStdString(variantToStr(value));
    }
}

void DataGridModel::setLocalValue(int row, int column, const Variant& value) {
    // at() throws std::out_of_range for an unknown column, while a known but unbound one gets the
    // message below.
    const int queryColumn = columns_.at(static_cast<size_t>(column)).queryColumn;
    if (!query_ || queryColumn < 0)
        throw std::invalid_argument("A consulta não tem o campo " +
                                    columns_.at(static_cast<size_t>(column)).field);
    query_->setLocalValue(row, queryColumn, value);
    // A row added to the query since the last refresh is stored but not announced, since the model
    // has no index for it: with rows_ at 10, row 10 is not yet visible to views.
    if (row < rows_)
        emit dataChanged(index(row, column), index(row, column),
                         {Qt::CheckStateRole, Qt::DisplayRole, NativeValueRole});
}

void DataGridModel::setChecks(const std::vector<int>& rows, int column,
                              const std::function<int(const Variant&)>& newValue) {
    if (!query_ || rows.empty())
        return;
    const int queryColumn = columns_.at(static_cast<size_t>(column)).queryColumn;
    if (queryColumn < 0)
        return;
    // newValue receives the cell's present value, so a caller can set, clear or toggle; the result
    // is stored as Int64.
    for (int row : rows)
        query_->setLocalValue(
            row, queryColumn,
            Variant(static_cast<std::int64_t>(newValue(query_->value(row, queryColumn)))));
    // A single signal spanning the column spares views and the proxy one update per row, at the
    // price of including rows that did not change.
    emit dataChanged(index(0, column), index(rows_ - 1, column),
                     {Qt::CheckStateRole, Qt::DisplayRole, NativeValueRole});
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    // In a table model cells have no children, so a valid parent must report zero.
    return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index))
        return {};
    const GridColumn& gridColumn = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column shows only its box; its value must not appear as text beside it.
        if (gridColumn.options.checkBox)
            return {};
        return displayText(index.row(), index.column());
    case Qt::CheckStateRole:
        // An invalid QVariant makes the view draw no box at all, whereas Qt::Unchecked would draw
        // an empty one.
        if (!gridColumn.options.checkBox)
            return {};
        return isChecked(rawValue(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
    case NativeValueRole:
        return toQVariant(rawValue(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        if (isNumeric(rawValue(index.row(), index.column())) && !gridColumn.options.checkBox)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // Two things are optional: the callback itself and the colour it returns. Without either,
        // the view uses its own text colour.
        if (colour_)
            if (const auto colour = colour_(index.row(), gridColumn.field))
                return *colour;
        return {};
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers go to the base class, which numbers them.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[static_cast<size_t>(section)].caption;
    // QHeaderView asks for this role when a column is first clicked, so sorting starts ascending.
    if (role == Qt::InitialSortOrderRole)
        return static_cast<int>(Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    // ItemIsEditable is left out, so no cell opens an editor; the check box needs only its own
    // flag.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columns_[static_cast<size_t>(index.column())].options.checkBox)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !checkIndex(index) || role != Qt::CheckStateRole)
        return false;
    const GridColumn& gridColumn = columns_[static_cast<size_t>(index.column())];
    // The live record count is tested because the model may still list rows that the query no
    // longer has.
    if (!gridColumn.options.checkBox || gridColumn.queryColumn < 0 || !query_ ||
        index.row() >= query_->recordCount())
        return false;
    // Qt::PartiallyChecked is stored as 0, like unchecked.
    const bool checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    query_->setLocalValue(index.row(), gridColumn.queryColumn,
                          Variant(static_cast<std::int64_t>(checked ? 1 : 0)));
    // The cache is written first and the signals follow, so a handler of either one already reads
    // the new value.
    emit dataChanged(index, index, {Qt::CheckStateRole, Qt::DisplayRole, NativeValueRole});
    emit checkBoxChanged(index.row(), QString::fromStdString(gridColumn.field));
    return true;
}

// ---- DataGridFilterModel ----

DataGridFilterModel::DataGridFilterModel(DataGridModel& source) : source_(source) {
    // source_ and the proxy's source model must stay the same object: the filter and sort code
    // reads through source_ with row numbers that come from the proxy.
    setSourceModel(&source);
    setSortRole(NativeValueRole);
    // Rows are filtered and sorted again on dataChanged, so an edit can move or hide the row just
    // edited.
    setDynamicSortFilter(true);
}

void DataGridFilterModel::setColumnFilter(int column, const QString& text) {
    // Removing the old entry first keeps at most one filter per column, and an empty text
    // therefore just clears it.
    std::erase_if(filters_, [column](const auto& filter) { return filter.first == column; });
    if (!text.isEmpty())
        filters_.emplace_back(column, text);
    invalidateRowsFilter();
}

QString DataGridFilterModel::columnFilter(int column) const {
    for (const auto& [filterColumn, text] : filters_)
        if (filterColumn == column)
            return text;
    return {};
}

void DataGridFilterModel::clearFilters() {
    filters_.clear();
    invalidateRowsFilter();
}

void DataGridFilterModel::setKeyFilter(int keyColumn, std::optional<Variant> key) {
    // A negative column or a missing key switches the key filter off.
    keyColumn_ = keyColumn;
    key_ = std::move(key);
    invalidateRowsFilter();
}

bool DataGridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (keyColumn_ >= 0 && key_) {
        if (key_->isNull())
            return false;
        const Variant& value = source_.rawValue(sourceRow, keyColumn_);
        // Equality follows compareValues, so a key "abc" matches "ABC" and an integer 7 matches
        // 7.0.
        if (value.isNull() || compareValues(value, *key_) != 0)
            return false;
    }
    // Texts are searched in what displayText gives, formatting included, and a row must match the
    // filters of all columns.
    for (const auto& [column, text] : filters_)
        if (!source_.displayText(sourceRow, column).contains(text, Qt::CaseInsensitive))
            return false;
    return true;
}

bool DataGridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Native values are compared, not their text, so 9 sorts before 10.
    return compareValues(source_.rawValue(left.row(), left.column()),
                         source_.rawValue(right.row(), right.column())) < 0;
}

} // namespace korva::ui
