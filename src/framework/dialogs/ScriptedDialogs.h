#pragma once
// A dialogs service that never shows a window: it records every call as one line
// ("information: text", "warning: text", "error: text", "question: text", "save: title",
// "open: title", "clipboard: text", "desktop open: path", "print preview: title") and answers
// questions and file dialogs from queues filled by the test or the batch front end. An empty
// question queue answers the default answer; an empty file queue answers "cancelled".
#include "Dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace korva {

class ScriptedDialogs : public Dialogs {
public:
    explicit ScriptedDialogs(bool defaultAnswer = true) : defaultAnswer_(defaultAnswer) {}

    void message(MessageKind kind, const std::string& text) override;
    bool question(const std::string& text) override;
    std::optional<std::string> saveFileName(const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension) override;
    std::optional<std::string> openFileName(const std::string& title,
                                            const std::string& filter) override;
    void setClipboardText(const std::string& text) override;
    bool openWithDesktop(const std::string& path) override;
    void printPreview(const std::string& title,
                      const std::function<void(QPrinter&)>& render) override;

    // Script
    std::deque<bool> answers;                     // next answers to question()
    std::deque<std::optional<std::string>> files; // next answers to save/open dialogs
    bool desktopOpens = true;                     // false: no program takes a file
    // Record
    std::vector<std::string> log;
    std::string clipboard;
    std::vector<std::string> openedFiles;
    // Called for every message line as it is recorded (the batch front end prints it).
    std::function<void(const std::string&)> onLine;

private:
    void record(std::string line);
    bool defaultAnswer_;
};

} // namespace korva
