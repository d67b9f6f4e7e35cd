#pragma once
// The application-wide exception handler: every exception that escapes an event handler of the
// library ends here (the windows connect their handlers through korva::ui::guarded), never in the
// host nor in Qt's event loop. DBSync installs the error dialog's handler; until one is installed
// the raw message is shown through the dialogs service.
#include <exception>
#include <functional>

namespace korva {

using ExceptionHandler = std::function<void(const std::exception&)>;

// Installs the handler; returns the previous one.
ExceptionHandler setExceptionHandler(ExceptionHandler handler);
// Hands the exception to the installed handler (or shows its raw message). Never throws: a
// failure of the handler itself is swallowed after a last attempt to show its message.
void handleException(const std::exception& error) noexcept;
// The same for the exception being handled in a catch block (also non-standard ones).
void handleCurrentException() noexcept;

} // namespace korva
