#pragma once
// Rules the two workbook formats share for sheet names.
#include <string>
#include <string_view>
#include <vector>

namespace korva::spreadsheet {

// Throws Error unless the name has 1 to 31 characters, none of []:*?/\, does not start or end
// with an apostrophe and differs (ignoring case) from every name in `existing`.
void checkSheetName(std::string_view name, const std::vector<std::string>& existing);

// The number format a date cell gets when no style is given.
inline constexpr std::string_view kDefaultDateFormat = "dd/mm/yyyy";

} // namespace korva::spreadsheet
