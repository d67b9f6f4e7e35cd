/*
 * Fills one worksheet from grid data through the SpreadsheetWriter interface. planColumn first
 * prepares the styles and a starting width for each column; writeGridSheet then writes the
 * captions in row 0 and the records below, picks the style by each value's own type and widens the
 * column's plan as it goes. The column widths are set last, when all records have been measured.
 */
#include "GridWorkbook.h"

#include "ExcelFormats.h"
#include "FormatSettings.h"
#include "TextRoutines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace korva {

namespace {

// Limits in characters, applied after the two characters of margin are added.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;

// True when the picture holds a date or time code and no digit placeholder outside quoted text.
bool isDatePicture(std::string_view picture) {
    char quote = 0;
    bool dateCode = false;
    for (char c : picture) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            // A digit placeholder settles the question whatever came before: in "pct 0" the c
            // counts as a date code, but the 0 still makes it a number picture.
            return false;
        } else if (std::string_view("dmyhnsctDMYHNSCT").find(c) != std::string_view::npos) {
            dateCode = true;
        }
    }
    return dateCode;
}

bool checked(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Bool:
        return value.get<bool>();
    case Variant::Type::Int32:
        return value.get<std::int32_t>() != 0;
    case Variant::Type::Int64:
        return value.get<std::int64_t>() != 0;
    case Variant::Type::Double:
        return value.get<double>() != 0;
    case Variant::Type::String: {
        // Trimmed and upper-cased first, so " s " counts as checked; any text outside the list
        // counts as unchecked.
        const std::string text = AnsiUpperCase(Trim(value.get<std::string>()));
        return text == "1" || text == "S" || text == "T" || text == "TRUE" || text == "Y";
    }
    default:
        return false;
    }
}

// Expects one of the three numeric types, since anything else is read as a double. Integers beyond
// 2^53 may be rounded.
double numberOf(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Int32:
        return value.get<std::int32_t>();
    case Variant::Type::Int64:
        return static_cast<double>(value.get<std::int64_t>());
    default:
        return value.get<double>();
    }
}

// Characters a number takes on screen: its integer digits with separators, sign and decimals.
double numberWidth(double value, double decimals) {
    const double magnitude = std::fabs(value);
    // Below 1 a single digit is assumed, the leading 0; this also keeps zero away from log10,
    // which would give minus infinity.
    const double digits = magnitude < 1 ? 1 : std::floor(std::log10(magnitude)) + 1;
    // -1234567.5 shown as "#,##0.00" takes 7 digits, 2 separators, 1 sign and 3 characters for the
    // decimals, 13 in all. Separators are counted even if the picture has none.
    return digits + std::floor((digits - 1) / 3) + (value < 0 ? 1 : 0) + decimals;
}

// What a column needs while its records are written. number stays 0 without a numeric picture, and
// width starts at the caption's length and only grows.
struct ColumnPlan {
    StyleId number = 0, date = 0, dateTime = 0;
    double decimals = 0; // characters after the integer part in the number format
    double width = 0;
};

ColumnPlan planColumn(SpreadsheetWriter& writer, const GridDataColumn& column) {
    const FormatSettings& settings = formatSettings();
    ColumnPlan plan;
    const std::string& picture = column.displayFormat;
    const bool datePicture = !picture.empty() && isDatePicture(picture);
    // Check-box columns are left out because their cells are written as 1 or 0 without this style.
    if (!picture.empty() && !datePicture && !column.checkBox) {
        const std::string format = spreadsheet::excelNumberFormat(picture);
        if (!format.empty())
            plan.number = writer.addStyle(CellStyle{format, false});
        const std::size_t point = format.find('.');
        if (point != std::string::npos) {
            // Measures the first section's decimals, point included: "#,##0.00" has its point at 5
            // and ends at 8, giving 3. The minimum covers digits that run to the end of the
            // string, where the search returns npos.
            const std::size_t end =
                std::min(format.find_first_not_of("0#", point + 1), format.size());
            plan.decimals = static_cast<double>(end - point);
        }
    }
    if (datePicture) {
        // An explicit date picture serves values with and without a time; otherwise the two get
        // separate styles from the settings.
        plan.date = plan.dateTime =
            writer.addStyle(CellStyle{spreadsheet::excelDateFormat(picture, settings), false});
    } else {
        plan.date = writer.addStyle(
            CellStyle{spreadsheet::excelDateFormat(settings.shortDateFormat, settings), false});
        plan.dateTime = writer.addStyle(
            CellStyle{spreadsheet::excelDateFormat(
                          settings.shortDateFormat + " " + settings.longTimeFormat, settings),
                      false});
    }
    // Counts characters, not bytes, so accented letters do not widen the column.
    plan.width = static_cast<double>(utf8::length(column.caption));
    return plan;
}

} // namespace

void writeGridSheet(SpreadsheetWriter& writer, const GridData& data) {
    writer.addSheet(data.sheetName.empty() ? std::string("Plan1") : data.sheetName);
    const StyleId title = writer.addStyle(CellStyle{"", true});
    std::vector<ColumnPlan> plans;
    plans.reserve(data.columns.size());
    for (std::size_t c = 0; c < data.columns.size(); ++c) {
        plans.push_back(planColumn(writer, data.columns[c]));
        writer.writeText(0, static_cast<int>(c), data.columns[c].caption, title);
    }
    // The picture's length stands in for that of the shown date: "dd/mm/yyyy" gives 10.
    const double dateWidth = static_cast<double>(formatSettings().shortDateFormat.size());
    // The extra character is the blank between date and time.
    const double timeWidth = static_cast<double>(formatSettings().longTimeFormat.size()) + 1;

    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const std::vector<Variant>& record = data.rows[r];
        // Checked before the record's cells are written, because plans and columns are indexed by
        // the value's position. The message counts records from 1.
        if (record.size() != data.columns.size())
            throw std::invalid_argument("grid data: record " + std::to_string(r + 1) + " has " +
                                        std::to_string(record.size()) + " values for " +
                                        std::to_string(data.columns.size()) + " columns");
        const int row = static_cast<int>(r) + 1;
        for (std::size_t c = 0; c < record.size(); ++c) {
            const Variant& value = record[c];
            const int column = static_cast<int>(c);
            ColumnPlan& plan = plans[c];
            // Such cells are left unwritten and do not affect the width.
            if (value.isNull() || value.type() == Variant::Type::Blob)
                continue;
            // Comes before the choice by type, so a boolean, a number or a text like "S" all end
            // as 1 or 0 here.
            if (data.columns[c].checkBox) {
                writer.writeNumber(row, column, checked(value) ? 1 : 0);
                plan.width = std::max(plan.width, 1.0);
                continue;
            }
            switch (value.type()) {
            case Variant::Type::Int32:
            case Variant::Type::Int64:
            case Variant::Type::Double: {
                const double number = numberOf(value);
                writer.writeNumber(row, column, number, plan.number);
                plan.width = std::max(plan.width, numberWidth(number, plan.decimals));
                break;
            }
            case Variant::Type::Date: {
                const DateTime date = value.get<DateTime>();
                // A fraction in the day count means a time of day; a value at exactly midnight is
                // shown as a date only.
                const bool withTime = date.days() != std::floor(date.days());
                writer.writeDate(row, column, date, withTime ? plan.dateTime : plan.date);
                plan.width = std::max(plan.width, dateWidth + (withTime ? timeWidth : 0));
                break;
            }
            case Variant::Type::String: {
                const std::string& text = value.get<std::string>();
                writer.writeText(row, column, text);
                // Once the maximum is reached, further texts need not be measured, as the final
                // clamp would cut the width anyway.
                if (plan.width < kMaxWidth)
                    plan.width = std::max(plan.width, static_cast<double>(utf8::length(text)));
                break;
            }
            default: { // booleans outside check-box columns read as the grid shows them
                const std::string text = variantToStr(value);
                writer.writeText(row, column, text);
                plan.width = std::max(plan.width, static_cast<double>(text.size()));
                break;
            }
            }
        }
    }
    // A column whose longest content has 3 characters comes to 5 and is raised to 6; one with 80
    // is cut to 60.
    for (std::size_t c = 0; c < plans.size(); ++c)
        writer.setColumnWidth(static_cast<int>(c),
                              std::clamp(plans[c].width + 2, kMinWidth, kMaxWidth));
}

} // namespace korva
