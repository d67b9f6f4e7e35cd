/*
 * Checks the translation of display pictures into Excel format strings, one table for numbers and
 * one for dates and times. Each row pairs a picture with the exact text expected, and the picture
 * is the trace, so a failure names its row. The date conversion also takes a FormatSettings, left
 * at its defaults here.
 */
#include "spreadsheet/ExcelFormats.h"

#include <gtest/gtest.h>

namespace korva::spreadsheet {
namespace {

struct PictureCase {
    const char* picture;
    const char* expected;
};

TEST(ExcelFormatsTest, FloatPicturesBecomeNumberFormats) {
    // Literal text ends up in double quotes; quoting the percent sign keeps Excel from multiplying
    // the value by 100. An empty negative section becomes the positive one with a minus, and an
    // empty zero section repeats the positive one.
    const PictureCase cases[] = {
        {"", ""},
        {"##,##0.00", "#,##0.00"},
        {"#,##0", "#,##0"},
        {",0.000", "#,##0.000"},
        {"###,###,##0.00", "#,##0.00"},
        {"000,000", "000,000"}, // six digits asked, one thousands separator
        {"0.00", "0.00"},
        {"0", "0"},
        {"#.##", "#.##"},
        {"00000", "00000"},
        {"0.00E+00", "0.00E+00"},
        {"R$ ##,##0.00", "\"R$ \"#,##0.00"},
        {"0.0 'kg'", "0.0\" kg\""},
        {"0%", "0\"%\""},
        {"#,##0.00;(#,##0.00)", "#,##0.00;(#,##0.00)"},
        {"#,##0.00;;'zero'", "#,##0.00;-#,##0.00;\"zero\""},
        {"0.00;-0.00;", "0.00;-0.00;0.00"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(excelNumberFormat(c.picture), c.expected);
    }
}

TEST(ExcelFormatsTest, DateTimePicturesBecomeDateFormats) {
    FormatSettings settings;
    // Minutes change from nn to mm, which Excel tells from months by the neighbouring hours or
    // seconds.
    const PictureCase cases[] = {
        {"dd/mm/yyyy", "dd/mm/yyyy"}, {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss"},
        {"d/m/yy", "d/m/yy"},         {"c", "dd/mm/yyyy hh:mm:ss"},
        {"ddddd", "dd/mm/yyyy"},      {"t", "hh:mm"},
        {"tt", "hh:mm:ss"},           {"hh:nn:ss.zzz", "hh:mm:ss.000"},
        {"h:nn am/pm", "h:mm AM/PM"}, {"dd 'de' mmmm", "dd\" de \"mmmm"},
        {"DD/MM/YYYY", "dd/mm/yyyy"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(excelDateFormat(c.picture, settings), c.expected);
    }
}

} // namespace
} // namespace korva::spreadsheet
