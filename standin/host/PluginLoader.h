#pragma once
// The plug-in loaded by file name, with its exports resolved; unloaded on destruction.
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
    // Further entry points; null when the plug-in does not export them.
    Ex_F_PesquisaGlobal5Function Ex_F_PesquisaGlobal5 = nullptr;
    Ex_F_MonitoramentoViagensFunction Ex_F_MonitoramentoViagens = nullptr;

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
