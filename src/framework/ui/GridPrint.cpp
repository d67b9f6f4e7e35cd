// The printed form of a grid: A4 landscape, margins 12.7 mm, the title in the header band and the
// page number in the footer band (6.35 mm from the paper's edges), the column titles on grey on
// every page, column widths scaled to fill the page width.
#include "DataGrid.h"

#include "DataGridModel.h"

#include <QHeaderView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace korva::ui {
namespace {

constexpr double kMarginMm = 12.7;
constexpr double kHeaderFooterMm = 6.35;
const QColor kHeaderShade(0xD3, 0xD3, 0xD3);
const QColor kGridLine(0x80, 0x80, 0x80);

// width starts as the section's width on screen and is then overwritten with its share of the
// page.
struct PrintColumn {
    int column;
    int width; // device pixels
    bool checkBox;
};

// An inch is 25.4 mm, so 12.7 mm at 600 dpi gives 300 pixels.
double pixels(double millimetres, int resolution) {
    return millimetres * resolution / 25.4;
}

} // namespace

void DataGrid::render(QPrinter& printer, const QString& title) const {
    // Full-page mode puts the painter's origin at the corner of the paper rather than at the
    // margins, which is why content is worked out by hand below. Page setup must precede
    // painter.begin.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                      QPageLayout::Millimeter));
    if (!title.isEmpty())
        printer.setDocName(title);

    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão do grid");

    const int resolution = printer.resolution();
    // The rectangle covers the whole sheet, margins included, in device pixels; all later
    // positions use this unit.
    const QRect paper = printer.pageLayout().fullRectPixels(resolution);
    const int margin = static_cast<int>(std::lround(pixels(kMarginMm, resolution)));
    const int band = static_cast<int>(std::lround(pixels(kHeaderFooterMm, resolution)));
    const QRect content = paper.adjusted(margin, margin, -margin, -margin);

    QFont font = painter.font();
    font.setPointSizeF(8);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);
    // The metrics belong to the font just set, so setFont must come first. A line height of 100
    // gives rows of 150.
    const int rowHeight = painter.fontMetrics().height() * 3 / 2;
    const int padding = painter.fontMetrics().averageCharWidth() / 2 + 1;

    // Columns: the visible ones in display order, their screen widths scaled to the page.
    std::vector<PrintColumn> columns;
    const QHeaderView* header = view_->horizontalHeader();
    int screenWidth = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        // The header counts by visual position, so columns that were moved on screen print in
        // their moved order.
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        // The lower limit of 20 keeps a very narrow column from vanishing when scaled.
        const int width = std::max(header->sectionSize(column), 20);
        columns.push_back(
            {column, width, model_->columns()[static_cast<size_t>(column)].options.checkBox});
        screenWidth += width;
    }
    if (screenWidth > 0) {
        int used = 0;
        for (PrintColumn& column : columns) {
            // Rounding down never exceeds the page, and the last column takes what is left. Widths
            // 100, 200 and 50 on 1000 pixels become 285, 571 and 142, together 998, so the last
            // one ends at 144.
            column.width = static_cast<int>(
                std::floor(static_cast<double>(column.width) * content.width() / screenWidth));
            used += column.width;
        }
        if (!columns.empty())
            columns.back().width += content.width() - used;
    }

    const std::vector<int> rows = displayRows();
    // One row height is reserved for the column titles: a content height of 1000 with rows of 45
    // holds 21 data rows. The minimum of 1 also prevents a division by zero in the page count.
    const int rowsPerPage = std::max(1, (content.height() - rowHeight) / rowHeight);
    // Rounds up: 45 rows at 21 per page give 65 / 21 = 3 pages. An empty grid still prints one
    // page with its titles.
    const int pages =
        std::max(1, static_cast<int>((rows.size() + static_cast<size_t>(rowsPerPage) - 1) /
                                     static_cast<size_t>(rowsPerPage)));

    // Elides with the painter's current font, so that font must be set before the call. Vertical
    // centring is added here, and callers pass the horizontal part only.
    const auto drawCell = [&](const QRect& cell, const QString& text, Qt::Alignment alignment) {
        painter.drawText(
            cell.adjusted(padding, 0, -padding, 0), alignment | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 2 * padding));
    };

    for (int page = 0; page < pages; ++page) {
        // painter.begin has already opened the first page; calling newPage for it too would leave
        // a blank sheet.
        if (page > 0)
            printer.newPage();
        // Header and footer bands.
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRect(content.left(), paper.top() + band, content.width(), margin - band),
                         Qt::AlignLeft | Qt::AlignTop, title);
        // This box ends one band above the paper's lower edge and the text sits on its bottom,
        // mirroring the title at the top.
        painter.drawText(QRect(content.left(), content.bottom(), content.width(),
                               paper.bottom() - band - content.bottom()),
                         Qt::AlignRight | Qt::AlignBottom,
                         texts_.page + QLatin1Char(' ') + QString::number(page + 1) +
                             QLatin1Char(' ') + texts_.pageOf + QLatin1Char(' ') +
                             QString::number(pages));

        // Column titles on grey.
        int x = content.left();
        int y = content.top();
        painter.setFont(bold);
        for (const PrintColumn& column : columns) {
            const QRect cell(x, y, column.width, rowHeight);
            // The fill comes before the outline, which it would otherwise cover.
            painter.fillRect(cell, kHeaderShade);
            painter.setPen(kGridLine);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            drawCell(cell, model_->columns()[static_cast<size_t>(column.column)].caption,
                     Qt::AlignLeft);
            x += column.width;
        }
        painter.setFont(font);
        y += rowHeight;

        // At 21 rows per page the second page takes indexes 21 to 41; the minimum below cuts the
        // last page at the end of the rows.
        const size_t first = static_cast<size_t>(page) * static_cast<size_t>(rowsPerPage);
        const size_t last = std::min(rows.size(), first + static_cast<size_t>(rowsPerPage));
        for (size_t index = first; index < last; ++index) {
            const int row = rows[index];
            x = content.left();
            for (const PrintColumn& column : columns) {
                const QRect cell(x, y, column.width, rowHeight);
                // Set again for each cell, because the content of the previous one left its text
                // colour in the pen.
                painter.setPen(kGridLine);
                painter.drawRect(cell);
                // displayRows gives row numbers of the source model, so cells are read from model_
                // directly and not through the filter proxy.
                const QModelIndex source = model_->index(row, column.column);
                const QVariant colour = model_->data(source, Qt::ForegroundRole);
                // The colour callback used on screen applies in print too, for text and check
                // boxes alike.
                painter.setPen(colour.isValid() ? colour.value<QColor>() : QColor(Qt::black));
                if (column.checkBox) {
                    // The box is half a row high and centred in the cell; a checked one gets both
                    // diagonals.
                    const int side = rowHeight / 2;
                    const QRect box(cell.center().x() - side / 2, cell.center().y() - side / 2,
                                    side, side);
                    painter.drawRect(box);
                    if (model_->data(source, Qt::CheckStateRole).toInt() == Qt::Checked) {
                        painter.drawLine(box.topLeft(), box.bottomRight());
                        painter.drawLine(box.topRight(), box.bottomLeft());
                    }
                } else {
                    // The model's vertical part is masked off, since drawCell adds its own.
                    const auto alignment =
                        model_->data(source, Qt::TextAlignmentRole).value<Qt::Alignment>();
                    drawCell(cell, model_->displayText(row, column.column),
                             alignment & Qt::AlignHorizontal_Mask);
                }
                x += column.width;
            }
            y += rowHeight;
        }
    }
    painter.end();
}

} // namespace korva::ui
