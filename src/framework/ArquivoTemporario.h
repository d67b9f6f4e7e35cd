#pragma once
// Files that the library writes only for the user to open them (a stored return file shown with
// the desktop's program). They go into a folder of the process's own under the temporary folder,
// created on first use with access for the user alone and removed when the process ends, and
// each file is created new (never opened through a name that someone else could have planted,
// such as a symbolic link in the shared temporary folder).
#include <filesystem>
#include <string>
#include <string_view>

namespace korva {

// Writes the bytes into the private folder under the name (a bare file name; a file of that name
// written before is replaced) and returns its path. Throws Error when it cannot.
std::filesystem::path GravaArquivoTemporario(const std::string& nome, std::string_view bytes);

// The private folder (created on first use).
std::filesystem::path PastaTemporariaPrivada();

} // namespace korva
