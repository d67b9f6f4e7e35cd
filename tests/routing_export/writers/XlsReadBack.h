#pragma once
// Reads an .xls workbook back with an independent reader, Python's xlrd (the Debian package
// python3-xlrd), in a separate process: each sheet's name, column widths and cells with the kind
// the reader sees ("text", "number", "date", ...), the value as text (dates as
// "YYYY-MM-DD HH:MM:SS") and the number format.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korva::routing_export::test {

struct XlsCell {
    std::string kind = "none"; // "none" when the reader reports no cell there
    std::string value;
    std::string format;
};

struct XlsSheet {
    std::string name;
    int rows = 0;
    int columns = 0;
    std::map<int, double> widths; // by column, in character units
    std::map<std::pair<int, int>, XlsCell> cells;
    XlsCell at(int row, int column) const;
};

// Throws std::runtime_error with the reader's output when it fails.
std::vector<XlsSheet> readXls(const std::filesystem::path& file);

// Empty when /usr/bin/python3 (or KORVA_PYTHON) with xlrd is available; otherwise why not.
std::string xlsReaderMissing();

} // namespace korva::routing_export::test
