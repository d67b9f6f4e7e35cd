#pragma once
// Reading a route file chosen by the user: all of its bytes (the import reads its lines from
// them and stores them as they are in the return row).
#include <string>

namespace korva::route_import {

// The file's bytes. A file that cannot be opened or read throws Error naming it.
std::string leArquivoRetorno(const std::string& caminho);
// The file's name without its folder.
std::string nomeArquivoRetorno(const std::string& caminho);

} // namespace korva::route_import
