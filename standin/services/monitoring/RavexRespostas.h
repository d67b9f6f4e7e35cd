#pragma once
// The answers of the Ravex stand-in: {"success": true, "data": ...} or a refusal
// {"success": false, "message": ...}, and the text of a member of a request document.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace korva::services::monitoring::ravex {

inline void responde(httplib::Response& response, int status, const nlohmann::ordered_json& corpo) {
    response.status = status;
    response.set_content(corpo.dump(), "application/json; charset=utf-8");
}

inline void recusa(httplib::Response& response, int status, const std::string& motivo) {
    responde(response, status, nlohmann::ordered_json{{"success", false}, {"message", motivo}});
}

// A member's text: strings as they are, numbers as JSON writes them; empty when absent or null.
inline std::string membro(const nlohmann::ordered_json& documento, const char* nome) {
    if (!documento.contains(nome) || documento[nome].is_null())
        return {};
    const nlohmann::ordered_json& valor = documento[nome];
    return valor.is_string() ? valor.get<std::string>() : valor.dump();
}

} // namespace korva::services::monitoring::ravex
