/*
 * Walks UTF-8 text one character at a time and builds padded, cleaned or replaced copies of it.
 * utf8::next is the base: it moves forward on every call, even over a bad byte, so the loops built
 * on it end and can copy what they could not decode. The padding routines measure with
 * utf8::length and cut with utf8::left, and FormataCampo chooses between them.
 * CaminhoArquivoExportacao stands apart, since it touches the file system to find a free name. No
 * state is kept between calls.
 */
#include "TextRoutines.h"
#include "SystemMessages.h"

#include "Errors.h"
#include "FormatSettings.h"

#include <algorithm>
#include <system_error>

namespace korva {

namespace utf8 {

// The caller must make sure that pos is inside the text, since the lead byte is read unchecked.
// The lead byte gives the number of continuation bytes and the first payload bits, and each
// continuation byte adds six more. 'Ê' is C3 8A: 0x03 shifted by 6, plus 0x0A, gives 0xCA.
std::optional<char32_t> next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t codePoint = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: E0 80 80
    // decodes to 0, which is below 0x800.
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // The last continuation byte sits at pos + extra and must lie inside the text. A three-byte
    // lead at position 0 of a two-byte text gives 2 >= 2, a truncated sequence.
    if (pos + extra >= text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is given up, so the byte that broke the sequence is decoded
            // afresh: E2 41 gives one invalid byte and then 'A'.
            ++pos;
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return codePoint;
}

// The inverse of next for valid code points; the argument is not checked. 0xCA splits into 0xC0 |
// 3 and 0x80 | 0x0A, the bytes C3 8A.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ASCII bytes are one character each: counted without decoding (fixed-width records count the
// characters of every field).
std::size_t length(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
        ++pos;
    std::size_t count = pos;
    for (; pos < text.size(); ++count)
        next(text, pos);
    return count;
}

// The result is a view into text and lives no longer than it. The cut falls between characters:
// two characters of "ação" are three bytes.
std::string_view left(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    std::size_t taken = 0;
    while (taken < count && pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
        ++taken;
    }
    for (; taken < count && pos < text.size(); ++taken)
        next(text, pos);
    return text.substr(0, pos);
}

} // namespace utf8

namespace {

// The padding routines add the filler as a single char, and a lone byte from 0x80 up would make
// the result invalid UTF-8.
void requireAsciiFiller(char filler) {
    if (static_cast<unsigned char>(filler) >= 0x80)
        throw Error("Caractere de preenchimento inválido.");
}

// The accented letters that become plain letters, in the writers' order.
struct Replacement {
    char32_t accented;
    char plain;
};
constexpr Replacement kPlainLetters[] = {
    {U'á', 'a'}, {U'à', 'a'}, {U'ã', 'a'}, {U'â', 'a'}, {U'ä', 'a'}, {U'Á', 'A'}, {U'À', 'A'},
    {U'Ã', 'A'}, {U'Â', 'A'}, {U'Ä', 'A'}, {U'é', 'e'}, {U'è', 'e'}, {U'É', 'E'}, {U'È', 'E'},
    {U'í', 'i'}, {U'ì', 'i'}, {U'Í', 'I'}, {U'Ì', 'I'}, {U'ó', 'o'}, {U'ò', 'o'}, {U'ö', 'o'},
    {U'õ', 'o'}, {U'ô', 'o'}, {U'Ó', 'O'}, {U'Ò', 'O'}, {U'Ö', 'O'}, {U'Õ', 'O'}, {U'Ô', 'O'},
    {U'ú', 'u'}, {U'ù', 'u'}, {U'ü', 'u'}, {U'Ú', 'U'}, {U'Ù', 'U'}, {U'Ü', 'U'}, {U'ç', 'c'},
    {U'Ç', 'C'}, {U'ñ', 'n'}, {U'Ñ', 'N'},
};

// The special characters that NormalizaTexto removes on request.
constexpr char32_t kSpecialCharacters[] = {
    U'<',      U'>',      U'!',      U'@',      U'#',      U'$',      U'%',      U'\u00A8',
    U'&',      U'*',      U'(',      U')',      U'_',      U'+',      U'=',      U'{',
    U'}',      U'[',      U']',      U'?',      U';',      U':',      U',',      U'|',
    U'"',      U'~',      U'^',      U'\u00B4', U'`',      U'\u00E6', U'\u00C6', U'\u00F8',
    U'\u00A3', U'\u00D8', U'\u0192', U'\u00AA', U'\u00BA', U'\u00BF', U'\u00AE', U'\u00BD',
    U'\u00BC', U'\u00DF', U'\u00B5', U'\u00FE', U'\u00FD', U'\u00DD',
};
// Ties the list to the number of characters that the header promises; a change to one must be made
// in the other.
static_assert(std::size(kSpecialCharacters) == 46);

bool isSpecial(char32_t c) {
    return std::find(std::begin(kSpecialCharacters), std::end(kSpecialCharacters), c) !=
           std::end(kSpecialCharacters);
}

std::optional<char> plainLetter(char32_t c) {
    for (const Replacement& r : kPlainLetters)
        if (r.accented == c)
            return r.plain;
    return std::nullopt;
}

// Whether the export files' code page (Windows-1252) has the character.
bool inWindows1252(char32_t c) {
    // The characters that the code page keeps at bytes 0x80 to 0x9F, whose Unicode values lie
    // elsewhere. The code points 0x80 to 0x9F themselves are refused.
    constexpr char32_t kHigh[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                  0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                  0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ||
           std::find(std::begin(kHigh), std::end(kHigh), c) != std::end(kHigh);
}

// A letter outside the code page as its base letter ('ő' -> 'o', 'Ł' -> 'L'): the Latin letters
// of Central European and other Latin-script names (Latin Extended-A); anything else none.
std::optional<char> baseLetter(char32_t c) {
    // One letter for each code point from U+0100 to U+017F, with '?' where there is no single base
    // letter. 'ő' is U+0151, so index 0x51 gives 'o'. An inserted or dropped letter would shift
    // all that follow it.
    static constexpr std::string_view kLatinExtendedA = "AaAaAaCcCcCcCcDd"
                                                        "DdEeEeEeEeEeGgGg"
                                                        "GgGgHhHhIiIiIiIi"
                                                        "Ii??JjKk?LlLlLlL"
                                                        "lLlNnNnNnn??OoOo"
                                                        "Oo??RrRrRrSsSsSs"
                                                        "??TtTtTtUuUuUuUu"
                                                        "UuUuWwYy?ZzZz??s";
    static_assert(kLatinExtendedA.size() == 0x80);
    if (c < 0x100 || c >= 0x180 || kLatinExtendedA[c - 0x100] == '?')
        return std::nullopt;
    return kLatinExtendedA[c - 0x100];
}

// Accepts exactly one valid character of any byte length; an empty text, an invalid byte or a
// second character is refused.
void requireOneCharacter(std::string_view text) {
    std::size_t pos = 0;
    if (text.empty() || !utf8::next(text, pos) || pos != text.size())
        throw Error("TrocaCaractere espera um único caractere, recebeu \"" + std::string(text) +
                    "\".");
}

} // namespace

std::string AnsiUpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const auto c = utf8::next(text, pos);
        if (!c) {
            // An invalid byte is copied as it stands, so the text keeps its length.
            out.append(text.substr(start, pos - start));
            continue;
        }
        char32_t upper = *c;
        // In this range the capital lies 0x20 below: 'ç' 0xE7 becomes 0xC7. The division sign 0xF7
        // sits among the letters and has no capital.
        if ((upper >= U'a' && upper <= U'z') || (upper >= 0xE0 && upper <= 0xFE && upper != 0xF7))
            upper -= 0x20;
        else if (upper == 0xFF)
            upper = 0x178; // ÿ -> Ÿ
        else if (upper == 0x161 || upper == 0x153 || upper == 0x17E)
            upper -= 1; // š œ ž -> Š Œ Ž
        utf8::append(out, upper);
    }
    return out;
}

// Lengths are compared in characters, while the reserve counts bytes. "7" to 3 with '0' gives
// "007", and "12345" is cut to "123". A negative length counts as 0 and gives an empty text.
std::string PreencheEsquerda(std::string_view text, int length, char filler) {
    requireAsciiFiller(filler);
    const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
    const std::size_t have = utf8::length(text);
    if (have >= wanted)
        return std::string(utf8::left(text, wanted));
    std::string out;
    out.reserve(text.size() + (wanted - have));
    out.append(wanted - have, filler);
    out.append(text);
    return out;
}

std::string PreencheDireita(std::string_view text, int length, char filler) {
    requireAsciiFiller(filler);
    const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
    const std::size_t have = utf8::length(text);
    if (have >= wanted)
        return std::string(utf8::left(text, wanted));
    std::string out;
    out.reserve(text.size() + (wanted - have));
    out.append(text);
    out.append(wanted - have, filler);
    return out;
}

// Trimming comes first, so that outer blanks neither use up the width nor end up behind the zeros:
// " 42 " as 'N' with width 5 gives "00042".
std::string FormataCampo(std::string_view value, char kind, int width) {
    const std::string_view trimmed = Trim(value);
    switch (kind) {
    case 'A':
    case 'a':
        return PreencheDireita(trimmed, width, ' ');
    case 'N':
    case 'n':
        return PreencheEsquerda(trimmed, width, '0');
    default:
        throw Error(std::string("Tipo de campo inválido: '") + kind + "'.");
    }
}

std::string_view Trim(std::string_view text) {
    // Without the unsigned cast, bytes of accented letters could compare as negative and be
    // trimmed as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Espacos(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

std::string TrocaCaractere(std::string_view text, std::string_view from, std::string_view to) {
    requireOneCharacter(from);
    requireOneCharacter(to);
    // A whole UTF-8 character only matches at character boundaries of a valid text.
    return SubstituiTodos(text, from, to);
}

std::string NormalizaTexto(std::string_view value, bool removeSpecial) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t pos = 0; pos < value.size();) {
        const std::size_t start = pos;
        const auto c = utf8::next(value, pos);
        if (!c) {
            out.append(value.substr(start, pos - start));
            continue;
        }
        // The order of the tests matters. Special characters such as '#' also belong to the code
        // page, so they must be tested before it or they would stay. "ação#1" becomes "acao1" with
        // removeSpecial and "acao#1" without.
        if (const auto plain = plainLetter(*c))
            out += *plain;
        else if (removeSpecial && isSpecial(*c))
            continue;
        else if (inWindows1252(*c))
            out.append(value.substr(start, pos - start));
        else
            out += baseLetter(*c).value_or('?');
    }
    return out;
}

std::string TextoRegistro(std::string_view value, std::string_view separadores) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t pos = 0; pos < value.size();) {
        const auto byte = static_cast<unsigned char>(value[pos]);
        if (byte < 0x80) { // ASCII, the usual case, without decoding
            const bool blank = ControleDeRegistro(byte) ||
                               separadores.find(static_cast<char>(byte)) != std::string_view::npos;
            out += blank ? ' ' : static_cast<char>(byte);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const auto c = utf8::next(value, pos);
        // A control of two or three bytes, such as U+2028, becomes a single blank: the count of
        // characters stays while the bytes shrink. Invalid bytes are copied.
        if (c && (ControleDeRegistro(*c) ||
                  (*c < 0x80 && separadores.find(static_cast<char>(*c)) != std::string_view::npos)))
            out += ' ';
        else
            out.append(value.substr(start, pos - start));
    }
    return out;
}

std::string SubstituiTodos(std::string_view text, std::string_view oldPart,
                           std::string_view newPart) {
    // An empty oldPart would be found at position 0 each time without shortening rest, and the
    // loop would never end.
    if (oldPart.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::string_view rest = text;
    for (;;) {
        const std::size_t found = rest.find(oldPart);
        if (found == std::string_view::npos) {
            result.append(rest);
            return result;
        }
        result.append(rest.substr(0, found));
        result.append(newPart);
        // The search goes on behind the match in the source text, so matches never overlap: "aaa"
        // with "aa" replaced by "b" gives "ba".
        rest.remove_prefix(found + oldPart.size());
    }
}

std::filesystem::path CaminhoArquivoExportacao(const std::filesystem::path& folder,
                                               std::string_view stem, DateTime date) {
    namespace fs = std::filesystem;
    // With an error code the call does not throw, and the failure can be reported below in the
    // wording of MensagemSistema.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw Error("Não foi possível criar a pasta \"" + folder.string() + "\"" +
                    (error ? ": " + MensagemSistema(error) : std::string(".")));
    // A stem that starts with '/' would be an absolute path, and joining it would discard the
    // folder.
    while (!stem.empty() && (stem.front() == '\\' || stem.front() == '/'))
        stem.remove_prefix(1);
    // A '/' left in the date would be read as a subfolder.
    const std::string base = std::string(stem) + "-" + TrocaCaractere(dateToStr(date), "/", "-");
    fs::path candidate = folder / (base + ".txt");
    // symlink_status does not follow links, so a link whose target is missing still counts as a
    // taken name.
    for (int counter = 1; fs::exists(fs::symlink_status(candidate)); ++counter)
        candidate = folder / (base + "_" + std::to_string(counter) + ".txt");
    return candidate;
}

bool ControleDeRegistro(char32_t c) {
    // DEL (0x7F) and the C1 controls are adjacent and share one range; the no-break space 0xA0
    // lies just outside it and is kept.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace korva
