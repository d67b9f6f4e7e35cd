/*
 * Holds the active language number and, on request, brings Qt's catalogue and default locale in
 * line with it. Setting the number changes nothing in Qt: installQtTranslations reads it when it
 * runs, so it has to run again after a change. Each install first undoes the previous one, and the
 * destructor undoes the last.
 */
#include "LanguageDispatcher.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korva {

LanguageDispatcher::LanguageDispatcher() : languages_{"Portuguese", "Spanish", "English"} {}

LanguageDispatcher::~LanguageDispatcher() {
    removeQtTranslations();
}

const std::string& LanguageDispatcher::languageName(int number) const {
    if (number < 1 || number > languageCount())
        throw Error("Idioma inválido: " + std::to_string(number));
    return languages_[static_cast<size_t>(number - 1)];
}

void LanguageDispatcher::setActiveLanguage(int number) {
    languageName(number); // validates
    active_ = number;
}

QLocale LanguageDispatcher::locale(int number) {
    // Numbers other than 2 and 3, out of range ones included, give Brazilian Portuguese.
    switch (number) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

bool LanguageDispatcher::installQtTranslations(const std::string& folder) {
    removeQtTranslations();
    // Saved after the removal, so it is never the locale set by an earlier install.
    previousLocale_ = QLocale();
    const QLocale language = locale(active_);
    QLocale::setDefault(language);
    if (language.language() == QLocale::English)
        return true; // Qt's own texts are written in English
    // The default locale is already switched here and stays so after a false return, until
    // removeQtTranslations.
    if (QCoreApplication::instance() == nullptr)
        return false;
    const QString where = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                         : QString::fromStdString(folder);
    auto translator = std::make_unique<QTranslator>();
    // "qtbase" + "_" + the locale's UI languages (pt_BR, then pt), first one found.
    if (!translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), where) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    qtTranslationsFile_ = translator->filePath().toStdString();
    qtTranslator_ = std::move(translator);
    return true;
}

void LanguageDispatcher::removeQtTranslations() {
    if (qtTranslator_) {
        // Qt keeps a plain pointer to the translator, so it is taken out before being destroyed.
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    qtTranslationsFile_.clear();
    if (previousLocale_) {
        QLocale::setDefault(*previousLocale_);
        previousLocale_.reset();
    }
}

} // namespace korva
