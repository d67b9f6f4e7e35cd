// The grid texts and their translation file.
#include "DataGrid.h"

#include "Windows1252.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <fstream>
#include <map>
#include <sstream>

namespace korva::ui {
namespace {

constexpr const char* kTranslationFileName = "traducaodevexpress.ini";

// Decides the encoding line by line: bytes that are not valid UTF-8 are read as Windows-1252.
// "Página" in Windows-1252 has the byte E1 followed by a plain "g", which UTF-8 does not allow, so
// it takes the second path. Stateless makes a sequence cut off at the end of the line count as an
// error.
QString decodeLine(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    const std::string converted = fromWindows1252(bytes);
    return QString::fromStdString(converted);
}

// One to nine digits make a language section: [12] is one, [GRID] is not.
bool isLanguageSection(const QString& name) {
    if (name.isEmpty() || name.size() > 9)
        return false;
    for (QChar c : name)
        if (!c.isDigit())
            return false;
    return true;
}

using Section = std::map<QString, QString>; // upper-case key -> text

struct IniFile {
    std::map<QString, Section> sections; // upper-case name
    // Kept apart because the map orders names as text, with "10" before "9", and so loses the
    // file's order.
    std::vector<QString> languages;      // language sections in file order
};

// Repeated sections are merged and a repeated key keeps its last value. A file that cannot be
// opened yields an empty result.
IniFile readIni(const std::filesystem::path& file) {
    IniFile ini;
    std::ifstream in(file, std::ios::binary);
    std::string raw;
    QString current;
    bool first = true;
    while (std::getline(in, raw)) {
        // With the byte order mark left in place, a section header on the first line would not
        // start with "[".
        if (first && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            raw.erase(0, 3);
        first = false;
        const QString line = decodeLine(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed().toUpper();
            // This test must run before the next statement creates the section, or no language
            // would ever be listed.
            if (isLanguageSection(current) && !ini.sections.count(current))
                ini.languages.push_back(current);
            // Creates the section even if no key follows, so load can use at() on any listed
            // language.
            ini.sections[current];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no "=" or with nothing before it, and keys that precede the first
        // section.
        if (equals <= 0 || current.isEmpty())
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // Quotes are removed after trimming, so a quoted value can keep spaces at its ends.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        ini.sections[current][line.left(equals).trimmed().toUpper()] = value;
    }
    return ini;
}

void apply(const Section& section, GridTexts& texts) {
    const std::pair<const char*, QString GridTexts::*> keys[] = {
        {"FILTERPLACEHOLDER", &GridTexts::filterPlaceholder},
        {"SORTASCENDING", &GridTexts::sortAscending},
        {"SORTDESCENDING", &GridTexts::sortDescending},
        {"CLEARSORTING", &GridTexts::clearSorting},
        {"CLEARFILTER", &GridTexts::clearFilter},
        {"CLEARALLFILTERS", &GridTexts::clearAllFilters},
        {"SHOWFILTERROW", &GridTexts::showFilterRow},
        {"PAGE", &GridTexts::page},
        {"PAGEOF", &GridTexts::pageOf},
    };
    // Keys that are absent or empty leave the text as it is, which lets load apply one section
    // over another.
    for (const auto& [key, member] : keys) {
        const auto found = section.find(QString::fromLatin1(key));
        if (found != section.end() && !found->second.isEmpty())
            texts.*member = found->second;
    }
}

} // namespace

// Texts come in layers: the built-in defaults, then [GRID], then one language section, each
// overriding the one before.
GridTexts GridTexts::load(const std::filesystem::path& folder) {
    GridTexts texts;
    const auto file = folder / kTranslationFileName;
    std::error_code error;
    // With the error_code overload an unreadable path counts as "no file" instead of throwing.
    if (!std::filesystem::is_regular_file(file, error))
        return texts;
    const IniFile ini = readIni(file);
    if (const auto grid = ini.sections.find(QStringLiteral("GRID")); grid != ini.sections.end())
        apply(grid->second, texts);
    // The check keeps size() - 1 from wrapping around. Three languages select the second; a single
    // one gives min(1, 0) = 0 and selects itself.
    if (!ini.languages.empty()) {
        // The language with index 1, or the last one when the file holds fewer.
        const size_t index = std::min<size_t>(1, ini.languages.size() - 1);
        apply(ini.sections.at(ini.languages[index]), texts);
    }
    return texts;
}

const GridTexts& GridTexts::current() {
    // Loaded once, on the first call, and kept for the whole process. applicationDirPath needs the
    // application object, so a first call made before it exists fixes the defaults for good.
    static const GridTexts texts = QCoreApplication::instance()
                                       ? load(QCoreApplication::applicationDirPath().toStdString())
                                       : GridTexts{};
    return texts;
}

} // namespace korva::ui
