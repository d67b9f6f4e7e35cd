#pragma once
// The plug-in loaded by file name, with its three exports resolved; unloaded on destruction.
#include <korva_roteirizacao.h>

#include <filesystem>
#include <optional>
#include <string>

namespace host {

class Plugin {
public:
    // Loads the file; throws std::runtime_error with dlerror's text when it cannot be loaded or
    // an export is missing.
    explicit Plugin(const std::filesystem::path& file);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::filesystem::path& file() const { return file_; }
    DBSyncFunction DBSync = nullptr;
    Ex_F_IntegracaoPedidosRoteirizacaoFunction Ex_F_IntegracaoPedidosRoteirizacao = nullptr;
    LibExitFunction LibExit = nullptr;

private:
    std::filesystem::path file_;
    void* handle_ = nullptr;
};

// The plug-in file: the given path, or fileName beside this program's executable, or in
// ../../src/plugin relative to it (the build tree). Throws std::runtime_error naming the places
// searched when none exists.
std::filesystem::path findPlugin(const std::optional<std::string>& given,
                                 const std::string& fileName);

} // namespace host
