#pragma once
// The library's language dispatcher: the user-interface languages the library's texts come in,
// numbered from 1, and the active one. The host chooses the language when it hands over its
// session; until then the first language (Portuguese) is active.
//
// Qt's own texts (file dialogs, standard buttons, context menus, date pickers, file sizes) follow
// the active language once installQtTranslations() ran: Qt's shipped catalogue of the language
// (qtbase_pt_BR.qm, qtbase_es.qm; English is Qt's source language and needs none) is installed
// in the running application, and the language's locale becomes the default one, until
// removeQtTranslations() or the dispatcher's end.
#include <QLocale>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTranslator;

namespace korva {

class LanguageDispatcher {
public:
    LanguageDispatcher(); // 1 Portuguese, 2 Spanish, 3 English; 1 active
    ~LanguageDispatcher();
    LanguageDispatcher(const LanguageDispatcher&) = delete;
    LanguageDispatcher& operator=(const LanguageDispatcher&) = delete;

    int languageCount() const { return static_cast<int>(languages_.size()); }
    const std::string& languageName(int number) const; // throws korva::Error when out of range
    int activeLanguage() const { return active_; }
    // Throws korva::Error for a number outside 1..languageCount(); the active one is kept then.
    void setActiveLanguage(int number);

    // The locale of a language number (1 pt_BR, 2 es_ES, 3 en_US).
    static QLocale locale(int number);
    // Installs Qt's catalogue of the active language in the running QCoreApplication (replacing
    // the one installed before) and makes the language's locale the default. The catalogue is
    // searched in folder, or in Qt's translations folder when folder is empty. False when the
    // language needs a catalogue that was not found, or no application exists: Qt's English
    // texts stay then.
    bool installQtTranslations(const std::string& folder = {});
    // Removes what installQtTranslations installed and gives back the default locale it found.
    void removeQtTranslations();
    // The catalogue file in use, empty when none.
    std::string qtTranslationsFile() const { return qtTranslationsFile_; }

private:
    std::vector<std::string> languages_;
    int active_ = 1;
    std::unique_ptr<QTranslator> qtTranslator_;
    std::string qtTranslationsFile_;
    std::optional<QLocale> previousLocale_;
};

} // namespace korva
