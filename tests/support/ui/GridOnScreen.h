#pragma once
// What a grid shows cut, measured on the widgets as they are on screen: a column title narrower
// than its caption, a filter editor narrower than its placeholder, a value narrower than its
// text that shows no tooltip with the whole text. Header-only: every windows test program may
// use it.
#include "ui/DataGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QToolTip>

#include <string>
#include <vector>

namespace korva::ui::test {

// Room a QLineEdit with a clear button leaves around its text: frame, margins and the button.
inline constexpr int kLineEditChrome = 34;
// Room a cell leaves around its text.
inline constexpr int kCellChrome = 6;
// Room a title leaves around its caption (the grid's header padding).
inline constexpr int kHeaderChrome = 8;

// The tooltip the grid shows over a cell (empty when none).
inline QString cellToolTip(const DataGrid& grid, const QModelIndex& index) {
    QTableView* view = grid.view();
    QToolTip::hideText();
    const QPoint at = view->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// One line per thing shown cut: "title: Cross Docking", "filter: UF", "value: Peso de ...".
inline QStringList cutOnScreen(const DataGrid& grid) {
    QStringList cut;
    QTableView* view = grid.view();
    QHeaderView* header = view->horizontalHeader();
    QAbstractItemModel* model = view->model();
    const QFontMetrics headerFont(header->font());
    const QFontMetrics cellFont(view->font());
    const std::vector<std::string> fields = grid.visibleFields();
    size_t shown = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column) || shown >= fields.size())
            continue;
        const std::string& field = fields[shown++];
        const int width = header->sectionSize(column);
        const QString caption = model->headerData(column, Qt::Horizontal).toString();
        if (headerFont.horizontalAdvance(caption) + kHeaderChrome > width)
            cut << QStringLiteral("title: ") + caption;
        if (const QLineEdit* filter = grid.filterEditor(field)) {
            const QFontMetrics filterFont(filter->font());
            if (filterFont.horizontalAdvance(filter->placeholderText()) + kLineEditChrome >
                filter->width())
                cut << QStringLiteral("filter: ") + caption;
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (cellFont.horizontalAdvance(text) + kCellChrome <= view->visualRect(index).width())
                continue;
            if (cellToolTip(grid, index) != text)
                cut << QStringLiteral("value: ") + text;
        }
    }
    return cut;
}

} // namespace korva::ui::test
