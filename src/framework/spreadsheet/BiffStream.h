#pragma once
// Building blocks of the old binary workbook format (BIFF8): a byte stream of records, Unicode
// strings in the format's two encodings, the compact RK number form and the shared string table
// with its CONTINUE records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::spreadsheet {

// Largest body of one record; longer data continues in CONTINUE records.
inline constexpr std::size_t kBiffMaxRecordBody = 8224;

// A string as BIFF8 stores it: Latin-1 bytes when every character fits ("compressed"), UTF-16LE
// otherwise; `length` counts characters (UTF-16 units).
struct BiffString {
    bool wide = false;
    std::size_t length = 0;
    std::vector<std::uint8_t> bytes;
};

// Encodes UTF-8 text; a byte that is not valid UTF-8 becomes U+FFFD.
BiffString encodeBiffString(std::string_view utf8);

// The RK form of a number when it has one (an integer of 30 bits, or a double whose low 34 bits
// are zero, each possibly scaled by 100).
std::optional<std::uint32_t> encodeRk(double value);

class BiffStream {
public:
    // Starts a record; its length is filled in by endRecord().
    void beginRecord(std::uint16_t type);
    void endRecord();
    // Bytes written in the current record's body so far.
    std::size_t recordBodySize() const { return bytes_.size() - recordStart_ - 4; }

    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void f64(double value);
    void raw(const std::uint8_t* data, std::size_t size);
    // A string with an 8-bit (short) or 16-bit character count, its option byte and its
    // characters, all in the current record.
    void shortString(const BiffString& text);
    void longString(const BiffString& text);

    void patch32(std::size_t offset, std::uint32_t value);
    void padTo(std::size_t size);

    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t recordStart_ = 0;
    bool inRecord_ = false;
};

// Writes the SST record (with CONTINUE records as needed) and the EXTSST index that follows it.
// `references` is the number of cells that use the table.
void writeSharedStrings(BiffStream& out, const std::vector<BiffString>& strings,
                        std::uint32_t references);

} // namespace korva::spreadsheet
