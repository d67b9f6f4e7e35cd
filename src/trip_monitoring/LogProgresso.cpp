/*
 * Keeps an operation's progress lines in order, counts the red ones and hands each new line to the
 * listener, if one is set.
 */
#include "LogProgresso.h"

namespace korva::trip_monitoring {

void LogProgresso::exibirLog(const std::string& texto, CorLog cor) {
    linhas_.push_back({texto, cor});
    // Counted before the listener runs, so houveFalha() already includes this line there.
    if (cor == CorLog::Vermelho)
        ++falhas_;
    if (ouvinte_)
        ouvinte_(linhas_.back());
}

void LogProgresso::limpar() {
    linhas_.clear();
    falhas_ = 0;
}

const char* rotuloCor(CorLog cor) {
    switch (cor) {
    case CorLog::Preto:
        return "progress";
    case CorLog::Verde:
        return "success";
    case CorLog::Vermelho:
        return "failure";
    case CorLog::Destaque:
        return "notice";
    }
    return "progress";
}

} // namespace korva::trip_monitoring
