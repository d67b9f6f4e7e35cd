// Oracle number format models for TO_CHAR and TO_NUMBER: FM 9 0 D G . , S MI PR $.
#include "Formats.h"

#include "Values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace oracle::detail {
namespace {

enum class Sign { Default, LeadingS, TrailingS, TrailingMinus, Brackets };

struct NumberModel {
    bool fillMode = false;
    bool currency = false;
    Sign sign = Sign::Default;
    // Digits ('9', '0'), group separators ('G', ','), the decimal character ('D', '.').
    std::vector<char> integerPart;
    std::vector<char> fractionPart;
    char decimal = 0;
    int integerDigits = 0;
    int fractionDigits = 0;
    // Digit positions from this one (counted from the left) on are printed even when zero.
    int firstForced = -1;
    // FM with '9's only left of the decimal character and no sign or currency element: the
    // number needs no padding, blanks or separators (see formatPlain).
    bool plain = false;
    // How many '9's end the fraction (FM drops the zeros they would print).
    int trailingNines = 0;
};

[[noreturn]] void invalidModel() {
    fail("ORA-01481: invalid number format model");
}

NumberModel parseModel(std::string_view text) {
    std::string model;
    for (char c : text)
        model.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    NumberModel m;
    std::size_t i = 0;
    const std::size_t n = model.size();
    const auto at = [&](std::string_view word) { return model.compare(i, word.size(), word) == 0; };
    bool sawDigit = false;
    while (i < n) {
        if (at("FM")) {
            m.fillMode = true;
            i += 2;
        } else if (at("MI") && i + 2 == n) {
            m.sign = Sign::TrailingMinus;
            i += 2;
        } else if (at("PR") && i + 2 == n) {
            m.sign = Sign::Brackets;
            i += 2;
        } else if (model[i] == 'S' && (!sawDigit || i + 1 == n) && m.sign == Sign::Default) {
            m.sign = sawDigit ? Sign::TrailingS : Sign::LeadingS;
            ++i;
        } else if (model[i] == '$' && !m.currency) {
            m.currency = true;
            ++i;
        } else if (model[i] == '9' || model[i] == '0') {
            sawDigit = true;
            if (m.decimal) {
                m.fractionPart.push_back(model[i]);
                ++m.fractionDigits;
            } else {
                if (model[i] == '0' && m.firstForced < 0)
                    m.firstForced = m.integerDigits;
                m.integerPart.push_back(model[i]);
                ++m.integerDigits;
            }
            ++i;
        } else if (model[i] == 'D' || model[i] == '.') {
            if (m.decimal)
                invalidModel();
            m.decimal = model[i];
            ++i;
        } else if (model[i] == 'G' || model[i] == ',') {
            if (m.decimal || !sawDigit)
                invalidModel();
            m.integerPart.push_back(model[i]);
            ++i;
        } else {
            invalidModel();
        }
    }
    m.plain =
        m.fillMode && !m.currency && m.sign == Sign::Default && m.firstForced < 0 &&
        std::all_of(m.integerPart.begin(), m.integerPart.end(), [](char c) { return c == '9'; });
    for (std::size_t k = m.fractionPart.size(); k-- > 0 && m.fractionPart[k] == '9';)
        ++m.trailingNines;
    return m;
}

// A statement formats thousands of values with the same few models: each model text is parsed
// once per thread and kept (a bounded cache; an invalid model is never kept, it fails each time).
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

const NumberModel& cachedModel(std::string_view text) {
    constexpr std::size_t kMaxModels = 64;
    using Models = std::unordered_map<std::string, NumberModel, TextHash, std::equal_to<>>;
    // One thread-local object: in a shared library each one costs a lookup per call.
    struct Cache {
        Models models;
        // The models of the last calls, checked first: a statement's rows use the same few
        // models, often two in turn ('FM9999999999999D00' and 'FM9999999999999D000').
        std::array<const Models::value_type*, 4> recent{};
        std::size_t next = 0;
    };
    thread_local Cache cache;
    for (const Models::value_type* entry : cache.recent)
        if (entry && entry->first == text)
            return entry->second;
    auto found = cache.models.find(text);
    if (found == cache.models.end()) {
        NumberModel parsed = parseModel(text);
        if (cache.models.size() >= kMaxModels) {
            cache.models.clear();
            cache.recent.fill(nullptr);
        }
        found = cache.models.emplace(std::string(text), std::move(parsed)).first;
    }
    cache.recent[cache.next] = &*found;
    cache.next = (cache.next + 1) % cache.recent.size();
    return found->second;
}

bool isDigitToken(char c) {
    return c == '9' || c == '0';
}

// A plain model (FM, '9's, the decimal character, '0's and '9's after it) formats the number
// rounded to the model's decimals as an exact scaled integer, with what the general path below
// writes: a '-' for a negative number that does not round to zero, the integer digits (none for
// |x| < 1, "0" for zero without decimals), the decimal character and the fraction's digits less
// the zeros that trailing '9's drop. nullopt when it does not apply (then the general path runs,
// which also writes the '#'s of a number that does not fit).
std::optional<std::string> formatPlain(const Number& value, const NumberModel& m,
                                       const Session& session) {
    if (!m.plain)
        return std::nullopt;
    const auto scaled = roundScaled(value, m.fractionDigits);
    if (!scaled)
        return std::nullopt;
    const std::uint64_t unit = powerOfTen(m.fractionDigits);
    std::uint64_t integer = scaled->magnitude / unit;
    std::uint64_t fraction = scaled->magnitude % unit;
    char digits[24];
    char* const end = digits + sizeof digits;
    char* begin = end;
    for (; integer > 0; integer /= 10)
        *--begin = static_cast<char>('0' + integer % 10);
    if (end - begin > m.integerDigits)
        return std::nullopt;
    if (begin == end && m.fractionDigits == 0 && m.integerDigits > 0)
        *--begin = '0';

    char buffer[64];
    std::size_t size = 0;
    if (scaled->negative && scaled->magnitude != 0)
        buffer[size++] = '-';
    for (const char* p = begin; p != end; ++p)
        buffer[size++] = *p;
    if (m.decimal)
        buffer[size++] = m.decimal == 'D' ? session.decimalChar : '.';
    int kept = m.fractionDigits;
    for (int dropped = 0; dropped < m.trailingNines && kept > 0 && fraction % 10 == 0; ++dropped) {
        fraction /= 10;
        --kept;
    }
    for (int k = kept; k-- > 0; fraction /= 10)
        buffer[size + static_cast<std::size_t>(k)] = static_cast<char>('0' + fraction % 10);
    size += static_cast<std::size_t>(kept);
    return std::string(buffer, size);
}

} // namespace

std::string formatNumber(const Number& value, std::string_view modelText, const Session& session) {
    const NumberModel& m = cachedModel(modelText);
    if (auto plain = formatPlain(value, m, session))
        return std::move(*plain);
    Decimal d = Decimal::of(value);
    d.round(m.fractionDigits);
    const bool negative = d.negative && !d.isZero();
    const std::string integer = d.integerDigits();
    std::string fraction = d.fractionDigits(m.fractionDigits);

    const std::size_t signWidth = m.sign == Sign::Brackets ? 2 : 1;
    const std::size_t width = m.integerPart.size() + (m.decimal ? 1 : 0) + m.fractionPart.size() +
                              (m.currency ? 1 : 0) + signWidth;
    if (static_cast<int>(integer.size()) > m.integerDigits)
        return std::string(width, '#');

    // Integer part, right to left; an empty slot is a position left blank.
    std::vector<char> slots(m.integerPart.size(), 0);
    int digitFromRight = 0;
    for (std::size_t k = m.integerPart.size(); k-- > 0;) {
        const char token = m.integerPart[k];
        if (!isDigitToken(token))
            continue;
        const int fromLeft = m.integerDigits - 1 - digitFromRight;
        char shown = 0;
        if (digitFromRight < static_cast<int>(integer.size()))
            shown = integer[integer.size() - 1 - static_cast<std::size_t>(digitFromRight)];
        else if (m.firstForced >= 0 && fromLeft >= m.firstForced)
            shown = '0';
        else if (integer.empty() && digitFromRight == 0 && m.fractionDigits == 0)
            shown = '0'; // zero with no decimals still prints one digit
        slots[k] = shown;
        ++digitFromRight;
    }
    // A group separator prints only when a digit is printed left of it.
    bool digitLeft = false;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const char token = m.integerPart[k];
        if (isDigitToken(token)) {
            digitLeft = digitLeft || slots[k] != 0;
        } else if (digitLeft) {
            slots[k] = token == 'G' ? session.groupChar : ',';
        }
    }

    std::size_t blanks = 0;
    std::string body;
    for (char c : slots) {
        if (c == 0)
            ++blanks;
        else
            body.push_back(c);
    }
    if (m.decimal)
        body.push_back(m.decimal == 'D' ? session.decimalChar : '.');
    if (m.fillMode) {
        // FM drops the zeros that trailing '9' positions of the fraction would print.
        std::size_t strip = 0;
        for (std::size_t k = m.fractionPart.size(); k-- > 0 && m.fractionPart[k] == '9';)
            ++strip;
        while (strip > 0 && !fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
            --strip;
        }
    }
    body += fraction;

    std::string prefix;
    std::string suffix;
    switch (m.sign) {
    case Sign::Default:
        prefix = negative ? "-" : (m.fillMode ? "" : " ");
        break;
    case Sign::LeadingS:
        prefix = negative ? "-" : "+";
        break;
    case Sign::TrailingS:
        suffix = negative ? "-" : "+";
        break;
    case Sign::TrailingMinus:
        suffix = negative ? "-" : (m.fillMode ? "" : " ");
        break;
    case Sign::Brackets:
        prefix = negative ? "<" : (m.fillMode ? "" : " ");
        suffix = negative ? ">" : (m.fillMode ? "" : " ");
        break;
    }
    if (m.currency)
        prefix += '$';
    std::string result = m.fillMode ? std::string() : std::string(blanks, ' ');
    result += prefix;
    result += body;
    result += suffix;
    return result;
}

Number parseNumberWithModel(std::string_view text, std::string_view modelText,
                            const Session& session) {
    const NumberModel& m = cachedModel(modelText);
    const char decimal = m.decimal == 'D' ? session.decimalChar : '.';
    bool localGroup = false;
    bool commaGroup = false;
    for (char c : m.integerPart) {
        localGroup = localGroup || c == 'G';
        commaGroup = commaGroup || c == ',';
    }
    std::string cleaned;
    bool negative = false;
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (m.sign == Sign::Brackets && end - begin >= 2 && text[begin] == '<' &&
        text[end - 1] == '>') {
        negative = true;
        ++begin;
        --end;
    }
    if ((m.sign == Sign::TrailingMinus || m.sign == Sign::TrailingS) && end > begin &&
        (text[end - 1] == '-' || text[end - 1] == '+')) {
        negative = text[end - 1] == '-';
        --end;
    }
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if ((localGroup && c == session.groupChar) || (commaGroup && c == ','))
            continue;
        if (m.currency && c == '$')
            continue;
        cleaned.push_back(c);
    }
    if (!m.decimal && cleaned.find(decimal) != std::string::npos)
        fail("ORA-01722: invalid number");
    // The digits must fit the model's positions.
    int integerDigits = 0;
    int fractionDigits = 0;
    bool afterDecimal = false;
    for (char c : cleaned) {
        if (c == decimal)
            afterDecimal = true;
        else if (std::isdigit(static_cast<unsigned char>(c)))
            ++(afterDecimal ? fractionDigits : integerDigits);
    }
    auto parsed = parseNumber(cleaned, decimal);
    if (!parsed || integerDigits > m.integerDigits || fractionDigits > m.fractionDigits)
        fail("ORA-01722: invalid number");
    return negative ? negate(*parsed) : *parsed;
}

} // namespace oracle::detail
