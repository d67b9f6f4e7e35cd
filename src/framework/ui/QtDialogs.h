#pragma once
// The dialogs service of the windows: Qt message boxes, file dialogs, the system clipboard, the
// desktop's "open" action and a maximised print preview. Message boxes are titled "Mensagem"
// (information, questions) or "Atenção" (warnings, errors). The file dialogs are Qt's own
// widget dialogs (object name "korvaFileDialog", detail view), never the desktop's native
// ones, so that they speak the host's language through Qt's catalogue (LanguageDispatcher).
#include "dialogs/Dialogs.h"

#include <QString>

#include <string>

namespace korva::ui {

class QtDialogs : public Dialogs {
public:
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
};

// The framework's filter "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS" (description and
// pattern alternating, separated by "|") in Qt's form "Excel XLSX (*.xlsx *.XLSX);;...".
QString toQtFilter(const std::string& filter);
// name with ".extension" appended when its last path element has no extension; unchanged when
// extension is empty.
std::string withDefaultExtension(const std::string& name, const std::string& extension);

} // namespace korva::ui
