#pragma once
// Writes an OLE2 compound document (version 3, 512-byte sectors), the container of the old binary
// workbook format: a root storage holding named streams. Every stream lives in the main stream
// area, so each must have at least 4096 bytes (the mini-stream cut-off); the caller pads its
// stream (the workbook reader ignores what follows the last record). Any number of FAT sectors is
// written, with DIFAT sectors beyond the 109 the header holds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korva::spreadsheet {

inline constexpr std::size_t kMiniStreamCutoff = 4096;

struct CompoundStream {
    std::string name; // ASCII, at most 31 characters
    std::vector<std::uint8_t> data;
};

// The whole file as bytes. Throws std::invalid_argument for a stream shorter than the cut-off or
// a bad name.
std::vector<std::uint8_t> buildCompoundFile(const std::vector<CompoundStream>& streams);

// Writes buildCompoundFile() to path (created or replaced); throws Error when it cannot.
void writeCompoundFile(const std::filesystem::path& path,
                       const std::vector<CompoundStream>& streams);

} // namespace korva::spreadsheet
