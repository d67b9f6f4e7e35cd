// Feeds arbitrary bytes through the PathFind reader as the import reads a file: the lines, the
// first-line check, and each line as header, polyline and delivery of both versions. Whatever
// the bytes, the reader answers with a value or the import's error (korva::Error).
#include "Errors.h"
#include "FormatSettings.h"
#include "route_import/LeitorLinhas.h"
#include "route_import/LeitorPathFind.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace korva;
using namespace korva::route_import;

namespace {

template <class Read> void attempt(Read read) {
    try {
        read();
    } catch (const Error&) {
        // A field that does not convert: the import's error path.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DecimalSeparatorGuard separator('.');
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto lines = separaLinhas(content);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (i == 0)
            (void)recusaPrimeiraLinhaPathFind(line);
        if (ehCabecalhoPathFind(line))
            attempt([&] { (void)lerCabecalhoPathFind(line); });
        if (ehPolylinePathFind(line))
            (void)lerPolylinePathFind(line);
        attempt([&] { (void)lerEntregaPathFind(line); });
        attempt([&] { (void)lerEntregaPathFind14_6(line); });
    }
    return 0;
}
