#pragma once
// The library's language dispatcher: the user-interface languages the library's texts come in,
// numbered from 1, and the active one. The host chooses the language when it hands over its
// session; until then the first language (Portuguese) is active.
#include <string>
#include <vector>

namespace korva {

class LanguageDispatcher {
public:
    LanguageDispatcher(); // 1 Portuguese, 2 Spanish, 3 English; 1 active

    int languageCount() const { return static_cast<int>(languages_.size()); }
    const std::string& languageName(int number) const; // throws korva::Error when out of range
    int activeLanguage() const { return active_; }
    // Throws korva::Error for a number outside 1..languageCount(); the active one is kept then.
    void setActiveLanguage(int number);

private:
    std::vector<std::string> languages_;
    int active_ = 1;
};

} // namespace korva
