/*
 * Builds the byte stream of BIFF records, least significant byte first, and encodes the strings
 * and numbers that go into them. A record is opened with a placeholder length, filled by the
 * append methods and closed by endRecord, which writes the real length back; records cannot nest.
 * Strings are encoded before they are written, so their size and width are known when a record has
 * to be split. writeSharedStrings relies on this to spread a string table over several records and
 * then index it.
 */
#include "BiffStream.h"

#include "TextRoutines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace korva::spreadsheet {

namespace {

constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;

// Malformed input becomes U+FFFD instead of failing. As that is above 0xFF, one bad sequence makes
// the whole string wide.
std::vector<char32_t> decode(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out.push_back(utf8::next(utf8, pos).value_or(U'\uFFFD'));
    return out;
}

} // namespace

BiffString encodeBiffString(std::string_view utf8) {
    BiffString s;
    const std::vector<char32_t> chars = decode(utf8);
    s.wide = std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0xFF; });
    if (!s.wide) {
        // Each character is at most 0xFF here, so narrowing to one byte loses nothing.
        s.bytes.assign(chars.begin(), chars.end());
        s.length = chars.size();
        return s;
    }
    s.bytes.reserve(chars.size() * 2);
    auto unit = [&](std::uint32_t u) {
        s.bytes.push_back(static_cast<std::uint8_t>(u));
        s.bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    for (char32_t c : chars) {
        if (c >= 0x10000) {
            // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, giving
            // 0xD83D and 0xDE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    // Counts 16-bit units, not characters, so a surrogate pair counts as two.
    s.length = s.bytes.size() / 2;
    return s;
}

std::optional<std::uint32_t> encodeRk(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    constexpr double kLimit = 536870912.0; // 2^29: integers of 30 bits with the sign
    for (const bool scaled : {false, true}) {
        const double v = scaled ? value * 100 : value;
        if (v == std::floor(v) && v >= -kLimit && v < kLimit && (!scaled || v / 100 == value)) {
            const auto i = static_cast<std::int32_t>(v);
            return (static_cast<std::uint32_t>(i) << 2) | 0x2 | (scaled ? 0x1 : 0x0);
        }
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        // The low 34 bits must be zero: 32 are dropped and the two above them hold the flags.
        // Dividing back rejects a scaled value that was rounded or overflowed.
        if ((bits & 0x3FFFFFFFFull) == 0 && (!scaled || std::bit_cast<double>(bits) / 100 == value))
            return static_cast<std::uint32_t>(bits >> 32) | (scaled ? 0x1 : 0x0);
    }
    return std::nullopt;
}

void BiffStream::beginRecord(std::uint16_t type) {
    if (inRecord_)
        throw std::logic_error("BIFF record started inside another record");
    inRecord_ = true;
    // endRecord finds the length field from this offset, two bytes after the type.
    recordStart_ = bytes_.size();
    u16(type);
    u16(0);
}

void BiffStream::endRecord() {
    if (!inRecord_)
        throw std::logic_error("BIFF record ended twice");
    const std::size_t body = recordBodySize();
    if (body > kBiffMaxRecordBody)
        throw std::logic_error("BIFF record longer than 8224 bytes");
    bytes_[recordStart_ + 2] = static_cast<std::uint8_t>(body);
    bytes_[recordStart_ + 3] = static_cast<std::uint8_t>(body >> 8);
    inRecord_ = false;
}

void BiffStream::u16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void BiffStream::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BiffStream::f64(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BiffStream::raw(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}

// The limit is on 16-bit units for wide text, so 255 of them take 510 bytes.
void BiffStream::shortString(const BiffString& text) {
    if (text.length > 0xFF)
        throw std::logic_error("BIFF short string longer than 255 characters");
    u8(static_cast<std::uint8_t>(text.length));
    u8(text.wide ? 1 : 0);
    raw(text.bytes.data(), text.bytes.size());
}

// Does not split the text; a body that grows past the record limit makes endRecord throw.
void BiffStream::longString(const BiffString& text) {
    if (text.length > 0xFFFF)
        throw std::logic_error("BIFF string longer than 65535 characters");
    u16(static_cast<std::uint16_t>(text.length));
    u8(text.wide ? 1 : 0);
    raw(text.bytes.data(), text.bytes.size());
}

// Overwrites four bytes that must already have been written; it does not grow the stream.
void BiffStream::patch32(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void BiffStream::padTo(std::size_t size) {
    if (bytes_.size() < size)
        bytes_.resize(size, 0);
}

void writeSharedStrings(BiffStream& out, const std::vector<BiffString>& strings,
                        std::uint32_t references) {
    // Every bucket of `perBucket` strings gets an index entry: where its first string starts.
    const std::size_t perBucket = std::max<std::size_t>(8, strings.size() / 128 + 1);
    struct Bucket {
        std::uint32_t streamPosition;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    out.beginRecord(kSst);
    out.u32(references);
    out.u32(static_cast<std::uint32_t>(strings.size()));
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const BiffString& s = strings[i];
        const std::size_t charSize = s.wide ? 2 : 1;
        // A string's count and option byte never split; start it in a new CONTINUE record when
        // they and its first character do not fit.
        if (out.recordBodySize() + 3 + (s.length ? charSize : 0) > kBiffMaxRecordBody) {
            out.endRecord();
            out.beginRecord(kContinue);
        }
        // Taken after any record change above, so both positions point at the string's own count.
        // The added 4 covers the record's type and length fields.
        if (i % perBucket == 0)
            buckets.push_back({static_cast<std::uint32_t>(out.size()),
                               static_cast<std::uint16_t>(out.recordBodySize() + 4)});
        out.u16(static_cast<std::uint16_t>(s.length));
        out.u8(s.wide ? 1 : 0);
        // Characters split between records; each CONTINUE restarts with the option byte, and a
        // UTF-16 character is never cut in two.
        std::size_t written = 0;
        while (written < s.bytes.size()) {
            std::size_t space = kBiffMaxRecordBody - out.recordBodySize();
            // After a CONTINUE's option byte 8223 bytes remain, of which wide text uses 8222.
            space -= space % charSize;
            if (space == 0) {
                out.endRecord();
                out.beginRecord(kContinue);
                out.u8(s.wide ? 1 : 0);
                continue;
            }
            const std::size_t n = std::min(space, s.bytes.size() - written);
            out.raw(s.bytes.data() + written, n);
            written += n;
        }
    }
    out.endRecord();

    out.beginRecord(kExtSst);
    out.u16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket& b : buckets) {
        out.u32(b.streamPosition);
        out.u16(b.recordOffset);
        out.u16(0);
    }
    out.endRecord();
}

} // namespace korva::spreadsheet
