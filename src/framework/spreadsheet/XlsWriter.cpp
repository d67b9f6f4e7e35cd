/*
 * Gathers sheets, styles and cells in memory and turns them into one BIFF8 stream when the
 * workbook is closed. Cell calls go to the sheet added last; a stored cell refers to its style by
 * XF number and to its text by shared string index. On close the cells are sorted and reduced to
 * one per position, the workbook-wide records are written with placeholders for the sheet
 * positions, and the sheets follow and fill them in. The numbers handed out while collecting must
 * match the order in which the records are written.
 */
#include "XlsWriter.h"

#include "BiffStream.h"
#include "CompoundFile.h"
#include "Errors.h"
#include "SheetName.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace korva {

namespace {

using spreadsheet::BiffStream;
using spreadsheet::BiffString;
using spreadsheet::encodeBiffString;

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodepage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kWindow2 = 0x023E;

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr std::size_t kMaxTextLength = 32767;

// The first 15 XF records are style records, the 16th the default cell format; the library's
// styles follow, so style id n is XF 15 + n.
constexpr std::uint16_t kDefaultCellXf = 15;
// Font index 4 does not exist in the format: the four regular fonts are 0-3, bold is 5.
constexpr std::uint16_t kBoldFont = 5;
constexpr std::uint16_t kFirstCustomFormat = 164;

enum class CellKind : std::uint8_t { Blank, Number, Text };

// One stored cell. kind tells which payload counts: sst is read only for Text, number only for
// Number, and Blank uses neither. xf is already the file's record index, not the library's style
// id.
struct Cell {
    std::uint32_t row;
    std::uint16_t column;
    std::uint16_t xf;
    CellKind kind;
    std::uint32_t sst = 0;
    double number = 0;
};

// Cells stay in the order they were written, duplicates included, until buildWorkbookStream sorts
// them. Widths are keyed by column, so a second width for a column replaces the first and the
// records come out in ascending column order.
struct Sheet {
    std::string name;
    std::map<int, double> widths;
    std::vector<Cell> cells;
};

void writeBof(BiffStream& out, std::uint16_t substream) {
    out.beginRecord(kBof);
    out.u16(0x0600); // BIFF8
    out.u16(substream);
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // year
    out.u32(0);
    out.u32(0x06); // lowest version that can read the file
    out.endRecord();
}

void writeEof(BiffStream& out) {
    out.beginRecord(kEof);
    out.endRecord();
}

void writeFont(BiffStream& out, bool bold) {
    out.beginRecord(kFont);
    out.u16(200);               // 10 points, in twips
    out.u16(bold ? 0x0001 : 0); // the old bold flag, still read by some readers
    out.u16(0x7FFF);            // automatic colour
    out.u16(bold ? 700 : 400);
    out.u16(0); // no super/subscript
    out.u8(0);  // no underline
    out.u8(0);  // family
    out.u8(0);  // character set
    out.u8(0);
    out.shortString(encodeBiffString("Arial"));
    out.endRecord();
}

void writeXf(BiffStream& out, std::uint16_t font, std::uint16_t format, bool styleXf) {
    out.beginRecord(kXf);
    out.u16(font);
    out.u16(format);
    out.u16(styleXf ? 0xFFF5 : 0x0001); // locked; a style XF has no parent
    out.u8(0x20);                       // general alignment, bottom
    out.u8(0);                          // no rotation
    out.u8(0);                          // no indent
    out.u8(styleXf ? 0xF4 : 0xF8);      // attributes this XF sets
    out.u32(0);                         // no borders
    out.u32(0);
    out.u16(0x20C0); // pattern colours: automatic foreground and background
    out.endRecord();
}

} // namespace

// styles and styleFormats run in parallel and are indexed by style id, with the default style as
// entry 0 from the start; strings holds the encoded texts in index order and stringIndex finds a
// text's position. Entries may not be removed or reordered, because stored cells already hold
// their numbers.
struct XlsWriter::Impl {
    std::filesystem::path path;
    std::vector<Sheet> sheets;
    std::vector<CellStyle> styles{CellStyle{}};
    std::map<std::string, std::uint16_t> formats; // custom number formats by text
    std::vector<std::uint16_t> styleFormats{0};   // format index of each style
    StyleId defaultDateStyle = 0;
    std::vector<BiffString> strings;
    std::unordered_map<std::string, std::uint32_t> stringIndex;
    bool closed = false;

    Sheet& current() {
        if (closed)
            throw std::logic_error("XlsWriter: the workbook is already closed");
        if (sheets.empty())
            throw std::logic_error("XlsWriter: no sheet was added");
        return sheets.back();
    }

    void checkCell(int row, int column, StyleId style) {
        current();
        if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
            throw Error("A célula (linha " + std::to_string(row + 1) + ", coluna " +
                        std::to_string(column + 1) +
                        ") está fora dos limites do formato XLS (65.536 linhas e 256 colunas).");
        if (style < 0 || static_cast<std::size_t>(style) >= styles.size())
            throw std::invalid_argument("XlsWriter: unknown style id");
    }

    // Returns a reference into the sheet's vector so the caller can fill in the payload. The next
    // cell added may move the vector's storage, so the reference must be used at once. Style 2 is
    // stored as XF 17.
    Cell& addCell(int row, int column, StyleId style, CellKind kind) {
        checkCell(row, column, style);
        Sheet& sheet = sheets.back();
        Cell cell{static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(column),
                  static_cast<std::uint16_t>(kDefaultCellXf + style), kind};
        sheet.cells.push_back(cell);
        return sheet.cells.back();
    }

    // try_emplace offers the next free index and keeps the old one when the text is known: writing
    // A, B, A gives 0, 1, 0 and encodes two strings.
    std::uint32_t sharedString(std::string_view text) {
        auto [it, added] =
            stringIndex.try_emplace(std::string(text), static_cast<std::uint32_t>(strings.size()));
        if (added)
            strings.push_back(encodeBiffString(text));
        return it->second;
    }

    std::vector<std::uint8_t> buildWorkbookStream();
    void writeGlobals(BiffStream& out, std::vector<std::size_t>& sheetOffsetSlots,
                      std::uint32_t references);
    static void writeSheet(BiffStream& out, Sheet& sheet, bool first);
};

XlsWriter::XlsWriter(std::filesystem::path path) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
}

XlsWriter::~XlsWriter() = default;

void XlsWriter::addSheet(std::string_view name) {
    if (impl_->closed)
        throw std::logic_error("XlsWriter: the workbook is already closed");
    std::vector<std::string> names;
    for (const Sheet& s : impl_->sheets)
        names.push_back(s.name);
    spreadsheet::checkSheetName(name, names);
    impl_->sheets.push_back(Sheet{std::string(name), {}, {}});
}

// Finds an equal style by linear search, or adds one and gives it a number format index. Two
// styles that differ only in bold share one format index; an empty picture and General both map to
// format 0. The cap counts the default style too, so the highest id is 3999 and the highest XF
// 4014.
StyleId XlsWriter::addStyle(const CellStyle& style) {
    auto& styles = impl_->styles;
    const auto found = std::find(styles.begin(), styles.end(), style);
    if (found != styles.end())
        return static_cast<StyleId>(found - styles.begin());
    if (styles.size() >= 4000)
        throw Error("A planilha XLS tem estilos de célula demais.");
    std::uint16_t format = 0;
    if (!style.numberFormat.empty() && style.numberFormat != "General") {
        auto [it, added] = impl_->formats.try_emplace(
            style.numberFormat,
            static_cast<std::uint16_t>(kFirstCustomFormat + impl_->formats.size()));
        format = it->second;
    }
    styles.push_back(style);
    impl_->styleFormats.push_back(format);
    return static_cast<StyleId>(styles.size() - 1);
}

void XlsWriter::setColumnWidth(int column, double width) {
    Sheet& sheet = impl_->current();
    if (column < 0 || column >= kMaxColumns)
        throw Error("A coluna " + std::to_string(column + 1) +
                    " está fora dos limites do formato XLS (256 colunas).");
    // Written as a negated comparison so that NaN is rejected as well. The cap below also keeps
    // the width within 16 bits when writeSheet stores it in 1/256 of a character: 255 gives 65280,
    // 10.5 gives 2688.
    if (!(width >= 0))
        throw std::invalid_argument("XlsWriter: negative column width");
    sheet.widths[column] = std::min(width, 255.0);
}

// Valid UTF-8 never has more UTF-16 units than bytes, so a text of up to 32,767 bytes needs no
// count. One of 20,000 two-byte letters takes 40,000 bytes, is encoded to be counted, and passes
// with 20,000 units. The cell is added before the string is shared, so a rejected position leaves
// no unused entry in the string table.
void XlsWriter::writeText(int row, int column, std::string_view text, StyleId style) {
    if (text.empty()) {
        writeBlank(row, column, style);
        return;
    }
    // Count UTF-16 units cheaply: the limit is far above most texts.
    if (text.size() > kMaxTextLength && encodeBiffString(text).length > kMaxTextLength)
        throw Error("O texto da célula (linha " + std::to_string(row + 1) + ", coluna " +
                    std::to_string(column + 1) + ") passa de 32.767 caracteres.");
    Cell& cell = impl_->addCell(row, column, style, CellKind::Text);
    cell.sst = impl_->sharedString(text);
}

void XlsWriter::writeNumber(int row, int column, double value, StyleId style) {
    if (!std::isfinite(value))
        throw Error("Valor numérico inválido na célula (linha " + std::to_string(row + 1) +
                    ", coluna " + std::to_string(column + 1) + ").");
    impl_->addCell(row, column, style, CellKind::Number).number = value;
}

// 0 in defaultDateStyle means not yet registered, which works because id 0 belongs to the default
// style and the date style cannot get it. Registration waits for the first date without a style
// and reuses an equal style the caller already added. The value goes through writeNumber, so noon
// on 1899-12-31 is stored as 1.5.
void XlsWriter::writeDate(int row, int column, DateTime value, StyleId style) {
    if (style == 0) {
        if (impl_->defaultDateStyle == 0)
            impl_->defaultDateStyle =
                addStyle(CellStyle{std::string(spreadsheet::kDefaultDateFormat), false});
        style = impl_->defaultDateStyle;
    }
    writeNumber(row, column, value.days(), style);
}

void XlsWriter::writeBlank(int row, int column, StyleId style) {
    // A blank cell without a style carries nothing (the open format's writer drops it too).
    if (style == 0)
        impl_->checkCell(row, column, style);
    else
        impl_->addCell(row, column, style, CellKind::Blank);
}

// closed is set after the stream is built and before the file is written, so when
// writeCompoundFile throws, the writer stays closed and a second close() reports that. Building
// empties the sheets, so the stream cannot be produced twice.
void XlsWriter::close() {
    if (impl_->closed)
        throw std::logic_error("XlsWriter: the workbook is already closed");
    if (impl_->sheets.empty())
        throw Error("A pasta de trabalho não tem planilhas.");
    std::vector<spreadsheet::CompoundStream> streams(1);
    streams[0].name = "Workbook";
    streams[0].data = impl_->buildWorkbookStream();
    impl_->closed = true;
    spreadsheet::writeCompoundFile(impl_->path, streams);
}

std::vector<std::uint8_t> XlsWriter::Impl::buildWorkbookStream() {
    // Cells in row-major order; a cell written twice keeps its last value.
    std::uint32_t references = 0;
    for (Sheet& sheet : sheets) {
        // The sort must be stable: cells at the same position keep their writing order, so the
        // last of a run is the newest.
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // last marks the kept cell while it reads ahead. Values 1 at (0,0), 2 at (0,1) and 3 at
        // (0,0) sort to 1, 3, 2; the 3 overwrites the 1, the 2 moves to the second place, and one
        // leftover is erased.
        auto last = sheet.cells.begin();
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
            if (last != it && (last->row != it->row || last->column != it->column))
                ++last;
            if (last != it)
                *last = *it;
        }
        if (!sheet.cells.empty())
            sheet.cells.erase(last + 1, sheet.cells.end());
        references += static_cast<std::uint32_t>(
            std::count_if(sheet.cells.begin(), sheet.cells.end(),
                          [](const Cell& c) { return c.kind == CellKind::Text; }));
    }

    BiffStream out;
    std::vector<std::size_t> sheetOffsetSlots;
    writeGlobals(out, sheetOffsetSlots, references);
    // The slots were recorded in sheet order, so slot i belongs to sheet i; the position patched
    // in is taken just before the sheet's BOF is written.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        out.patch32(sheetOffsetSlots[i], static_cast<std::uint32_t>(out.size()));
        writeSheet(out, sheets[i], i == 0);
    }
    if (out.size() > 0xFFFFFFFFu)
        throw Error("A planilha XLS passa do tamanho máximo do formato.");
    // Small workbooks are padded so the stream lives in the compound file's main area; readers
    // stop at the last sheet's end.
    out.padTo(spreadsheet::kMiniStreamCutoff);
    return std::move(out.bytes());
}

// Order carries meaning here: fonts, XFs and shared strings are referred to by their position. The
// 15 style XFs must come before the library's styles for style 0 to land on XF 15, and the bold
// font must follow the four regular ones.
void XlsWriter::Impl::writeGlobals(BiffStream& out, std::vector<std::size_t>& sheetOffsetSlots,
                                   std::uint32_t references) {
    writeBof(out, 0x0005);

    out.beginRecord(kCodepage);
    out.u16(1200); // UTF-16
    out.endRecord();

    out.beginRecord(kWindow1);
    out.u16(0);      // left
    out.u16(0);      // top
    out.u16(0x4000); // width
    out.u16(0x2000); // height
    out.u16(0x0038); // scroll bars and sheet tabs shown
    out.u16(0);      // active sheet
    out.u16(0);      // first visible tab
    out.u16(1);      // selected sheets
    out.u16(0x0258); // tab bar width ratio
    out.endRecord();

    out.beginRecord(kDateMode);
    out.u16(0); // dates count from 1899-12-30 (the 1900 system)
    out.endRecord();

    for (int i = 0; i < 4; ++i)
        writeFont(out, false);
    writeFont(out, true);

    for (const auto& [text, index] : formats) {
        out.beginRecord(kFormat);
        out.u16(index);
        out.longString(encodeBiffString(text));
        out.endRecord();
    }

    for (int i = 0; i < 15; ++i)
        writeXf(out, 0, 0, true);
    for (std::size_t i = 0; i < styles.size(); ++i)
        writeXf(out, styles[i].bold ? kBoldFont : 0, styleFormats[i], false);

    out.beginRecord(kStyle);
    out.u16(0x8000); // built-in style on XF 0
    out.u8(0);       // "Normal"
    out.u8(0xFF);
    out.endRecord();

    for (const Sheet& sheet : sheets) {
        out.beginRecord(kBoundSheet);
        sheetOffsetSlots.push_back(out.size());
        out.u32(0); // stream position of the sheet's BOF, filled in later
        out.u8(0);  // visible
        out.u8(0);  // worksheet
        out.shortString(encodeBiffString(sheet.name));
        out.endRecord();
    }

    spreadsheet::writeSharedStrings(out, strings, references);
    writeEof(out);
}

void XlsWriter::Impl::writeSheet(BiffStream& out, Sheet& sheet, bool first) {
    writeBof(out, 0x0010);

    out.beginRecord(kDefColWidth);
    out.u16(8);
    out.endRecord();

    for (const auto& [column, width] : sheet.widths) {
        out.beginRecord(kColInfo);
        out.u16(static_cast<std::uint16_t>(column));
        out.u16(static_cast<std::uint16_t>(column));
        out.u16(static_cast<std::uint16_t>(std::lround(width * 256)));
        out.u16(kDefaultCellXf);
        out.u16(0); // visible
        out.u16(0);
        out.endRecord();
    }

    // DIMENSIONS takes the first used and one past the last used row and column: cells in rows 2
    // to 5 and columns 1 to 3 give 2, 6, 1, 4. The rows come from the ends of the sorted list,
    // while the columns need a scan. An empty sheet gives four zeros.
    std::uint32_t firstRow = 0, lastRow = 0;
    std::uint16_t firstColumn = 0, lastColumn = 0;
    if (!sheet.cells.empty()) {
        firstRow = sheet.cells.front().row;
        lastRow = sheet.cells.back().row + 1;
        firstColumn = kMaxColumns;
        for (const Cell& c : sheet.cells) {
            firstColumn = std::min(firstColumn, c.column);
            lastColumn = std::max<std::uint16_t>(lastColumn, c.column + 1);
        }
    }
    out.beginRecord(kDimensions);
    out.u32(firstRow);
    out.u32(lastRow);
    out.u16(firstColumn);
    out.u16(lastColumn);
    out.u16(0);
    out.endRecord();

    // rk has a value only for a number that encodeRk can pack into four bytes; other numbers go
    // out as NUMBER with eight. A Blank record ends after its XF index.
    for (const Cell& c : sheet.cells) {
        std::optional<std::uint32_t> rk;
        if (c.kind == CellKind::Number)
            rk = spreadsheet::encodeRk(c.number);
        const std::uint16_t type = c.kind == CellKind::Text    ? kLabelSst
                                   : c.kind == CellKind::Blank ? kBlank
                                   : rk                        ? kRk
                                                               : kNumber;
        out.beginRecord(type);
        out.u16(static_cast<std::uint16_t>(c.row));
        out.u16(c.column);
        out.u16(c.xf);
        if (type == kLabelSst)
            out.u32(c.sst);
        else if (type == kRk)
            out.u32(*rk);
        else if (type == kNumber)
            out.f64(c.number);
        out.endRecord();
    }
    sheet.cells.clear();
    sheet.cells.shrink_to_fit();

    out.beginRecord(kWindow2);
    // Grid lines, headers, zeros, automatic grid colour, outline symbols; the first sheet is the
    // selected and active one.
    out.u16(first ? 0x06B6 : 0x00B6);
    out.u16(0);    // top row
    out.u16(0);    // left column
    out.u16(0x40); // grid colour: automatic
    out.u16(0);
    out.u16(0); // zoom of the page-break preview: default
    out.u16(0); // zoom of the normal view: default
    out.u32(0);
    out.endRecord();

    writeEof(out);
}

} // namespace korva
