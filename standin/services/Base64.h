/*
 * Turns base64 text into bytes by collecting six bits per character and writing out a byte
 * whenever eight or more are waiting, up to the first = or the end of the text.
 */
#pragma once
// Standard base64 decoding for the stand-ins' basic authentication checks.
#include <string>

namespace korva::services {

// Decodes standard base64; empty on malformed input.
inline std::string decodificaBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const int v = value(c);
        if (v < 0)
            return {};
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        // In "TWE=", T and W make 12 bits: M goes out and 4 bits wait for E, which completes the
        // a.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace korva::services
