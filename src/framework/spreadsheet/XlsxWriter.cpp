/*
 * Passes sheets, styles and cells on to libxlsxwriter as they arrive and has it write the file on
 * close. Style ids index two parallel lists, the styles as given and the library's formats for
 * them; a null format stands for the default look. Positions are checked here before they are
 * narrowed to the library's types, and its error codes for cells become user messages in one
 * place. Sheets and formats belong to the workbook, so pointers to them end with it.
 */
#include "XlsxWriter.h"

#include "Errors.h"
#include "SheetName.h"
#include "TextRoutines.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korva {

namespace {

// The text with every byte that is not valid UTF-8 replaced by U+FFFD (the file is XML).
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (utf8::next(text, pos))
            out.append(text.substr(start, pos - start));
        else
            utf8::append(out, U'\uFFFD');
    }
    return out;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != 0; });
}

std::string cellName(int row, int column) {
    return "(linha " + std::to_string(row + 1) + ", coluna " + std::to_string(column + 1) + ")";
}

} // namespace

// Must run before the casts to lxw_row_t and lxw_col_t: the column type has 16 bits, so column
// 65536 would wrap to 0 and land in the first column.
void XlsxWriter::checkRange(int row, int column) const {
    if (row < 0 || row >= LXW_ROW_MAX || column < 0 || column >= LXW_COL_MAX)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
}

// Runs when a writer is destroyed without close(); it frees the workbook and writes no file.
void XlsxWriter::WorkbookFree::operator()(lxw_workbook* workbook) const {
    lxw_workbook_free(workbook);
}

XlsxWriter::XlsxWriter(const std::filesystem::path& path) : path_(path) {
    const std::string name = path.string();
    workbook_.reset(workbook_new(name.c_str()));
    if (!workbook_)
        throw Error("Não foi possível criar a planilha \"" + name + "\".");
}

XlsxWriter::~XlsxWriter() = default;

lxw_worksheet* XlsxWriter::current() const {
    if (!workbook_)
        throw std::logic_error("XlsxWriter: the workbook is already closed");
    if (!sheet_)
        throw std::logic_error("XlsxWriter: no sheet was added");
    return sheet_;
}

lxw_format* XlsxWriter::format(StyleId style) const {
    if (style < 0 || static_cast<std::size_t>(style) >= formats_.size())
        throw std::invalid_argument("XlsxWriter: unknown style id");
    return formats_[static_cast<std::size_t>(style)];
}

void XlsxWriter::check(int result, int row, int column) const {
    switch (result) {
    case LXW_NO_ERROR:
        return;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        throw Error("A célula " + cellName(row, column) +
                    " está fora dos limites do formato XLSX (1.048.576 linhas e 16.384 colunas).");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        throw Error("O texto da célula " + cellName(row, column) + " passa de 32.767 caracteres.");
    default:
        throw Error("Erro ao gravar a planilha \"" + path_.string() +
                    "\": " + lxw_strerror(static_cast<lxw_error>(result)));
    }
}

void XlsxWriter::addSheet(std::string_view name) {
    if (!workbook_)
        throw std::logic_error("XlsxWriter: the workbook is already closed");
    spreadsheet::checkSheetName(name, sheetNames_);
    const std::string text = validUtf8(name);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_.get(), text.c_str());
    if (!sheet)
        throw Error("Nome de planilha inválido: \"" + text + "\".");
    // The current sheet is switched and the name recorded only once the library has accepted it,
    // so a refused name leaves the previous sheet in use.
    sheet_ = sheet;
    sheetNames_.push_back(std::string(name));
}

StyleId XlsxWriter::addStyle(const CellStyle& style) {
    if (!workbook_)
        throw std::logic_error("XlsxWriter: the workbook is already closed");
    const auto found = std::find(styles_.begin(), styles_.end(), style);
    if (found != styles_.end())
        return static_cast<StyleId>(found - styles_.begin());
    lxw_format* format = workbook_add_format(workbook_.get());
    if (!format)
        throw std::bad_alloc();
    if (!style.numberFormat.empty())
        format_set_num_format(format, validUtf8(style.numberFormat).c_str());
    if (style.bold)
        format_set_bold(format);
    // Both lists grow together, since one id indexes them both. styles_ keeps the caller's
    // picture, not the cleaned one, so the search above finds it again.
    styles_.push_back(style);
    formats_.push_back(format);
    return static_cast<StyleId>(styles_.size() - 1);
}

void XlsxWriter::setColumnWidth(int column, double width) {
    lxw_worksheet* sheet = current();
    if (!(width >= 0))
        throw std::invalid_argument("XlsxWriter: negative column width");
    checkRange(0, column);
    const auto col = static_cast<lxw_col_t>(column);
    check(worksheet_set_column(sheet, col, col, std::min(width, 255.0), nullptr), 0, column);
}

// The library needs a terminated string, so the view is copied in either case; pure ASCII skips
// the decoding. Length is left to the library, whose code for a text that is too long becomes a
// user message in check().
void XlsxWriter::writeText(int row, int column, std::string_view text, StyleId style) {
    if (text.empty()) {
        writeBlank(row, column, style);
        return;
    }
    lxw_worksheet* sheet = current();
    lxw_format* cellFormat = format(style);
    checkRange(row, column);
    const std::string value = isAscii(text) ? std::string(text) : validUtf8(text);
    check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 value.c_str(), cellFormat),
          row, column);
}

void XlsxWriter::writeNumber(int row, int column, double value, StyleId style) {
    lxw_worksheet* sheet = current();
    lxw_format* cellFormat = format(style);
    if (!std::isfinite(value))
        throw Error("Valor numérico inválido na célula " + cellName(row, column) + ".");
    checkRange(row, column);
    check(worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 value, cellFormat),
          row, column);
}

// 0 marks the date style as not yet registered, so addStyle runs for the first date without a
// style and later ones reuse its id.
void XlsxWriter::writeDate(int row, int column, DateTime value, StyleId style) {
    if (style == 0) {
        if (defaultDateStyle_ == 0)
            defaultDateStyle_ =
                addStyle(CellStyle{std::string(spreadsheet::kDefaultDateFormat), false});
        style = defaultDateStyle_;
    }
    writeNumber(row, column, value.days(), style);
}

void XlsxWriter::writeBlank(int row, int column, StyleId style) {
    lxw_worksheet* sheet = current();
    lxw_format* cellFormat = format(style);
    // The range is checked even for a blank that will be dropped, so a bad position fails with or
    // without a style.
    checkRange(row, column);
    // A blank cell without a format carries nothing: the library skips it, as the file would.
    if (!cellFormat)
        return;
    check(worksheet_write_blank(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                cellFormat),
          row, column);
}

// release() gives up ownership because workbook_close frees the workbook itself; otherwise the
// deleter would free it a second time. It also marks the writer as closed, even when writing
// fails.
void XlsxWriter::close() {
    if (!workbook_)
        throw std::logic_error("XlsxWriter: the workbook is already closed");
    if (sheetNames_.empty())
        throw Error("A pasta de trabalho não tem planilhas.");
    // workbook_close writes the file and frees the workbook whatever the outcome.
    const lxw_error result = workbook_close(workbook_.release());
    // These pointers led into the freed workbook; only the null entry of the default style is
    // kept.
    sheet_ = nullptr;
    formats_.assign(1, nullptr);
    if (result != LXW_NO_ERROR)
        throw Error("Erro ao gravar a planilha \"" + path_.string() +
                    "\": " + lxw_strerror(result));
}

} // namespace korva
