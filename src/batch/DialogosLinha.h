#pragma once
// The dialogs service of the batch front end: every message box is printed as one line
// "kind: text" (information, warning, error), every question as "question: text -> yes" (or
// "no" with --no), and nothing waits for a person. The file to open is the one the command line
// names; saving, the clipboard, the desktop's "open" and print previews are printed and skipped.
#include "dialogs/Dialogs.h"

#include <optional>
#include <ostream>
#include <string>

namespace korva::batch {

class DialogosLinha final : public Dialogs {
public:
    DialogosLinha(std::ostream& saida, bool resposta);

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

    // The answer of the next open dialog (the command line's file); none cancels it.
    void setArquivoAbrir(std::optional<std::string> caminho) { arquivoAbrir_ = std::move(caminho); }
    // Whether an error message was shown since the start.
    bool mostrouErro() const { return mostrouErro_; }

private:
    void linha(const char* tipo, const std::string& texto);

    std::ostream& saida_;
    bool resposta_;
    bool mostrouErro_ = false;
    std::optional<std::string> arquivoAbrir_;
};

// The text on one line: line breaks (CR LF, CR or LF) become single blanks, trailing blanks go.
std::string umaLinha(const std::string& texto);

} // namespace korva::batch
