#pragma once
// The small conventions every monitoring call shares: the key lookup on an answer, the date text
// and point-decimal numbers of a request, and how a resource's address is completed.
#include "DateTime.h"
#include "http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::trip_monitoring {

// The key lookup of every answer. The text is folded to 7-bit ASCII first (each character
// outside ASCII, and each byte that is not UTF-8, becomes "?") and parsed; members are visited in
// document order: an object member is searched recursively, an array member through its first
// element only (an empty array, or a first element that is not an object, ends the lookup
// empty), and the first scalar member whose trimmed name equals the key (any case) gives its
// text: string content, number text, "true"/"false"; a null gives "". Objects and arrays are
// never returned. Empty when the text is not a JSON object or nothing matches.
std::string getCamposJsonString(std::string_view json, std::string_view key);

// The scalar member the key lookup finds (same walk), as parsed: its JSON type kept, its text
// as received (not folded to ASCII), so that a reader can check what it is before using it.
// nullopt when the text is not JSON or the lookup finds nothing; a null member is a null value.
std::optional<nlohmann::ordered_json> valorCampoJson(std::string_view json, std::string_view key);
// The same walk over a parsed document: the scalar found, or nullptr.
const nlohmann::ordered_json* campoJson(const nlohmann::ordered_json& documento,
                                        std::string_view key);

// Whether the text parses as JSON whose top level is not an object (such an answer fails a call).
bool jsonNaoObjeto(std::string_view texto);

// A date of a request document: "yyyy-mm-ddThh:nn:ss.zzzZ", the local time with a literal "Z"
// (not converted to UTC).
std::string textoDataJson(DateTime valor);

// A decimal of the fields sent point-decimal: every "," becomes ".".
std::string decimalPonto(std::string_view valor);

// How a resource's address (URL || STORED_PROCEDURE) is completed for one call.
struct ComplementoEndereco {
    // Placeholders (":idRoute") and their values; every occurrence is replaced, only where the
    // name ends (the next character is not a letter, digit or "_").
    std::vector<std::pair<std::string, std::string>> marcadores;
    // "+ value": appended to the address.
    std::string valor;
    // name=value pairs appended after the address (which ends in "?"), joined by "&".
    http::NameValues consulta;
};

// The completed address. Every value placed into it is percent-encoded (RFC 3986 unreserved
// characters stay), so a value can never add a path segment or a query parameter.
std::string completaEndereco(std::string endereco, const ComplementoEndereco& complemento);

} // namespace korva::trip_monitoring
