/*
 * Turns down an unusable sheet name with a message for the user, testing length first, then
 * characters, then clashes with the names already taken.
 */
#include "SheetName.h"

#include "Errors.h"
#include "TextRoutines.h"

namespace korva::spreadsheet {

void checkSheetName(std::string_view name, const std::vector<std::string>& existing) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    const std::size_t length = utf8::length(name);
    if (length == 0 || length > 31)
        throw Error("Nome de planilha inválido: " + quoted + " (de 1 a 31 caracteres).");
    // front() and back() need a name that is not empty, which the length test above ensures.
    if (name.find_first_of("[]:*?/\\") != std::string_view::npos || name.front() == '\'' ||
        name.back() == '\'')
        throw Error("Nome de planilha inválido: " + quoted + ".");
    const std::string upper = AnsiUpperCase(name);
    for (const std::string& other : existing)
        if (AnsiUpperCase(other) == upper)
            throw Error("Nome de planilha repetido: " + quoted + ".");
}

} // namespace korva::spreadsheet
