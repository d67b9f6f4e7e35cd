#pragma once
// The check before the modal routing window opens: the database server's clock and the
// workstation's may be at most three hours (0.125 day) apart.
#include "DateTime.h"

namespace korva::plugin {

inline constexpr const char* kClockWarning =
    "Data/hora do servidor é muito diferente do computador local.";

// True when the clocks are more than three hours apart; exactly three hours passes. Compared in
// whole seconds, the server clock's precision, so that the boundary does not depend on the local
// clock's milliseconds or on rounding of day fractions.
bool clocksTooFarApart(DateTime server, DateTime local);

} // namespace korva::plugin
