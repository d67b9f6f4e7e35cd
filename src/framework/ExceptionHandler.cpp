/*
 * Keeps one process-wide handler in a function-local static and routes exceptions to it; with none
 * installed, or when the handler itself throws a standard exception, the message goes to the
 * dialogs service instead.
 */
#include "ExceptionHandler.h"

#include "dialogs/Dialogs.h"

#include <stdexcept>

namespace korva {
namespace {

ExceptionHandler& installed() {
    static ExceptionHandler handler;
    return handler;
}

void showRaw(const std::exception& error) noexcept {
    try {
        dialogs().message(MessageKind::Error, error.what());
    } catch (...) {
        // Nothing left to show it with: the exception must still not reach the host.
    }
}

} // namespace

ExceptionHandler setExceptionHandler(ExceptionHandler handler) {
    std::swap(installed(), handler);
    return handler;
}

void handleException(const std::exception& error) noexcept {
    if (!installed()) {
        showRaw(error);
        return;
    }
    try {
        installed()(error);
    } catch (const std::exception& second) {
        showRaw(second);
    } catch (...) {
    }
}

void handleCurrentException() noexcept {
    try {
        // The bare throw rethrows the exception in flight, so this may only run inside a catch
        // block; elsewhere it ends in std::terminate.
        throw;
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        handleException(std::runtime_error("Erro desconhecido."));
    }
}

} // namespace korva
