#pragma once
// The export files' code page. Files exchanged with the planners are 8-bit text in Windows-1252
// (the ANSI code page of the workstations) with CR LF line ends and no byte-order mark; the
// program's own strings are UTF-8. Every export file is written through ExportFileWriter.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace korva {

// UTF-8 to Windows-1252. Characters outside the code page, and bytes that are not valid UTF-8,
// become '?'.
std::string toWindows1252(std::string_view utf8);
// Windows-1252 to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same number, as Windows does.
std::string fromWindows1252(std::string_view bytes);

// A new text file in Windows-1252 with CR LF line ends. The constructor creates the file and
// never overwrites an existing one; every failure (create, write, close) throws Error naming the
// file. close() flushes and reports a failed flush; the destructor closes quietly. A file that
// fails half-way keeps what was written: the caller decides what to do with it.
class ExportFileWriter {
public:
    explicit ExportFileWriter(std::filesystem::path path);
    ~ExportFileWriter();
    ExportFileWriter(const ExportFileWriter&) = delete;
    ExportFileWriter& operator=(const ExportFileWriter&) = delete;

    // Writes the text encoded, without a line end. A control character in the text (CR, LF,
    // TAB ...) is written as a blank (TextoRegistro): the file's line ends are its own.
    void write(std::string_view utf8);
    // Writes the text as write() does and then CR LF.
    void writeLine(std::string_view utf8);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void writeBytes(std::string_view bytes);

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::string buffer_; // the encoded line, reused from line to line
};

} // namespace korva
