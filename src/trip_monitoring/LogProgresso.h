#pragma once
// The progress log of a monitoring operation (the window's " Progresso " pane): one line per
// step, each with its colour. Black is progress, green success, red a failure or refusal, the
// highlight colour a notice (already sent, not found). The window shows the lines as they come
// (bold unless black, repainting after each); the batch front end prints them; the operation's
// caller asks whether a failure line was written.
#include <functional>
#include <string>
#include <vector>

namespace korva::trip_monitoring {

enum class CorLog { Preto, Verde, Vermelho, Destaque };

struct LinhaLog {
    std::string texto;
    CorLog cor = CorLog::Preto;
};

class LogProgresso {
public:
    using Ouvinte = std::function<void(const LinhaLog&)>;

    // Appends a line and hands it to the listener (which shows or prints it).
    void exibirLog(const std::string& texto, CorLog cor = CorLog::Preto);

    void setOuvinte(Ouvinte ouvinte) { ouvinte_ = std::move(ouvinte); }
    const std::vector<LinhaLog>& linhas() const { return linhas_; }
    // Whether a red line was written since the last limpar().
    bool houveFalha() const { return falhas_ > 0; }
    void limpar();

private:
    std::vector<LinhaLog> linhas_;
    int falhas_ = 0;
    Ouvinte ouvinte_;
};

// The word the batch front end puts before a line: "progress", "success", "failure", "notice".
const char* rotuloCor(CorLog cor);

} // namespace korva::trip_monitoring
