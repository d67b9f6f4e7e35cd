#pragma once
// The library's data grid: one reusable widget over the cached rows of a db::Query (the query is
// not owned and must outlive the grid or be detached with setQuery(nullptr)).
//
// - Columns are declared by field name (addColumn); every other field of the query is present as
//   a hidden column, so columnValue() and the colour callback can read it.
// - A check-box column (values 0/1) is edited by the user; the value goes to the query's local
//   cache only (Query::setLocalValue), never to the database, and checkBoxChanged() is emitted.
// - A filter row above the header: one editor per visible, non-check-box column, keeping the rows
//   whose displayed text contains the editor's text (case-insensitive).
// - Columns sized to their title, their filter editor and their widest value (up to
//   kMaximumColumnWidth; a cut value shows whole in its tooltip), unless a width is given.
// - While the grid is disabled (its window busy) its rows stay shown, their text dimmed.
// - Sorting by a click on a column title: ascending first, then descending, by native values.
// - Display formats: FormatFloat pictures ("##,##0.00") for numbers, FormatDateTime pictures
//   ("dd/mm/yyyy") for dates; the library's format settings otherwise.
// - displayRows(): the query rows in the order the view shows them (filter and sorting applied).
// - Master-detail: a detail grid follows the focused row of its master (setMasterGrid).
// - After the query is reopened (or its rows changed outside the grid) call refresh().
//
// Grid texts are Portuguese by default. When "traducaodevexpress.ini" exists in the folder of
// the executable, its texts replace them. Form of the file (INI, UTF-8 or Windows-1252):
//
//   [Grid]
//   FilterPlaceholder=Filtrar...      placeholder of the filter row's editors
//   SortAscending=Ordenar crescente   column menu: sort ascending
//   SortDescending=Ordenar decrescente column menu: sort descending
//   ClearSorting=Remover ordenação    column menu: back to the query's order
//   ClearFilter=Limpar filtro         column menu: empty this column's filter
//   ClearAllFilters=Limpar todos os filtros  column menu: empty every filter
//   ShowFilterRow=Exibir linha de filtro     column menu: show or hide the filter row
//   Page=Página                        footer of a printed page ("Página 1 de 3")
//   PageOf=de
//
// The same keys in the file's language section with index 1 (a section named by its decimal
// language identifier, e.g. [1046]; the last one when the file holds fewer) override [Grid].
// Missing keys keep the built-in texts; a missing file is no error.
// moc does not need (and cannot parse) the standard library behind the core's value types.
#ifndef Q_MOC_RUN
#include "Variant.h"
#include "spreadsheet/GridData.h"
#endif

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAbstractItemView;
class QModelIndex;
class QPrinter;
class QTableView;
class QLineEdit;

namespace korva::db {
class Query;
}

namespace korva::ui {

class DataGridModel;
class DataGridFilterModel;
class DataGridFilterRow;

struct GridTexts {
    QString filterPlaceholder = QStringLiteral("Filtrar...");
    QString sortAscending = QStringLiteral("Ordenar crescente");
    QString sortDescending = QStringLiteral("Ordenar decrescente");
    QString clearSorting = QStringLiteral("Remover ordenação");
    QString clearFilter = QStringLiteral("Limpar filtro");
    QString clearAllFilters = QStringLiteral("Limpar todos os filtros");
    QString showFilterRow = QStringLiteral("Exibir linha de filtro");
    QString page = QStringLiteral("Página");
    QString pageOf = QStringLiteral("de");

    // Built-in texts overridden by the translation file in folder, when it exists.
    static GridTexts load(const std::filesystem::path& folder);
    // The texts of every grid: loaded once from the executable's folder.
    static const GridTexts& current();
};

struct ColumnOptions {
    int width = 0; // pixels at least (the title still shows whole); 0 sizes it to its contents
    bool visible = true;
    std::string displayFormat; // FormatFloat or FormatDateTime picture; empty for the default
    bool checkBox = false;     // 0/1 shown as a check box, editable by the user

    // Shorthands (designated initializers that skip members do not pass the strict warnings):
    // addColumn("PESO", "Peso", ColumnOptions::formatted("##,##0.00").withWidth(80)).
    static ColumnOptions checkBoxColumn() {
        ColumnOptions options;
        options.checkBox = true;
        return options;
    }
    static ColumnOptions formatted(std::string picture) {
        ColumnOptions options;
        options.displayFormat = std::move(picture);
        return options;
    }
    static ColumnOptions hidden() {
        ColumnOptions options;
        options.visible = false;
        return options;
    }
    ColumnOptions& withWidth(int pixels) {
        width = pixels;
        return *this;
    }
};

// Text colour of a cell: (query row, field name) -> colour, or nullopt for the default.
using CellColorFn = std::function<std::optional<QColor>(int row, const std::string& field)>;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setQuery(db::Query* query);
    db::Query* query() const;
    // Rebuilds the rows from the query's cache (after open, close or any change of its rows).
    void refresh();

    void addColumn(const std::string& field, const QString& caption, ColumnOptions options = {});
    void setColumnVisible(const std::string& field, bool visible);
    bool isColumnVisible(const std::string& field) const;
    void setDisplayFormat(const std::string& field, const std::string& picture);
    // The visible columns' field names in display order.
    std::vector<std::string> visibleFields() const;

    void setCellColor(CellColorFn colour);

    // Filter row
    void setColumnFilter(const std::string& field, const QString& text);
    QString columnFilter(const std::string& field) const;
    void clearFilters();
    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const;

    // Sorting (also by a click on the title: ascending, then descending)
    void sortBy(const std::string& field, Qt::SortOrder order);
    void clearSorting();
    void setSortingEnabled(bool enabled);

    // Records as shown
    int recordCount() const;              // rows the query holds
    std::vector<int> displayRows() const; // query rows in display order
    int currentRow() const;               // query row of the focused record, -1 when none
    void setCurrentRow(int queryRow);     // focuses the record (no-op when it is not shown)
    Variant value(int queryRow, const std::string& field) const;
    QString displayText(int queryRow, const std::string& field) const;

    // Check-box helpers acting on the displayed rows only, in one pass: newValue(current value)
    // gives the value (0/1) to store. One change notification for the whole column.
    void setCheckedForDisplayedRows(const std::string& field,
                                    const std::function<int(const Variant&)>& newValue);
    void checkAll(const std::string& field);     // "Selecionar Todos"
    void uncheckAll(const std::string& field);   // "Desmarcar Todos"
    void invertChecks(const std::string& field); // "Inverter Seleção"
    // The user's (or a program's) change of one check box, as the grid posts it: stored in the
    // query's cache and announced by checkBoxChanged.
    void setChecked(int queryRow, const std::string& field, bool checked);
    // Stores a value in the query's cache (never in the database) and shows it, without
    // checkBoxChanged (e.g. a handler undoing the user's tick).
    void setLocalValue(int queryRow, const std::string& field, const Variant& value);

    // What the spreadsheet export writes: visible columns in order, every displayed record.
    GridData exportData(const std::string& sheetName = "Plan1") const;

    // Print preview through the dialogs service; render() draws the document on a printer
    // (A4 landscape, margins 12.7 mm, header and footer 6.35 mm, grey header shading, columns
    // fitted to the page width).
    void printPreview(const std::string& title);
    void render(QPrinter& printer, const QString& title) const;

    // Master-detail: this grid shows only the rows whose detailField equals masterField of the
    // master's focused row (nothing when the master has none); follows the master as it moves.
    void setMasterGrid(DataGrid* master, const std::string& masterField,
                       const std::string& detailField);

    QTableView* view() const;
    QLineEdit* filterEditor(const std::string& field) const;

    // Columns are sized to their header, their filter editor's placeholder and their widest
    // value, the value up to this many pixels; a value cut by its column shows whole in its
    // tooltip.
    static constexpr int kMaximumColumnWidth = 420;
    // Whether the cell's text is wider than the room its column gives it.
    static bool textIsCut(const QAbstractItemView& view, const QModelIndex& index);
    const GridTexts& texts() const { return texts_; }

signals:
    void currentRowChanged(int queryRow);
    void checkBoxChanged(int queryRow, const QString& field);
    void rowDoubleClicked(int queryRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int sourceColumn(const std::string& field) const; // throws when the field is unknown
    void applyColumnLayout();
    int columnWidth(int column) const;
    int headerWidth(int column) const;
    int filterWidth(int column) const;
    int contentsWidth(int column) const;
    void showHeaderMenu(const QPoint& position);
    void followMaster();

    GridTexts texts_;
    std::unique_ptr<DataGridModel> model_;
    DataGridFilterModel* proxy_ = nullptr;
    QTableView* view_ = nullptr;
    QWidget* viewport_ = nullptr; // the view's viewport, whose resizes move the filter row
    DataGridFilterRow* filterRow_ = nullptr;
    QPointer<DataGrid> master_;
    std::string masterField_;
    std::string detailField_;
    QMetaObject::Connection masterConnection_;
    mutable int filterEditorWidth_ = 0; // measured once: the placeholder is the same everywhere
};

} // namespace korva::ui
