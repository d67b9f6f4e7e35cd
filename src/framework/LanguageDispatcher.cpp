#include "LanguageDispatcher.h"

#include "Errors.h"

namespace korva {

LanguageDispatcher::LanguageDispatcher() : languages_{"Portuguese", "Spanish", "English"} {}

const std::string& LanguageDispatcher::languageName(int number) const {
    if (number < 1 || number > languageCount())
        throw Error("Idioma inválido: " + std::to_string(number));
    return languages_[static_cast<size_t>(number - 1)];
}

void LanguageDispatcher::setActiveLanguage(int number) {
    languageName(number); // validates
    active_ = number;
}

} // namespace korva
