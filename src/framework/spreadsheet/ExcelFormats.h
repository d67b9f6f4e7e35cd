#pragma once
// Translation of the framework's display pictures into the spreadsheet's number formats, so an
// exported cell keeps the look it had in the grid while holding its native value.
#include "FormatSettings.h"

#include <string>
#include <string_view>

namespace korva::spreadsheet {

// A FormatFloat picture ("##,##0.00", "0.000;(0.000)", "E+00", quoted text) as a number format:
// any "," asks for thousands separators, which the spreadsheet writes as one "," between digit
// placeholders ("##,##0.00" -> "#,##0.00"); literal text is quoted; an empty negative or zero
// section takes the positive one, as FormatFloat does. An empty picture gives "" (General).
std::string excelNumberFormat(std::string_view floatPicture);

// A FormatDateTime picture ("dd/mm/yyyy hh:nn:ss", "c", "ddddd", "t", quoted text) as a date
// format ("dd/mm/yyyy hh:mm:ss"); the short date and long time come from the settings.
std::string excelDateFormat(std::string_view dateTimePicture,
                            const FormatSettings& settings = formatSettings());

} // namespace korva::spreadsheet
