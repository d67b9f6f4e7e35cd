// Oracle date format models for TO_CHAR and TO_DATE.
#include "Formats.h"
#include "Utf8.h"

#include "Values.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace oracle::detail {
namespace {

// Converts between dates and text by an Oracle format model, in both directions. tokenize first
// cuts the model into elements and literals, and fails on what it does not know before a date is
// touched. formatDate then walks the tokens and appends text for each one, while parseDate walks
// the same tokens and moves a Parser along the input, filling a DateTime that is validated as a
// whole at the end. FM and FX are tokens too: they switch a mode at their place in the model and
// so affect what follows them. The session is read only for the current date, which supplies the
// parts of a date that the model or the text leaves out.
enum class Element {
    Literal,
    Fm,
    Fx,
    Yyyy,
    Yyy,
    Yy,
    Y,
    Rrrr,
    Rr,
    Mm,
    Mon,
    Month,
    Ddd,
    Dd,
    D,
    Dy,
    Day,
    Hh24,
    Hh,
    Mi,
    Sssss,
    Ss,
    Am,
    AmDots,
    Q,
    J
};

// Text elements follow the case of the model: "MON" -> JAN, "Mon" -> Jan, "mon" -> jan.
enum class Case { Upper, Capital, Lower };

// For a keyword, literal holds the keyword's upper-case spelling and letterCase how the model
// wrote it. quoted sets "text" apart from a bare separator: parseDate insists on the first and is
// lenient with the second.
struct Token {
    Element element;
    std::string literal;
    Case letterCase = Case::Upper;
    bool quoted = false;
};

// The text must be in upper case, because startsWithNoCase raises the case of the model only and
// compares it with the keyword as it stands.
struct Keyword {
    std::string_view text;
    Element element;
};

// Longest first, so that "MONTH" wins over "MON" and "MM", "HH24" over "HH".
constexpr std::array<Keyword, 29> kKeywords{{
    {"SSSSS", Element::Sssss}, {"MONTH", Element::Month}, {"SYYYY", Element::Yyyy},
    {"YYYY", Element::Yyyy},   {"RRRR", Element::Rrrr},   {"HH24", Element::Hh24},
    {"HH12", Element::Hh},     {"A.M.", Element::AmDots}, {"P.M.", Element::AmDots},
    {"YYY", Element::Yyy},     {"MON", Element::Mon},     {"DDD", Element::Ddd},
    {"DAY", Element::Day},     {"YY", Element::Yy},       {"RR", Element::Rr},
    {"MM", Element::Mm},       {"DD", Element::Dd},       {"DY", Element::Dy},
    {"HH", Element::Hh},       {"MI", Element::Mi},       {"SS", Element::Ss},
    {"AM", Element::Am},       {"PM", Element::Am},       {"FM", Element::Fm},
    {"FX", Element::Fx},       {"Y", Element::Y},         {"D", Element::D},
    {"Q", Element::Q},         {"J", Element::J},
}};

// Indexed by month - 1. The first three letters serve as the abbreviation for writing and reading,
// so they must stay different from one month to the next, and in upper case for startsWithNoCase.
constexpr std::array<std::string_view, 12> kMonths{"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                   "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                   "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Starts with Sunday because dayOfWeek returns 1 for Sunday; the index is that number less one.
constexpr std::array<std::string_view, 7> kDays{"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                "THURSDAY", "FRIDAY", "SATURDAY"};

// The prefix must be in upper case already. The position may equal the text's size but not pass
// it: the subtraction is unsigned and would wrap to a huge length, letting the loop read beyond
// the end.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

// Judged by the first two characters alone: "MON" is Upper, "Mon" is Capital, "mon" and "mON" are
// Lower. A single letter, or a dot in second place as in "A.M.", leaves an upper-case start as
// Upper.
Case caseOf(std::string_view text, std::size_t at, std::size_t length) {
    const bool firstUpper = std::isupper(static_cast<unsigned char>(text[at])) != 0;
    if (!firstUpper)
        return Case::Lower;
    if (length > 1 && std::islower(static_cast<unsigned char>(text[at + 1])))
        return Case::Capital;
    return Case::Upper;
}

// Keywords need no separator between them: "HH24MISS" gives Hh24, Mi and Ss. Each round either
// consumes at least one character or fails, so the loop ends.
std::vector<Token> tokenize(std::string_view model) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < model.size()) {
        const char c = model[i];
        if (c == '"') {
            // A quotation mark cannot be escaped inside quoted text; the next one closes it. The
            // token keeps the text between the marks, which may be empty.
            const std::size_t close = model.find('"', i + 1);
            if (close == std::string_view::npos)
                fail("ORA-01821: date format not recognized");
            tokens.push_back({Element::Literal, std::string(model.substr(i + 1, close - i - 1)),
                              Case::Upper, true});
            i = close + 1;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            // A digit is valid only inside a keyword such as HH24, which consumes it together with
            // its letters. One met here stands alone and makes the model invalid.
            if (std::isdigit(static_cast<unsigned char>(c)))
                fail("ORA-01821: date format not recognized");
            tokens.push_back({Element::Literal, std::string(1, c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& keyword : kKeywords) {
            if (startsWithNoCase(model, i, keyword.text)) {
                tokens.push_back({keyword.element, std::string(keyword.text),
                                  caseOf(model, i, keyword.text.size())});
                i += keyword.text.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            fail("ORA-01821: date format not recognized");
    }
    return tokens;
}

// Capital raises the first character only, so "MONDAY" becomes "Monday" and "P.M." becomes "P.m.".
std::string withCase(std::string_view name, Case letterCase) {
    std::string result(name);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool up = letterCase == Case::Upper || (letterCase == Case::Capital && i == 0);
        result[i] = static_cast<char>(up ? std::toupper(static_cast<unsigned char>(result[i]))
                                         : std::tolower(static_cast<unsigned char>(result[i])));
    }
    return result;
}

// Without FM the number gets leading zeros up to width (7 in width 2 is "07"); with FM it is "7".
// The width is a minimum and cuts nothing off, so callers reduce the value first, as with year %
// 100.
std::string number(int value, int width, bool fillMode) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", fillMode ? 1 : width, value);
    return buffer;
}

// Blanks bring names up to a common length so that columns line up: "MAY" in width 9 gets six. FM
// leaves the name as it is.
std::string padded(std::string text, std::size_t width, bool fillMode) {
    if (!fillMode && text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The parse state of TO_DATE.
struct Parser {
    // A view, not a copy: the caller's text must outlive the parser.
    std::string_view text;
    std::size_t at = 0;

    bool atEnd() const { return at >= text.size(); }

    // In FX mode (exact) a number must fill its element's width, unless FM is on too.
    bool exact = false;
    // Switched by FM. It matters only while exact is on, where it lets a number be shorter than
    // its element.
    bool fill = false;

    // Up to maxDigits digits (fewer when a non-digit follows).
    int digits(std::size_t maxDigits, std::size_t* count = nullptr) {
        // Stopping at maxDigits is what splits text without separators: "20240131" read with
        // YYYYMMDD gives 2024, 01 and 31. The callers ask for at most 7 digits, so the value
        // cannot overflow an int. No sign is accepted, hence the result is not negative.
        std::size_t n = 0;
        int value = 0;
        while (n < maxDigits && at < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++n;
        }
        if (n == 0)
            fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        // Under FX, "5" for DD is an error and "05" is required; FXFM accepts both.
        if (exact && !fill && n < maxDigits)
            fail("ORA-01862: the numeric value does not match the length of the format item");
        if (count)
            *count = n;
        return value;
    }

    // One of names (or its first three letters); the index.
    int name(const std::string_view* names, std::size_t count, bool abbreviated) {
        // Full names are tried before abbreviations. The other way round, "MARCH" would match as
        // "MAR" and leave "CH" in the text for the next element to trip over. With abbreviated
        // set, this pass finds nothing and three letters are taken. When no name fits, -1 is
        // returned and the position has not moved.
        for (std::size_t i = 0; i < count; ++i) {
            if (!abbreviated && startsWithNoCase(text, at, names[i])) {
                at += names[i].size();
                return static_cast<int>(i);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (startsWithNoCase(text, at, names[i].substr(0, 3))) {
                at += 3;
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Without rr the year falls in the current century: in 2024, 98 is 2098. With rr, the halves of
// the centuries decide: in 2024, 49 is 2049 and 50 is 1950; in 2060, 49 is 2149 and 50 is 2050.
int centuryYear(int twoDigits, int currentYear, bool rr) {
    const int century = currentYear / 100 * 100;
    if (!rr)
        return century + twoDigits;
    const int current = currentYear % 100;
    if (current < 50)
        return twoDigits < 50 ? century + twoDigits : century - 100 + twoDigits;
    return twoDigits < 50 ? century + 100 + twoDigits : century + twoDigits;
}

} // namespace

// The date's month must be between 1 and 12, since month - 1 indexes the table of names without a
// check.
std::string formatDate(const DateTime& v, std::string_view model, const Session& session) {
    (void)session;
    std::string out;
    bool fillMode = false;
    for (const Token& t : tokenize(model)) {
        switch (t.element) {
        case Element::Literal:
            out += t.literal;
            break;
        case Element::Fm:
            // A second FM switches the padding back on: for March 5th, "FMDD/FMMM" gives "5/03".
            fillMode = !fillMode;
            break;
        // Exact matching concerns reading only, so FX writes nothing.
        case Element::Fx:
            break;
        case Element::Yyyy:
        case Element::Rrrr:
            out += number(v.year, 4, fillMode);
            break;
        case Element::Yyy:
            out += number(v.year % 1000, 3, fillMode);
            break;
        case Element::Yy:
        case Element::Rr:
            out += number(v.year % 100, 2, fillMode);
            break;
        case Element::Y:
            out += number(v.year % 10, 1, fillMode);
            break;
        case Element::Q:
            // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
            out += number((v.month - 1) / 3 + 1, 1, fillMode);
            break;
        case Element::Mm:
            out += number(v.month, 2, fillMode);
            break;
        case Element::Mon:
            out +=
                withCase(kMonths[static_cast<std::size_t>(v.month - 1)].substr(0, 3), t.letterCase);
            break;
        case Element::Month:
            // Nine is the length of the longest name, "SEPTEMBER"; for the days below it is
            // "WEDNESDAY".
            out += padded(withCase(kMonths[static_cast<std::size_t>(v.month - 1)], t.letterCase), 9,
                          fillMode);
            break;
        case Element::Ddd:
            out += number(dayOfYear(v), 3, fillMode);
            break;
        case Element::Dd:
            out += number(v.day, 2, fillMode);
            break;
        case Element::D:
            out += number(dayOfWeek(v), 1, fillMode);
            break;
        case Element::Dy:
            out += withCase(kDays[static_cast<std::size_t>(dayOfWeek(v) - 1)].substr(0, 3),
                            t.letterCase);
            break;
        case Element::Day:
            out += padded(withCase(kDays[static_cast<std::size_t>(dayOfWeek(v) - 1)], t.letterCase),
                          9, fillMode);
            break;
        case Element::Hh24:
            out += number(v.hour, 2, fillMode);
            break;
        case Element::Hh:
            // A 12-hour clock has no hour 0: midnight and noon both give 12, and 13 gives 01.
            out += number(v.hour % 12 == 0 ? 12 : v.hour % 12, 2, fillMode);
            break;
        case Element::Mi:
            out += number(v.minute, 2, fillMode);
            break;
        case Element::Ss:
            out += number(v.second, 2, fillMode);
            break;
        case Element::Sssss:
            out += number(v.hour * 3600 + v.minute * 60 + v.second, 5, fillMode);
            break;
        case Element::Am:
            // The hour chooses the mark, not the model: AM and PM in a model are the same element,
            // so "AM" prints PM at 15:00.
            out += withCase(v.hour < 12 ? "AM" : "PM", t.letterCase);
            break;
        case Element::AmDots:
            out += withCase(v.hour < 12 ? "A.M." : "P.M.", t.letterCase);
            break;
        case Element::J: {
            const DateTime epoch{1, 1, 1};
            // Julian day of 0001-01-01 is 1721424.
            out += std::to_string(
                static_cast<long long>(daysBetween(truncateDate(v, "DD"), epoch)) + 1721424);
            break;
        }
        }
    }
    return out;
}

DateTime parseDate(std::string_view text, std::string_view model, const Session& session) {
    // The current year and month, with day 1, are the defaults for elements that are not read:
    // "15" with the model DD is the 15th of the session's current month. If the session's date
    // cannot be read as ISO text, January 2000 takes their place.
    const auto now = parseIso(session.sysdate());
    const int currentYear = now ? now->year : 2000;
    DateTime v{currentYear, now ? now->month : 1, 1};
    // The 12-hour value and the AM/PM mark are kept apart until the loop is over, because the
    // model may put either one first. -1 means not seen.
    int hour12 = -1;
    int pm = -1;
    Parser p{text};
    const auto skipBlanks = [&p] {
        while (!p.exact && !p.atEnd() && p.text[p.at] == ' ')
            ++p.at;
    };
    for (const Token& t : tokenize(model)) {
        if (t.element == Element::Literal && (t.quoted || p.exact)) {
            // Quoted text must be there (in any case unless FX); under FX so must each separator.
            const bool matches = p.exact ? p.text.substr(p.at, t.literal.size()) == t.literal
                                         : startsWithNoCase(p.text, p.at, upperCase(t.literal));
            if (!matches)
                fail("ORA-01861: literal does not match format string");
            p.at += t.literal.size();
            continue;
        }
        if (t.element == Element::Literal) {
            // A separator in the model (- / . , : ; or a blank) matches any punctuation in the
            // text, or none at all.
            if (!p.atEnd() && !std::isalnum(static_cast<unsigned char>(p.text[p.at])))
                ++p.at;
            continue;
        }
        if (t.element == Element::Fm) {
            p.fill = !p.fill;
            continue;
        }
        if (t.element == Element::Fx) {
            p.exact = !p.exact;
            continue;
        }
        skipBlanks();
        // With DD/MM/YYYY, the text "05/03" ends here and keeps the current year. Quoted text in
        // the model that comes up before this point has already failed if the input was used up.
        if (p.atEnd())
            break; // Elements missing at the end keep their defaults.
        std::size_t count = 0;
        switch (t.element) {
        case Element::Yyyy:
            v.year = p.digits(4);
            break;
        case Element::Rrrr:
        case Element::Rr:
            // RR and RRRR take up to four digits, so "1998" is read whole, and only one or two
            // digits go through the century rule. Under FX, RR takes two digits, or it would
            // demand four.
            v.year = p.digits(t.element == Element::Rr && p.exact ? 2 : 4, &count);
            if (count <= 2)
                v.year = centuryYear(v.year, currentYear, true);
            break;
        case Element::Yyy:
            // The missing digits come from the current year: in 2024, "019" is 2019. The Y element
            // below does the same for a decade, where "7" is 2027.
            v.year = currentYear / 1000 * 1000 + p.digits(3);
            break;
        case Element::Yy:
            v.year = centuryYear(p.digits(2), currentYear, false);
            break;
        case Element::Y:
            v.year = currentYear / 10 * 10 + p.digits(1);
            break;
        case Element::Mm:
            v.month = p.digits(2);
            if (v.month < 1 || v.month > 12)
                fail("ORA-01843: not a valid month");
            break;
        case Element::Mon:
        case Element::Month: {
            // The abbreviated flag is false for MON too, so both elements accept "MAR" and "MARCH"
            // alike.
            const int month = p.name(kMonths.data(), kMonths.size(), false);
            if (month < 0)
                fail("ORA-01843: not a valid month");
            v.month = month + 1;
            break;
        }
        case Element::Dd:
            v.day = p.digits(2);
            // A rough limit only, since the month and year may come later in the model. February
            // 30th passes here and is refused by validate at the end.
            if (v.day < 1 || v.day > 31)
                fail("ORA-01847: day of month must be between 1 and last day of month");
            break;
        case Element::Ddd:
            p.digits(3);
            break;
        case Element::D:
            p.digits(1);
            break;
        case Element::Dy:
        case Element::Day:
            if (p.name(kDays.data(), kDays.size(), t.element == Element::Dy) < 0)
                fail("ORA-01846: not a valid day of the week");
            break;
        case Element::Q:
            p.digits(1);
            break;
        case Element::Hh24:
            v.hour = p.digits(2);
            // Only the upper limit needs a test, as digits returns no negative number. The same
            // holds for minutes and seconds.
            if (v.hour > 23)
                fail("ORA-01850: hour must be between 0 and 23");
            break;
        case Element::Hh:
            hour12 = p.digits(2);
            if (hour12 < 1 || hour12 > 12)
                fail("ORA-01849: hour must be between 1 and 12");
            break;
        case Element::Mi:
            v.minute = p.digits(2);
            if (v.minute > 59)
                fail("ORA-01851: minutes must be between 0 and 59");
            break;
        case Element::Ss:
            v.second = p.digits(2);
            if (v.second > 59)
                fail("ORA-01852: seconds must be between 0 and 59");
            break;
        case Element::Sssss: {
            const int seconds = p.digits(5);
            if (seconds > 86399)
                fail("ORA-01853: seconds in day must be between 0 and 86399");
            // Sets all three time fields at once: 48600 becomes 13:30:00.
            v.hour = seconds / 3600;
            v.minute = seconds / 60 % 60;
            v.second = seconds % 60;
            break;
        }
        case Element::Am:
        case Element::AmDots: {
            // Even places are morning and odd ones afternoon, which is why i % 2 gives the value
            // of pm. Both spellings are accepted whichever one the model uses.
            const std::string_view marks[] = {"AM", "PM", "A.M.", "P.M."};
            int found = -1;
            for (int i = 3; i >= 0 && found < 0; --i)
                if (startsWithNoCase(p.text, p.at, marks[i])) {
                    found = i % 2;
                    p.at += marks[i].size();
                }
            if (found < 0)
                fail("ORA-01855: AM/A.M. or PM/P.M. required");
            pm = found;
            break;
        }
        case Element::J: {
            const int julian = p.digits(7);
            const DateTime base =
                fromSeconds((static_cast<std::int64_t>(julian) - 1721424) * 86400);
            v.year = base.year;
            v.month = base.month;
            v.day = base.day;
            break;
        }
        // These tokens have already continued the loop above the switch.
        case Element::Literal:
        case Element::Fm:
        case Element::Fx:
            break;
        }
    }
    // Trailing blanks are forgiven unless FX is on. Anything else left over is an error:
    // "05/03/2024 10" does not fit DD/MM/YYYY.
    skipBlanks();
    if (!p.atEnd())
        fail("ORA-01830: date format picture ends before converting entire input string");
    // The remainder turns 12 into 0 before the afternoon's 12 hours are added: 12 AM is 0, 12 PM
    // is 12 and 1 PM is 13. Without a mark the hour counts as morning.
    if (hour12 >= 0)
        v.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    // Must come last: how many days are allowed depends on month and year, which are final only
    // now.
    validate(v);
    return v;
}

} // namespace oracle::detail
