/*
 * Starts a child process and collects its exit status, with the constructor spawning it and
 * esperar and matar both reaping it through waitpid. They share terminado_, which lets the pid be
 * waited for once: after the reaping the system may give that number to another process. The
 * destructor goes through matar, so no child outlives its object.
 */
#include "ProcessoParalelo.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace korva::batch::test {

ProcessoParalelo::ProcessoParalelo(const std::vector<std::string>& args, const std::string& saida,
                                   const std::string& erros) {
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does no PATH search, so args[0] has to be a path to the program.
    const int rc = posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (rc != 0)
        throw std::runtime_error("cannot start " + args.at(0));
}

ProcessoParalelo::~ProcessoParalelo() {
    matar();
}

int ProcessoParalelo::esperar() {
    if (!terminado_) {
        waitpid(pid_, &estado_, 0);
        terminado_ = true;
    }
    return WIFEXITED(estado_) ? WEXITSTATUS(estado_) : -1;
}

bool ProcessoParalelo::matar() {
    if (terminado_)
        return false;
    // With WNOHANG a result of 0 means the child still runs; one that has ended is reaped by this
    // very call, its status stays for esperar, and matar returns false.
    const bool rodando = waitpid(pid_, &estado_, WNOHANG) == 0;
    if (rodando) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &estado_, 0);
    }
    terminado_ = true;
    return rodando;
}

std::string conteudo(const std::string& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

} // namespace korva::batch::test
