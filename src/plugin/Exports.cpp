// The three exports of the host contract and the library's load-time start-up. No C++ exception
// crosses the C boundary: each export reports a failure through the library's exception handler
// (or, when the library has nothing left to show it with, on the standard error stream) and
// returns.
#include "PluginLibrary.h"

#include "ExceptionHandler.h"

#include <korva_roteirizacao.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

using korva::plugin::PluginLibrary;

// The library-wide state. Created by the start-up below; its destructor, registered after the
// statics the start-up touches, runs before theirs when the library is unloaded.
std::unique_ptr<PluginLibrary>& library() {
    static std::unique_ptr<PluginLibrary> instance;
    return instance;
}

std::string& startupFailure() {
    static std::string message;
    return message;
}

std::string currentMessage() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Erro desconhecido.";
    }
}

// Called from a catch block of an export: the failure goes to the library's exception handler,
// or to the standard error stream when no message box can be shown.
void reportFailure(const char* call) noexcept {
    const auto& instance = library();
    if (instance && instance->canShowMessages()) {
        korva::handleCurrentException();
        return;
    }
    try {
        std::fprintf(stderr, "korva_roteirizacao: %s: %s\n", call, currentMessage().c_str());
    } catch (...) {
    }
}

PluginLibrary& requireLibrary() {
    if (!library())
        throw std::runtime_error("a inicialização da biblioteca falhou: " + startupFailure());
    return *library();
}

// Runs when the library is loaded. Everything it touches is created on first use, so it does
// not depend on the order in which the other files' statics are initialised.
__attribute__((constructor)) void startUp() {
    try {
        auto instance = std::make_unique<PluginLibrary>();
        library() = std::move(instance);
    } catch (...) {
        try {
            startupFailure() = currentMessage();
            std::fprintf(stderr, "korva_roteirizacao: start-up failed: %s\n",
                         startupFailure().c_str());
        } catch (...) {
        }
    }
}

} // namespace

extern "C" {

KORVA_EXPORT void KORVA_CALL DBSync(void*, const HostConnection* connection, void*) {
    try {
        requireLibrary().DBSync(connection);
    } catch (...) {
        reportFailure("DBSync");
    }
}

KORVA_EXPORT void KORVA_CALL Ex_F_IntegracaoPedidosRoteirizacao(void*, unsigned char modal) {
    try {
        requireLibrary().Ex_F_IntegracaoPedidosRoteirizacao(modal != 0);
    } catch (...) {
        reportFailure("Ex_F_IntegracaoPedidosRoteirizacao");
    }
}

KORVA_EXPORT void KORVA_CALL LibExit(void) {
    try {
        requireLibrary().LibExit();
    } catch (...) {
        reportFailure("LibExit");
    }
}

} // extern "C"
