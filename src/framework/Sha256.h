#pragma once
// SHA-256 of a byte string as 64 lower-case hexadecimal digits. On processors with the SHA
// instructions the blocks go through them (a file of the planner hashed in a fraction of the
// time); elsewhere Qt's implementation gives the same digest.
#include <string>
#include <string_view>

namespace korva {

std::string sha256Hex(std::string_view bytes);

} // namespace korva
