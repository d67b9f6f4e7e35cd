#pragma once
// The checked readers of what the monitoring services give back. Nothing an answer carries is
// stored, sent on or used as a number before one of these has found it to be what the ERP can
// hold: ids go into VARCHAR2(40) columns and into the addresses of later calls, the bearer token
// into INTEGRACAO_API.TOKEN (VARCHAR2(4000)) and into every later Authorization header, order
// numbers into NUMBER(10), loading orders into NUMBER(5), distances into KM_FINAL NUMBER(10,2).
// What does not fit is refused with a text that says what is wrong; the caller fails the call
// with it as with any other bad answer, and stores nothing of it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korva::trip_monitoring {

inline constexpr std::size_t kTamanhoId = 40;      // the services' id columns, VARCHAR2(40)
inline constexpr std::size_t kTamanhoToken = 4000; // INTEGRACAO_API.TOKEN

// An id read from an answer.
struct IdResposta {
    enum class Situacao {
        Ausente, // the member did not come, or came null or empty
        Valido,
        Invalido
    };
    Situacao situacao = Situacao::Ausente;
    std::string id;     // Valido: the id as it is stored and sent
    std::string motivo; // otherwise: what is wrong, e.g. "não veio", "é um número negativo"

    bool valido() const { return situacao == Situacao::Valido; }
    bool ausente() const { return situacao == Situacao::Ausente; }
};

// An id value: a JSON string of 1 to 40 visible ASCII characters, kept as text exactly, or a
// positive whole number, kept as its digits exactly. Refused: zero (the ERP's "no id"), a
// negative number, a number with a fraction or an exponent, one too large to be held exactly
// (1e308, 40 digits), true or false, an object or a list. Missing (nullptr), null or "" is
// absent.
IdResposta leId(const nlohmann::ordered_json* valor);
// The id that the key lookup (getCamposJsonString's walk) finds for `chave` in an answer.
IdResposta idDaResposta(std::string_view corpo, std::string_view chave);
// The failure text of an answer whose id was refused or absent: what is wrong with the member,
// then the answer itself.
std::string textoIdRecusado(std::string_view chave, const IdResposta& id, std::string_view corpo);

// A bearer token fit to be stored and sent in a header: 1 to 4,000 visible ASCII characters
// (no space, no control character such as CR or LF, nothing outside ASCII).
bool tokenAceitavel(std::string_view token);

// A whole number in [minimo, maximo]: a JSON number without fraction or a text of digits.
// nullopt for anything else (null, a fraction, a number out of range, other text).
std::optional<long long> inteiroJson(const nlohmann::ordered_json& valor, long long minimo,
                                     long long maximo);
// A number in [minimo, maximo]: a JSON number, or a text in point-decimal form ("12500.5").
std::optional<double> numeroJson(const nlohmann::ordered_json& valor, double minimo, double maximo);

// The member `nome` of an object when it is a list; nullptr when it is missing, null or
// anything else.
const nlohmann::ordered_json* listaJson(const nlohmann::ordered_json& documento,
                                        std::string_view nome);

} // namespace korva::trip_monitoring
