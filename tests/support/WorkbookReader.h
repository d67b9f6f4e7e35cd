#pragma once
// Reads a workbook back with independent readers in a separate process: Python's xlrd for .xls
// and openpyxl for .xlsx (the Debian packages python3-xlrd and python3-openpyxl). Every cell
// comes back with its kind as the reader sees it ("text", "number", "date", "blank", ...), its
// value as text (dates as "YYYY-MM-DD HH:MM:SS"), its number format and whether its font is bold.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korva::test {

struct ReadCell {
    std::string kind;
    std::string value;
    std::string format;
    bool bold = false;
};

struct ReadSheet {
    std::string name;
    int rows = 0;
    int columns = 0;
    std::map<int, double> widths;                  // by column, in character units
    std::map<std::pair<int, int>, ReadCell> cells; // by (row, column), empty cells left out

    // The cell at (row, column); a cell the reader did not report comes back with kind "none".
    ReadCell at(int row, int column) const;
};

// Throws std::runtime_error with the reader's output when it fails.
std::vector<ReadSheet> readWorkbook(const std::filesystem::path& file);

// Checks the stream "Workbook" of a compound file with xlrd's own compound-document reader:
// returns its size as the reader sees it after checking that byte i equals patternByte(i).
std::size_t readPatternStream(const std::filesystem::path& file);
unsigned char patternByte(std::size_t index);

// Empty when the Python interpreter and both readers are available; otherwise what is missing.
std::string readersMissing();

} // namespace korva::test
