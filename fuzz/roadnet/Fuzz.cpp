// Feeds arbitrary bytes through the Roadnet reader as the import reads a file. Whatever the
// bytes, the reader answers with a value or the import's error (korva::Error).
#include "Errors.h"
#include "FormatSettings.h"
#include "route_import/LeitorLinhas.h"
#include "route_import/LeitorRoadnet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace korva;
using namespace korva::route_import;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DecimalSeparatorGuard separator('.');
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    for (const std::string_view line : separaLinhas(content)) {
        try {
            const LinhaRoadnet read = lerLinhaRoadnet(line);
            // A date that was accepted is a real one.
            const CivilDateTime civil = read.data.civil();
            if (!isValidCivilDate(civil.year, civil.month, civil.day))
                __builtin_trap();
        } catch (const Error&) {
            // A field that does not convert: the import's error path.
        }
    }
    return 0;
}
