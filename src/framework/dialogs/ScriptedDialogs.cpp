/*
 * Stands in for real dialogs by writing one log line for each call and answering from queues the
 * owner fills beforehand. Each call is recorded before its answer is taken, so the log also shows
 * questions that found an empty queue.
 */
#include "ScriptedDialogs.h"

namespace korva {

void ScriptedDialogs::record(std::string line) {
    // The callback comes first because the line is moved into the log afterwards.
    if (onLine)
        onLine(line);
    log.push_back(std::move(line));
}

void ScriptedDialogs::message(MessageKind kind, const std::string& text) {
    // Indexed by the numeric value of MessageKind, so the order must follow that enum.
    static constexpr const char* kNames[] = {"information", "warning", "error"};
    record(std::string(kNames[static_cast<int>(kind)]) + ": " + text);
}

bool ScriptedDialogs::question(const std::string& text) {
    record("question: " + text);
    if (answers.empty())
        return defaultAnswer_;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::saveFileName(const std::string& title,
                                                         const std::string&,
                                                         const std::string& defaultExtension) {
    record("save: " + title);
    if (files.empty())
        return std::nullopt;
    // An entry may itself be nullopt: it scripts a cancelled dialog and is used up like a name.
    std::optional<std::string> file = files.front();
    files.pop_front();
    // A name typed without extension gets the default one, as the save dialog does.
    if (file && !defaultExtension.empty()) {
        // Only a dot after the last slash counts as an extension. With the default "xlsx",
        // "out.d/report" becomes "out.d/report.xlsx", while "out.d/report.txt" stays as it is.
        const auto slash = file->find_last_of("/\\");
        const auto dot = file->rfind('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            *file += "." + defaultExtension;
    }
    return file;
}

std::optional<std::string> ScriptedDialogs::openFileName(const std::string& title,
                                                         const std::string&) {
    record("open: " + title);
    if (files.empty())
        return std::nullopt;
    std::optional<std::string> file = files.front();
    files.pop_front();
    return file;
}

void ScriptedDialogs::setClipboardText(const std::string& text) {
    record("clipboard: " + text);
    clipboard = text;
}

bool ScriptedDialogs::openWithDesktop(const std::string& path) {
    record("desktop open: " + path);
    openedFiles.push_back(path);
    return desktopOpens;
}

void ScriptedDialogs::printPreview(const std::string& title,
                                   const std::function<void(QPrinter&)>&) {
    // The render callback is never called, so no printer is needed and drawing code does not run.
    record("print preview: " + title);
}

} // namespace korva
