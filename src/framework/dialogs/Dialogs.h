#pragma once
// The dialogs service: every message box, question, file dialog, clipboard write, desktop "open"
// and print preview of the library goes through this one interface. The windows use the Qt
// implementation (QtDialogs, in the widgets layer); tests and the batch front end install a
// scripted one (ScriptedDialogs) that records each call and answers from a script, so nothing
// ever blocks on a modal window.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPrinter;

namespace korva {

enum class MessageKind { Information, Warning, Error };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message with one OK button and the icon of its kind.
    virtual void message(MessageKind kind, const std::string& text) = 0;
    // A modal question with Yes and No; true for Yes.
    virtual bool question(const std::string& text) = 0;
    // Save and open dialogs. filter in the framework's form "Excel XLSX (*.xlsx)|*.XLSX|...";
    // defaultExtension is appended (with a dot) to a name typed without extension. nullopt when
    // the user cancels.
    virtual std::optional<std::string> saveFileName(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> openFileName(const std::string& title,
                                                    const std::string& filter) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // The desktop's "open" action on a file (the program associated with its type); false when
    // no program took the file (none is associated with its type). The caller says so.
    virtual bool openWithDesktop(const std::string& path) = 0;
    // A print preview of a document that render() draws on the printer it is given (page set-up
    // already applied by the caller through that printer).
    virtual void printPreview(const std::string& title,
                              const std::function<void(QPrinter&)>& render) = 0;
};

// The library-wide service: the one installed last (the plug-in installs the Qt one when it
// loads). Throws std::logic_error when none is installed.
Dialogs& dialogs();
// Installs a service for the library (tests, batch front end); returns the previous one.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service);

} // namespace korva
