#pragma once
// Name rules of the data access layer: case-insensitive names, parameter keys and the
// identifiers that may be written into generated statements.
#include <string>
#include <string_view>

namespace korva::db {

bool equalsIgnoreCase(std::string_view a, std::string_view b);

// A parameter name as the statement reports it: without the leading colon, upper case.
std::string parameterKey(std::string_view name);
// True when name (with or without its colon, any case) denotes the upper-case key.
bool matchesParameterKey(std::string_view name, std::string_view key);

// [A-Za-z_][A-Za-z0-9_$#]*: a name that can be written into a statement as it stands.
bool isIdentifier(std::string_view name);
// An identifier with an optional schema prefix ("KORVA_VEN.ROMANEIO").
bool isQualifiedIdentifier(std::string_view name);

} // namespace korva::db
