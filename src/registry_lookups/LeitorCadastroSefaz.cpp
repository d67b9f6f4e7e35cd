/*
 * Reads the registry's answer about a taxpayer as plain text, without an XML parser, and turns it
 * into a record and a verdict. LeRespostaConsulta fills a TXMLCadastro from the raw answer, or
 * only its message when the answer reports an exception. AvaliaConsulta then takes that record,
 * decides on the return status and, when there are several registrations, goes through the kept
 * XML again block by block. Both use LeCamposCadastro for the fields of one block, which in turn
 * relies on GetValueTag and the entity decoder. The functions keep no state between calls; city
 * and registration lookups come in as callbacks.
 */
#include "registry_lookups/LeitorCadastroSefaz.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace korva::registry {

namespace {

// Writes one to four bytes depending on the size of the code. 0x20AC takes the three-byte branch:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. Surrogates and codes above 0x10FFFF are not
// checked here; decodeReference rejects them for numeric references.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The named references that occur in Brazilian names and addresses (Latin-1 letters and the
// usual punctuation).
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 72> kNamedEntities{{
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"ordf", 0xAA},    {"ordm", 0xBA},    {"deg", 0xB0},     {"sect", 0xA7},
    {"copy", 0xA9},    {"reg", 0xAE},     {"Agrave", 0xC0},  {"Aacute", 0xC1},  {"Acirc", 0xC2},
    {"Atilde", 0xC3},  {"Auml", 0xC4},    {"Ccedil", 0xC7},  {"Egrave", 0xC8},  {"Eacute", 0xC9},
    {"Ecirc", 0xCA},   {"Euml", 0xCB},    {"Igrave", 0xCC},  {"Iacute", 0xCD},  {"Icirc", 0xCE},
    {"Iuml", 0xCF},    {"Ntilde", 0xD1},  {"Ograve", 0xD2},  {"Oacute", 0xD3},  {"Ocirc", 0xD4},
    {"Otilde", 0xD5},  {"Ouml", 0xD6},    {"Ugrave", 0xD9},  {"Uacute", 0xDA},  {"Ucirc", 0xDB},
    {"Uuml", 0xDC},    {"Yacute", 0xDD},  {"agrave", 0xE0},  {"aacute", 0xE1},  {"acirc", 0xE2},
    {"atilde", 0xE3},  {"auml", 0xE4},    {"ccedil", 0xE7},  {"egrave", 0xE8},  {"eacute", 0xE9},
    {"ecirc", 0xEA},   {"euml", 0xEB},    {"igrave", 0xEC},  {"iacute", 0xED},  {"icirc", 0xEE},
    {"iuml", 0xEF},    {"ntilde", 0xF1},  {"ograve", 0xF2},  {"oacute", 0xF3},  {"ocirc", 0xF4},
    {"otilde", 0xF5},  {"ouml", 0xF6},    {"ugrave", 0xF9},  {"uacute", 0xFA},  {"ucirc", 0xFB},
    {"uuml", 0xFC},    {"yacute", 0xFD},  {"yuml", 0xFF},    {"ndash", 0x2013}, {"mdash", 0x2014},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026},
    {"euro", 0x20AC},  {"middot", 0xB7},
}};

// The code point of the reference body (between '&' and ';'), or nothing.
bool decodeReference(std::string_view body, std::uint32_t& code) {
    // Both numeric forms end in the same code: "#227" and "#xE3" (14 * 16 + 3) give 227. The
    // output parameter is written only on success.
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        // Eight digits at most keep the sum inside 32 bits: the largest values are 99999999 and
        // 0xFFFFFFFF. A longer run could wrap round to a valid code point and pass the range test
        // below.
        if (digits.empty() || digits.size() > 8)
            return false;
        std::uint32_t value = 0;
        for (char c : digits) {
            const auto u = static_cast<unsigned char>(c);
            int digit;
            if (std::isdigit(u))
                digit = u - '0';
            else if (hex && std::isxdigit(u))
                digit = std::tolower(u) - 'a' + 10;
            else
                return false;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        // Code points that UTF-8 cannot carry (surrogates, beyond U+10FFFF) and NUL stay as
        // they were written.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        code = value;
        return true;
    }
    // Names are compared with their case, since "Atilde" and "atilde" are different letters.
    for (const auto& [name, value] : kNamedEntities) {
        if (name == body) {
            code = value;
            return true;
        }
    }
    return false;
}

// Each pass searches from the start again, so an occurrence that forms when the text closes up
// after an erase is removed as well. The searched text must not be empty: an empty one would match
// at the start for ever without shortening anything.
std::string removeIgnoringCase(std::string text, std::string_view what) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of accented letters can be where char is signed.
    auto lower = [](unsigned char c) { return std::tolower(c); };
    for (;;) {
        auto at = std::search(text.begin(), text.end(), what.begin(), what.end(),
                              [&](char a, char b) { return lower(a) == lower(b); });
        if (at == text.end())
            return text;
        text.erase(at, at + static_cast<std::ptrdiff_t>(what.size()));
    }
}

} // namespace

// Looks for the first opening and the first closing tag independently and returns what lies
// between. In "<UF>SP</UF>" the value starts at 0 + 4 and ends at 6, giving "SP". The opening tag
// must match exactly, without attributes. A missing tag gives the empty string, so callers cannot
// tell absent from empty.
std::string GetValueTag(std::string_view tag, std::string_view text) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const auto start = text.find(open);
    const auto end = text.find(close);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return {};
    const auto from = start + open.size();
    // A closing tag ahead of the opening one would make the length below wrap round to a huge
    // number, so this case returns empty.
    if (end < from)
        return {};
    return std::string(text.substr(from, end - from));
}

bool FindString(std::string_view part, std::string_view text) {
    return text.find(part) != std::string_view::npos;
}

// Makes a single pass and does not look again at what it has written: "&amp;lt;" becomes "&lt;",
// not "<". An ampersand that starts no known reference is copied as it stands.
std::string DecodificaEntidadesHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            // References are short; a ';' further away belongs to something else.
            const auto semicolon = text.find(';', i + 1);
            std::uint32_t code = 0;
            // Twelve leaves room for the longest accepted body, "#x" and eight digits, whose
            // semicolon lies 11 places after the ampersand.
            if (semicolon != std::string_view::npos && semicolon - i <= 12 &&
                decodeReference(text.substr(i + 1, semicolon - i - 1), code)) {
                appendUtf8(out, code);
                i = semicolon + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string SomenteDigitos(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits;
}

// Expects bare digits: "01310100" becomes "01310-100", and fewer than six characters stay
// unchanged. It must run once per value, since a second call would insert another hyphen.
std::string FormataCep(std::string cep) {
    if (cep.size() >= 6)
        cep.insert(5, "-");
    return cep;
}

bool RespostaComExcecao(std::string_view resposta) {
    return FindString("EXCEPTION", resposta) || FindString("EspdManNFeException", resposta);
}

std::string MensagemExcecao(std::string_view resposta) {
    std::string text(resposta);
    // The order matters because matching ignores case: removing "EXCEPTION" first would leave
    // "EspdManNFe" behind. "EXCEPTION|EspdManNFeException;Timeout" shrinks to
    // "EXCEPTION|;Timeout", "|;Timeout", ";Timeout" and finally "Timeout".
    for (std::string_view what : {"EspdManNFeException", "EXCEPTION", "|", ";"})
        text = removeIgnoringCase(std::move(text), what);
    return text;
}

// Assigns every field it handles, empty when its tag is absent, so a record can be reused for the
// next block without keeping old values. XML, SituacaoRetorno and MotivoRetorno are not touched
// and remain the caller's to set.
void LeCamposCadastro(std::string_view texto, TXMLCadastro& cadastro, const BuscaCidade& cidade) {
    cadastro.SituacaoCadastro = GetValueTag("cSit", texto);
    cadastro.Nome = DecodificaEntidadesHtml(GetValueTag("xNome", texto));
    cadastro.Fantasia = DecodificaEntidadesHtml(GetValueTag("xFant", texto));
    cadastro.CNPJ = GetValueTag("CNPJ", texto);
    cadastro.IE = GetValueTag("IE", texto);
    std::string endereco = GetValueTag("xLgr", texto);
    const std::string complemento = GetValueTag("xCpl", texto);
    if (!complemento.empty())
        endereco += ", " + complemento;
    cadastro.Endereco = DecodificaEntidadesHtml(endereco);
    cadastro.Numero = GetValueTag("nro", texto);
    cadastro.Bairro = DecodificaEntidadesHtml(GetValueTag("xBairro", texto));
    cadastro.CEP = SomenteDigitos(GetValueTag("CEP", texto));
    cadastro.UF = GetValueTag("UF", texto);
    cadastro.RegimeApuracao = GetValueTag("xRegApur", texto);
    cadastro.CNAE = GetValueTag("CNAE", texto);

    cadastro.Cidade.clear();
    if (FindString("<xMun>", texto))
        cadastro.Cidade = GetValueTag("xMun", texto);
    // The municipality code is the fallback for a name that is missing, empty or just "-". The
    // lookup also receives the state, so UF has to be read before this point, and it is skipped
    // when no callback was given.
    if ((cadastro.Cidade.empty() || cadastro.Cidade == "-") && FindString("<cMun>", texto) &&
        cidade)
        cadastro.Cidade = cidade(GetValueTag("cMun", texto), cadastro.UF);
    cadastro.Cidade = DecodificaEntidadesHtml(cadastro.Cidade);
}

TXMLCadastro LeRespostaConsulta(std::string_view resposta, const BuscaCidade& cidade) {
    TXMLCadastro consulta;
    consulta.XML = std::string(resposta);
    if (RespostaComExcecao(resposta)) {
        consulta.MotivoRetorno = MensagemExcecao(resposta);
        return consulta;
    }
    // Only the first registration block is read here, while cStat and xMotivo are searched in the
    // whole answer. The full text kept in XML lets AvaliaConsulta read further blocks.
    LeCamposCadastro(GetValueTag("infCad", resposta), consulta, cidade);
    consulta.SituacaoRetorno = GetValueTag("cStat", resposta);
    consulta.MotivoRetorno = GetValueTag("xMotivo", resposta);
    return consulta;
}

int AvaliaConsulta(const TXMLCadastro& consulta, TXMLCadastro& destino,
                   const InscricaoCliente& inscricaoCliente, const BuscaCidade& cidade) {
    // The two records must be different objects: clearing destino would otherwise wipe the answer
    // before it is copied. The status, message and XML are copied ahead of the tests so that an
    // undefined verdict still carries them.
    destino.clear();
    destino.XML = consulta.XML;
    destino.SituacaoRetorno = consulta.SituacaoRetorno;
    destino.MotivoRetorno = consulta.MotivoRetorno;

    if (consulta.SituacaoRetorno == "111") {
        destino = consulta;
        // The CEP in consulta holds digits only, as LeCamposCadastro left it, so the hyphen is
        // added to the copy alone.
        destino.CEP = FormataCep(destino.CEP);
        return destino.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
    }
    if (consulta.SituacaoRetorno != "112")
        return kCadastroIndefinido;

    // Several registrations of the CNPJ in the state: the client's own one decides, or the first
    // enabled one.
    const std::string inscricao = inscricaoCliente ? SomenteDigitos(inscricaoCliente()) : "";
    static constexpr std::string_view kAbre = "<infCad>";
    static constexpr std::string_view kFecha = "</infCad>";
    std::string texto = consulta.XML;
    int resultado = kCadastroHabilitado;
    for (;;) {
        const auto fim = texto.find(kFecha);
        if (fim == std::string::npos)
            break;
        LeCamposCadastro(GetValueTag("infCad", texto), destino, cidade);
        destino.CEP = FormataCep(destino.CEP);
        resultado = destino.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
        // Both sides are reduced to digits, so punctuation in either registration number does not
        // matter. The empty check keeps a block without a number from matching a client without
        // one.
        const bool propria = !inscricao.empty() && SomenteDigitos(destino.IE) == inscricao;
        // Reading stops at the first block that is the client's own or enabled. With cSit 0 and
        // then 1, neither the client's own, the first is dropped and the second gives
        // kCadastroHabilitado. If no block qualifies, destino and the result are those of the last
        // one read.
        if (propria || destino.SituacaoCadastro == "1")
            break;
        // Drop this block (from its opening tag, or the text's start when it has none, to its
        // closing tag) and read the next one.
        const auto inicio = texto.find(kAbre);
        const auto de = inicio != std::string::npos && inicio < fim ? inicio : 0;
        // GetValueTag finds the first block each time, so the one just read has to go before the
        // next can be seen. At least the closing tag is erased in each pass, which makes the loop
        // end.
        texto.erase(de, fim + kFecha.size() - de);
    }
    return resultado;
}

} // namespace korva::registry
