#pragma once
// One interface for the two workbook formats the library writes: the old binary format (.xls,
// XlsWriter) and the open format (.xlsx, XlsxWriter). A writer is created on its file's path,
// collects sheets, styles and cells, and writes the whole file at close(). Rows and columns count
// from 0. Texts are UTF-8. Every failure (bad sheet name, cell out of the format's range, file
// that cannot be written) throws Error with a message for the user. A writer destroyed without
// close() writes nothing.
#include "DateTime.h"

#include <string>
#include <string_view>

namespace korva {

// How a cell looks: the number format in the spreadsheet's own language ("#,##0.00",
// "dd/mm/yyyy"; empty for General) and a bold font.
struct CellStyle {
    std::string numberFormat;
    bool bold = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// A style registered with a writer; 0 is the default style (General, regular font).
using StyleId = int;

class SpreadsheetWriter {
public:
    virtual ~SpreadsheetWriter() = default;

    // Adds a worksheet and makes it the one the cells go to. A name has 1 to 31 characters, none
    // of []:*?/\ and is unique in the workbook regardless of case.
    virtual void addSheet(std::string_view name) = 0;
    // Registers a style once; the same style registered again gives the same id.
    virtual StyleId addStyle(const CellStyle& style) = 0;
    // Width of a column of the current sheet in the spreadsheet's character units.
    virtual void setColumnWidth(int column, double width) = 0;

    // Cells of the current sheet. An empty text is written as a blank cell, and a blank cell with
    // the default style is not stored at all (it would carry nothing). writeDate writes the
    // day number (days since 1899-12-30, the time as fraction) with the style given, or with
    // "dd/mm/yyyy" when the style is the default one.
    virtual void writeText(int row, int column, std::string_view text, StyleId style = 0) = 0;
    virtual void writeNumber(int row, int column, double value, StyleId style = 0) = 0;
    virtual void writeDate(int row, int column, DateTime value, StyleId style = 0) = 0;
    virtual void writeBlank(int row, int column, StyleId style = 0) = 0;

    // Writes the file. A workbook needs at least one sheet.
    virtual void close() = 0;
};

} // namespace korva
