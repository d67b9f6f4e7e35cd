#pragma once
// A JSON answer of the monitoring stand-ins.
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace korva::services::monitoring {

inline void responde(httplib::Response& response, int status, const nlohmann::json& corpo) {
    response.status = status;
    response.set_content(corpo.dump(), "application/json; charset=utf-8");
}

} // namespace korva::services::monitoring
