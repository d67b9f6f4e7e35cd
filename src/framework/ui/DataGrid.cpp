/*
 * Shows the rows of a query in a table that can be filtered, sorted, ticked, exported and tied to
 * a master grid. Data runs from model_ through proxy_, which applies filters and order, to view_;
 * the filter row's editors write their text into proxy_. Callers speak in field names and query
 * rows, which sourceColumn() and the proxy's index mapping turn into model columns and view
 * positions. Column changes go through applyColumnLayout(), which settles visibility and widths
 * before the editors are rebuilt. refresh() keeps a fixed order: reload the model, lay out the
 * columns, apply the master's key, then focus a row.
 */
#include "DataGrid.h"

#include "DataGridModel.h"
#include "EventGuard.h"
#include "dialogs/Dialogs.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <map>
#include <stdexcept>

namespace korva::ui {

namespace {

// Room of a cell around its text (the item delegate's margins on both sides, and a little air).
constexpr int kCellPadding = 14;

// The cells' text: dimmed while the grid is disabled (its window busy), whatever colour the
// cell has; a text the column cuts shows whole in its tooltip.
class DataGridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only tooltip requests are decided here; other help events, and calls without an event or a
    // view, take the base class's path. Both tooltip outcomes return true, so the base class never
    // adds a tooltip of its own.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && DataGrid::textIsCut(*view, index)) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
        // Takes down a tip still showing from the previous cell when the pointer moves to one
        // whose text fits.
        QToolTip::hideText();
        event->ignore();
        return true;
    }

protected:
    // The base call must come first: it puts the cell's own foreground colour into the palette,
    // and the dimming starts from that colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Enabled)
            return;
        const QColor text = option->palette.color(QPalette::Active, QPalette::Text);
        const QColor base = option->palette.color(QPalette::Active, QPalette::Base);
        // One third text colour and two thirds background, per channel. Black on white gives (0 +
        // 2 * 255) / 3 = 170, a mid grey; a red channel of 200 on white gives (200 + 510) / 3 =
        // 236, so a coloured cell keeps a trace of its hue.
        const QColor dimmed((text.red() + 2 * base.red()) / 3,
                            (text.green() + 2 * base.green()) / 3,
                            (text.blue() + 2 * base.blue()) / 3);
        // Set without naming a colour group, so it holds for all of them, whichever one the style
        // picks for a disabled cell.
        option->palette.setColor(QPalette::Text, dimmed);
    }
};

} // namespace

// The line of filter editors above the header: one editor per visible, non-check-box column,
// kept over its column as columns are resized, hidden or scrolled.
class DataGridFilterRow : public QWidget {
public:
    DataGridFilterRow(QTableView& view, DataGridModel& model, DataGridFilterModel& proxy,
                      const GridTexts& texts, QWidget* parent)
        : QWidget(parent), view_(view), model_(model), proxy_(proxy), texts_(texts) {
        // A throwaway editor supplies the height, so the row fits one line edit in the current
        // style and font.
        setFixedHeight(QLineEdit().sizeHint().height());
    }

    // Brings the editors in line with the model's columns: drops those no longer wanted, adds the
    // missing ones and leaves the others untouched, so their text and keyboard focus survive. Must
    // run after the header's sections are hidden or shown, because relayout() reads that state.
    void rebuild() {
        for (auto it = editors_.begin(); it != editors_.end();) {
            if (!wantsEditor(it->first)) {
                delete it->second;
                // erase() returns the next valid iterator; advancing the erased one would be
                // undefined.
                it = editors_.erase(it);
            } else {
                ++it;
            }
        }
        for (int column = 0; column < model_.columnCount(); ++column) {
            if (!wantsEditor(column) || editors_.count(column))
                continue;
            auto* editor = new QLineEdit(this);
            editor->setObjectName(QStringLiteral("filter_") +
                                  QString::fromStdString(model_.column(column).field));
            editor->setPlaceholderText(texts_.filterPlaceholder);
            editor->setClearButtonEnabled(true);
            // The text comes from proxy_, which keeps it apart from the editor, so a new editor
            // shows a filter already set for its column. It is filled before textChanged is
            // connected, so this does not apply the filter a second time.
            editor->setText(proxy_.columnFilter(column));
            QObject::connect(editor, &QLineEdit::textChanged, editor,
                             guarded([this, column](const QString& text) {
                                 proxy_.setColumnFilter(column, text);
                             }));
            editors_[column] = editor;
        }
        relayout();
    }

    // Places each editor over its header section. Section positions are relative to the header's
    // viewport and already include horizontal scrolling; the offset adds what lies left of it in
    // the view. With a frame of 1, no row header, and a section at 80 scrolled by 30, the editor
    // goes to 1 + 50 = 51. A section scrolled off to the left gives a negative position, and the
    // row's edge clips its editor.
    void relayout() {
        const QHeaderView* header = view_.horizontalHeader();
        const int offset =
            view_.frameWidth() +
            (view_.verticalHeader()->isVisible() ? view_.verticalHeader()->width() : 0);
        for (const auto& [column, editor] : editors_) {
            if (header->isSectionHidden(column)) {
                editor->hide();
                continue;
            }
            editor->setGeometry(offset + header->sectionViewportPosition(column), 0,
                                header->sectionSize(column), height());
            editor->show();
        }
    }

    // Null for a column without an editor (hidden, undeclared or check box), so callers must test
    // the result.
    QLineEdit* editor(int column) const {
        const auto found = editors_.find(column);
        return found == editors_.end() ? nullptr : found->second;
    }

protected:
    // The editors take the row's height, so they are placed again whenever the row changes size.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    bool wantsEditor(int column) const {
        // rebuild() also asks about columns that have an editor from an earlier layout; their
        // number may now be past the end of the model's list.
        if (column >= model_.columnCount())
            return false;
        const GridColumn& gridColumn = model_.columns()[static_cast<size_t>(column)];
        return gridColumn.declared && gridColumn.options.visible && !gridColumn.options.checkBox;
    }

    // These references point at objects the grid owns. The row itself is deleted as a child
    // widget, after the grid's destructor has run and its members are gone, so a destructor added
    // here must not use them.
    QTableView& view_;
    DataGridModel& model_;
    DataGridFilterModel& proxy_;
    const GridTexts& texts_;
    // Keyed by model column, not by position on screen. The editors are children of this widget;
    // rebuild() must erase an entry together with deleting its editor, or relayout() would touch a
    // dead one.
    std::map<int, QLineEdit*> editors_;
};

// The order of construction matters: the proxy wraps the model, the view needs the proxy before
// its selection model can be connected, and the filter row takes references to all three.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), texts_(GridTexts::current()), model_(std::make_unique<DataGridModel>()) {
    proxy_ = new DataGridFilterModel(*model_);
    proxy_->setParent(this);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setModel(proxy_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(false);
    view_->setWordWrap(false);
    view_->setItemDelegate(new DataGridDelegate(view_));
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Cleared before sorting is enabled, because setSortingEnabled(true) sorts at once by whatever
    // column the indicator names. With -1 the grid starts in the query's order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    view_->setSortingEnabled(true);
    view_->setStyleSheet(
        QStringLiteral("QTableView { background: white; gridline-color: #d0d0d0; }"
                       "QHeaderView::section { background: #e6e6e6; border: 0px; "
                       "border-right: 1px solid #c0c0c0; border-bottom: 1px solid #c0c0c0; "
                       "padding: 2px 4px; }"));

    filterRow_ = new DataGridFilterRow(*view_, *model_, *proxy_, texts_, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filterRow_);
    layout->addWidget(view_, 1);

    // The next three connections cover what moves a section under its editor: a resized column, a
    // changed header geometry and horizontal scrolling.
    connect(header, &QHeaderView::sectionResized, this, [this] { filterRow_->relayout(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { filterRow_->relayout(); });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { filterRow_->relayout(); });
    connect(header, &QHeaderView::customContextMenuRequested, this,
            guarded([this](const QPoint& position) { showHeaderMenu(position); }));
    // Connected after setModel(), which gives the view a new selection model; setting another
    // model later would leave this connection on the old one. The signal's indexes are ignored,
    // and currentRow() supplies the query row.
    connect(
        view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex&, const QModelIndex&) { emit currentRowChanged(currentRow()); });
    // The view reports a proxy index; listeners get the query row behind it, which filtering and
    // sorting do not change.
    connect(view_, &QTableView::doubleClicked, this, guarded([this](const QModelIndex& index) {
                emit rowDoubleClicked(proxy_->mapToSource(index).row());
            }));
    connect(model_.get(), &DataGridModel::checkBoxChanged, this,
            [this](int row, const QString& field) { emit checkBoxChanged(row, field); });
    // Kept as a plain address so that eventFilter() can compare it without calling into view_.
    viewport_ = view_->viewport();
    viewport_->installEventFilter(this);
}

DataGrid::~DataGrid() {
    // No more events of a viewport being destroyed; then the view and the filter model go
    // before the model they show.
    viewport_->removeEventFilter(this);
    viewport_ = nullptr;
    // model_ is destroyed after this body but before the QWidget base deletes its children. Left
    // to their parent, view_ and proxy_ would for a while refer to a model that no longer exists.
    delete view_;
    delete proxy_;
}

// Only swaps the query and lays out its columns. Focusing the first row, applying the master's key
// and announcing the current row are left to refresh().
void DataGrid::setQuery(db::Query* query) {
    model_->setQuery(query);
    applyColumnLayout();
}

db::Query* DataGrid::query() const {
    return model_->query();
}

// The column layout follows the reload because widths are measured from the new rows, and the
// master's key is applied before a row is focused so that the first row is chosen among those that
// pass it.
void DataGrid::refresh() {
    model_->refresh();
    applyColumnLayout();
    if (master_)
        followMaster();
    // The first record shown becomes the focused one, as when a data set opens.
    if (proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    // Sent even when the focus did not move or no row is shown, so that detail grids and other
    // listeners read the new rows or learn of -1. The selection signal may already have reported
    // the same row, so listeners must accept repeated calls.
    emit currentRowChanged(currentRow());
}

void DataGrid::addColumn(const std::string& field, const QString& caption, ColumnOptions options) {
    model_->addColumn(field, caption, std::move(options));
    applyColumnLayout();
}

// Turns a missing field into an exception, so callers can use the result as an index without
// checking it.
int DataGrid::sourceColumn(const std::string& field) const {
    const int column = model_->findColumn(field);
    if (column < 0)
        throw std::invalid_argument("O grid não tem a coluna " + field);
    return column;
}

// Sets every visible column to its computed width again, so a width the user dragged is lost on
// each call. Fields that were never declared stay hidden whatever their visible option says.
void DataGrid::applyColumnLayout() {
    QHeaderView* header = view_->horizontalHeader();
    for (int column = 0; column < model_->columnCount(); ++column) {
        const GridColumn& gridColumn = model_->columns()[static_cast<size_t>(column)];
        const bool hidden = !gridColumn.declared || !gridColumn.options.visible;
        header->setSectionHidden(column, hidden);
        if (hidden)
            continue;
        header->resizeSection(column, columnWidth(column));
    }
    filterRow_->rebuild();
}

// ensurePolished() applies the view's style sheet first; without it a grid not yet shown could be
// measured without the section padding.
int DataGrid::headerWidth(int column) const {
    // The caption, the sort indicator's room and the header's padding: what the header itself
    // asks for.
    view_->ensurePolished();
    return view_->horizontalHeader()->sectionSizeHint(column);
}

// Measures one probe editor and keeps the result in filterEditorWidth_ for the other columns. The
// check-box test stands before the cached value, as those columns have no editor and must give 0.
int DataGrid::filterWidth(int column) const {
    const GridColumn& gridColumn = model_->columns()[static_cast<size_t>(column)];
    if (gridColumn.options.checkBox)
        return 0;
    if (filterEditorWidth_ > 0)
        return filterEditorWidth_; // the same for every column of the grid
    // The placeholder whole, with the editor's frame, margins and clear button.
    QLineEdit probe;
    probe.setClearButtonEnabled(true);
    QStyleOptionFrame option;
    option.initFrom(&probe);
    option.lineWidth = probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &probe);
    const QMargins margins = probe.textMargins();
    const int text = probe.fontMetrics().horizontalAdvance(texts_.filterPlaceholder) +
                     margins.left() + margins.right() + 8;
    // The clear button's room: the icon, its frame and its margin (as QLineEdit lays it out).
    const int icon = probe.style()->pixelMetric(QStyle::PM_SmallIconSize, &option, &probe);
    // With a 16 pixel icon this is 16 + 6 + 4 + 4 = 30 pixels; the division is a whole-number one.
    const int clear = icon + 6 + icon / 4 + 4;
    filterEditorWidth_ =
        probe.style()
            ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, probe.height()), &probe)
            .width() +
        clear;
    return filterEditorWidth_;
}

int DataGrid::contentsWidth(int column) const {
    // Every row the query holds (a filter does not move the columns), up to the first thousand
    // as the view's own sizing does: a wider value further down shows whole in its tooltip.
    int widest = 0;
    const QFontMetrics metrics(view_->font());
    const int rows = std::min(model_->rowCount(), 1000);
    for (int row = 0; row < rows; ++row) {
        const QString text = model_->index(row, column).data(Qt::DisplayRole).toString();
        widest = std::max(widest, metrics.horizontalAdvance(text));
        // columnWidth() caps the result at the same limit, so measuring further rows could not
        // change the column.
        if (widest >= kMaximumColumnWidth)
            break;
    }
    return widest + kCellPadding;
}

// The largest of three demands wins. With a header of 60, an editor of 110 and contents of 500,
// the values are capped at 420 and the column gets 420. An asked width of 80 changes nothing
// there, while 500 gives 500, since the cap binds only the values. A check-box column with a
// header of 60 gets 60, its own 30 being less.
int DataGrid::columnWidth(int column) const {
    const GridColumn& gridColumn = model_->columns()[static_cast<size_t>(column)];
    // The header and the filter editor always show whole; the values up to the limit (a cut
    // value shows whole in its tooltip). A width the column asked for is its least.
    const int frame = std::max(headerWidth(column), filterWidth(column));
    int values = 0;
    if (gridColumn.options.checkBox)
        values = 30;
    else
        values = std::min(contentsWidth(column), kMaximumColumnWidth);
    return std::max({frame, values, gridColumn.options.width});
}

// Takes off the same kCellPadding that contentsWidth() adds, so the two must change together. A
// cell rectangle 114 pixels wide leaves 100 for the text: 100 fits, 101 counts as cut.
bool DataGrid::textIsCut(const QAbstractItemView& view, const QModelIndex& index) {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    const int available = view.visualRect(index).width() - kCellPadding;
    return QFontMetrics(view.font()).horizontalAdvance(text) > available;
}

void DataGrid::setColumnVisible(const std::string& field, bool visible) {
    const int column = sourceColumn(field);
    GridColumn& gridColumn = model_->column(column);
    // Set before the copy below is taken, so that a field declared there is declared as visible.
    gridColumn.options.visible = visible;
    if (!gridColumn.declared && visible) {
        // Showing a field of the query that no column declared: declare it at the end.
        const GridColumn shown = gridColumn;
        // Passes a local copy because gridColumn refers into the model's own column list, which
        // addColumn() may change while it still reads its arguments.
        model_->addColumn(shown.field, shown.caption, shown.options);
    }
    applyColumnLayout();
}

bool DataGrid::isColumnVisible(const std::string& field) const {
    const GridColumn& gridColumn = model_->columns()[static_cast<size_t>(sourceColumn(field))];
    return gridColumn.declared && gridColumn.options.visible;
}

void DataGrid::setDisplayFormat(const std::string& field, const std::string& picture) {
    model_->column(sourceColumn(field)).options.displayFormat = picture;
    // The format is already stored on the column; without rows there is no cell range to announce.
    if (model_->rowCount() == 0)
        return;
    // Announces all cells, so that what listens to the model can take up the new text. Column
    // widths are not measured again here.
    emit model_->dataChanged(model_->index(0, 0),
                             model_->index(model_->rowCount() - 1, model_->columnCount() - 1),
                             {Qt::DisplayRole});
    view_->viewport()->update();
}

// Walks the header by position on screen and translates each to a model column. exportData() walks
// it the same way, so both give the same columns in the same order.
std::vector<std::string> DataGrid::visibleFields() const {
    std::vector<std::string> fields;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            fields.push_back(model_->columns()[static_cast<size_t>(column)].field);
    }
    return fields;
}

// Colours affect neither order nor size, so a repaint is enough.
void DataGrid::setCellColor(CellColorFn colour) {
    model_->setCellColor(std::move(colour));
    view_->viewport()->update();
}

// When the column has an editor with other text, changing that text is enough: its textChanged
// handler passes it to proxy_. Otherwise the filter is set directly, which also serves a column
// without an editor; setText() with equal text would emit nothing.
void DataGrid::setColumnFilter(const std::string& field, const QString& text) {
    const int column = sourceColumn(field);
    if (QLineEdit* editor = filterRow_->editor(column); editor && editor->text() != text)
        editor->setText(text); // the editor applies it
    else
        proxy_->setColumnFilter(column, text);
}

QString DataGrid::columnFilter(const std::string& field) const {
    return proxy_->columnFilter(sourceColumn(field));
}

void DataGrid::clearFilters() {
    for (int column = 0; column < model_->columnCount(); ++column)
        if (QLineEdit* editor = filterRow_->editor(column)) {
            // Blocked so that emptying each editor does not change the filter one column at a
            // time; the single call to proxy_ at the end does it, including columns that have no
            // editor.
            const QSignalBlocker block(editor);
            editor->clear();
        }
    proxy_->clearFilters();
}

void DataGrid::setFilterRowVisible(bool visible) {
    filterRow_->setVisible(visible);
}

bool DataGrid::filterRowVisible() const {
    // Asks for the row's own hidden flag. isVisible() would also be false while the grid or its
    // window is not on screen.
    return !filterRow_->isHidden();
}

void DataGrid::sortBy(const std::string& field, Qt::SortOrder order) {
    view_->sortByColumn(sourceColumn(field), order);
}

// Column -1 means no sort column, to the header and to proxy_ alike. Both are told, so that the
// arrow and the row order agree.
void DataGrid::clearSorting() {
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
}

// Also decides whether the header menu offers its sort entries, through isSortingEnabled().
// Enabling it sorts at once by the column the indicator names, if there is one.
void DataGrid::setSortingEnabled(bool enabled) {
    view_->setSortingEnabled(enabled);
    view_->horizontalHeader()->setSortIndicatorShown(enabled);
}

int DataGrid::recordCount() const {
    return model_->rowCount();
}

// Column 0 serves only to build an index for the mapping and may itself be hidden. With query rows
// 0 to 3, a filter that drops row 1 and an order that reverses the rest, the result is 3, 2, 0.
std::vector<int> DataGrid::displayRows() const {
    std::vector<int> rows;
    const int count = proxy_->rowCount();
    rows.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(proxy_->mapToSource(proxy_->index(row, 0)).row());
    return rows;
}

int DataGrid::currentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

// A row outside the query is ignored, and one that the filter hides maps to an invalid index,
// which leaves the focus where it was. The current column is kept so that moving between records
// does not jump sideways.
void DataGrid::setCurrentRow(int queryRow) {
    if (queryRow < 0 || queryRow >= model_->rowCount())
        return;
    const int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    const QModelIndex index = proxy_->mapFromSource(model_->index(queryRow, column));
    if (index.isValid()) {
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
    }
}

Variant DataGrid::value(int queryRow, const std::string& field) const {
    return model_->rawValue(queryRow, sourceColumn(field));
}

QString DataGrid::displayText(int queryRow, const std::string& field) const {
    return model_->displayText(queryRow, sourceColumn(field));
}

// displayRows() hands over a finished list before the first value is written, so a write that
// changes the filtering or order cannot alter which rows are visited.
void DataGrid::setCheckedForDisplayedRows(const std::string& field,
                                          const std::function<int(const Variant&)>& newValue) {
    model_->setChecks(displayRows(), sourceColumn(field), newValue);
}

namespace {
// A number other than 0 counts as checked, so invertChecks() turns a 2 into 0. Types not listed
// count as unchecked, and inverting them stores 1.
bool checkedValue(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Bool:
        return value.get<bool>();
    case Variant::Type::Int32:
        return value.get<std::int32_t>() != 0;
    case Variant::Type::Int64:
        return value.get<std::int64_t>() != 0;
    case Variant::Type::Double:
        return value.get<double>() != 0;
    default:
        return false;
    }
}
} // namespace

void DataGrid::checkAll(const std::string& field) {
    setCheckedForDisplayedRows(field, [](const Variant&) { return 1; });
}

void DataGrid::uncheckAll(const std::string& field) {
    setCheckedForDisplayedRows(field, [](const Variant&) { return 0; });
}

void DataGrid::invertChecks(const std::string& field) {
    setCheckedForDisplayedRows(field,
                               [](const Variant& value) { return checkedValue(value) ? 0 : 1; });
}

// Goes through the model's setData() with the check-state role and not through setLocalValue(), so
// that the change can be announced. A refusal by the model becomes an exception.
void DataGrid::setChecked(int queryRow, const std::string& field, bool checked) {
    const QModelIndex index = model_->index(queryRow, sourceColumn(field));
    if (!model_->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole))
        throw std::invalid_argument("A coluna " + field + " não é uma caixa de seleção");
}

void DataGrid::setLocalValue(int queryRow, const std::string& field, const Variant& value) {
    model_->setLocalValue(queryRow, sourceColumn(field), value);
}

GridData DataGrid::exportData(const std::string& sheetName) const {
    GridData data;
    data.sheetName = sheetName;
    // Model columns in the same order as data.columns; the rows below are filled from this list,
    // so that each value stands under its own heading.
    std::vector<int> columns;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const GridColumn& gridColumn = model_->columns()[static_cast<size_t>(column)];
        data.columns.push_back({gridColumn.caption.toStdString(), gridColumn.field,
                                gridColumn.options.displayFormat, gridColumn.options.checkBox});
        columns.push_back(column);
    }
    for (int row : displayRows()) {
        std::vector<Variant> values;
        values.reserve(columns.size());
        // Raw values go out, with the display picture carried beside them in the column's entry. A
        // 1234.5 shown through "##,##0.00" is exported as 1234.5.
        for (int column : columns)
            values.push_back(model_->rawValue(row, column));
        data.rows.push_back(std::move(values));
    }
    return data;
}

// The callback holds this grid's address, so the grid must exist whenever the preview calls it.
// The caption is captured by value and does not depend on title staying alive.
void DataGrid::printPreview(const std::string& title) {
    const QString caption = QString::fromStdString(title);
    korva::dialogs().printPreview(title,
                                  [this, caption](QPrinter& printer) { render(printer, caption); });
}

void DataGrid::setMasterGrid(DataGrid* master, const std::string& masterField,
                             const std::string& detailField) {
    // Dropped first, so that the grid never follows two masters at once, and does not follow the
    // same one twice when called again.
    if (masterConnection_)
        disconnect(masterConnection_);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (!master) {
        // No column and no key take the filter off, so the grid shows the rows of every master
        // again.
        proxy_->setKeyFilter(-1, std::nullopt);
        return;
    }
    masterConnection_ = connect(master, &DataGrid::currentRowChanged, this,
                                guarded([this](int) { followMaster(); }));
    followMaster();
}

// Works out the key from the master's focused row: if that row holds 7 in masterField_, only rows
// with 7 in detailField_ remain. master_ is a QPointer, so it reads as null once the master is
// destroyed and the call does nothing.
void DataGrid::followMaster() {
    if (!master_)
        return;
    const int row = master_->currentRow();
    // Without a focused master row the key is an empty Variant. That still counts as a key, unlike
    // the std::nullopt that setMasterGrid() uses to switch the filter off.
    Variant key = row >= 0 ? master_->value(row, masterField_) : Variant();
    proxy_->setKeyFilter(model_->findColumn(detailField_), std::move(key));
    // Needed when the new key has filtered out the focused row. Moving the focus emits
    // currentRowChanged, so a grid that has this one as its master follows in turn.
    if (proxy_->rowCount() > 0 && !view_->currentIndex().isValid())
        view_->setCurrentIndex(proxy_->index(0, 0));
}

QTableView* DataGrid::view() const {
    return view_;
}

QLineEdit* DataGrid::filterEditor(const std::string& field) const {
    return filterRow_->editor(sourceColumn(field));
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address: the view may be half destroyed when its viewport reports an event.
    if (watched == viewport_ && event->type() == QEvent::Resize)
        filterRow_->relayout();
    // The event is only observed: the base class's answer is returned, so the viewport still
    // handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DataGrid::showHeaderMenu(const QPoint& position) {
    QHeaderView* header = view_->horizontalHeader();
    // Gives -1 to the right of the last column; the menu then holds only the entries that concern
    // the whole grid.
    const int column = header->logicalIndexAt(position);
    QMenu menu(this);
    if (column >= 0 && view_->isSortingEnabled()) {
        menu.addAction(texts_.sortAscending, this, guarded([this, column] {
                           view_->sortByColumn(column, Qt::AscendingOrder);
                       }));
        menu.addAction(texts_.sortDescending, this, guarded([this, column] {
                           view_->sortByColumn(column, Qt::DescendingOrder);
                       }));
        menu.addAction(texts_.clearSorting, this, guarded([this] { clearSorting(); }));
        menu.addSeparator();
    }
    // Clears through the editor with its signals on, so textChanged passes the empty text to
    // proxy_.
    if (column >= 0 && filterRow_->editor(column))
        menu.addAction(texts_.clearFilter, this,
                       guarded([this, column] { filterRow_->editor(column)->clear(); }));
    menu.addAction(texts_.clearAllFilters, this, guarded([this] { clearFilters(); }));
    QAction* showRow = menu.addAction(texts_.showFilterRow);
    showRow->setCheckable(true);
    // Set before toggled is connected, so that showing the current state does not count as a
    // change by the user.
    showRow->setChecked(filterRowVisible());
    connect(showRow, &QAction::toggled, this,
            guarded([this](bool visible) { setFilterRowVisible(visible); }));
    // exec() returns only when the menu has closed, which is why the menu and its actions can live
    // on the stack.
    menu.exec(header->mapToGlobal(position));
}

} // namespace korva::ui
