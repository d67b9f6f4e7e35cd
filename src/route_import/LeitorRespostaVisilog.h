#pragma once
// The reading of the Visilog service's answer envelope (SOAP 1.1): the text of the operation's
// result element, or the fault. Kept free of the database and the network, so that it is fuzzed
// on its own (fuzz/json, target json_answers).
//
//   const std::string json = textoRotasVisilog(resultadoGetRotasPer(envelope, namespaceServico));
#include <optional>
#include <string>

namespace korva::route_import {

inline constexpr const char* kEnvelopeSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// The start of the message of a SOAP fault: followed by its faultstring.
inline constexpr const char* kRecusaVisilog = "O serviço Visilog recusou a consulta: ";

// The text of the getRotasPerResult element of an answer. A SOAP fault raises Error with its
// faultstring; an answer that is not XML or lacks the result raises Error.
std::string resultadoGetRotasPer(const std::string& resposta, const std::string& namespaceServico);

// The fault of an answer: its faultstring (or faultcode when it has none); nullopt without one.
std::optional<std::string> falhaSoap(const std::string& resposta);

// The answer's "T" rule: an answer whose first character is "T" loses its first two characters.
std::string textoRotasVisilog(const std::string& resultado);

} // namespace korva::route_import
