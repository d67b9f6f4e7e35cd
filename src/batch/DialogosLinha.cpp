/*
 * Answers dialog requests without a screen: each request becomes one line written through linha,
 * which folds the text with umaLinha and flushes it. Questions get the one answer fixed at
 * construction, and the file to open is the one set beforehand with setArquivoAbrir. An error
 * message also sets a flag that nothing here clears, so it covers the whole life of the object.
 */
#include "DialogosLinha.h"

namespace korva::batch {

std::string umaLinha(const std::string& texto) {
    std::string resultado;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
                ++i;
            // Adds a blank only after a non-blank, so "a\r\n\r\nb" gives "a b" and leading breaks
            // vanish; runs of blanks inside the text stay.
            if (!resultado.empty() && resultado.back() != ' ')
                resultado += ' ';
        } else {
            resultado += c;
        }
    }
    while (!resultado.empty() && resultado.back() == ' ')
        resultado.pop_back();
    return resultado;
}

DialogosLinha::DialogosLinha(std::ostream& saida, bool resposta)
    : saida_(saida), resposta_(resposta) {}

void DialogosLinha::linha(const char* tipo, const std::string& texto) {
    saida_ << tipo << ": " << umaLinha(texto) << std::endl;
}

void DialogosLinha::message(MessageKind kind, const std::string& text) {
    switch (kind) {
    case MessageKind::Information:
        linha("information", text);
        break;
    case MessageKind::Warning:
        linha("warning", text);
        break;
    case MessageKind::Error:
        mostrouErro_ = true;
        linha("error", text);
        break;
    }
}

bool DialogosLinha::question(const std::string& text) {
    // Folded before the answer is added: linha folds again, but by then a closing line break would
    // no longer be at the end, and "Sure?\n" would print two blanks before the arrow.
    linha("question", umaLinha(text) + (resposta_ ? " -> yes" : " -> no"));
    return resposta_;
}

std::optional<std::string> DialogosLinha::saveFileName(const std::string& title, const std::string&,
                                                       const std::string&) {
    linha("save", title + " -> cancelado (sem tela não há diálogo de arquivo)");
    return std::nullopt;
}

std::optional<std::string> DialogosLinha::openFileName(const std::string& title,
                                                       const std::string&) {
    if (!arquivoAbrir_) {
        linha("open", title + " -> cancelado");
        return std::nullopt;
    }
    linha("open", title + " -> " + *arquivoAbrir_);
    return arquivoAbrir_;
}

void DialogosLinha::setClipboardText(const std::string& text) {
    linha("clipboard", text);
}

bool DialogosLinha::openWithDesktop(const std::string& path) {
    // Said on its line: no second message about a program that was never asked.
    linha("open with desktop", path + " (não aberto: sem tela)");
    return true;
}

void DialogosLinha::printPreview(const std::string& title, const std::function<void(QPrinter&)>&) {
    linha("print preview", title + " (não exibida: sem tela)");
}

} // namespace korva::batch
