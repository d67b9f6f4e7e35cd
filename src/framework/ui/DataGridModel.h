#pragma once
// The models behind DataGrid: DataGridModel exposes a query's cached rows (one model row per
// query row, declared columns first, then the query's other fields as hidden columns);
// DataGridFilterModel filters by the per-column texts and by the master-detail key, and sorts by
// native values.
#include "DataGrid.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <string>
#include <vector>

namespace korva::ui {

struct GridColumn {
    std::string field;
    QString caption;
    ColumnOptions options;
    bool declared = true; // false: a field of the query that no addColumn named
    int queryColumn = -1; // index in the query's fields, -1 while the query lacks the field
};

// Native value of a cell for sorting and editing.
inline constexpr int NativeValueRole = Qt::UserRole + 1;

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }
    void refresh();

    // Declares a column (or takes over a hidden field of the same name); returns its index.
    int addColumn(const std::string& field, const QString& caption, ColumnOptions options);
    const std::vector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int index) { return columns_[static_cast<size_t>(index)]; }
    int findColumn(const std::string& field) const; // -1 when unknown (case-insensitive)

    void setCellColor(CellColorFn colour) { colour_ = std::move(colour); }

    const Variant& rawValue(int row, int column) const; // Null when the query lacks the field
    QString displayText(int row, int column) const;
    // Stores a value in the query's cache for one cell (throws when the field is not in the query).
    void setLocalValue(int row, int column, const Variant& value);
    // Stores 0/1 in the query's cache for the given rows; one dataChanged for the column.
    void setChecks(const std::vector<int>& rows, int column,
                   const std::function<int(const Variant&)>& newValue);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void checkBoxChanged(int row, const QString& field);

private:
    void bindColumns();

    db::Query* query_ = nullptr;
    std::vector<GridColumn> columns_;
    CellColorFn colour_;
    int rows_ = 0;
};

class DataGridFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit DataGridFilterModel(DataGridModel& source);

    void setColumnFilter(int column, const QString& text);
    QString columnFilter(int column) const;
    void clearFilters();
    // Keeps only the rows whose keyColumn equals key (std::nullopt: no key filter; a Null key
    // keeps no row).
    void setKeyFilter(int keyColumn, std::optional<Variant> key);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    DataGridModel& source_;
    std::vector<std::pair<int, QString>> filters_; // column, text (non-empty)
    int keyColumn_ = -1;
    std::optional<Variant> key_;
};

// Three-way comparison of native values: Null first, numbers numerically, dates by time, text
// case-insensitively; values of different kinds by kind.
int compareValues(const Variant& left, const Variant& right);

} // namespace korva::ui
