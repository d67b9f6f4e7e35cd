// Character functions with Oracle's rules: '' is NULL (so results that would be '' are NULL),
// '||' skips NULL, positions count characters from 1.
#include "Dates.h"
#include "Numbers.h"
#include "Utf8.h"
#include "Values.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace oracle::detail {
namespace {

std::u32string chars(Call& c, std::size_t i) {
    return decode(textOf(c[i], c.session));
}

// An integer argument: NUMBER truncated, clamped to a sensible range.
std::int64_t integer(Call& c, std::size_t i) {
    constexpr double kLimit = 1e15;
    if (c[i].type() == SQLITE_INTEGER)
        return std::clamp<std::int64_t>(sqlite3_value_int64(c.argv[i]), -1'000'000'000'000'000,
                                        1'000'000'000'000'000);
    const double value = truncateNumber(numberOf(c[i], c.session), 0).asDouble();
    return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

// '||': NULL is taken as ''; numbers and dates convert as TO_CHAR without a model does.
SqlValue oraConcat(Call& c) {
    std::string result;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (!c[i].isNull())
            result += textOf(c[i], c.session);
    return result;
}

// The text of argument i, and whether it is that argument as it stands (text that is no date):
// a function whose result is that text unchanged then returns the argument itself.
struct TextArgument {
    std::string storage;
    std::string_view text;
    bool asItStands = false;
};

void readText(Call& c, std::size_t i, TextArgument& out) {
    const Arg arg = c[i];
    if (arg.isText()) {
        // Arg::isDate on the text read once.
        out.text = arg.text();
        out.asItStands = !(out.text.size() == kIsoDateTimeSize && isIsoDateTime(out.text));
        if (out.asItStands)
            return;
    }
    out.asItStands = false;
    out.text = out.storage = textOf(arg, c.session);
}

// Whether argument i, read by readText, is NULL ('' is NULL).
bool isNull(Call& c, std::size_t i, const TextArgument& argument) {
    return argument.asItStands ? argument.text.empty() : c[i].type() == SQLITE_NULL;
}

// The text of argument i as the result: the argument itself when it stands unchanged.
SqlValue unchanged(Call& c, std::size_t i, const TextArgument& argument) {
    // The text as read is the argument's own bytes: copied from there without reading the
    // argument again (unless SQLite must keep a subtype or convert an encoding).
    if (!argument.asItStands || (c.utf8Text && sqlite3_value_subtype(c.argv[i]) == 0))
        return c.textResult(argument.text);
    return c.argumentResult(i);
}

// SUBSTR: position 0 is taken as 1, a negative position counts from the end, a length below 1
// gives NULL.
SqlValue oraSubstr(Call& c) {
    if (c.anyNull())
        return {};
    TextArgument argument;
    readText(c, 0, argument);
    const std::string_view text = argument.text;
    // Canonical UTF-8 (ASCII among it) is cut where it lies; other text is decoded.
    const bool ascii = isAscii(text);
    const bool canonical = ascii || isCanonicalUtf8(text);
    std::u32string decoded;
    if (!canonical)
        decoded = decode(text);
    const auto size = static_cast<std::int64_t>(
        ascii ? text.size() : (canonical ? characterCount(text) : decoded.size()));
    std::int64_t start = integer(c, 1);
    if (start == 0)
        start = 1;
    else if (start < 0)
        start = size + start + 1;
    if (start < 1 || start > size)
        return {};
    std::int64_t length = size - start + 1;
    if (c.size() > 2) {
        length = std::min(length, integer(c, 2));
        if (length < 1)
            return {};
    }
    const auto from = static_cast<std::size_t>(start - 1);
    const auto count = static_cast<std::size_t>(length);
    if (!canonical)
        return encode(std::u32string_view(decoded).substr(from, count));
    if (from == 0 && static_cast<std::int64_t>(count) == size)
        return unchanged(c, 0, argument);
    if (static_cast<std::int64_t>(text.size()) == size) // ASCII: a character is a byte
        return c.textResult(text.substr(from, count));
    const std::size_t begin = byteOffset(text, from);
    const std::size_t end = begin + byteOffset(text.substr(begin), count);
    return c.textResult(text.substr(begin, end - begin));
}

// INSTR(s, sub [, position [, occurrence]]): a negative position searches backwards from that
// many characters before the end; 0 when not found.
SqlValue oraInstr(Call& c) {
    if (c.anyNull())
        return {};
    const std::u32string s = chars(c, 0);
    const std::u32string sub = chars(c, 1);
    const std::int64_t position = c.size() > 2 ? integer(c, 2) : 1;
    const std::int64_t occurrence = c.size() > 3 ? integer(c, 3) : 1;
    if (occurrence < 1)
        fail("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
    const auto size = static_cast<std::int64_t>(s.size());
    const auto subSize = static_cast<std::int64_t>(sub.size());
    if (position == 0 || subSize > size)
        return std::int64_t{0};
    std::int64_t found = 0;
    if (position > 0) {
        for (std::int64_t at = position - 1; at + subSize <= size; ++at)
            if (s.compare(static_cast<std::size_t>(at), sub.size(), sub) == 0 &&
                ++found == occurrence)
                return at + 1;
    } else {
        for (std::int64_t at = std::min(size + position, size - subSize); at >= 0; --at)
            if (s.compare(static_cast<std::size_t>(at), sub.size(), sub) == 0 &&
                ++found == occurrence)
                return at + 1;
    }
    return std::int64_t{0};
}

// LPAD/RPAD: padded (default blank) or cut to n characters.
template <bool Left> SqlValue pad(Call& c) {
    if (c.anyNull())
        return {};
    const std::u32string s = chars(c, 0);
    const std::int64_t n = integer(c, 1);
    if (n < 1)
        return {};
    const std::u32string filler = c.size() > 2 ? chars(c, 2) : std::u32string(U" ");
    const auto width = static_cast<std::size_t>(n);
    if (s.size() >= width)
        return encode(std::u32string_view(s).substr(0, width));
    std::u32string padding;
    while (padding.size() < width - s.size())
        padding += filler;
    padding.resize(width - s.size());
    return encode(Left ? padding + s : s + padding);
}

std::u32string trimmed(std::u32string s, std::u32string_view set, bool leading, bool trailing) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    if (leading)
        while (begin < end && set.find(s[begin]) != std::u32string_view::npos)
            ++begin;
    if (trailing)
        while (end > begin && set.find(s[end - 1]) != std::u32string_view::npos)
            --end;
    return s.substr(begin, end - begin);
}

SqlValue oraTrim(Call& c) {
    if (c.anyNull())
        return {};
    TextArgument argument;
    readText(c, 0, argument);
    const std::string_view text = argument.text;
    if (!isAscii(text) && !isCanonicalUtf8(text))
        return encode(trimmed(decode(text), U" ", true, true));
    // A blank is one byte and never part of another character.
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(' ') + 1;
    if (begin == 0 && end == text.size())
        return unchanged(c, 0, argument);
    return c.textResult(text.substr(begin, end - begin));
}

SqlValue oraLtrim(Call& c) {
    if (c.anyNull())
        return {};
    return encode(trimmed(chars(c, 0), c.size() > 1 ? chars(c, 1) : U" ", true, false));
}

SqlValue oraRtrim(Call& c) {
    if (c.anyNull())
        return {};
    return encode(trimmed(chars(c, 0), c.size() > 1 ? chars(c, 1) : U" ", false, true));
}

// TRIM(LEADING|TRAILING|BOTH c FROM s): mode 'L', 'T' or 'B'; c is one character.
SqlValue oraTrim3(Call& c) {
    if (c.anyNull())
        return {};
    const std::string mode = textOf(c[0], c.session);
    const std::u32string set = chars(c, 1);
    if (set.size() != 1)
        fail("ORA-30001: trim set should have only one character");
    if (mode != "L" && mode != "T" && mode != "B")
        fail("ORA-00907: missing right parenthesis");
    return encode(trimmed(chars(c, 2), set, mode != "T", mode != "L"));
}

// REPLACE: a NULL search leaves s as it is, a NULL replacement removes the search text.
SqlValue oraReplace(Call& c) {
    TextArgument s;
    readText(c, 0, s);
    if (isNull(c, 0, s))
        return {};
    TextArgument from;
    readText(c, 1, from);
    if (isNull(c, 1, from))
        return unchanged(c, 0, s);
    std::size_t next = s.text.find(from.text);
    if (next == std::string_view::npos)
        return unchanged(c, 0, s);
    TextArgument to; // NULL: empty
    if (c.size() > 2)
        readText(c, 2, to);
    if (from.text.size() == 1 && to.text.size() == 1) {
        // One byte for another (REPLACE(TO_CHAR(x, model), ',', '.')): in place in a copy, on
        // the stack when the text is short.
        char small[256];
        std::string large;
        if (s.text.size() > sizeof small)
            large.resize(s.text.size());
        char* const copy = s.text.size() <= sizeof small ? small : large.data();
        std::memcpy(copy, s.text.data(), s.text.size());
        for (std::size_t i = next; i < s.text.size(); ++i)
            if (copy[i] == from.text[0])
                copy[i] = to.text[0];
        return c.textResult(std::string_view(copy, s.text.size()));
    }
    std::string result;
    result.reserve(s.text.size());
    std::size_t at = 0;
    for (; next != std::string_view::npos; next = s.text.find(from.text, at)) {
        result.append(s.text, at, next - at).append(to.text);
        at = next + from.text.size();
    }
    result.append(s.text, at, std::string_view::npos);
    return c.textResult(result);
}

template <char32_t (*Map)(char32_t)> SqlValue mapCase(Call& c) {
    if (c.anyNull())
        return {};
    std::u32string s = chars(c, 0);
    for (char32_t& ch : s)
        ch = Map(ch);
    return encode(s);
}

SqlValue oraLength(Call& c) {
    if (c.anyNull())
        return {};
    return static_cast<std::int64_t>(characterCount(textOf(c[0], c.session)));
}

SqlValue oraChr(Call& c) {
    if (c.anyNull())
        return {};
    const std::int64_t code = integer(c, 0);
    if (code < 0 || code > 0x10FFFF)
        fail("ORA-01428: argument '" + std::to_string(code) + "' is out of range");
    std::string result;
    append(result, static_cast<char32_t>(code));
    if (code == 0)
        return std::string(1, '\0');
    return result;
}

SqlValue oraAscii(Call& c) {
    if (c.anyNull())
        return {};
    return static_cast<std::int64_t>(chars(c, 0).front());
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_concat", 2, -1, oraConcat, false},      {"ora_substr", 2, 3, oraSubstr, false},
    {"ora_instr", 2, 4, oraInstr, false},         {"ora_lpad", 2, 3, pad<true>, false},
    {"ora_rpad", 2, 3, pad<false>, false},        {"ora_trim", 1, 1, oraTrim, false},
    {"ora_ltrim", 1, 2, oraLtrim, false},         {"ora_rtrim", 1, 2, oraRtrim, false},
    {"ora_trim3", 3, 3, oraTrim3, false},         {"ora_replace", 2, 3, oraReplace, false},
    {"ora_upper", 1, 1, mapCase<toUpper>, false}, {"ora_lower", 1, 1, mapCase<toLower>, false},
    {"ora_length", 1, 1, oraLength, false},       {"ora_chr", 1, 1, oraChr, true},
    {"ora_ascii", 1, 1, oraAscii, false},
};

} // namespace

std::span<const FunctionSpec> textFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
