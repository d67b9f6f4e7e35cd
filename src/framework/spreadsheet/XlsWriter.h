#pragma once
// The old binary workbook format (.xls): BIFF8 records in a "Workbook" stream of a compound
// document. Cells are kept in memory and the file is written at close(): texts go to the shared
// string table, integers and short doubles as RK numbers, other numbers as NUMBER records, dates
// as numbers with a date format. The format holds 65,536 rows and 256 columns per sheet and texts
// of up to 32,767 characters; beyond that the write throws Error.
#include "SpreadsheetWriter.h"

#include <filesystem>
#include <memory>

namespace korva {

class XlsWriter final : public SpreadsheetWriter {
public:
    explicit XlsWriter(std::filesystem::path path);
    ~XlsWriter() override;
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    void addSheet(std::string_view name) override;
    StyleId addStyle(const CellStyle& style) override;
    void setColumnWidth(int column, double width) override;
    void writeText(int row, int column, std::string_view text, StyleId style = 0) override;
    void writeNumber(int row, int column, double value, StyleId style = 0) override;
    void writeDate(int row, int column, DateTime value, StyleId style = 0) override;
    void writeBlank(int row, int column, StyleId style = 0) override;
    void close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace korva
