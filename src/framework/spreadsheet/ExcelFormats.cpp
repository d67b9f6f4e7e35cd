/*
 * Rewrites display pictures as spreadsheet format codes. For numbers, excelNumberFormat sends each
 * section through numberSection, which measures the digits in one pass and writes the result in a
 * second, and then fills empty sections and joins them. excelDateFormat takes runs of equal
 * letters in one pass and calls itself for codes that stand for a whole picture from the settings.
 * Both gather literal characters in a LiteralText that shares their output string, so it must be
 * flushed before a code is appended and once at the end, or text and codes would change places.
 */
#include "ExcelFormats.h"

#include "FormatSettings.h"

#include <cctype>
#include <vector>

namespace korva::spreadsheet {

namespace {

// Collects literal text and appends it, at flush(), the way the spreadsheet reads it back
// unchanged: blanks and a few signs as they are, everything else in double quotes.
class LiteralText {
public:
    // `alsoPlain`: further characters that need no quotes in this kind of format.
    LiteralText(std::string& out, std::string_view alsoPlain) : out_(out), alsoPlain_(alsoPlain) {}
    // Not copyable: a copy would share the output string and could append the same pending text
    // again.
    LiteralText(const LiteralText&) = delete;
    LiteralText& operator=(const LiteralText&) = delete;

    void add(char c) { pending_ += c; }
    void flush() {
        if (pending_.empty())
            return;
        // One character outside the plain set puts the whole pending run in quotes: "R$ " is
        // quoted because of the R, while "$ " is written as it is.
        bool plain = true;
        for (char c : pending_)
            plain =
                plain && (c == ' ' || c == '-' || c == '+' || c == '(' || c == ')' || c == '$' ||
                          c == ':' || c == '/' || alsoPlain_.find(c) != std::string_view::npos);
        if (plain) {
            out_ += pending_;
        } else {
            out_ += '"';
            // A double quote in the text closes the quoted part, adds a backslash-escaped quote
            // and opens the quotes again.
            for (char c : pending_)
                out_ += c == '"' ? std::string("\"\\\"\"") : std::string(1, c);
            out_ += '"';
        }
        pending_.clear();
    }

private:
    std::string& out_;
    // Only a view: the characters passed in must outlive the object, as the string literals used
    // below do.
    std::string_view alsoPlain_;
    std::string pending_;
};

// Translates one section. The digits before the point are not copied but rebuilt from their count,
// because the thousands separator may stand elsewhere in the picture or appear several times.
std::string numberSection(std::string_view section) {
    // First pass: the shape of the digits.
    bool thousands = false;
    std::size_t integerPlaceholders = 0, minimumDigits = 0;
    {
        char quote = 0;
        bool afterPoint = false, exponent = false, seenZero = false;
        for (std::size_t i = 0; i < section.size(); ++i) {
            const char c = section[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                       (section[i + 1] == '+' || section[i + 1] == '-')) {
                exponent = true;
            } else if (c == ',') {
                // A comma anywhere outside quotes, even after the point, switches the separators
                // on.
                thousands = true;
            } else if (c == '.') {
                afterPoint = true;
            } else if ((c == '0' || c == '#') && !afterPoint && !exponent) {
                ++integerPlaceholders;
                // From the first 0 on, each integer placeholder is a required digit, a # included:
                // "#0#" has three placeholders and requires two digits.
                seenZero = seenZero || c == '0';
                if (seenZero)
                    ++minimumDigits;
            }
        }
    }
    std::string integerPart;
    if (thousands) {
        // At least four places, so that a digit position stands left of the comma. One required
        // digit gives "#,##0", none gives "#,###" and six give "000,000".
        const std::size_t width = std::max<std::size_t>(4, minimumDigits);
        for (std::size_t i = 0; i < width; ++i) {
            if (i == width - 3)
                integerPart += ',';
            integerPart += i >= width - minimumDigits ? '0' : '#';
        }
    } else {
        // Without separators only the required digits remain: "##0" becomes "0" and "##" becomes
        // "#".
        integerPart = minimumDigits ? std::string(minimumDigits, '0') : std::string("#");
    }

    // Second pass: literals, the integer block at its first placeholder, fraction, exponent.
    std::string out;
    LiteralText literal(out, "");
    char quote = 0;
    bool afterPoint = false, integerWritten = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                literal.add(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            literal.flush();
            // A section such as "E+00" has no integer placeholders, so nothing is put before the
            // E.
            if (!integerWritten && integerPlaceholders) {
                out += integerPart;
                integerWritten = true;
            }
            out += 'E';
            out += section[++i];
            // Takes the zeros after the sign here, or the main loop would treat them as integer or
            // fraction digits.
            while (i + 1 < section.size() && section[i + 1] == '0')
                out += section[++i];
        } else if (c == ',') {
            // Already in the integer block.
        } else if (c == '.' && !afterPoint) {
            literal.flush();
            // Unlike the exponent case, the block is written even without integer placeholders:
            // ".00" becomes "#.00".
            if (!integerWritten) {
                out += integerPart;
                integerWritten = true;
            }
            afterPoint = true;
            out += '.';
        } else if (c == '0' || c == '#') {
            literal.flush();
            if (afterPoint) {
                // Fraction placeholders are copied one by one; integer ones are all replaced by
                // the block at the first of them.
                out += c;
            } else if (!integerWritten) {
                out += integerPart;
                integerWritten = true;
            }
        } else {
            // A second point also ends up here and comes out as quoted text.
            literal.add(c);
        }
    }
    literal.flush();
    return out;
}

} // namespace

std::string excelNumberFormat(std::string_view floatPicture) {
    if (floatPicture.empty())
        return "";
    const std::vector<std::string_view> sections = splitPictureSections(floatPicture);
    std::vector<std::string> translated;
    for (std::string_view s : sections)
        translated.push_back(numberSection(s));
    // Must come before the two steps below, which copy this section. The sections "0.00", "" and
    // "" come out as "0.00;-0.00;0.00"; the minus is added because a spreadsheet shows no sign of
    // its own in a separate negative section.
    if (translated[0].empty())
        translated[0] = "General";
    // An empty section takes the positive one; negatives keep their minus sign then.
    if (translated.size() > 1 && translated[1].empty())
        translated[1] = "-" + translated[0];
    if (translated.size() > 2 && translated[2].empty())
        translated[2] = translated[0];
    std::string out;
    // Further sections are dropped, since a spreadsheet reads a fourth one as the format for text.
    for (std::size_t i = 0; i < translated.size() && i < 3; ++i) {
        if (i)
            out += ';';
        out += translated[i];
    }
    return out;
}

// The settings' own pictures must spell out their codes: a short date picture holding "c" or
// "ddddd" would make the recursion endless.
std::string excelDateFormat(std::string_view picture, const FormatSettings& settings) {
    std::string out;
    LiteralText literal(out, ".,");
    auto token = [&](std::string_view text) {
        literal.flush();
        out += text;
    };
    // Compares without regard to case; word must be given in lower case.
    auto startsWith = [&](std::size_t i, std::string_view word) {
        if (picture.size() - i < word.size())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(picture[i + k])) != word[k])
                return false;
        return true;
    };
    for (std::size_t i = 0; i < picture.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(picture[i])));
        // The run ignores case too, so "Dd" counts as two.
        std::size_t run = 1;
        while (i + run < picture.size() &&
               std::tolower(static_cast<unsigned char>(picture[i + run])) == c)
            ++run;
        // Quoted text runs to the next quote of the same kind, or to the end of the picture if
        // there is none.
        if (picture[i] == '\'' || picture[i] == '"') {
            const std::size_t end = picture.find(picture[i], i + 1);
            const std::size_t stop = end == std::string_view::npos ? picture.size() : end;
            for (std::size_t k = i + 1; k < stop; ++k)
                literal.add(picture[k]);
            i = stop + 1;
            continue;
        }
        // Tested before the single letters, or the m of "am/pm" would be taken for a month.
        if (startsWith(i, "am/pm") || startsWith(i, "ampm")) {
            token("AM/PM");
            i += startsWith(i, "am/pm") ? 5 : 4;
            continue;
        }
        if (startsWith(i, "a/p")) {
            token("A/P");
            i += 3;
            continue;
        }
        switch (c) {
        case 'c':
            token(excelDateFormat(settings.shortDateFormat, settings) + " " +
                  excelDateFormat(settings.longTimeFormat, settings));
            // Each c stands alone, so only one character is consumed even when several follow each
            // other.
            run = 1;
            break;
        case 'd':
            if (run >= 6) {
                run = 6;
                token("dddd, d mmmm yyyy");
            } else if (run == 5) {
                token(excelDateFormat(settings.shortDateFormat, settings));
            } else {
                token(std::string(run, 'd'));
            }
            break;
        case 'm':
            // What exceeds the cap is read again in the next round: five m's give "mmmm" and then
            // "m".
            run = std::min<std::size_t>(run, 4);
            token(std::string(run, 'm'));
            break;
        case 'n':
            run = std::min<std::size_t>(run, 2);
            // Minutes are written with m as well; the spreadsheet tells them from months by a
            // neighbouring h or s. "hh:nn" becomes "hh:mm".
            token(std::string(run, 'm'));
            break;
        case 'y':
            token(run <= 2 ? "yy" : "yyyy");
            break;
        case 'h':
        case 's':
            run = std::min<std::size_t>(run, 2);
            token(std::string(run, c));
            break;
        case 'z':
            // The spreadsheet writes fractions of a second as zeros: "ss.zzz" becomes "ss.000",
            // with the point kept unquoted by LiteralText.
            run = run >= 3 ? 3 : 1;
            token(std::string(run, '0'));
            break;
        case 't':
            run = std::min<std::size_t>(run, 2);
            token(run == 2 ? excelDateFormat(settings.longTimeFormat, settings) : "hh:mm");
            break;
        case '/':
        case ':':
            token(std::string(run, c));
            break;
        default:
            // Reads the picture, not the lower-cased c, so literal text keeps its case.
            for (std::size_t k = 0; k < run; ++k)
                literal.add(picture[i + k]);
        }
        i += run;
    }
    literal.flush();
    return out;
}

} // namespace korva::spreadsheet
