#pragma once
// How deep an answer's JSON may nest. nlohmann/json parses and destroys a document without
// recursion, but copying, writing (dump) and most walks recurse once per level, so an answer of
// 30,000 "[" would overflow the stack: every JSON answer of a service is measured before it is
// parsed and refused past kProfundidadeMaximaJson levels. Walks over texts of unknown depth
// (the masking of secrets, the key lookup) keep their own stack instead.
//
//   if (jsonProfundoDemais(corpo))
//       throw Error(mensagemJsonProfundo("Ravex"));
#include <cstddef>
#include <string>
#include <string_view>

namespace korva {

// The services' answers nest a handful of levels; 64 leaves room and bounds every walk.
inline constexpr std::size_t kProfundidadeMaximaJson = 64;

// The deepest nesting of arrays and objects in a text (brackets inside strings do not count),
// counted up to limite + 1 at most. The text need not be valid JSON.
std::size_t profundidadeJson(std::string_view texto, std::size_t limite = kProfundidadeMaximaJson);

// Whether the text nests deeper than kProfundidadeMaximaJson.
bool jsonProfundoDemais(std::string_view texto);

// "A resposta do serviço <servico> tem mais de 64 níveis de aninhamento e foi recusada."
std::string mensagemJsonProfundo(std::string_view servico);

} // namespace korva
