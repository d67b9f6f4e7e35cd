#pragma once
// The system's reason for a failed file operation, in the Portuguese wording that the users'
// workstations give (the C library's own texts are English).
#include <string>
#include <system_error>

namespace korva {

// The reason for an errno value ("O sistema não pode encontrar o caminho especificado.").
std::string MensagemSistema(int codigo);
// The same for an error code of the file system library (system or generic category).
std::string MensagemSistema(const std::error_code& erro);

} // namespace korva
