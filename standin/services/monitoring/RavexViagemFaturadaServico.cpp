// The invoiced trip of the Ravex stand-in: trips, their deliveries, invoices and items, and the
// cancellation, with the refusals a real service gives (missing member, unknown id, an object
// that belongs to another trip or delivery, a second trip, a cancelled trip).
#include "RavexRespostas.h"
#include "RavexServico.h"

#include <httplib.h>

#include <algorithm>

namespace korva::services::monitoring {

namespace {

using json = nlohmann::ordered_json;
using ravex::membro;
using ravex::recusa;
using ravex::responde;

// The names are tried in the order given and the first one whose membro() text is empty ends the
// search, so a document lacking both "tipo" and "unidadeId" is refused for "tipo" alone. An empty
// optional means nothing is missing, which lets callers write the refusal as a single if with an
// initialiser.
std::optional<std::string> falta(const json& documento, std::initializer_list<const char*> nomes) {
    for (const char* nome : nomes)
        if (membro(documento, nome).empty())
            return std::string("Campo obrigatório não informado: ") + nome;
    return std::nullopt;
}

// Common stem of the routes mounted below. They are regular expressions matched against the whole
// path, so the trip, delivery and invoice ids come out as numbered groups.
const std::string kViagem = std::string(RavexServico::kPrefixo) + "/viagem-faturada";

} // namespace

// Counts what recebe() has seen under that name, refused requests included. A lookup with find()
// keeps the method const and gives 0 for a kind that has not arrived yet.
int RavexServico::requisicoes(const std::string& tipo) const {
    std::lock_guard lock(mutex_);
    const auto it = requisicoes_.find(tipo);
    return it == requisicoes_.end() ? 0 : it->second;
}

// Cancels from the test's side, without a request: nothing is added to the counters or to
// recebidos_. An unknown or already cancelled id is ignored.
void RavexServico::cancelaViagem(const std::string& id) {
    std::lock_guard lock(mutex_);
    if (ViagemFaturada* viagem = viagemAtiva(id))
        viagem->cancelada = true;
}

// First step of each handler below. An empty result makes the handler return without writing to
// the response itself; the lookups need only that yes or no, while the other routes go on to read
// the document.
std::optional<json> RavexServico::recebe(const char* tipo, const httplib::Request& request,
                                         httplib::Response& response) {
    {
        // The lock covers just the counter and is released before corpoAutorizado() runs. Handlers
        // take mutex_ themselves once this has returned, so calling recebe() with the lock already
        // held would lock it twice.
        std::lock_guard lock(mutex_);
        ++requisicoes_[tipo];
    }
    return corpoAutorizado(request, response);
}

// Takes no lock: the caller must hold mutex_ and keep it for as long as it uses the pointer,
// because a later push_back on viagens_ may move the elements. A cancelled trip gives nullptr just
// as an unknown id does.
RavexServico::ViagemFaturada* RavexServico::viagemAtiva(const std::string& id) {
    for (auto& viagem : viagens_)
        if (viagem.id == id && !viagem.cancelada)
            return &viagem;
    return nullptr;
}

// Compares the id with the first half of each entry in veiculos_. It takes no lock either; the
// trip creation calls it with mutex_ held.
bool RavexServico::veiculoConhecido(const std::string& id) const {
    return std::any_of(veiculos_.begin(), veiculos_.end(),
                       [&](const auto& veiculo) { return veiculo.first == id; });
}

void RavexServico::montaViagemFaturada(httplib::Server& server) {
    server.Get(kViagem + R"(/identificador/([^/]+))", [this](const httplib::Request& request,
                                                             httplib::Response& response) {
        if (!recebe("localizaViagem", request, response))
            return;
        std::lock_guard lock(mutex_);
        // Cancelled trips are skipped, so when an identifier was cancelled and then used again the
        // answer carries the id of the live trip.
        for (const auto& viagem : viagens_)
            if (viagem.identificador == request.matches[1] && !viagem.cancelada)
                return responde(response, 200,
                                json{{"success", true},
                                     {"data", json{{"id", viagem.id},
                                                   {"identificador", viagem.identificador}}}});
        recusa(response, 404, "Viagem faturada não encontrada");
    });

    server.Post(kViagem, [this](const httplib::Request& request, httplib::Response& response) {
        auto documento = recebe("viagem", request, response);
        if (!documento)
            return;
        // Held from the first check to the insertion. Two simultaneous requests with the same
        // identificador therefore cannot both pass the duplicate test below.
        std::lock_guard lock(mutex_);
        if (auto motivo = falta(*documento, {"identificador", "estimativaInicio", "estimativaFim",
                                             "tipo", "embarcadorId", "unidadeId", "veiculoId"}))
            return recusa(response, 400, *motivo);
        const std::string identificador = membro(*documento, "identificador");
        if (!ids_["embarcador"].contains(membro(*documento, "embarcadorId")))
            return recusa(response, 400, "embarcadorId não cadastrado");
        if (!ids_["unidade"].contains(membro(*documento, "unidadeId")))
            return recusa(response, 400, "unidadeId não cadastrada");
        if (!veiculoConhecido(membro(*documento, "veiculoId")))
            return recusa(response, 400, "veiculoId não cadastrado");
        // Own fleet: no carrier; otherwise one the service knows.
        for (const char* nome : {"transportadoraId", "cooperativaId"}) {
            // Both members are optional and both are checked against the same "transportadora"
            // register. A trip without them passes, while an unknown cooperativaId is refused even
            // when transportadoraId is known.
            const std::string id = membro(*documento, nome);
            if (!id.empty() && !ids_["transportadora"].contains(id))
                return recusa(response, 400, std::string(nome) + " " + id + " não cadastrada");
        }
        // Cancelling a trip frees its identifier: after "A1" is cancelled, a second "A1" is
        // accepted under a new id, but while the first is active it gets 400.
        for (const auto& viagem : viagens_)
            if (viagem.identificador == identificador && !viagem.cancelada)
                return recusa(response, 400,
                              "Já existe viagem faturada com o identificador " + identificador);
        // Reached after the last refusal, so a rejected request uses up no id and leaves no trip
        // behind.
        const std::string id = novoId();
        viagens_.push_back({id, identificador, false});
        // recebidos_ keeps accepted documents only, whereas requisicoes_ has already counted this
        // request in recebe(). The difference between the two shows how many were refused.
        recebidos_["viagem"].push_back(*documento);
        responde(response, 200, json{{"success", true}, {"data", id}});
    });

    // The last group may be empty, so a path ending in "/entrega/" still reaches this handler and
    // gets its answer from the search below.
    server.Get(kViagem + R"(/([^/]+)/entrega/([^/]*))", [this](const httplib::Request& request,
                                                               httplib::Response& response) {
        if (!recebe("localizaEntrega", request, response))
            return;
        std::lock_guard lock(mutex_);
        const std::string viagem = request.matches[1];
        if (!viagemAtiva(viagem))
            return recusa(response, 404, "Viagem faturada " + viagem + " não encontrada");
        // A delivery is found by its trip and reference point together, since the same point may
        // be served by several trips. The first match in order of creation wins.
        for (const auto& entrega : entregas_)
            if (entrega.viagemId == viagem && entrega.pontoId == request.matches[2])
                return responde(response, 200,
                                json{{"success", true}, {"data", json{{"id", entrega.id}}}});
        recusa(response, 404, "Entrega não encontrada");
    });

    server.Post(kViagem + R"(/([^/]+)/entregas)", [this](const httplib::Request& request,
                                                         httplib::Response& response) {
        auto documento = recebe("entrega", request, response);
        if (!documento)
            return;
        std::lock_guard lock(mutex_);
        const std::string viagem = request.matches[1];
        // Checked before the document's members, so a cancelled or unknown trip gives 404 even
        // when the body is incomplete too.
        if (!viagemAtiva(viagem))
            return recusa(response, 404, "Viagem faturada " + viagem + " não encontrada");
        if (auto motivo = falta(*documento, {"sequencia", "pontoReferenciaId"}))
            return recusa(response, 400, *motivo);
        const std::string ponto = membro(*documento, "pontoReferenciaId");
        if (!ids_["ponto"].contains(ponto))
            return recusa(response, 400, "pontoReferenciaId " + ponto + " não cadastrado");
        const std::string id = novoId();
        entregas_.push_back({id, viagem, ponto});
        recebidos_["entrega"].push_back(*documento);
        // The second key groups the documents by parent: a delivery of trip 7 is stored under
        // "entrega" and again under "entrega:7". Invoices are grouped by delivery and items by
        // invoice in the same way.
        recebidos_["entrega:" + viagem].push_back(*documento);
        responde(response, 200, json{{"success", true}, {"data", id}});
    });

    server.Post(
        kViagem + R"(/([^/]+)/entregas/([^/]+)/notas-fiscais)",
        [this](const httplib::Request& request, httplib::Response& response) {
            auto documento = recebe("nota", request, response);
            if (!documento)
                return;
            std::lock_guard lock(mutex_);
            const std::string viagem = request.matches[1];
            const std::string entrega = request.matches[2];
            if (!viagemAtiva(viagem))
                return recusa(response, 404, "Viagem faturada " + viagem + " não encontrada");
            // Both ids must match on the same entry. A delivery that exists under trip 7 is
            // refused when the path names trip 8, although each id is valid by itself.
            if (std::none_of(entregas_.begin(), entregas_.end(), [&](const EntregaViagem& e) {
                    return e.id == entrega && e.viagemId == viagem;
                }))
                return recusa(response, 404,
                              "Entrega " + entrega + " não pertence à viagem " + viagem);
            if (auto motivo = falta(*documento, {"numero", "serie", "remetenteId"}))
                return recusa(response, 400, *motivo);
            // Counts how many of the three members are present, from 0 to 3, whatever their
            // values. With numeroCte and valorCte but no dataEmissaoCte the sum is 2 and the
            // invoice is refused.
            const int cte = static_cast<int>(documento->contains("numeroCte")) +
                            static_cast<int>(documento->contains("dataEmissaoCte")) +
                            static_cast<int>(documento->contains("valorCte"));
            // Presence alone is not enough for a full set: with all three present but one of them
            // empty, cte is 3 and falta() still finds the gap, so the answer is the same refusal.
            if ((cte != 0 && cte != 3) ||
                (cte == 3 && falta(*documento, {"numeroCte", "dataEmissaoCte", "valorCte"})))
                return recusa(response, 400,
                              "Informe numeroCte, dataEmissaoCte e valorCte, ou nenhum deles");
            const std::string id = novoId();
            // The invoice remembers only its delivery; its trip is reached through entregas_.
            notas_.push_back({id, entrega});
            recebidos_["nota"].push_back(*documento);
            recebidos_["nota:" + entrega].push_back(*documento);
            responde(response, 200, json{{"success", true}, {"data", id}});
        });

    server.Post(kViagem + R"(/([^/]+)/entregas/([^/]+)/notas-fiscais/([^/]+)/itens)",
                [this](const httplib::Request& request, httplib::Response& response) {
                    auto documento = recebe("itemNota", request, response);
                    if (!documento)
                        return;
                    std::lock_guard lock(mutex_);
                    const std::string viagem = request.matches[1];
                    const std::string entrega = request.matches[2];
                    const std::string nota = request.matches[3];
                    if (!viagemAtiva(viagem))
                        return recusa(response, 404,
                                      "Viagem faturada " + viagem + " não encontrada");
                    // Follows the chain of the path: the delivery must belong to the trip and the
                    // invoice to the delivery. A break at either link gives the same message,
                    // which names the invoice.
                    const bool daEntrega =
                        std::any_of(entregas_.begin(), entregas_.end(),
                                    [&](const EntregaViagem& e) {
                                        return e.id == entrega && e.viagemId == viagem;
                                    }) &&
                        std::any_of(notas_.begin(), notas_.end(), [&](const NotaEntrega& n) {
                            return n.id == nota && n.entregaId == entrega;
                        });
                    if (!daEntrega)
                        return recusa(response, 404,
                                      "Nota fiscal " + nota + " não pertence à entrega " + entrega);
                    if (auto motivo = falta(*documento, {"quantidade", "produtoId"}))
                        return recusa(response, 400, *motivo);
                    const std::string produto = membro(*documento, "produtoId");
                    if (!ids_["produto"].contains(produto))
                        return recusa(response, 400, "produtoId " + produto + " não cadastrado");
                    // The id goes out in the answer and is not kept in a list as trip, delivery
                    // and invoice ids are, because no route here looks an item up.
                    const std::string id = novoId();
                    recebidos_["itemNota"].push_back(*documento);
                    recebidos_["itemNota:" + nota].push_back(*documento);
                    responde(response, 200, json{{"success", true}, {"data", id}});
                });

    server.Put(kViagem + R"(/([^/]+)/cancelar)", [this](const httplib::Request& request,
                                                        httplib::Response& response) {
        auto documento = recebe("cancelamento", request, response);
        if (!documento)
            return;
        std::lock_guard lock(mutex_);
        const std::string id = request.matches[1];
        // Searches viagens_ directly instead of using viagemAtiva(), which would hide a cancelled
        // trip and turn the "já está cancelada" answer below into a 404.
        const auto viagem = std::find_if(viagens_.begin(), viagens_.end(),
                                         [&](const ViagemFaturada& v) { return v.id == id; });
        if (viagem == viagens_.end())
            return recusa(response, 404, "Viagem faturada " + id + " não encontrada");
        // Needs a JSON integer: 3 passes, while "3" and 3.0 are refused as if the member were
        // missing. This comes before the cancelled test, so a repeat without motivoId gets 400.
        if (!(*documento).contains("motivoId") || !(*documento)["motivoId"].is_number_integer())
            return recusa(response, 400, "Campo obrigatório não informado: motivoId");
        // A repeated cancellation is refused with status 200, the same status as a success, so a
        // client cannot tell the two apart by status. The document is not recorded again.
        if (viagem->cancelada)
            return recusa(response, 200, "Viagem faturada " + id + " já está cancelada");
        viagem->cancelada = true;
        recebidos_["cancelamento"].push_back(*documento);
        responde(response, 200, json{{"success", true}, {"data", id}});
    });
}

} // namespace korva::services::monitoring
