/*
 * Keeps a registry of taxpayers in memory and answers registration queries from it as XML. The
 * entries come from demo(), a fixed set, or from fromJson(), which checks a JSON document
 * strictly; merge() lays one registry over another. Entries are keyed by the CNPJ in digits, and
 * find() expects the same form. RespostaConsultaCadastro() looks up one CNPJ, compares its state
 * with the one asked for and writes the result through tag(), which escapes each value.
 */
#include "CadastroContribuintes.h"

#include <cstdint>
#include <stdexcept>

namespace korva::services::fiscal {

namespace {

// The two-digit IBGE code of each state, written as cUF in the answer. The lookup is exact and the
// keys are upper case, so "sp" finds nothing.
const std::map<std::string, std::string> kCodigoUf{
    {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"},
    {"TO", "17"}, {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"},
    {"PE", "26"}, {"AL", "27"}, {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"},
    {"RJ", "33"}, {"SP", "35"}, {"PR", "41"}, {"SC", "42"}, {"RS", "43"}, {"MS", "50"},
    {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};

// Makes text fit for element content, which is where tag() puts it; quotes stay as they are. With
// encode, characters outside ASCII become numeric references, so the result has only ASCII bytes
// in place of them; without it their UTF-8 bytes pass through unchanged.
std::string escapeXml(const std::string& text, bool encode) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c >= 0x80 && encode) {
            // One UTF-8 sequence as a numeric character reference.
            int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            // The mask strips the length bits of the lead byte, and each following byte adds six
            // bits. For Ç (C3 87) the length is 2, C3 & 1F is 3, and 3 * 64 + 7 gives &#199;.
            std::uint32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
            for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            out += "&#" + std::to_string(code) + ";";
            // A sequence cut off by the end of the text moves i past the size, which is why the
            // loop compares with < and the inner loop checks the bound too.
            i += static_cast<std::size_t>(length);
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

// An empty value still gives an opening and a closing tag, so callers that want an element left
// out must test for that first. The name is written without escaping.
void tag(std::string& xml, const char* name, const std::string& value, bool encode = false) {
    xml += "<";
    xml += name;
    xml += ">";
    xml += escapeXml(value, encode);
    xml += "</";
    xml += name;
    xml += ">";
}

// All the arguments are strings, so the compiler cannot notice two of them swapped: the order is
// the contract, with cMun before xMun. xRegApur is not among them and keeps its default.
Inscricao inscricao(std::string ie, std::string cSit, std::string nome, std::string fantasia,
                    std::string cnae, std::string lgr, std::string nro, std::string cpl,
                    std::string bairro, std::string cMun, std::string xMun, std::string cep) {
    Inscricao i;
    i.IE = std::move(ie);
    i.cSit = std::move(cSit);
    i.xNome = std::move(nome);
    i.xFant = std::move(fantasia);
    i.CNAE = std::move(cnae);
    i.xLgr = std::move(lgr);
    i.nro = std::move(nro);
    i.xCpl = std::move(cpl);
    i.xBairro = std::move(bairro);
    i.cMun = std::move(cMun);
    i.xMun = std::move(xMun);
    i.CEP = std::move(cep);
    return i;
}

// Sets the state and the registrations only; excecao keeps its default and is assigned separately
// where an entry needs it.
Contribuinte contribuinte(std::string uf, std::vector<Inscricao> inscricoes) {
    Contribuinte c;
    c.UF = std::move(uf);
    c.inscricoes = std::move(inscricoes);
    return c;
}

// Reads an optional text member: absent and null both give an empty string. Any other type throws,
// so codes such as cMun must be quoted in the JSON, which also keeps the leading zeros of a CEP.
std::string text(const nlohmann::json& object, const char* member) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw std::runtime_error(std::string("cadastro: \"") + member + "\" deve ser texto");
    return it->get<std::string>();
}

} // namespace

// Builds entries that lead to the different answers: one registration (cStat 111), several (112),
// enabled and not enabled, and optional fields filled or empty. Asking for one of these CNPJs with
// another state gives 259.
CadastroContribuintes CadastroContribuintes::demo() {
    CadastroContribuintes c;
    // Enabled, with a complement and accents in the names.
    c.add("08245317000108",
          contribuinte("SP", {inscricao("110042490114", "1", "SUPERMERCADO BOM PREÇO LTDA",
                                        "BOM PREÇO VILA MARIANA", "4711302",
                                        "RUA DOMINGOS DE MORAIS", "1234", "LOJA 1", "VILA MARIANA",
                                        "3550308", "SÃO PAULO", "04010100")}));
    // Enabled; the block carries the municipality code but no town name.
    c.add("15367294000161",
          contribuinte("SP", {inscricao("111222333444", "1", "PADARIA SÃO JOÃO LTDA",
                                        "PADARIA SÃO JOÃO", "1091102", "AVENIDA JABAQUARA", "850",
                                        "", "SAÚDE", "3550308", "", "04046200")}));
    // Two registrations in the state: another one not enabled first, then the client's own.
    c.add("27451983000139",
          contribuinte("SP", {inscricao("116558742000", "0", "RESTAURANTE SABOR MINEIRO LTDA",
                                        "SABOR MINEIRO EXPRESS", "5611201", "RUA DA CONSOLAÇÃO",
                                        "90", "", "CONSOLAÇÃO", "3550308", "SÃO PAULO", "01302000"),
                              inscricao("116558742119", "1", "RESTAURANTE SABOR MINEIRO LTDA",
                                        "SABOR MINEIRO", "5611201", "RUA AUGUSTA", "1500", "",
                                        "CONSOLAÇÃO", "3550308", "SÃO PAULO", "01304001")}));
    // One enabled registration with an empty complement, so its answer has no xCpl element.
    c.add("33912845000102",
          contribuinte("SP", {inscricao("244873915110", "1", "COMÉRCIO DE ALIMENTOS CAMBUÍ LTDA",
                                        "EMPÓRIO CAMBUÍ", "4729699", "AVENIDA NORTE-SUL", "2000",
                                        "", "CAMBUÍ", "3509502", "CAMPINAS", "13025320")}));
    // Not enabled.
    c.add(
        "44127639000108",
        contribuinte("SP", {inscricao("117330221118", "0", "MERCADINHO ESTRELA LTDA",
                                      "MERCADINHO ESTRELA", "4712100", "RUA VOLUNTÁRIOS DA PÁTRIA",
                                      "2780", "", "SANTANA", "3550308", "SÃO PAULO", "02402100")}));
    // Two registrations, neither enabled nor the client's own.
    c.add("50893416000154",
          contribuinte("SP", {inscricao("582114376000", "0", "ATACADÃO RIBEIRÃO PRETO LTDA",
                                        "ATACADÃO RP", "4639701", "AVENIDA DOM PEDRO I", "1850", "",
                                        "IPIRANGA", "3543402", "RIBEIRÃO PRETO", "14055630"),
                              inscricao("582114376999", "0", "ATACADÃO RIBEIRÃO PRETO LTDA",
                                        "ATACADÃO RP 2", "4639701", "RUA GARIBALDI", "10", "",
                                        "CENTRO", "3543402", "RIBEIRÃO PRETO", "14010170")}));
    // Registered in MG: a query with SP for this CNPJ answers 259, one with MG answers 111.
    c.add("62738154000132",
          contribuinte(
              "MG",
              {inscricao("7024589630011", "1", "SUPERMERCADO UBERLÂNDIA LTDA", "SUPER UBERLÂNDIA",
                         "4711302", "AVENIDA ENGENHEIRO DOUTOR FRANCISCO DE PAULA VIEIRA LOPES",
                         "1234", "", "SANTA MÔNICA", "3170206", "UBERLÂNDIA", "38408100")}));
    // The manager fails for this one.
    Contribuinte curitibano = contribuinte("PR", {});
    // The XML answer does not look at this text. With its empty list of registrations, the entry
    // would come out there as an ordinary 259, so a caller that wants the failure has to read
    // excecao from find().
    curitibano.excecao = "Falha na comunicação com o webservice de consulta cadastro da SEFAZ PR: "
                         "serviço paralisado momentaneamente";
    c.add("73549281000100", curitibano);
    // Also in PR but without excecao: the failure above belongs to one CNPJ, not to the whole
    // state.
    c.add("84617392000122",
          contribuinte("PR", {inscricao("90355812740", "1", "PANIFICADORA LONDRINA LTDA",
                                        "PÃO DE LONDRINA", "1091102", "AVENIDA HIGIENÓPOLIS",
                                        "1100", "", "CENTRO", "4113700", "LONDRINA", "86020080")}));
    c.add("16394827000167",
          contribuinte("SP", {inscricao("244519880112", "1", "CANTINA NONNA ROSA LTDA",
                                        "CANTINA NONNA ROSA", "5611201", "RUA BARÃO DE JAGUARA",
                                        "1025", "", "CENTRO", "3509502", "CAMPINAS", "13015001")}));
    // A single registration with cSit 0 still counts as an occurrence: the answer is 111, with
    // indCredNFe 0.
    c.add("59137462000106",
          contribuinte("SP", {inscricao("113905662110", "0", "QUITANDA IRMÃOS TAKAHASHI LTDA",
                                        "QUITANDA TAKAHASHI", "4724500", "RUA LIBERDADE", "45", "",
                                        "LIBERDADE", "3550308", "SÃO PAULO", "01503000")}));
    // The companies' own branches.
    const std::vector<
        std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>>
        filiais{{"61473528000172", "SP", "244001122110", "CAMPINAS", "3509502", "13064000"},
                {"61473528000253", "MG", "0623311220099", "BELO HORIZONTE", "3106200", "31170800"},
                {"61473528000334", "SP", "115774002116", "SÃO PAULO", "3550308", "05033002"},
                {"61473528000415", "PR", "9014455660", "CURITIBA", "4106902", "81350000"},
                {"61473528000504", "SP", "582990441117", "RIBEIRÃO PRETO", "3543402", "14085000"}};
    // The rows hold the town before its code, while inscricao() takes the code first. Street,
    // number and district are empty here and come out as empty elements; the empty complement is
    // left out.
    for (const auto& [cnpj, uf, ie, cidade, cMun, cep] : filiais)
        c.add(cnpj, contribuinte(uf, {inscricao(ie, "1", "KORVA ALIMENTOS LTDA", "KORVA", "1013901",
                                                "", "", "", "", cMun, cidade, cep)}));
    return c;
}

// Builds a registry from an object whose keys are CNPJs, or throws at the first thing that does
// not fit. Nothing is returned from a document that is only partly valid.
CadastroContribuintes CadastroContribuintes::fromJson(const nlohmann::json& document) {
    if (!document.is_object())
        throw std::runtime_error("cadastro: esperado um objeto {\"CNPJ\": {...}}");
    CadastroContribuintes c;
    for (const auto& [cnpj, entry] : document.items()) {
        if (!entry.is_object())
            throw std::runtime_error("cadastro: o CNPJ " + cnpj + " deve ser um objeto");
        // Unknown members are refused, so that a misspelt name is reported instead of being read
        // as a missing value.
        for (const auto& [member, value] : entry.items())
            if (member != "UF" && member != "excecao" && member != "inscricoes")
                throw std::runtime_error("cadastro: membro desconhecido \"" + member + "\"");
        Contribuinte contribuinte;
        contribuinte.UF = text(entry, "UF");
        contribuinte.excecao = text(entry, "excecao");
        // The list may be absent, which leaves the entry without registrations; when present it
        // must be an array, and even null is refused.
        if (const auto it = entry.find("inscricoes"); it != entry.end()) {
            if (!it->is_array())
                throw std::runtime_error("cadastro: \"inscricoes\" deve ser uma lista");
            for (const auto& item : *it) {
                if (!item.is_object())
                    throw std::runtime_error("cadastro: cada inscrição deve ser um objeto");
                Inscricao i;
                // Maps each accepted member name to the field of i it fills. The pointers refer to
                // this i, so the map is built anew for each item and i is moved away only after
                // the loop over the members.
                std::map<std::string, std::string*> fields{
                    {"IE", &i.IE},           {"cSit", &i.cSit},         {"xNome", &i.xNome},
                    {"xFant", &i.xFant},     {"xRegApur", &i.xRegApur}, {"CNAE", &i.CNAE},
                    {"xLgr", &i.xLgr},       {"nro", &i.nro},           {"xCpl", &i.xCpl},
                    {"xBairro", &i.xBairro}, {"cMun", &i.cMun},         {"xMun", &i.xMun},
                    {"CEP", &i.CEP}};
                for (const auto& [member, value] : item.items()) {
                    const auto field = fields.find(member);
                    if (field == fields.end())
                        throw std::runtime_error("cadastro: membro desconhecido \"" + member +
                                                 "\"");
                    *field->second = text(item, member.c_str());
                }
                contribuinte.inscricoes.push_back(std::move(i));
            }
        }
        // text() gives an empty string for an absent or null member, so this one test refuses a
        // missing, null or empty UF.
        if (contribuinte.UF.empty())
            throw std::runtime_error("cadastro: o CNPJ " + cnpj + " não tem \"UF\"");
        // Punctuation is dropped to get the form find() expects: "08.245.317/0001-08" becomes
        // "08245317000108". When two keys reduce to the same digits, the one read later replaces
        // the other.
        std::string digits;
        for (char ch : cnpj)
            if (ch >= '0' && ch <= '9')
                digits += ch;
        c.add(digits, std::move(contribuinte));
    }
    return c;
}

// Replaces any entry already stored under this CNPJ. The key is used as given, so callers pass
// digits only.
void CadastroContribuintes::add(const std::string& cnpj, Contribuinte contribuinte) {
    entries_[cnpj] = std::move(contribuinte);
}

// On a CNPJ present in both, the entry of other wins as a whole: its registrations replace the old
// ones and are not added to them.
void CadastroContribuintes::merge(const CadastroContribuintes& other) {
    for (const auto& [cnpj, contribuinte] : other.entries_)
        entries_[cnpj] = contribuinte;
}

// Returns null when the CNPJ is unknown. The pointer leads into the registry itself, so it must
// not outlive it, and a later add() or merge() for the same CNPJ changes what it shows.
const Contribuinte* CadastroContribuintes::find(const std::string& cnpjDigits) const {
    const auto it = entries_.find(cnpjDigits);
    return it == entries_.end() ? nullptr : &it->second;
}

// Writes the complete answer: a head with the status and the query echoed back, then one infCad
// block per registration. The time is written as the caller passes it. encode affects only values
// that tag() is told to encode; the XML declares UTF-8, so accents are valid in either form.
std::string RespostaConsultaCadastro(const CadastroContribuintes& cadastro, const std::string& cnpj,
                                     const std::string& uf, bool encode,
                                     const std::string& dataHoraConsulta) {
    const Contribuinte* contribuinte = cadastro.find(cnpj);
    // True only when the CNPJ is known, belongs to the state asked for and has a registration. The
    // null test must come first, and the code below uses contribuinte only where naUf holds.
    const bool naUf = contribuinte && contribuinte->UF == uf && !contribuinte->inscricoes.empty();
    const auto codigoUf = kCodigoUf.find(uf);

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"
                      "<infCons>";
    tag(xml, "verAplic", "SP_NFE_PL009_V4");
    // An unknown CNPJ, another state and an empty list all get the same status, and no infCad
    // block follows.
    if (!naUf) {
        tag(xml, "cStat", "259");
        tag(xml, "xMotivo", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF",
            encode);
    } else if (contribuinte->inscricoes.size() == 1) {
        tag(xml, "cStat", "111");
        tag(xml, "xMotivo", "Consulta cadastro com uma ocorrência", encode);
    } else {
        // Reached with two or more registrations; they are counted whatever their cSit.
        tag(xml, "cStat", "112");
        tag(xml, "xMotivo", "Consulta cadastro com mais de uma ocorrência", encode);
    }
    tag(xml, "UF", uf);
    tag(xml, "CNPJ", cnpj);
    tag(xml, "dhCons", dataHoraConsulta);
    // The code follows the state in the query, not the one in the entry, so it is filled in for a
    // 259 too; an unlisted state leaves the element empty.
    tag(xml, "cUF", codigoUf == kCodigoUf.end() ? "" : codigoUf->second);
    if (naUf) {
        for (const auto& i : contribuinte->inscricoes) {
            xml += "<infCad>";
            tag(xml, "IE", i.IE);
            tag(xml, "CNPJ", cnpj);
            tag(xml, "UF", uf);
            tag(xml, "cSit", i.cSit);
            // Derived from cSit: only "1" gives 1, and any other value, empty included, gives 0.
            tag(xml, "indCredNFe", i.cSit == "1" ? "1" : "0");
            tag(xml, "indCredCTe", "4");
            tag(xml, "xNome", i.xNome, encode);
            // xFant, CNAE, xCpl and xMun are left out when empty; the other elements of the block
            // are written even without a value.
            if (!i.xFant.empty())
                tag(xml, "xFant", i.xFant, encode);
            tag(xml, "xRegApur", i.xRegApur, encode);
            if (!i.CNAE.empty())
                tag(xml, "CNAE", i.CNAE);
            xml += "<ender>";
            tag(xml, "xLgr", i.xLgr, encode);
            tag(xml, "nro", i.nro);
            if (!i.xCpl.empty())
                tag(xml, "xCpl", i.xCpl, encode);
            tag(xml, "xBairro", i.xBairro, encode);
            tag(xml, "cMun", i.cMun);
            if (!i.xMun.empty())
                tag(xml, "xMun", i.xMun, encode);
            tag(xml, "CEP", i.CEP);
            xml += "</ender></infCad>";
        }
    }
    xml += "</infCons></retConsCad>";
    return xml;
}

} // namespace korva::services::fiscal
