/*
 * Holds the process's single dialogs service in a function-local static, created on first use,
 * which dialogs() lends out and setDialogs() replaces.
 */
#include "Dialogs.h"

#include <stdexcept>

namespace korva {
namespace {

std::unique_ptr<Dialogs>& installed() {
    static std::unique_ptr<Dialogs> service;
    return service;
}

} // namespace

Dialogs& dialogs() {
    if (!installed())
        throw std::logic_error("no dialogs service is installed");
    return *installed();
}

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service) {
    // After the swap the parameter holds the previous service, so ownership passes to the caller.
    // References obtained earlier from dialogs() die with it.
    std::swap(installed(), service);
    return service;
}

} // namespace korva
