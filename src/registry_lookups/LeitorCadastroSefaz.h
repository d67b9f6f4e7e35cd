#pragma once
// Reading of the state tax registry's answer to a taxpayer registration query (retConsCad, as the
// fiscal document manager returns it): the tags, the infCad blocks, the HTML entities of the
// names, the CEP and the town. Plain text in, plain records out: no Qt and no database (the town
// lookup and the client's own registration come in as callbacks), so the reader is fuzzed alone.
// Any text gives a result; nothing here throws on malformed answers.
#include <functional>
#include <string>
#include <string_view>

namespace korva::registry {

// The registration of the last query; every field is text.
struct TXMLCadastro {
    std::string XML;
    std::string SituacaoRetorno;  // cStat
    std::string MotivoRetorno;    // xMotivo or the error text
    std::string SituacaoCadastro; // cSit (1 = enabled)
    std::string Nome;
    std::string Fantasia;
    std::string CNPJ;
    std::string IE;
    std::string Endereco; // xLgr[, xCpl]
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string CEP;
    std::string UF;
    std::string RegimeApuracao;
    std::string CNAE;

    void clear() { *this = TXMLCadastro{}; }
};

// Result codes of a registration query.
inline constexpr int kCadastroHabilitado = 0;
inline constexpr int kCadastroNaoHabilitado = 1;
inline constexpr int kCadastroIndefinido = -1;

// The town name of an IBGE municipality code in a state; empty when unknown.
using BuscaCidade =
    std::function<std::string(const std::string& codigoMunicipio, const std::string& uf)>;
// The client's own state registration (digits only); asked only for answers with several
// registrations.
using InscricaoCliente = std::function<std::string()>;

// The text between the first "<tag>" and the first "</tag>"; empty when either is missing or
// the closing tag comes first.
std::string GetValueTag(std::string_view tag, std::string_view text);
// True when part occurs in text (case-sensitive).
bool FindString(std::string_view part, std::string_view text);

// Named (&aacute;, &amp;, ...) and numeric (&#231;, &#xE7;) character references decoded to
// UTF-8; unknown references are kept as they are.
std::string DecodificaEntidadesHtml(std::string_view text);
// The digits of a text.
std::string SomenteDigitos(std::string_view text);
// A CEP of at least six digits gets "-" before its sixth character (NNNNN-NNN).
std::string FormataCep(std::string cep);

// True when the manager answered with an exception instead of the registry's answer.
bool RespostaComExcecao(std::string_view resposta);
// The exception answer as a message: "EspdManNFeException", "EXCEPTION", "|" and ";" removed
// (case-insensitive).
std::string MensagemExcecao(std::string_view resposta);

// Reads the registration fields of one infCad text (or a whole answer) into cadastro: the
// situation, names and address (entities decoded), the CEP's digits and the town rule (xMun, or
// the town of cMun in the answer's state when xMun is missing, empty or "-").
void LeCamposCadastro(std::string_view texto, TXMLCadastro& cadastro, const BuscaCidade& cidade);

// The query's reading of an answer: an exception answer leaves both situations empty with the
// cleaned text as the reason; otherwise cStat, xMotivo and the fields of the first infCad block.
// XML is set to the answer.
TXMLCadastro LeRespostaConsulta(std::string_view resposta, const BuscaCidade& cidade);

// The decision on a query's reading: 111 (one registration) copies its fields with the CEP
// hyphen and gives 0 when cSit is 1, else 1; 112 (several) walks the infCad blocks until the
// client's own registration or an enabled one, giving the outcome of the last block read (0 when
// none); anything else gives -1. destino receives the record of the decision.
int AvaliaConsulta(const TXMLCadastro& consulta, TXMLCadastro& destino,
                   const InscricaoCliente& inscricaoCliente, const BuscaCidade& cidade);

} // namespace korva::registry
