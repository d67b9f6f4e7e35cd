/*
 * Answers the Ravex HTTP API from memory: registrations are checked and kept, lookups are served
 * from fixed tables or loaded ids, and routes are planned at the moment they are asked for.
 * Requests pass corpoAutorizado first, then take mutex_ where shared state is touched. Calls build
 * on one another: a point needs a known group and city, an order needs a known point, and planeja
 * takes up an order once it has an item and a vehicle is known. ids_ decides which references are
 * accepted, while pedidos_, pontos_ and veiculos_ feed the planning.
 */
#include "RavexServico.h"
#include "RavexRespostas.h"

#include "db/Query.h"

#include <httplib.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <optional>

namespace korva::services::monitoring {

namespace {

using Clock = std::chrono::system_clock;
using json = nlohmann::ordered_json;

using ravex::membro;
using ravex::recusa;
using ravex::responde;

// Reduces a document number to its digits, so "12.345.678/0001-90" and "12345678000190" become the
// same key. Both the loading of carriers and their lookup must go through it, or formatted and
// plain numbers would no longer meet.
std::string digitos(const std::string& texto) {
    std::string saida;
    // The cast below matters because isdigit is undefined for negative values, which UTF-8 bytes
    // can be where char is signed.
    for (char c : texto)
        if (std::isdigit(static_cast<unsigned char>(c)))
            saida += c;
    return saida;
}

// Lower case without the accents of Portuguese (UTF-8), for name comparisons.
std::string dobra(const std::string& texto) {
    // The accented letters are multi-byte strings, not single chars, so this source must stay
    // encoded in UTF-8 for the byte comparison to match.
    static const std::pair<const char*, char> kAcentos[] = {
        {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"é", 'e'}, {"ê", 'e'},
        {"è", 'e'}, {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ó", 'o'}, {"ô", 'o'}, {"õ", 'o'},
        {"ò", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ù", 'u'}, {"ç", 'c'}, {"Á", 'a'}, {"À", 'a'},
        {"Â", 'a'}, {"Ã", 'a'}, {"É", 'e'}, {"Ê", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ô", 'o'},
        {"Õ", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ç", 'c'}};
    std::string saida;
    // The index advances inside the body: by the length of the accented letter when one matches,
    // otherwise by one byte. "São" gives 's', then "ã" (two bytes) becomes 'a', then 'o'.
    for (std::size_t i = 0; i < texto.size();) {
        bool trocou = false;
        for (const auto& [acento, letra] : kAcentos)
            if (texto.compare(i, std::char_traits<char>::length(acento), acento) == 0) {
                saida += letra;
                i += std::char_traits<char>::length(acento);
                trocou = true;
                break;
            }
        // Bytes outside the table pass through tolower one at a time, so ASCII capitals are
        // lowered.
        if (!trocou)
            saida += static_cast<char>(std::tolower(static_cast<unsigned char>(texto[i++])));
    }
    return saida;
}

// States by their IBGE code, and the cities the stand-in knows.
struct Estado {
    // Kept as text because it is compared with the estadoId parameter and answered as a JSON
    // string.
    const char* id;
    const char* sigla;
    const char* nome;
};
const Estado kEstados[] = {{"12", "AC", "Acre"},
                           {"27", "AL", "Alagoas"},
                           {"16", "AP", "Amapá"},
                           {"13", "AM", "Amazonas"},
                           {"29", "BA", "Bahia"},
                           {"23", "CE", "Ceará"},
                           {"53", "DF", "Distrito Federal"},
                           {"32", "ES", "Espírito Santo"},
                           {"52", "GO", "Goiás"},
                           {"21", "MA", "Maranhão"},
                           {"51", "MT", "Mato Grosso"},
                           {"50", "MS", "Mato Grosso do Sul"},
                           {"31", "MG", "Minas Gerais"},
                           {"15", "PA", "Pará"},
                           {"25", "PB", "Paraíba"},
                           {"41", "PR", "Paraná"},
                           {"26", "PE", "Pernambuco"},
                           {"22", "PI", "Piauí"},
                           {"33", "RJ", "Rio de Janeiro"},
                           {"24", "RN", "Rio Grande do Norte"},
                           {"43", "RS", "Rio Grande do Sul"},
                           {"11", "RO", "Rondônia"},
                           {"14", "RR", "Roraima"},
                           {"42", "SC", "Santa Catarina"},
                           {"35", "SP", "São Paulo"},
                           {"28", "SE", "Sergipe"},
                           {"17", "TO", "Tocantins"}};
struct Cidade {
    const char* id;
    // Holds the id of an entry of kEstados; a city is found only when this matches the request
    // along with the name.
    const char* estadoId;
    const char* nome;
};
// A city absent from this table is answered 404 by the lookup. Being listed here does not yet make
// its id acceptable in a point registration: the lookup or carregaIdsDoBanco does that.
const Cidade kCidades[] = {
    {"3550308", "35", "São Paulo"},      {"3509502", "35", "Campinas"},
    {"3525904", "35", "Jundiaí"},        {"3543402", "35", "Ribeirão Preto"},
    {"3548708", "35", "Santos"},         {"3106200", "31", "Belo Horizonte"},
    {"3170206", "31", "Uberlândia"},     {"3118601", "31", "Contagem"},
    {"4106902", "41", "Curitiba"},       {"4113700", "41", "Londrina"},
    {"4115200", "41", "Maringá"},        {"4119905", "41", "Ponta Grossa"},
    {"4104808", "41", "Cascavel"},       {"4125506", "41", "São José dos Pinhais"},
    {"3304557", "33", "Rio de Janeiro"}, {"4205407", "42", "Florianópolis"},
    {"4209102", "42", "Joinville"},      {"4314902", "43", "Porto Alegre"}};

// A date of the route window: "yyyy-mm-ddThh:nn:ss[.zzz][Z]" or "dd/mm/yyyy[ hh:nn:ss]", local.
std::optional<Clock::time_point> lerData(const std::string& texto) {
    std::tm tm{};
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    // Three fields read are enough, so the time may be missing and stays at midnight. For
    // "25/03/2024" the first pattern stops at the slash after one field, and the second pattern
    // then overwrites day, month and year. Text after the seconds, such as ".000Z", is not read.
    if (std::sscanf(texto.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &ano, &mes, &dia, &hora, &minuto,
                    &segundo) < 3 &&
        std::sscanf(texto.c_str(), "%2d/%2d/%4d %2d:%2d:%2d", &dia, &mes, &ano, &hora, &minuto,
                    &segundo) < 3)
        return std::nullopt;
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    tm.tm_year = ano - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = hora;
    tm.tm_min = minuto;
    tm.tm_sec = segundo;
    // A negative value lets mktime work out whether daylight saving time applies on that date;
    // leaving the zero would assert that it does not.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == -1)
        return std::nullopt;
    return Clock::from_time_t(t);
}

// Great-circle distance by the haversine formula between two (latitude, longitude) pairs in
// degrees, on a sphere of radius 6371 km. One degree of latitude comes to about 111195 m. It
// measures straight legs, not roads.
double distanciaMetros(std::pair<double, double> a, std::pair<double, double> b) {
    constexpr double kRaio = 6371000.0, kGrau = M_PI / 180.0;
    const double dLat = (b.first - a.first) * kGrau, dLon = (b.second - a.second) * kGrau;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.first * kGrau) * std::cos(b.first * kGrau) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2 * kRaio * std::asin(std::sqrt(h));
}

// Reads a coordinate sent as text or as a JSON number, with a decimal comma or point: "-23,55"
// gives -23.55.
double numero(const std::string& texto) {
    try {
        std::string ponto = texto;
        for (char& c : ponto)
            if (c == ',')
                c = '.';
        // stod throws when no number can be read, including for the empty text membro gives for an
        // absent member; the handler below turns that into 0.
        return std::stod(ponto);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// The authenticator is held by reference and must outlive this object. paradasPorRota must be
// positive, since planeja advances by it and a zero would keep its loop from ending.
RavexServico::RavexServico(const ServicosMonitoramento& autenticacao, int paradasPorRota)
    : autenticacao_(autenticacao), paradasPorRota_(paradasPorRota) {}

// One counter serves orders, routes, route items and the other kinds, so the numbers issued here
// do not repeat between kinds; the first is 70001. It takes no lock: the caller must already hold
// mutex_.
std::string RavexServico::novoId() {
    return std::to_string(++proximoId_);
}

// Returns a copy made under the lock, so the caller can read it while requests keep arriving. An
// unknown kind gives an empty list and, thanks to find, creates no entry.
std::vector<json> RavexServico::recebidos(const std::string& tipo) const {
    std::lock_guard lock(mutex_);
    const auto it = recebidos_.find(tipo);
    return it == recebidos_.end() ? std::vector<json>{} : it->second;
}

std::string RavexServico::adicionaRota(const std::string& placa, double metros,
                                       const std::vector<json>& itens) {
    std::lock_guard lock(mutex_);
    // The route takes its id before its items do: on a fresh service the route is 70001 and its
    // first item 70002. The vehicle id stays empty, as only a plate is given.
    Rota rota{novoId(), placa, "", metros, {}};
    for (const auto& item : itens)
        rota.itens.push_back(json{{"id", novoId()}, {"pedido", item}});
    // Stored beside the planned routes, so GET /rotas lists it whatever window is asked for.
    rotas_.push_back(rota);
    return rota.id;
}

// Fills the known ids from the ERP's tables. Call it once: ids_ and transportadoras_ absorb
// repeated rows, but vehicles are appended to a list and a second call would enter them twice.
// Orders and points become valid references only; they get no entry in pedidos_ or pontos_, so
// such orders are not planned and such points have no coordinates.
void RavexServico::carregaIdsDoBanco(db::Database& database) {
    // The first member is the kind under which desconhecido later looks for the id. "cidade"
    // appears twice because cities come from two tables; the set merges them.
    const std::pair<const char*, const char*> kConsultas[] = {
        {"grupo", "select id_integracao_ravex from korva_fin.tipo_cliente"
                  " where id_integracao_ravex is not null"},
        {"ponto", "select id_integracao_ravex from korva_fin.cliente"
                  " where id_integracao_ravex is not null"},
        {"produto", "select id_integracao_ravex from korva_ven.produto"
                    " where id_integracao_ravex is not null"},
        {"pedido", "select id_integracao_ravex from korva_ven.pedido"
                   " where id_integracao_ravex is not null"},
        {"tipo", "select id_integracao_ravex from korva_fro.tipo_frota"
                 " where id_integracao_ravex is not null"},
        {"unidade", "select id_empresa_ravex from korva_ven.parametros"
                    " where id_empresa_ravex is not null"},
        {"embarcador", "select id_embarcador_ravex from korva_ven.parametros"
                       " where id_embarcador_ravex is not null"},
        {"cidade", "select id_cidade_ravex from korva_fin.cliente"
                   " where id_cidade_ravex is not null"},
        {"cidade", "select id_cidade_ravex from korva_fin.local_entrega"
                   " where id_cidade_ravex is not null"}};
    std::lock_guard lock(mutex_);
    for (const auto& [tipo, sql] : kConsultas) {
        db::Query query(database, sql);
        for (query.open(); !query.eof(); query.next())
            ids_[tipo].insert(query.field(0).asString());
    }
    db::Query transportadoras(database, "select id_integracao_ravex, cnpj_cpf"
                                        " from korva_fro.proprietario"
                                        " where id_integracao_ravex is not null");
    for (transportadoras.open(); !transportadoras.eof(); transportadoras.next()) {
        // Two records are kept for a carrier: the map answers the lookup by CNPJ/CPF, and ids_
        // lets a vehicle registration refer to the id. If two rows share the same digits, the
        // later one wins in the map.
        transportadoras_[digitos(transportadoras.field(1).asString())] =
            transportadoras.field(0).asString();
        ids_["transportadora"].insert(transportadoras.field(0).asString());
    }
    // The fixed order makes the vehicle rotation in planeja repeatable from run to run.
    db::Query veiculos(database, "select id_integracao_ravex, numero_placa from"
                                 " korva_fro.equipamento where id_integracao_ravex is not null"
                                 " order by codigo_equipamento");
    for (veiculos.open(); !veiculos.eof(); veiculos.next())
        veiculos_.emplace_back(veiculos.field(0).asString(), veiculos.field(1).asString());
}

// Groups waiting orders into routes, in order of arrival. The window applies to the time an order
// was received and excludes its end. The caller must hold mutex_.
void RavexServico::planeja(Clock::time_point inicio, Clock::time_point fim) {
    // Points into pedidos_, so nothing may be added to that vector until the loop below is done.
    std::vector<Pedido*> pendentes;
    // An order already on a route is passed over, which is what keeps a repeated request from
    // planning it twice. One without items is left for a later call.
    for (auto& pedido : pedidos_)
        if (!pedido.roteirizado && pedido.recebido >= inicio && pedido.recebido < fim &&
            !recebidos_["item:" + pedido.id].empty())
            pendentes.push_back(&pedido);
    // Must come before the loop: the modulo below would divide by zero. The orders stay unmarked,
    // so they can be planned once a vehicle is known.
    if (veiculos_.empty())
        return;
    // Each pass takes one slice of the pending orders: with 7 orders and 3 stops per route, the
    // routes hold 3, 3 and 1.
    for (std::size_t i = 0; i < pendentes.size(); i += static_cast<std::size_t>(paradasPorRota_)) {
        // The counter is a member, so the rotation carries on between calls. With two vehicles,
        // three routes use the first, the second and the first again; the next call starts with
        // the second.
        const auto& [veiculoId, placa] = veiculos_[proximoVeiculo_++ % veiculos_.size()];
        Rota rota{novoId(), placa, veiculoId, 0, {}};
        std::optional<std::pair<double, double>> anterior;
        int ordem = 0;
        for (std::size_t k = i; k < pendentes.size() && k < i + paradasPorRota_; ++k) {
            Pedido& pedido = *pendentes[k];
            pedido.roteirizado = true;
            // The loading order restarts at 1 on each route, and the order number goes out in the
            // JSON type it came in.
            rota.itens.push_back(
                json{{"id", novoId()},
                     {"pedido", json{{"numero", pedido.numero}, {"ordemCarregamento", ++ordem}}}});
            // An order whose point has no coordinates here still rides on the route but adds no
            // distance. Since anterior is left alone, stops A, unknown, C are measured as A to C.
            const auto ponto = pontos_.find(pedido.pontoId);
            if (ponto != pontos_.end()) {
                // The first located stop has no leg before it, so a route with a single stop
                // measures 0 m.
                if (anterior)
                    rota.metros += distanciaMetros(*anterior, ponto->second);
                anterior = ponto->second;
            }
        }
        rota.metros = std::round(rota.metros);
        rotas_.push_back(std::move(rota));
    }
}

// The gate the handlers in this source pass first. On nullopt the refusal is already written to
// the response, so the caller must simply return. It reads no state guarded by mutex_ and runs
// before the lock is taken.
std::optional<json> RavexServico::corpoAutorizado(const httplib::Request& request,
                                                  httplib::Response& response) const {
    // Checked before the body, so a request without a valid token gets 401 even when its JSON is
    // broken.
    if (!autenticacao_.autorizado(Servico::Ravex, request)) {
        recusa(response, 401, "Token ausente ou inválido");
        return std::nullopt;
    }
    // A GET has no document to read; the empty object tells the handler that the request was
    // accepted.
    if (request.method == "GET")
        return json::object();
    // With exceptions turned off, malformed text yields a discarded value. That is not an object,
    // so it meets the same 400 as an array or a bare number.
    json documento = json::parse(request.body, nullptr, false);
    if (!documento.is_object()) {
        recusa(response, 400, "Corpo da requisição não é um objeto JSON");
        return std::nullopt;
    }
    return documento;
}

// Registers the handlers on the server. They capture this, so the service must live for as long as
// the server may call them.
void RavexServico::mount(httplib::Server& server) {
    montaViagemFaturada(server);
    auto corpo = [this](const httplib::Request& request, httplib::Response& response) {
        return corpoAutorizado(request, response);
    };
    // Members that must be present and not empty; ids that must be known.
    auto falta = [](const json& documento,
                    const std::vector<const char*>& nomes) -> std::optional<std::string> {
        // Reports the first missing name in the order listed. Through membro, an absent member,
        // null and "" count as missing, whereas the number 0 becomes "0" and passes.
        for (const char* nome : nomes)
            if (membro(documento, nome).empty())
                return std::string("Campo obrigatório não informado: ") + nome;
        return std::nullopt;
    };
    auto desconhecido = [this](const json& documento, const char* nome,
                               const char* tipo) -> std::optional<std::string> {
        // The id is compared as text, so 70001 and "70001" are the same reference. ids_[tipo] may
        // insert an empty set, so the caller must hold mutex_ even for this check.
        const std::string id = membro(documento, nome);
        if (!ids_[tipo].contains(id))
            return std::string(nome) + " " + id + " não cadastrado";
        return std::nullopt;
    };
    // A registration: checks, keeps the document, answers the new id.
    auto cadastro = [this, corpo, falta,
                     desconhecido](const char* tipo, std::vector<const char*> obrigatorios,
                                   std::vector<std::pair<const char*, const char*>> referencias) {
        // Captures by copy because the handler runs long after cadastro has returned, when its
        // parameters are gone.
        return [=, this](const httplib::Request& request, httplib::Response& response) {
            auto documento = corpo(request, response);
            if (!documento)
                return;
            // Held from the checks to the answer, so the id, the document and the planning data
            // are recorded as one step for other requests.
            std::lock_guard lock(mutex_);
            // Runs before the reference check, so an empty id is reported as a missing field and
            // not as an unregistered one.
            if (auto motivo = falta(*documento, obrigatorios))
                return recusa(response, 400, *motivo);
            for (const auto& [nome, referido] : referencias)
                if (auto motivo = desconhecido(*documento, nome, referido))
                    return recusa(response, 400, *motivo);
            // Issued after the checks, so a refused request uses up no number and leaves no
            // document behind.
            const std::string id = novoId();
            ids_[tipo].insert(id);
            recebidos_[tipo].push_back(*documento);
            // Some kinds leave more than their document: a point's coordinates give planeja its
            // distances, and an order's arrival time is what the route window is tested against.
            if (std::string(tipo) == "ponto")
                pontos_[id] = {numero(membro(*documento, "latitude")),
                               numero(membro(*documento, "longitude"))};
            else if (std::string(tipo) == "pedido")
                pedidos_.push_back({id, (*documento)["numero"],
                                    membro(*documento, "pontoReferenciaId"), Clock::now(), false});
            else if (std::string(tipo) == "veiculo")
                veiculos_.emplace_back(id, membro(*documento, "placa"));
            responde(response, 200, json{{"success", true}, {"data", id}});
        };
    };
    const std::string p = kPrefixo;
    server.Post(p + "/grupo-referencia", cadastro("grupo", {"nome"}, {}));
    // The pairs name the member and the kind its id must belong to. A client therefore registers
    // the group and looks up the city first, unless those ids were loaded from the database.
    server.Post(p + "/ponto-referencia",
                cadastro("ponto", {"codigo", "nome", "cidadeId", "grupoReferenciaId"},
                         {{"cidadeId", "cidade"}, {"grupoReferenciaId", "grupo"}}));
    server.Post(p + "/produto", cadastro("produto", {"codigo", "descricao"}, {}));
    server.Post(p + "/pedido", cadastro("pedido", {"numero", "pontoReferenciaId"},
                                        {{"pontoReferenciaId", "ponto"}}));
    server.Post(p + "/tipo-veiculo", cadastro("tipo", {"nome"}, {}));

    // The captured path segment is the order's id. Orders loaded by carregaIdsDoBanco are accepted
    // too, as the check looks at ids_.
    server.Post(p + R"(/pedido/([^/]+)/itens)",
                [this, corpo, falta, desconhecido](const httplib::Request& request,
                                                   httplib::Response& response) {
                    auto documento = corpo(request, response);
                    if (!documento)
                        return;
                    std::lock_guard lock(mutex_);
                    const std::string pedido = request.matches[1];
                    if (!ids_["pedido"].contains(pedido))
                        return recusa(response, 400, "Pedido " + pedido + " não cadastrado");
                    if (auto motivo = falta(*documento, {"quantidade", "produtoId"}))
                        return recusa(response, 400, *motivo);
                    if (auto motivo = desconhecido(*documento, "produtoId", "produto"))
                        return recusa(response, 400, *motivo);
                    const std::string id = novoId();
                    // Kept under two keys: "item" lists the items of all orders together, while
                    // "item:" plus the order id is what planeja tests to see whether an order has
                    // any.
                    recebidos_["item"].push_back(*documento);
                    recebidos_["item:" + pedido].push_back(*documento);
                    responde(response, 200, json{{"success", true}, {"data", id}});
                });

    // Has a handler of its own because transportadoraId is optional, while cadastro would check
    // any reference it is given and refuse an empty one.
    server.Post(p + "/veiculo", [this, corpo, falta, desconhecido](const httplib::Request& request,
                                                                   httplib::Response& response) {
        auto documento = corpo(request, response);
        if (!documento)
            return;
        std::lock_guard lock(mutex_);
        if (auto motivo = falta(*documento, {"placa", "tipoVeiculoId"}))
            return recusa(response, 400, *motivo);
        if (auto motivo = desconhecido(*documento, "tipoVeiculoId", "tipo"))
            return recusa(response, 400, *motivo);
        // Own fleet: no carrier; otherwise one the service knows.
        if (!membro(*documento, "transportadoraId").empty())
            if (auto motivo = desconhecido(*documento, "transportadoraId", "transportadora"))
                return recusa(response, 400, *motivo);
        const std::string id = novoId();
        recebidos_["veiculo"].push_back(*documento);
        // Joins the end of the rotation, so later planning can hand routes to this vehicle.
        veiculos_.emplace_back(id, membro(*documento, "placa"));
        responde(response, 200, json{{"success", true}, {"data", id}});
    });

    // Works on constants alone and takes no lock. The abbreviation is folded, so "sp" finds SP; a
    // country other than Brasil, or none, ends in the 404.
    server.Get(p + "/estado",
               [this, corpo](const httplib::Request& request, httplib::Response& response) {
                   if (!corpo(request, response))
                       return;
                   const std::string sigla = request.get_param_value("sigla");
                   const std::string pais = dobra(request.get_param_value("pais"));
                   if (pais == "brasil")
                       for (const auto& estado : kEstados)
                           if (dobra(sigla) == dobra(estado.sigla))
                               return responde(response, 200,
                                               json{{"success", true},
                                                    {"data", json{{"id", estado.id},
                                                                  {"sigla", estado.sigla},
                                                                  {"nome", estado.nome}}}});
                   recusa(response, 404, "Estado não encontrado: " + sigla);
               });

    // The state must match as well as the name. "sao paulo" with estadoId 35 finds 3550308.
    server.Get(p + "/cidade",
               [this, corpo](const httplib::Request& request, httplib::Response& response) {
                   if (!corpo(request, response))
                       return;
                   const std::string estado = request.get_param_value("estadoId");
                   const std::string nome = request.get_param_value("nome");
                   for (const auto& cidade : kCidades)
                       if (estado == cidade.estadoId && dobra(nome) == dobra(cidade.nome)) {
                           // This lookup changes state: the city's id becomes known here, and a
                           // later point registration may refer to it. The lock is needed for that
                           // insertion only, as the table is constant.
                           std::lock_guard lock(mutex_);
                           ids_["cidade"].insert(cidade.id);
                           return responde(response, 200,
                                           json{{"success", true},
                                                {"data", json{{"id", cidade.id},
                                                              {"estadoId", cidade.estadoId},
                                                              {"nome", cidade.nome}}}});
                       }
                   recusa(response, 404, "Cidade não encontrada: " + nome);
               });

    // The pattern accepts slashes because a formatted CNPJ contains one; a single-segment pattern
    // would not match "12.345.678/0001-90".
    server.Get(p + R"(/transportadora/(.*))", [this, corpo](const httplib::Request& request,
                                                            httplib::Response& response) {
        if (!corpo(request, response))
            return;
        std::lock_guard lock(mutex_);
        const auto it = transportadoras_.find(digitos(request.matches[1]));
        if (it == transportadoras_.end())
            return recusa(response, 404, "Transportadora não encontrada");
        responde(response, 200, json{{"success", true}, {"data", json{{"id", it->second}}}});
    });

    // Asking for routes is what plans them. A date without a time means its midnight and the end
    // is excluded, so 01/03/2024 to 02/03/2024 covers the orders received on 1 March.
    server.Get(p + "/rotas", [this, corpo](const httplib::Request& request,
                                           httplib::Response& response) {
        if (!corpo(request, response))
            return;
        const auto inicio = lerData(request.get_param_value("pDataInicial"));
        const auto fim = lerData(request.get_param_value("pDataFinal"));
        // Equal dates are accepted; that window is empty and plans nothing new.
        if (!inicio || !fim || *fim < *inicio)
            return recusa(response, 400, "Informe pDataInicial e pDataFinal válidas");
        std::lock_guard lock(mutex_);
        planeja(*inicio, *fim);
        // The answer lists the whole of rotas_, including routes planned for other windows or
        // added by hand. llround sends the distance as a whole number of metres.
        json rotas = json::array();
        for (const auto& rota : rotas_)
            rotas.push_back(json{{"id", rota.id},
                                 {"distanciaAjustadaemMetros", std::llround(rota.metros)},
                                 {"veiculo", json{{"id", rota.veiculoId}, {"Placa", rota.placa}}}});
        responde(response, 200, json{{"success", true}, {"data", rotas}});
    });

    // Takes a route id from the /rotas answer. It plans nothing, so a route has to exist already,
    // through that request or adicionaRota.
    server.Get(p + R"(/rotas/([^/]+)/itens)", [this, corpo](const httplib::Request& request,
                                                            httplib::Response& response) {
        if (!corpo(request, response))
            return;
        std::lock_guard lock(mutex_);
        for (const auto& rota : rotas_)
            if (rota.id == request.matches[1])
                return responde(response, 200, json{{"success", true}, {"data", rota.itens}});
        recusa(response, 404, "Rota não encontrada");
    });
}

} // namespace korva::services::monitoring
