#pragma once
// Reading a route file chosen by the user: all of its bytes (the import reads its lines from
// them and stores them as they are in the return row).
#include "DateTime.h"

#include <string>

namespace korva::route_import {

// The file's bytes. A file that cannot be opened or read throws Error naming it.
std::string leArquivoRetorno(const std::string& caminho);
// The file's name without its folder.
std::string nomeArquivoRetorno(const std::string& caminho);

// The SHA-256 of the file's bytes as 64 lower-case hex digits: what a return keeps in
// HASH_ARQUIVO so that the same file is never imported twice for a company.
std::string hashArquivoRetorno(const std::string& conteudo);
// The refusal of a file already imported in a return still stored.
std::string mensagemArquivoJaImportado(double idRetorno, DateTime dataImportacao);

} // namespace korva::route_import
