// The exports of the host contract and the library's load-time start-up. No C++ exception
// crosses the C boundary: each export reports a failure through the library's exception handler
// (or, when the library has nothing left to show it with, on the standard error stream) and
// returns.
#include "PluginLibrary.h"

#include "Errors.h"
#include "ExceptionHandler.h"

#include <korva_roteirizacao.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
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

// Copies text into the host's buffer with its terminating zero; a text that does not fit is cut
// at a UTF-8 character boundary. False when it was cut.
bool copyResult(const std::string& text, char* buffer, std::int32_t size) {
    if (size <= 0)
        return false;
    const auto room = static_cast<std::size_t>(size) - 1;
    std::size_t length = text.size();
    if (length > room) {
        length = room;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length == text.size();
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

KORVA_EXPORT std::int32_t KORVA_CALL Ex_F_PesquisaGlobal5(const PesquisaGlobal5Params* params,
                                                          char* result, std::int32_t resultSize) {
    try {
        if (resultSize < 0 || (resultSize > 0 && result == nullptr))
            throw korva::Error("Ex_F_PesquisaGlobal5: buffer de resultado inválido.");
        if (resultSize > 0)
            result[0] = '\0';
        const std::optional<std::string> value = requireLibrary().Ex_F_PesquisaGlobal5(params);
        if (!value)
            return 0;
        return copyResult(*value, result, resultSize) ? 1 : 2;
    } catch (...) {
        reportFailure("Ex_F_PesquisaGlobal5");
        return -1;
    }
}

KORVA_EXPORT std::int32_t KORVA_CALL Ex_F_MonitoramentoViagens(std::int32_t company, double load,
                                                               const char* context) {
    try {
        requireLibrary().Ex_F_MonitoramentoViagens(company, load, context ? context : "");
        return 1;
    } catch (...) {
        reportFailure("Ex_F_MonitoramentoViagens");
        return -1;
    }
}

} // extern "C"
