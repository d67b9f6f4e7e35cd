#include "PluginLoader.h"

#include <dlfcn.h>

#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace host {
namespace {

std::string lastLoaderError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

template <class Function> Function resolve(void* handle, const char* name) {
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("the plug-in does not export ") + name + ": " +
                                 lastLoaderError());
    return reinterpret_cast<Function>(symbol);
}

fs::path executableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : executable.parent_path();
}

} // namespace

Plugin::Plugin(const fs::path& file) : file_(file) {
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error("cannot load the plug-in " + file.string() + ": " +
                                 lastLoaderError());
    try {
        DBSync = resolve<DBSyncFunction>(handle_, "DBSync");
        Ex_F_IntegracaoPedidosRoteirizacao = resolve<Ex_F_IntegracaoPedidosRoteirizacaoFunction>(
            handle_, "Ex_F_IntegracaoPedidosRoteirizacao");
        LibExit = resolve<LibExitFunction>(handle_, "LibExit");
        // The entry points beyond the three of the contract, when the plug-in has them.
        Ex_F_PesquisaGlobal5 =
            reinterpret_cast<Ex_F_PesquisaGlobal5Function>(dlsym(handle_, "Ex_F_PesquisaGlobal5"));
        Ex_F_MonitoramentoViagens = reinterpret_cast<Ex_F_MonitoramentoViagensFunction>(
            dlsym(handle_, "Ex_F_MonitoramentoViagens"));
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

Plugin::~Plugin() {
    // Qt libraries that only the plug-in brought into the process stay loaded: Qt Network hangs
    // its clean-up on the application object, which this program destroys after the plug-in is
    // gone (unloading it with the plug-in left that clean-up pointing into unmapped code).
    if (void* network = dlopen("libQt6Network.so.6", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(network);
    dlclose(handle_);
}

fs::path findPlugin(const std::optional<std::string>& given, const std::string& fileName) {
    if (given) {
        if (!fs::is_regular_file(*given))
            throw std::runtime_error("no plug-in file at " + *given);
        return fs::absolute(*given);
    }
    const fs::path folder = executableFolder();
    const std::vector<fs::path> candidates = {folder / fileName,
                                              folder / ".." / ".." / "src" / "plugin" / fileName};
    for (const auto& candidate : candidates)
        if (fs::is_regular_file(candidate))
            return candidate.lexically_normal();
    std::string searched;
    for (const auto& candidate : candidates)
        searched += "\n  " + candidate.lexically_normal().string();
    throw std::runtime_error("the plug-in " + fileName + " was not found; searched:" + searched +
                             "\n(use --plugin PATH)");
}

} // namespace host
