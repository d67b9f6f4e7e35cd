// korva-services: the loopback stand-ins of the outside web services, served by one HTTP server.
// Today: the fiscal document manager's registry query (/ManagerAPIWeb/nfe/conscad) and the
// Visilog route web service (visilog/, routes over the orders of --db) and the
// logins of the trip-monitoring services (Pathfind, Trafegus, Ravex).
//
//   korva-services [--host 127.0.0.1] [--port 8790] [--data cadastro.json] [--db demo.db]
//
// Prints the address it listens on and runs until SIGINT or SIGTERM.
#include "LoopbackServer.h"
#include "fiscal/ServicoFiscal.h"
#include "visilog/ServicoVisilog.h"
#include "monitoring/RavexServico.h"
#include "monitoring/ServicosMonitoramento.h"
#include "planner/CadastroBanco.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The defaults, demo credentials and group are repeated here as plain text, so a change in Opcoes,
// leOpcoes or ConfiguracaoFiscal must be made here too.
constexpr const char* kUso =
    "Uso: korva-services [--host ENDEREÇO] [--port PORTA] [--data ARQUIVO.json] [--db BASE]\n"
    "\n"
    "Serve em loopback os substitutos dos serviços web externos:\n"
    "  GET /ManagerAPIWeb/nfe/conscad   consulta cadastro do gerenciador de documentos fiscais\n"
    "                                   (autenticação básica edoc/edoc, grupo KORVA)\n"
    "  POST /Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx\n"
    "                                   getRotasPer do Visilog (SOAP 1.1): rotas sobre os\n"
    "                                   pedidos enviados da empresa 2 na base --db\n"
    "  POST /pathfind/auth/login        login Pathfind (JSON operationCode, userCode, uuid)\n"
    "  POST /ravex/token                token Ravex (grant_type=password, username, password)\n"
    "  /ravex/api/...                   Ravex 2.0: grupos de referência, estados, cidades,\n"
    "                                   pontos de referência, produtos, pedidos e itens, tipos\n"
    "                                   de veículo, transportadoras, veículos, rotas\n"
    "                                   planejadas sobre os pedidos recebidos, e viagens\n"
    "                                   faturadas com entregas, notas fiscais, itens e\n"
    "                                   cancelamento (ids já gravados na base --db são\n"
    "                                   conhecidos)\n"
    "  GET|POST /trafegus/login         verificação do login Trafegus (autenticação básica e\n"
    "                                   cabeçalho X-App-Trafegus)\n"
    "                                   (credenciais: as do registro de integração da demo)\n"
    "\n"
    "  --host   endereço de escuta (padrão 127.0.0.1)\n"
    "  --port   porta (padrão 8790; 0 escolhe uma porta livre)\n"
    "  --data   tabela de CNPJs em JSON que acrescenta ou substitui entradas da tabela de\n"
    "           demonstração: {\"CNPJ\": {\"UF\": \"SP\", \"excecao\": \"texto\",\n"
    "           \"inscricoes\": [{\"IE\": \"...\", \"cSit\": \"1\", \"xNome\": \"...\", ...}]}}\n"
    "  --db     base de demonstração cujos pedidos o substituto do Visilog roteiriza\n"
    "\n"
    "Termina com SIGINT ou SIGTERM.\n";

struct Opcoes {
    std::string host = "127.0.0.1";
    // An int rather than a 16-bit type, so that leOpcoes sees 70000 as it is and refuses it
    // instead of getting 4464.
    int port = 8790;
    std::string data;
    std::string db;
};

// Reads the arguments from left to right, so a repeated option keeps its last value and an error
// before --help wins over the help. Failures are thrown for main to report.
Opcoes leOpcoes(int argc, char** argv) {
    Opcoes opcoes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error("falta o valor de " + arg);
            // Moves the loop's own index, so the next turn starts after the value. With --port
            // 9000 --db x, i goes from 1 to 2 here and the loop continues at 3.
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUso;
            std::exit(0);
        } else if (arg == "--host") {
            opcoes.host = valor();
        } else if (arg == "--port") {
            const std::string text = valor();
            std::size_t used = 0;
            // stoi stops at the first character that does not fit: 80a gives 80 with used 2
            // against a length of 3, and is refused below. Text with no number, or one too big for
            // int, makes stoi itself throw.
            opcoes.port = std::stoi(text, &used);
            if (used != text.size() || opcoes.port < 0 || opcoes.port > 65535)
                throw std::runtime_error("porta inválida: " + text);
        } else if (arg == "--data") {
            opcoes.data = valor();
        } else if (arg == "--db") {
            opcoes.db = valor();
        } else {
            throw std::runtime_error("opção desconhecida: " + arg);
        }
    }
    return opcoes;
}

} // namespace

// Sets up the services, then waits on the main thread for a signal. Returns 0 after the signal and
// 2 when a standard exception stops the setup.
int main(int argc, char** argv) {
    try {
        const Opcoes opcoes = leOpcoes(argc, argv);

        korva::services::fiscal::ConfiguracaoFiscal fiscal;
        if (!opcoes.data.empty()) {
            std::ifstream file(opcoes.data);
            if (!file)
                throw std::runtime_error("não foi possível abrir " + opcoes.data);
            // The configuration already holds the demo table, so a file entry replaces the demo
            // entry of the same CNPJ and the others stay. Malformed JSON throws, and the program
            // ends before it listens.
            fiscal.cadastro.merge(korva::services::fiscal::CadastroContribuintes::fromJson(
                nlohmann::json::parse(file)));
        }

        // The signals are taken by sigwait below: block them before the server's threads start,
        // so that every thread inherits the mask.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        // A signal that arrives before sigwait is reached stays pending under this mask, so it is
        // not lost and does not kill the process.
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

        httplib::Server server;
        korva::services::fiscal::ServicoFiscal servicoFiscal(std::move(fiscal));
        servicoFiscal.mount(server);
        korva::services::visilog::ConfiguracaoVisilog visilog;
        visilog.banco = opcoes.db;
        korva::services::visilog::ServicoVisilog servicoVisilog(std::move(visilog));
        servicoVisilog.mount(server);
        korva::services::monitoring::ServicosMonitoramento monitoramento;
        monitoramento.mount(server);
        korva::services::monitoring::RavexServico ravex(monitoramento);
        // The ids are loaded before the Ravex routes are mounted, so the first request already
        // finds them. The Banco is a temporary, destroyed at the end of this statement.
        if (!opcoes.db.empty())
            ravex.carregaIdsDoBanco(korva::planner::Banco(opcoes.db, "KORVA").database());
        ravex.mount(server);
        // Created after the mount calls, so listening starts with the routes in place. As the last
        // of these objects declared, it is the first destroyed, while the services and the server
        // still exist.
        korva::services::LoopbackServer listening(server, opcoes.host, opcoes.port);
        // endl flushes, so a script reading through a pipe sees the address at once, which it
        // needs when port 0 picked a free one.
        std::cout << "korva-services escutando em " << listening.address() << std::endl;

        int received = 0;
        sigwait(&signals, &received);
        std::cout << "korva-services encerrado" << std::endl;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "korva-services: " << error.what() << "\n";
        return 2;
    }
}
