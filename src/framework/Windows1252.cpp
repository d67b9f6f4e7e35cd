/*
 * Converts text between UTF-8 and Windows-1252 and writes export files in that code page. One
 * table serves both directions for the bytes 0x80 to 0x9F; the other bytes equal their code
 * points. The writer encodes into a reused buffer and passes it to writeBytes(), which detects a
 * closed file or a short write. Control characters become blanks on the writer's path, whereas
 * toWindows1252() keeps the ASCII ones.
 */
#include "Windows1252.h"
#include "SystemMessages.h"

#include "Errors.h"
#include "TextRoutines.h"

#include <cerrno>
#include <optional>

namespace korva {
namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined bytes stand for the control characters
// of the same number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<unsigned char> encode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // The position in the table gives the byte: U+201C is entry 19, so it becomes 0x93. U+0080 is
    // not in the table and yields nullopt, which callers write as '?'.
    for (unsigned i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string systemReason(int error) {
    return MensagemSistema(error);
}

// Appends the text as toWindows1252(TextoRegistro(text)) gives it, in one pass: runs of printable
// ASCII are copied as they stand, a control character becomes a blank, a character outside the
// code page and an invalid byte become '?'.
void appendRecordBytes(std::string& out, std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t run = pos;
        while (run < utf8.size()) {
            const auto byte = static_cast<unsigned char>(utf8[run]);
            if (byte < 0x20 || byte >= 0x7F)
                break;
            ++run;
        }
        out.append(utf8.data() + pos, run - pos);
        pos = run;
        if (pos == utf8.size())
            break;
        // The run stopped here, so an ASCII byte at this point is a control character or DEL
        // (0x7F).
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out += ' ';
            ++pos;
            continue;
        }
        // The loop relies on next() moving pos forward, for an invalid byte too; otherwise it
        // would not end.
        const auto c = utf8::next(utf8, pos);
        // Tested before encode(), which would otherwise turn a control character into a byte of
        // its own or '?'.
        if (c && ControleDeRegistro(*c)) {
            out += ' ';
            continue;
        }
        const auto byte = c ? encode(*c) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    }
}

} // namespace

std::string toWindows1252(std::string_view utf8) {
    std::string out;
    // Each character yields one byte, so the input's size is enough room.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) { // ASCII is the same byte
            out += utf8[pos++];
            continue;
        }
        const auto c = utf8::next(utf8, pos);
        const auto byte = c ? encode(*c) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char raw : bytes) {
        // Without the unsigned conversion, a byte from 0x80 up could be negative and miss the
        // range test that guards the table index.
        const auto byte = static_cast<unsigned char>(raw);
        if (byte >= 0x80 && byte <= 0x9F)
            utf8::append(out, kHighControls[byte - 0x80]);
        else
            utf8::append(out, byte);
    }
    return out;
}

ExportFileWriter::ExportFileWriter(std::filesystem::path path) : path_(std::move(path)) {
    // "x": fail instead of truncating a file that already exists.
    errno = 0;
    file_.reset(std::fopen(path_.c_str(), "wbx"));
    if (!file_)
        throw Error("Não foi possível criar o arquivo \"" + path_.string() + "\". " +
                    systemReason(errno));
}

ExportFileWriter::~ExportFileWriter() = default;

void ExportFileWriter::writeBytes(std::string_view bytes) {
    if (!file_)
        throw Error("Não foi possível gravar o arquivo \"" + path_.string() +
                    "\". O arquivo está fechado.");
    errno = 0;
    // The stream is buffered, so success here does not prove the bytes reached the disk; close()
    // reports what fails later.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
        throw Error("Não foi possível gravar o arquivo \"" + path_.string() + "\". " +
                    systemReason(errno));
}

void ExportFileWriter::write(std::string_view utf8) {
    buffer_.clear();
    appendRecordBytes(buffer_, utf8);
    writeBytes(buffer_);
}

void ExportFileWriter::writeLine(std::string_view utf8) {
    buffer_.clear();
    appendRecordBytes(buffer_, utf8);
    // Added after the encoding, which would have turned CR and LF into two blanks.
    buffer_ += "\r\n";
    writeBytes(buffer_);
}

void ExportFileWriter::close() {
    if (!file_)
        return;
    errno = 0;
    // fclose() ends the stream even when it fails, so ownership is released first and the
    // destructor cannot close it twice. After a failure isOpen() is false and another close() does
    // nothing.
    const int result = std::fclose(file_.release());
    if (result != 0)
        throw Error("Não foi possível gravar o arquivo \"" + path_.string() + "\". " +
                    systemReason(errno));
}

} // namespace korva
