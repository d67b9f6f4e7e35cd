#pragma once
// Writes what a grid shows into a workbook sheet: a bold title row with the column captions, then
// one row per record with the cells' native types. Numbers stay numbers with the column's
// FormatFloat picture as their number format, dates become date cells (the column's
// FormatDateTime picture, or the short date, with the long time when the value has one), texts
// stay texts, check-box columns hold 0 or 1, Null (and binary data, which a grid cannot show)
// leaves the cell blank. Column widths follow the longest caption or value, within bounds.
#include "GridData.h"
#include "SpreadsheetWriter.h"

namespace korva {

void writeGridSheet(SpreadsheetWriter& writer, const GridData& data);

} // namespace korva
