#pragma once
// A fresh demo database attached to the library's connection, the monitoring services'
// stand-ins (korva-services' code) on a free loopback port with the demo registry pointed at
// them, and a scripted dialogs service. Plain-SQLite helpers arrange rows and read the effects.
#include "LoopbackServer.h"
#include "RavexServico.h"
#include "ServicosMonitoramento.h"
#include "db/Database.h"
#include "dialogs/ScriptedDialogs.h"
#include "trip_monitoring/MonitoramentoViagens.h"

#include <TestSupport.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korva::trip_monitoring::test {

// Demo APIs of the registry: 1 Pathfind (company 3), 2 Trafegus (company 5), 3 Ravex (company 4).
inline constexpr int kApiPathfind = 1;
inline constexpr int kApiTrafegus = 2;
inline constexpr int kApiRavex = 3;
// The demo passwords, the Pathfind uuid among them: never to be found in a log.
inline const std::vector<std::string> kSenhasDemo = {"6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60",
                                                     "Tr4f3gus!", "R4vex@2024"};

class MonitoramentoFixture : public ::testing::Test {
protected:
    MonitoramentoFixture();
    ~MonitoramentoFixture() override;

    void rawExec(const std::string& sql) const { demo.exec(sql); }
    std::vector<std::string> rawColumn(const std::string& sql) const { return demo.column(sql); }
    std::string rawValue(const std::string& sql) const;

    // Points an API of the registry at another loopback port.
    void pointApiAt(int idApi, int port, const std::string& prefix);
    // What a service that answers badly gives back: the API's calls go through a proxy in front
    // of the stand-ins, which handle them as usual, and the answer to each request whose
    // "METHOD path" matches the pattern (a regular expression over the whole text) is rewritten
    // before it goes back. Patterns are tried in the order they were added.
    using Reescrita = std::function<void(int& status, std::string& corpo)>;
    void reescreveRespostas(int idApi, const std::string& padrao, Reescrita reescrita);
    // How many requests matched the pattern so far.
    int reescritas(const std::string& padrao) const;
    // Sets the "Authenticate" pointer of an API and its cached token.
    void cacheToken(int idApi, const std::string& token, const std::string& pointer);
    // Every text of every INTEGRACAO_LOG row, one row per line: "identificador | chave |
    // situacao | json_envio | json_retorno | mensagem_retorno | resolve".
    std::vector<std::string> logRows() const;
    // The pointer of a resource ("NULL" when unset).
    std::string pointer(int idRecurso) const;
    // Everything a window wrote: its progress lines, the log rows and the failure record's texts.
    std::string tudoEscrito(const MonitoramentoViagens& janela) const;
    // Opens a new monitoring window on the load (as the user opens one, from the menu item
    // `form` when given) and presses the button; a "Cancela" is confirmed.
    ResultadoBotao pressiona(Botao botao, int empresa, double romaneio,
                             const std::string& form = {});
    // The texts of that window's progress lines, of one colour when given.
    std::vector<std::string> linhas(std::optional<CorLog> cor = std::nullopt) const;

    korva::test::DemoDatabase demo;
    db::Database database;
    services::monitoring::ServicosMonitoramento services;
    services::monitoring::RavexServico ravex{services};
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MonitoramentoViagens> janela; // the window pressiona() opened last

private:
    std::unique_ptr<Dialogs> previousDialogs_;
    struct RegraReescrita {
        std::string padrao;
        Reescrita reescrita;
        int vezes = 0;
    };
    mutable std::mutex mutexProxy_;
    std::vector<RegraReescrita> regras_;
    httplib::Server proxy_;
    std::unique_ptr<services::LoopbackServer> proxyListening_;
};

// The texts of a progress log's lines, of one colour when given.
std::vector<std::string> linhasDoLog(const LogProgresso& log,
                                     std::optional<CorLog> cor = std::nullopt);

// Whether any of the secrets occurs in the text.
::testing::AssertionResult semSegredos(const std::string& text,
                                       const std::vector<std::string>& secrets);

} // namespace korva::trip_monitoring::test
