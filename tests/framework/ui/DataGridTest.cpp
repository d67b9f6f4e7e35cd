/*
 * Checks a grid widget fed by a database query: its columns, filters, sorting, check boxes,
 * colours, export, master and detail link, and printing. Records go from the opened query through
 * the grid's model, where they become formatted text, and the filter works on that text. Two row
 * numbers are in play: the grid's own methods take the record's row in the query, while model
 * indexes take the row as displayed, and the two differ once a sort or filter is active. A query
 * is opened before its values are read, and refresh() is called after it is reopened or closed.
 */
#include "UiTestSupport.h"
#include "ui/GridOnScreen.h"

#include "ui/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <fstream>
#include <iterator>

namespace korva::ui::test {
namespace {

// Gives the tests a grid over the inherited query. The grid is a member of the derived class, so
// it is destroyed before the query it points to.
class DataGridTest : public GridTableTest {
protected:
    DataGridTest() {
        query.open();
        grid.setQuery(&query);
        // The order of these calls fixes the model's column numbers that tests use directly: check
        // box 0, order 1, name 2, weight 3, date 4.
        grid.addColumn("SELECIONADO", QString(), ColumnOptions::checkBoxColumn());
        grid.addColumn("CODIGO", QStringLiteral("Pedido"));
        grid.addColumn("NOME", QStringLiteral("Razão Social"));
        grid.addColumn("PESO", QStringLiteral("Peso"), ColumnOptions::formatted("##,##0.00"));
        grid.addColumn("EMISSAO", QStringLiteral("Emissão"),
                       ColumnOptions::formatted("dd/mm/yyyy"));
        grid.resize(800, 300);
    }

    // Reads the order numbers from top to bottom as displayed. displayRows() yields query rows,
    // already filtered and sorted, which is the numbering value() expects.
    std::vector<std::int64_t> codes() const {
        std::vector<std::int64_t> result;
        for (int row : grid.displayRows())
            result.push_back(grid.value(row, "CODIGO").get<std::int64_t>());
        return result;
    }

    // Walks every record of the query, not just the displayed ones, so marks on filtered-out rows
    // are seen too. The result keeps the query's order whatever the sorting.
    std::vector<std::int64_t> checkedCodes() const {
        std::vector<std::int64_t> result;
        for (int row = 0; row < query.recordCount(); ++row)
            if (query.value(row, 0) == Variant(std::int64_t{1}))
                result.push_back(grid.value(row, "CODIGO").get<std::int64_t>());
        return result;
    }

    DataGrid grid;
};

using GridTableTestColumns = GridTableTest;

TEST_F(GridTableTestColumns, ColumnsShowTheirTitleTheirFilterAndTheirValuesWhole) {
    // 120 wide letters need more room than a column may take. The update comes before open() so
    // that the fetched records already contain the name.
    const std::string longName(120, 'M');
    execRaw(demo.handle(),
            "UPDATE KORVA.TESTE_GRADE SET NOME = '" + longName + "' WHERE CODIGO = 4");
    query.open();
    DataGrid grid;
    grid.setQuery(&query);
    // A check box under a long title, a narrow value under a short title, a value longer than
    // a column may grow.
    grid.addColumn("SELECIONADO", QStringLiteral("Cross Docking"), ColumnOptions::checkBoxColumn());
    grid.addColumn("SITUACAO", QStringLiteral("UF"));
    grid.addColumn("NOME", QStringLiteral("Razão Social"));
    grid.addColumn("PESO", QStringLiteral("Capacidade excedida"),
                   ColumnOptions::formatted("##,##0.00"));
    grid.resize(1400, 300);
    grid.show();
    // Lets pending layout and resize events run, so that the widths measured next are final.
    QApplication::processEvents();

    EXPECT_TRUE(cutOnScreen(grid).isEmpty()) << cutOnScreen(grid).join("\n").toStdString();
    // The long name is cut at the limit and shows whole in its tooltip; a whole value has none.
    QHeaderView* header = grid.view()->horizontalHeader();
    QAbstractItemModel* model = grid.view()->model();
    int nome = -1;
    // The column is looked up by its title because the model may also hold fields that were not
    // declared as columns.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == QStringLiteral("Razão Social"))
            nome = column;
    ASSERT_GE(nome, 0);
    EXPECT_EQ(header->sectionSize(nome), DataGrid::kMaximumColumnWidth);
    int longRow = -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, nome).data().toString().toStdString() == longName)
            longRow = row;
    ASSERT_GE(longRow, 0);
    EXPECT_EQ(cellToolTip(grid, model->index(longRow, nome)).toStdString(), longName);
    grid.setQuery(nullptr);
}

TEST_F(DataGridTest, ModelStaysConsistentThroughRefreshFilterSortAndEdits) {
    // The tester watches the model's change signals and checks its consistency on each one.
    // Warning mode logs a failure instead of aborting the program.
    QAbstractItemModelTester tester(grid.view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    int failures = 0;
    // The tester reports through qWarning; count those reports.
    static int* sink = nullptr;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything. The
    // static pointer is its way to reach the local counter.
    sink = &failures;
    const auto previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type != QtDebugMsg && message.contains(QStringLiteral("FAIL")))
                ++*sink;
        });

    grid.setColumnFilter("NOME", QStringLiteral("mercado"));
    grid.sortBy("PESO", Qt::DescendingOrder);
    grid.checkAll("SELECIONADO");
    grid.clearFilters();
    grid.invertChecks("SELECIONADO");
    // The reopened query has fewer fields and only orders 4 and 5, so the model must cope with a
    // changed shape. Closing the query afterwards takes it down to no records.
    query.setSql("SELECT 0 SELECIONADO, CODIGO, NOME, PESO, EMISSAO FROM KORVA.TESTE_GRADE "
                 "WHERE CODIGO > 3");
    query.open();
    grid.refresh();
    query.close();
    grid.refresh();

    // Must happen before the function returns, because the handler writes through a pointer to a
    // local variable.
    qInstallMessageHandler(previous);
    EXPECT_EQ(failures, 0);
}

TEST_F(DataGridTest, DeclaredColumnsFirstAndOtherFieldsHidden) {
    EXPECT_EQ(grid.visibleFields(),
              (std::vector<std::string>{"SELECIONADO", "CODIGO", "NOME", "PESO", "EMISSAO"}));
    EXPECT_FALSE(grid.isColumnVisible("SITUACAO"));
    // A field that was not declared as a column is hidden but can still be read by name. Once made
    // visible, it comes after the declared columns, as GRUPO does below.
    EXPECT_EQ(grid.value(1, "SITUACAO"), Variant("C"));
    grid.setColumnVisible("PESO", false);
    grid.setColumnVisible("GRUPO", true);
    EXPECT_EQ(grid.visibleFields(),
              (std::vector<std::string>{"SELECIONADO", "CODIGO", "NOME", "EMISSAO", "GRUPO"}));
    EXPECT_THROW(grid.value(0, "NAO_EXISTE"), std::invalid_argument);
}

TEST_F(DataGridTest, FilterIsCaseInsensitiveContainsOnDisplayedText) {
    grid.setColumnFilter("NOME", QStringLiteral("MERCADO"));
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1, 3}));
    // Filters of two columns combine; the filter sees the formatted text ("1.234,50").
    grid.setColumnFilter("PESO", QStringLiteral("234,5"));
    // Order 1 shows its weight as "1.234,50", which contains "234,5" with a decimal comma. Order 3
    // passes the name filter but not this one.
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1}));
    // An empty text removes the filter of that column only, so both have to be cleared before all
    // five orders return.
    grid.setColumnFilter("NOME", QString());
    grid.setColumnFilter("PESO", QString());
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    grid.setColumnFilter("EMISSAO", QStringLiteral("/2024"));
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1, 2, 4}));
}

TEST_F(DataGridTest, FilterRowEditorsDriveTheFilterAndCheckBoxHasNone) {
    grid.show();
    EXPECT_EQ(grid.filterEditor("SELECIONADO"), nullptr);
    QLineEdit* editor = grid.filterEditor("NOME");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->placeholderText(), grid.texts().filterPlaceholder);
    // The filter follows the typing; no Enter is sent.
    QTest::keyClicks(editor, QStringLiteral("sol"));
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(grid.columnFilter("NOME"), QStringLiteral("sol"));
    // A programmatic filter shows in the editor.
    grid.setColumnFilter("NOME", QStringLiteral("bairro"));
    EXPECT_EQ(editor->text(), QStringLiteral("bairro"));
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{3}));
}

struct SelectionCase {
    const char* name;
    // A pointer to the grid method under test, so that one test body serves all three buttons.
    void (DataGrid::*action)(const std::string&);
    std::vector<std::int64_t> checkedAfter; // rows 1 and 3 start checked
};

class SelectionButtons : public DataGridTest,
                         public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionButtons, ActOnlyOnTheFilteredRows) {
    grid.setChecked(0, "SELECIONADO", true);                 // order 1
    grid.setChecked(2, "SELECIONADO", true);                 // order 3
    grid.setColumnFilter("NOME", QStringLiteral("a"));       // hides order 5 (no name)
    grid.setColumnFilter("EMISSAO", QStringLiteral("2024")); // hides order 3
    ASSERT_EQ(codes(), (std::vector<std::int64_t>{1, 2, 4}));
    (grid.*GetParam().action)("SELECIONADO");
    // Order 3 was checked before the filter hid it, so it has to remain in every expected list.
    EXPECT_EQ(checkedCodes(), GetParam().checkedAfter);
}

// Orders 1 and 3 start checked, and 1, 2 and 4 are displayed. Checking all adds 2 and 4;
// unchecking all clears 1 and leaves the hidden 3; inverting clears 1 and sets 2 and 4, which with
// 3 gives {2, 3, 4}.
INSTANTIATE_TEST_SUITE_P(
    DataGrid, SelectionButtons,
    ::testing::Values(SelectionCase{"SelecionarTodos", &DataGrid::checkAll, {1, 2, 3, 4}},
                      SelectionCase{"DesmarcarTodos", &DataGrid::uncheckAll, {3}},
                      SelectionCase{"InverterSelecao", &DataGrid::invertChecks, {2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataGridTest, CheckBoxClickStaysInTheQueryCache) {
    // A grid over the table's own ATIVO column: the click must not reach the database.
    DataGrid table;
    db::Query ativo(database, "SELECT CODIGO, ATIVO FROM KORVA.TESTE_GRADE ORDER BY CODIGO");
    ativo.open();
    table.setQuery(&ativo);
    table.addColumn("ATIVO", QStringLiteral("Ativo"), ColumnOptions::checkBoxColumn());
    table.addColumn("CODIGO", QStringLiteral("Código"));
    table.resize(400, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QSignalSpy changes(&table, &DataGrid::checkBoxChanged);

    QTableView* view = table.view();
    const QModelIndex cell = view->model()->index(1, 0); // order 2, unchecked
    // Where the style draws the check box of that cell.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(cell);
    // Without this feature flag the style lays the cell out with no check box, and the rectangle
    // asked for below would be no use as a click target.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    // visualRect() works in viewport coordinates and the viewport receives the mouse events, so
    // the click is sent there and not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());

    EXPECT_EQ(ativo.value(1, 1), Variant(std::int64_t{1}));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(0).at(1).toString(), QStringLiteral("ATIVO"));
    // A second query reads the table itself. It still finds 0 for order 2 while the grid's own
    // query already holds 1.
    db::Query check(database, "SELECT ATIVO FROM KORVA.TESTE_GRADE WHERE CODIGO = 2");
    check.open();
    EXPECT_EQ(check.field(0).asInteger(), 0);
}

TEST_F(DataGridTest, LocalValueIsShownWithoutAnnouncingACheckBoxChange) {
    QSignalSpy changes(&grid, &DataGrid::checkBoxChanged);
    // The value must reach both the query's cache and the displayed check state, yet send no
    // signal.
    grid.setLocalValue(3, "SELECIONADO", Variant(std::int64_t{1}));
    EXPECT_EQ(query.value(3, 0), Variant(std::int64_t{1}));
    EXPECT_EQ(grid.view()->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(changes.isEmpty());
    // Row 3 is checked at this point, so clearing it is a real change and is announced once.
    grid.setChecked(3, "SELECIONADO", false);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DataGridTest, DisplayFormatSetAfterOpenChangesTextAndFilter) {
    grid.setColumnFilter("PESO", QStringLiteral("765,4"));
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{4}));
    // The filter text stays "765,4", but order 4 now reads "98.765" without decimals. It no longer
    // matches, so the filter has to be evaluated again when the format changes.
    grid.setDisplayFormat("PESO", "##,##0");
    EXPECT_EQ(grid.displayText(3, "PESO"), QStringLiteral("98.765"));
    EXPECT_TRUE(codes().empty());
}

TEST_F(DataGridTest, TitleClickSortsAscendingThenDescending) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.view()->horizontalHeader();
    // Clicks the middle of a title, well away from the section edges, where a press would start a
    // column resize.
    const auto clickTitle = [&](int logical) {
        const int x = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1, 2, 3, 4, 5})); // the query's order
    clickTitle(3); // Peso: null first, then by value
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{5, 3, 2, 1, 4}));
    clickTitle(3);
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{4, 1, 2, 3, 5}));
    // Choosing another column starts again with ascending order, although the previous column was
    // left descending.
    clickTitle(2); // Razão Social, case-insensitive: "Açougue", "Mercado C", "mercado d", ...
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{5, 4, 1, 3, 2}));
    grid.clearSorting();
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

TEST_F(DataGridTest, SortAndFilterTogetherGiveTheDisplayOrder) {
    // Sorting first and filtering afterwards must keep the date order. Order 3, the one dated
    // outside 2024, comes last among the three that remain.
    grid.sortBy("EMISSAO", Qt::DescendingOrder);
    grid.setColumnFilter("NOME", QStringLiteral("e"));
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{1, 4, 3}));
}

struct FormatCase {
    const char* name;
    // An SQL expression pasted into the SELECT as it stands, so text needs its own quotes.
    const char* select; // one value as VALOR
    std::string picture;
    const char* expected;
};

class DisplayFormats : public GridTableTest, public ::testing::WithParamInterface<FormatCase> {};

// The text is read twice, from the grid's method and from the model that the view paints, and both
// must agree.
TEST_P(DisplayFormats, ShowTheValueWithThePicture) {
    query.setSql(std::string("SELECT ") + GetParam().select + " VALOR FROM DUAL");
    query.open();
    DataGrid grid;
    grid.setQuery(&query);
    grid.addColumn("VALOR", QStringLiteral("Valor"), ColumnOptions::formatted(GetParam().picture));
    EXPECT_EQ(grid.displayText(0, "VALOR").toStdString(), GetParam().expected);
    EXPECT_EQ(grid.view()->model()->index(0, 0).data().toString().toStdString(),
              GetParam().expected);
}

// In a picture the comma groups thousands and the point starts the decimals, but the output swaps
// the signs: 1234.5 with "##,##0.00" gives "1.234,50". Digits beyond the picture are rounded, so
// 0.456 becomes "0,46". Null gives an empty text, not a zero, and a numeric picture leaves plain
// text alone.
INSTANTIATE_TEST_SUITE_P(
    DataGrid, DisplayFormats,
    ::testing::Values(FormatCase{"WeightWithThousands", "1234.5", "##,##0.00", "1.234,50"},
                      FormatCase{"UnitsRounded", "98765.6", "##,##0", "98.766"},
                      FormatCase{"SmallWeight", "0.456", "##,##0.00", "0,46"},
                      FormatCase{"NumberWithoutPicture", "10.5", "", "10,5"},
                      FormatCase{"IntegerWithoutPicture", "42", "", "42"},
                      FormatCase{"DateWithPicture",
                                 "TO_DATE('2024-03-16 08:30','YYYY-MM-DD HH24:MI')", "dd/mm/yyyy",
                                 "16/03/2024"},
                      FormatCase{"DateTimeWithoutPicture",
                                 "TO_DATE('2024-03-16 08:30','YYYY-MM-DD HH24:MI')", "",
                                 "16/03/2024 08:30:00"},
                      FormatCase{"NullIsBlank", "NULL", "##,##0.00", ""},
                      FormatCase{"TextUnchanged", "'Pedido 7'", "##,##0", "Pedido 7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataGridTest, ColourCallbackColoursTheTextByRowAndField) {
    // The callback receives the query row, which is why it can ask the grid for a hidden field of
    // the same record. Returning nullopt means no colour of its own, and the model then answers
    // with an invalid value.
    grid.setCellColor([this](int row, const std::string& field) -> std::optional<QColor> {
        if (field == "SELECIONADO")
            return std::nullopt;
        return grid.value(row, "SITUACAO") == Variant("C") ? QColor(Qt::red) : QColor(Qt::black);
    });
    auto* model = grid.view()->model();
    EXPECT_EQ(model->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(model->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(model->index(1, 0).data(Qt::ForegroundRole).isValid());
    // The colour follows the record when the view is sorted.
    grid.sortBy("CODIGO", Qt::DescendingOrder);
    // In descending order the codes run 5, 4, 3, 2, 1, so order 2 has moved from displayed row 1
    // to row 3 and takes its red along.
    EXPECT_EQ(model->index(3, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(DataGridTest, SelectedCellsKeepTheSelectionColours) {
    grid.setCellColor([](int, const std::string&) { return QColor(Qt::red); });
    grid.setColumnVisible("SELECIONADO", false);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentRow(1);
    QTableView* view = grid.view();
    const QImage image = view->viewport()->grab().toImage();
    // Looks for a nearly red pixel inside the cell. The limits are loose because smoothed text
    // blends its edges with the background.
    const auto hasRed = [&](int row) {
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 180 && pixel.green() < 80 && pixel.blue() < 80)
                    return true;
            }
        return false;
    };
    // The callback wants red everywhere. Row 0 is not selected and shows it; row 1 is the current
    // row and must keep the selection's text colour.
    EXPECT_TRUE(hasRed(0));
    EXPECT_FALSE(hasRed(1));
}

// Hiding the date leaves four columns, and the name filter leaves orders 1 and 3, exported as 3
// and then 1 because of the descending sort.
TEST_F(DataGridTest, ExportDataHasVisibleColumnsAndDisplayedRecordsWithNativeValues) {
    grid.setColumnVisible("EMISSAO", false);
    grid.setColumnFilter("NOME", QStringLiteral("mercado"));
    grid.sortBy("CODIGO", Qt::DescendingOrder);
    grid.setChecked(2, "SELECIONADO", true);
    const GridData data = grid.exportData();
    ASSERT_EQ(data.columns.size(), 4u);
    EXPECT_EQ(data.columns[0].fieldName, "SELECIONADO");
    EXPECT_TRUE(data.columns[0].checkBox);
    EXPECT_EQ(data.columns[2].caption, "Razão Social");
    EXPECT_EQ(data.columns[3].fieldName, "PESO");
    EXPECT_EQ(data.columns[3].displayFormat, "##,##0.00");
    ASSERT_EQ(data.rows.size(), 2u);
    // Weights are exported as numbers, 3 here and 1234.5 below, not as "1.234,50". The picture
    // travels separately in the column's displayFormat.
    EXPECT_EQ(data.rows[0], (std::vector<Variant>{std::int64_t{1}, std::int64_t{3},
                                                  "mercado do Bairro", std::int64_t{3}}));
    EXPECT_EQ(data.rows[1][1], Variant(std::int64_t{1}));
    EXPECT_EQ(data.rows[1][3], Variant(1234.5));
}

TEST_F(DataGridTest, RefreshFollowsAReopenedQuery) {
    grid.setColumnFilter("NOME", QStringLiteral("a"));
    query.setSql("SELECT 0 SELECIONADO, CODIGO, NOME, PESO, EMISSAO FROM KORVA.TESTE_GRADE "
                 "WHERE CODIGO >= 3 ORDER BY CODIGO");
    query.open();
    grid.refresh();
    // The count covers all records of the query, here 3, 4 and 5, even though the filter that
    // survived the refresh hides order 5, which has no name.
    EXPECT_EQ(grid.recordCount(), 3);
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{3, 4})); // the filter stays
    EXPECT_EQ(grid.currentRow(), 0);
    query.close();
    grid.refresh();
    EXPECT_EQ(grid.recordCount(), 0);
    EXPECT_TRUE(grid.displayRows().empty());
    // With no records there is no current row, and -1 says so.
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST_F(DataGridTest, CurrentRowIsTheQueryRowOfTheFocusedRecord) {
    grid.sortBy("CODIGO", Qt::DescendingOrder);
    QSignalSpy moves(&grid, &DataGrid::currentRowChanged);
    // Query row 1 is order 2. The signal reports this same query row, not the displayed position
    // 3.
    grid.setCurrentRow(1);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.view()->currentIndex().row(), 3); // order 2 is fourth from the top
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last().at(0).toInt(), 1);
}

TEST_F(GridTableTest, SelectionHelpersAreFastOnTwentyThousandRows) {
    execRaw(demo.handle(), "CREATE TABLE KORVA.TESTE_MUITOS AS WITH RECURSIVE N(X) AS "
                           "(SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 20000) "
                           "SELECT X CODIGO, 'Cliente ' || X NOME FROM N");
    database.detach(); // the column catalogue is read on attach
    database.attach(db::HandleKind::Sqlite, demo.handle());
    query.setSql("SELECT 0 SELECIONADO, CODIGO, NOME FROM KORVA.TESTE_MUITOS");
    query.open();
    ASSERT_EQ(query.recordCount(), 20000);
    DataGrid grid;
    grid.setQuery(&query);
    grid.addColumn("SELECIONADO", QString(), ColumnOptions::checkBoxColumn());
    grid.addColumn("CODIGO", QStringLiteral("Código"));
    grid.addColumn("NOME", QStringLiteral("Nome"));
    grid.sortBy("NOME", Qt::AscendingOrder);

    // The filter matches every name, so the helpers have to handle all 20000 rows with both a sort
    // and a filter active.
    grid.setColumnFilter("NOME", QStringLiteral("Cliente"));
    // Inverting twice restores the state left by checkAll, so all rows end up checked. Each call
    // is timed on its own against half a second.
    for (auto action : {&DataGrid::checkAll, &DataGrid::invertChecks, &DataGrid::invertChecks}) {
        const auto start = std::chrono::steady_clock::now();
        (grid.*action)("SELECIONADO");
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed.count(), 0.5);
    }
    // Samples the first, a middle and the last record instead of comparing all of them.
    for (int row : {0, 9999, 19999})
        EXPECT_EQ(query.value(row, 0), Variant(std::int64_t{1}));
}

TEST_F(GridTableTest, DetailGridFollowsTheMastersFocusedRow) {
    query.setSql("SELECT DISTINCT GRUPO FROM KORVA.TESTE_GRADE ORDER BY GRUPO");
    query.open();
    // The detail grid needs a query of its own that stays open throughout, since the link only
    // chooses which of its records are displayed.
    db::Query details(database, kSelect);
    details.open();
    DataGrid master;
    master.setQuery(&query);
    master.addColumn("GRUPO", QStringLiteral("Grupo"));
    DataGrid detail;
    detail.setQuery(&details);
    detail.addColumn("CODIGO", QStringLiteral("Pedido"));
    detail.setMasterGrid(&master, "GRUPO", "GRUPO");
    master.refresh();

    const auto detailCodes = [&] {
        std::vector<std::int64_t> result;
        for (int row : detail.displayRows())
            result.push_back(detail.value(row, "CODIGO").get<std::int64_t>());
        return result;
    };
    // After the refresh the first group is in focus, and the detail grid shows that group's orders
    // 1 and 2 only.
    EXPECT_EQ(detailCodes(), (std::vector<std::int64_t>{1, 2}));
    master.setCurrentRow(1);
    EXPECT_EQ(detailCodes(), (std::vector<std::int64_t>{3, 4}));
    master.setCurrentRow(2);
    EXPECT_EQ(detailCodes(), (std::vector<std::int64_t>{5}));
    // Without a focused master row the detail grid must show nothing, rather than fall back to all
    // its records.
    query.close();
    master.refresh();
    EXPECT_TRUE(detailCodes().empty());
}

TEST_F(DataGridTest, PrintPreviewGoesThroughTheDialogsService) {
    // The scripted dialogs write the request down as a line of text, which the test can compare
    // along with the title.
    ScriptedDialogsScope dialogs;
    grid.printPreview("Pedidos Inconsistentes");
    EXPECT_EQ(dialogs->log, (std::vector<std::string>{"print preview: Pedidos Inconsistentes"}));
}

TEST_F(GridTableTest, PrintedGridIsLandscapeA4WithOnePagePerScreenOfRows) {
    execRaw(demo.handle(), "CREATE TABLE KORVA.TESTE_PAGINAS AS WITH RECURSIVE N(X) AS "
                           "(SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 200) "
                           "SELECT X CODIGO, 'Cliente ' || X NOME FROM N");
    // Attaching again makes the new table's columns known before the query uses them.
    database.detach();
    database.attach(db::HandleKind::Sqlite, demo.handle());
    query.setSql("SELECT CODIGO, NOME FROM KORVA.TESTE_PAGINAS ORDER BY CODIGO");
    query.open();
    DataGrid grid;
    grid.setQuery(&query);
    grid.addColumn("CODIGO", QStringLiteral("Código"));
    grid.addColumn("NOME", QStringLiteral("Nome"));

    const std::string file = demo.dir().file("grade.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    grid.render(printer, QStringLiteral("Clientes"));

    // The test sets no orientation, paper size or margins itself, so the layout read back is the
    // one render() left on the printer. 12.7 mm is half an inch.
    const QPageLayout layout = printer.pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_NEAR(layout.margins(QPageLayout::Millimeter).left(), 12.7, 0.01);
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int pages = 0;
    // Counts the page objects in the PDF's text. The newline in the pattern keeps "/Type /Pages",
    // the node that groups the pages, out of the count.
    for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    // 200 rows of 8-point text on a landscape page: more than one page, fewer than one per row.
    EXPECT_GT(pages, 2);
    EXPECT_LT(pages, 20);
}

} // namespace
} // namespace korva::ui::test
