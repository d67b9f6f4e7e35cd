#pragma once
// What a grid shows, as the spreadsheet export needs it: the visible columns in display order with
// their captions and display formats, and the records in display order (every record the view
// holds, groups expanded, not only the selected ones) with their native values.
#include "Variant.h"

#include <string>
#include <vector>

namespace korva {

struct GridDataColumn {
    std::string caption;
    std::string fieldName;
    // The framework's FormatFloat picture for numbers ("##,##0.00") or FormatDateTime picture for
    // dates ("dd/mm/yyyy"); empty for the default display.
    std::string displayFormat;
    bool checkBox = false; // shown as a check box (values 0/1)
};

struct GridData {
    std::string sheetName = "Plan1";
    std::vector<GridDataColumn> columns;
    std::vector<std::vector<Variant>> rows; // one value per column
};

} // namespace korva
