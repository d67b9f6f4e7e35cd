// UTF-8 decoding and encoding for the character-counting text functions.
#include "Utf8.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace oracle::detail {

// Never rejects input: a byte that starts no complete, valid sequence is taken as one character of
// its own value, so the loop always moves forward.
std::u32string decode(std::string_view text) {
    std::u32string result;
    // The byte count is an upper bound, since each pass consumes at least one byte per character.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            // A stray byte stands for itself (as Latin-1).
            result.push_back(b);
            ++i;
            continue;
        }
        // The shift keeps the payload bits of the lead byte: for length 3, 0x7F >> 3 is 0x0F. E2
        // 82 AC thus goes 0x2, 0x82, 0x20AC. Length 1 is kept apart because its shifted mask would
        // drop a bit of ASCII letters.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Only the lead byte is consumed, so the bytes after it are examined afresh: C3 41 gives
        // U+00C3 and then 'A'.
        if (!valid) {
            result.push_back(b);
            ++i;
            continue;
        }
        result.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return result;
}

// Picks the shortest form by payload size (7, 11, 16 bits, then four bytes); U+00E9 becomes C3 A9.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char32_t c : text)
        append(result, c);
    return result;
}

// Counts the bytes that are not continuation bytes (10xxxxxx). This equals decode(text).size() for
// canonical text, which is what oraSubstr checks before relying on it.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

bool isAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        // memcpy allows an unaligned start; byte order does not matter because the mask is the
        // same in each byte.
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

bool isCanonicalUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        const int length = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The remaining length is checked before p[k] is read below.
        if (length == 0 || end - p < length)
            return false;
        char32_t c = b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. C0 AF yields 0x2F, below
        // 0x80, so encode would write one byte and the round trip would fail.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length])
            return false;
        p += length;
    }
    return true;
}

// For the bytes 61 C3 A9 62, character 2 is at offset 3. An index equal to the character count
// gives text.size(), so oraSubstr can use the result as an end offset.
std::size_t byteOffset(std::string_view text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == characters)
                return i;
            ++seen;
        }
    }
    return text.size();
}

char32_t toUpper(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return c - 32;
    // 0xF7 is the division sign; subtracting 32 would turn it into the multiplication sign 0xD7.
    // 0xFF stays as it is, as its capital lies outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    return c;
}

char32_t toLower(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

std::string upperCase(std::string_view text) {
    std::string result(text);
    // Goes through unsigned char because std::toupper is undefined for negative values other than
    // EOF.
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

} // namespace oracle::detail
