#pragma once
// A program run in the background by the tests of several processes at once: started with its
// output in files, waited for, or killed (SIGKILL) at a chosen moment.
#include <sys/types.h>

#include <string>
#include <vector>

namespace korva::batch::test {

class ProcessoParalelo {
public:
    // Starts args[0] with args; standard output and error into the files, input from /dev/null.
    ProcessoParalelo(const std::vector<std::string>& args, const std::string& saida,
                     const std::string& erros);
    // Kills and reaps a process that is still running.
    ~ProcessoParalelo();
    ProcessoParalelo(const ProcessoParalelo&) = delete;
    ProcessoParalelo& operator=(const ProcessoParalelo&) = delete;

    // The exit code (-1 when a signal ended it).
    int esperar();
    // SIGKILL now (if still running) and reap it; true when the kill found it running.
    bool matar();

private:
    pid_t pid_ = -1;
    int estado_ = 0;
    bool terminado_ = false;
};

// The content of a file ("" when it does not exist).
std::string conteudo(const std::string& caminho);

} // namespace korva::batch::test
