#pragma once
// The host's session parameters: the rows it writes into KORVA.KORVA_SESSION before it hands its
// session over, NAME prefixed with "*BDE*", taken in N_VALUE order and consumed once.
#include "db/Database.h"

#include <string>
#include <string_view>
#include <vector>

namespace korva::plugin {

// Reads the "*BDE*" rows as "NAME=C_VALUE" lines (every "*BDE*" removed from NAME, wherever it
// occurs) in ascending N_VALUE, then deletes them. Database errors pass up unchanged.
std::vector<std::string> consumeSessionParameters(db::Database& database);

// The user-interface language of a LANGUAGE value: its integer (blanks before it allowed), or
// 1 (Portuguese) when the value is empty, not a whole number or not one of 1..languageCount.
int languageNumber(std::string_view value, int languageCount);

} // namespace korva::plugin
