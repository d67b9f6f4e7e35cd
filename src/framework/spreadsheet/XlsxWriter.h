#pragma once
// The open workbook format (.xlsx), written by libxlsxwriter. The workbook is built in memory and
// the file written at close(); a writer destroyed without close() writes nothing. The format
// holds 1,048,576 rows and 16,384 columns per sheet and texts of up to 32,767 characters.
#include "SpreadsheetWriter.h"

#include <filesystem>
#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace korva {

class XlsxWriter final : public SpreadsheetWriter {
public:
    explicit XlsxWriter(const std::filesystem::path& path);
    ~XlsxWriter() override;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    void addSheet(std::string_view name) override;
    StyleId addStyle(const CellStyle& style) override;
    void setColumnWidth(int column, double width) override;
    void writeText(int row, int column, std::string_view text, StyleId style = 0) override;
    void writeNumber(int row, int column, double value, StyleId style = 0) override;
    void writeDate(int row, int column, DateTime value, StyleId style = 0) override;
    void writeBlank(int row, int column, StyleId style = 0) override;
    void close() override;

private:
    struct WorkbookFree {
        void operator()(lxw_workbook* workbook) const;
    };
    lxw_worksheet* current() const;
    lxw_format* format(StyleId style) const;
    void check(int result, int row, int column) const;
    void checkRange(int row, int column) const;

    std::filesystem::path path_;
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook_;
    lxw_worksheet* sheet_ = nullptr; // owned by the workbook
    std::vector<std::string> sheetNames_;
    std::vector<CellStyle> styles_{CellStyle{}};
    std::vector<lxw_format*> formats_{nullptr}; // owned by the workbook
    StyleId defaultDateStyle_ = 0;
};

} // namespace korva
