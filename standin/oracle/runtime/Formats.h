#pragma once
// Oracle format models: TO_CHAR and TO_DATE of dates, TO_CHAR and TO_NUMBER of numbers.
#include "Dates.h"
#include "Numbers.h"
#include "oracle/Runtime.h"

#include <string>
#include <string_view>

namespace oracle::detail {

// TO_CHAR(date, model); elements DD MM MON MONTH YYYY YY RR HH24 HH MI SS AM ..., literal
// separators and "quoted text", case-insensitive.
std::string formatDate(const DateTime& value, std::string_view model, const Session& session);
// TO_DATE(text, model); ORA-01861 when the text does not match, ORA-01843/ORA-01847 and the
// others for impossible dates.
DateTime parseDate(std::string_view text, std::string_view model, const Session& session);

// TO_CHAR(number, model); elements FM 9 0 D G . , S MI $; '#'s when the number does not fit.
std::string formatNumber(const Number& value, std::string_view model, const Session& session);
// TO_NUMBER(text, model); ORA-01722 when the text does not match.
Number parseNumberWithModel(std::string_view text, std::string_view model, const Session& session);

} // namespace oracle::detail
