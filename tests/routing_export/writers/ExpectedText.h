#pragma once
// Helpers to write expected fixed-width lines by hand: each field is given as it must appear,
// already cut and normalised, and only padded here to the width of its column (a text longer
// than its width is a mistake in the test).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace korva::routing_export::test {

// Kind A: the text followed by spaces up to the width.
inline std::string A(std::string_view text, std::size_t width) {
    EXPECT_LE(text.size(), width) << "expected field too long: " << text;
    return std::string(text) + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Kind N: zeros, then the text, up to the width.
inline std::string N(std::string_view text, std::size_t width) {
    EXPECT_LE(text.size(), width) << "expected field too long: " << text;
    return std::string(width > text.size() ? width - text.size() : 0, '0') + std::string(text);
}

// The lines of a file, each ended by CR LF.
inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The client file of orders 7001-7004 of the writers' fixture: client 702 once per delivery
// place, client 703 (abroad) left out; street and number of place 7021 pass 50 characters, so
// the street gives way. roadnet: the coordinates with a decimal comma.
std::string arquivoClientesEsperado(bool roadnet);

} // namespace korva::routing_export::test
