// The export files' code page, byte for byte, and the export file writer.
#include "Windows1252.h"
#include "Errors.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include "TextRoutines.h"

#include <fstream>
#include <iterator>
#include <random>

namespace korva {
namespace {

// The length comes from the list, so a zero byte would not end the string. It also avoids hex
// escapes that swallow the letters behind them.
std::string bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}

std::string readAll(const std::filesystem::path& path) {
    // Binary mode, because text mode on Windows would turn CR LF into LF and hide the line ends
    // under test.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Windows1252, TheBytes0x80To0x9F) {
    const std::string text = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    // The list skips 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which have no printable character in this
    // code page.
    const std::string expected =
        bytes({0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8E, 0x91,
               0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F});
    EXPECT_EQ(toWindows1252(text), expected);
    EXPECT_EQ(fromWindows1252(expected), text);
}

TEST(Windows1252, LatinLettersAndAscii) {
    EXPECT_EQ(toWindows1252("Ê"), bytes({0xCA}));
    EXPECT_EQ(toWindows1252("ã"), bytes({0xE3}));
    EXPECT_EQ(toWindows1252("SÃO JOSÉ;12,5\r\n"),
              "S" + bytes({0xC3}) + "O JOS" + bytes({0xC9}) + ";12,5\r\n");
    // The explicit length carries the zero byte through; as a C string the text would end after
    // "a".
    EXPECT_EQ(toWindows1252(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    // The two ends of the range where the character's number and the byte are the same.
    EXPECT_EQ(toWindows1252("\u00A0ÿ"), bytes({0xA0, 0xFF}));
}

TEST(Windows1252, OutsideTheCodePageBecomesQuestionMark) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // A valid character outside the code page gives one '?' however many bytes it has: the four
    // bytes of "😀" become one. Invalid input gives one '?' per byte, so the surrogate's three
    // bytes become three. A byte that only follows a broken sequence survives, like the "(" after
    // 0xC3.
    const Case cases[] = {
        {"Latin extended", "Āb", "?b"},
        {"CJK", "中文", "??"},
        {"Four-byte character", "a😀b", "a?b"},
        {"C1 control without a byte", "\u0080", "?"},
        {"Truncated sequence", "a\xC3", "a?"},
        {"Lead byte without continuation", "\xC3(", "?("},
        {"Lone continuation byte", "\x80z", "?z"},
        {"Overlong form", "\xC0\xAF", "??"},
        {"Surrogate", "\xED\xA0\x80", "???"},
        {"Beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toWindows1252(c.text), c.expected);
    }
}

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    // Decoding goes first because any byte is valid in the code page, while these bytes in a row
    // are not valid UTF-8.
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
    // The undefined bytes stand for the control characters of the same number.
    EXPECT_EQ(fromWindows1252(bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D})),
              "\u0081\u008D\u008F\u0090\u009D");
}

class ExportFileWriterTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Built from the folder above, so it must stay declared after it.
    std::filesystem::path path = dir.path() / "REMESSA_CLIENTE-13-12-2026.txt";
};

TEST_F(ExportFileWriterTest, LinesInWindows1252WithCrLf) {
    {
        ExportFileWriter writer(path);
        writer.writeLine("01SÃO PAULO   ");
        // Text sent without a line end stays on the current line: "€", "x" and the empty line
        // together give 0x80, "x" and one CR LF.
        writer.write("€");
        writer.write("x");
        writer.writeLine("");
        writer.writeLine("中");
        writer.close();
        EXPECT_FALSE(writer.isOpen());
    }
    EXPECT_EQ(readAll(path),
              "01S" + bytes({0xC3}) + "O PAULO   \r\n" + bytes({0x80}) + "x\r\n?\r\n");
}

// The writer encodes a line in one pass; it must give exactly what the record text routine and
// the code page conversion give one after the other, for any bytes: controls (ASCII, C1, line
// and paragraph separators), characters outside the code page, invalid and truncated sequences.
TEST_F(ExportFileWriterTest, EncodesLikeTheRecordTextThenTheCodePage) {
    std::vector<std::string> lines = {
        "plain ASCII 123;|",
        "tab\there\r\nnew line\x7F del",
        "S\xC3\x83O PAULO \xE2\x82\xAC \xC2\x85 \xE2\x80\xA8 \xE2\x80\xA9 \xE4\xB8\xAD",
        "\xE2\xC2\x85 \xE2\x82 \xC3 \x80 \xFF \xED\xA0\x80 \xF0\x9F\x98\x80 \xC0\xAF",
        "",
    };
    // Random lines over a small alphabet of bytes that form and break sequences.
    const std::string alphabet =
        "aZ0 ;\t\r\n\x7F\x80\x85\x9F\xA0\xA8\xBF\xC2\xC3\xE2\xED\xF0\xF4\xFF\x82\xAC";
    // The fixed seed gives the same 2000 lines on each run, so a failure can be repeated.
    std::mt19937 random(17);
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        // From 0 to 11 bytes: short lines often end inside a sequence.
        const int size = static_cast<int>(random() % 12);
        for (int k = 0; k < size; ++k)
            line += alphabet[random() % alphabet.size()];
        lines.push_back(line);
    }
    std::string expected;
    {
        ExportFileWriter writer(path);
        for (const auto& line : lines) {
            writer.writeLine(line);
            // This text runs straight into the next line of the list, so a sequence cut off at the
            // end of one call must not join the first bytes of the next. The expected text
            // converts the calls one by one for that reason.
            writer.write(line);
            expected +=
                toWindows1252(TextoRegistro(line)) + "\r\n" + toWindows1252(TextoRegistro(line));
        }
        writer.close();
    }
    EXPECT_EQ(readAll(path), expected);
}

TEST_F(ExportFileWriterTest, DestructorClosesAndKeepsWhatWasWritten) {
    try {
        ExportFileWriter writer(path);
        writer.writeLine("linha 1");
        // Leaves the block without a close, so only the destructor can finish the file.
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(readAll(path), "linha 1\r\n");
}

TEST_F(ExportFileWriterTest, NeverOverwritesAnExistingFile) {
    std::ofstream(path) << "anterior";
    try {
        ExportFileWriter writer(path);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    // The refusal must come before the file is opened for truncation, or the old content would be
    // gone.
    EXPECT_EQ(readAll(path), "anterior");
}

TEST_F(ExportFileWriterTest, MissingFolderIsAClearError) {
    // The writer does not create the folder, whereas CaminhoArquivoExportacao does when it names
    // the file.
    const auto missing = dir.path() / "nao-existe" / "arquivo.txt";
    try {
        ExportFileWriter writer(missing);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
}

TEST_F(ExportFileWriterTest, WritingAfterCloseIsAnError) {
    ExportFileWriter writer(path);
    writer.close();
    EXPECT_THROW(writer.writeLine("tarde demais"), Error);
    // A second close does nothing, so closing by hand and then letting the destructor run is
    // allowed.
    EXPECT_NO_THROW(writer.close());
}

} // namespace
} // namespace korva
