// Feeds arbitrary answers to the readers of the services' JSON answers: the key lookup of every
// monitoring answer (its results never carry a byte outside ASCII), the check that an answer is
// a JSON value other than an object, the masking of secrets (a remembered secret never survives
// it, whatever surrounds it, at any depth), and the Visilog answer: the envelope's result, the
// "T" rule, then the routes walked as the importer walks them once the depth bound let them in.
#include "JsonProfundidade.h"
#include "route_import/LeitorRespostaVisilog.h"
#include "trip_monitoring/JsonMonitoramento.h"
#include "trip_monitoring/Segredos.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The importer's walk: routes, their members and their orders, each member read as text.
void leRotas(const std::string& texto) {
    if (korva::jsonProfundoDemais(texto))
        return;
    const auto rotas = nlohmann::ordered_json::parse(texto, nullptr, false);
    if (!rotas.is_array())
        return;
    std::size_t lido = 0;
    for (const auto& rota : rotas) {
        if (!rota.is_object())
            continue;
        for (const auto& [nome, valor] : rota.items())
            lido += nome.size() + valor.dump().size();
        if (const auto pedidos = rota.find("ROT_LISTPED");
            pedidos != rota.end() && pedidos->is_array())
            for (const auto& pedido : *pedidos)
                lido += pedido.dump().size();
    }
    (void)lido;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    using namespace korva;

    for (const char* chave : {"success", "data", "id", "token", "access_token", "status"})
        for (const unsigned char c : trip_monitoring::getCamposJsonString(texto, chave))
            if (c >= 0x80)
                std::abort();
    (void)trip_monitoring::jsonNaoObjeto(texto);

    trip_monitoring::Segredos segredos;
    segredos.adiciona("Segredo-42");
    segredos.adicionaLoginBasico("usuario", "s3nh@\"<&>");
    const std::string mascarado = segredos.mascarar(texto);
    if (mascarado.find("Segredo-42") != std::string::npos ||
        mascarado.find("s3nh@\"<&>") != std::string::npos)
        std::abort();

    try {
        leRotas(route_import::textoRotasVisilog(
            route_import::resultadoGetRotasPer(texto, "http://tempuri.org/")));
    } catch (const Error&) {
    }
    leRotas(texto);
    return 0;
}
