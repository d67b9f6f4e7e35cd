/*
 * Serves deliberately broken HTTP answers over raw sockets. The constructor binds a loopback port
 * and starts one accepting thread, which gives each connection a thread of its own; that thread
 * reads a request, records it, answers by the current behaviour and closes the socket. The mutex
 * guards the recorded requests, the redirect destination and the list of threads, while the
 * settings read in the middle of an answer are atomics. Stopping sets a flag that the loops poll
 * and wakes the timed waits, so the destructor can join the threads it started.
 */
#include "HostileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace korva::test {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file. A new behaviour needs a row here and a case in
// the switch of atende.
const std::vector<ComportamentoHostil> kComportamentosHostis = {
    {Hostil::JsonProfundo, "JsonProfundo", "30.000 níveis de [ ]"},
    {Hostil::Gotejamento, "Gotejamento", "um byte por intervalo"},
    {Hostil::ParadaAposCabecalhos, "ParadaAposCabecalhos", "status e cabeçalhos, depois nada"},
    {Hostil::ResetNoCorpo, "ResetNoCorpo", "conexão reiniciada no meio do corpo"},
    {Hostil::ComprimentoMaior, "ComprimentoMaior", "Content-Length maior que o corpo"},
    {Hostil::ChunkedSemFim, "ChunkedSemFim", "corpo em partes sem a parte final"},
    {Hostil::GzipInvalido, "GzipInvalido", "gzip que não descomprime"},
    {Hostil::CorpoEnorme, "CorpoEnorme", "corpo sem fim, sem Content-Length"},
    {Hostil::CorpoEnormeDeclarado, "CorpoEnormeDeclarado", "Content-Length de 200 MB"},
    {Hostil::RedirecionaOutraOrigem, "RedirecionaOutraOrigem", "307 para outra origem"},
    {Hostil::CicloRedirecionamento, "CicloRedirecionamento", "302 para o mesmo endereço"},
    {Hostil::RespostaVazia, "RespostaVazia", "502 sem corpo"},
    {Hostil::TokenCrLf, "TokenCrLf", "token com CR/LF"},
    {Hostil::IdNulo, "IdNulo", "ids nulos"},
    {Hostil::IdObjeto, "IdObjeto", "ids objetos"},
    {Hostil::IdNegativo, "IdNegativo", "ids negativos"},
    {Hostil::IdEnorme, "IdEnorme", "ids 1e308"},
    {Hostil::Id40Digitos, "Id40Digitos", "ids de 40 dígitos"},
    {Hostil::ListaNaoLista, "ListaNaoLista", "lista que não é lista"},
};

// The reference points into the table and stays valid while the program runs. Asking for Normal
// throws, as it has no row.
const ComportamentoHostil& comportamento(Hostil hostil) {
    const auto it = std::find_if(kComportamentosHostis.begin(), kComportamentosHostis.end(),
                                 [&](const auto& c) { return c.hostil == hostil; });
    if (it == kComportamentosHostis.end())
        throw std::logic_error("comportamento hostil fora da tabela");
    return *it;
}

namespace {

// The declared 200 MB (209,715,200 bytes) is exactly 3,200 of these blocks, so the whole blocks
// sent add up to the Content-Length; a new size must divide it too.
constexpr std::size_t kBloco = 64 * 1024;

// A JSON object whose ids are `id`: the Ravex id ("data"), the lookups' "id", Trafegus' codes.
std::string comIds(const std::string& id) {
    // The id is pasted in as raw JSON, so a caller who wants a string passes the quotes as well:
    // "1" with its quotes, but null or -5 bare.
    return R"({"success":true,"data":)" + id + R"(,"id":)" + id + R"(,"codigo":)" + id +
           R"(,"id_viagem":)" + id + R"(,"status":"OK"})";
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed connection into an error return; without it SIGPIPE could end the
// whole test process.
bool enviaTudo(int conexao, const char* dados, std::size_t tamanho) {
    while (tamanho > 0) {
        const ssize_t n = ::send(conexao, dados, tamanho, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        dados += n;
        tamanho -= static_cast<std::size_t>(n);
    }
    return true;
}

bool envia(int conexao, const std::string& texto) {
    return enviaTudo(conexao, texto.data(), texto.size());
}

// Each line in extras must bring its own CR/LF, because the one added last is the blank line that
// ends the headers.
std::string cabecalhos(const std::string& status, const std::string& extras) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nConnection: close\r\n" +
           extras + "\r\n";
}

std::string resposta(const std::string& corpo) {
    return cabecalhos("200 OK", "Content-Length: " + std::to_string(corpo.size()) + "\r\n") + corpo;
}

// Whether the client closed its side (or reset it).
bool clienteFechou(int conexao) {
    // Waits up to 1 ms for something to read; silence means that the client is still there.
    pollfd p{conexao, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char c;
    // Peeking leaves a byte that did arrive in place, and it counts as open. A result of 0 is an
    // orderly close, and a negative one covers a reset.
    return ::recv(conexao, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

std::size_t comprimento(const std::string& cabecalho) {
    std::string minusculo = cabecalho;
    std::transform(minusculo.begin(), minusculo.end(), minusculo.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Starting the search at the line break keeps a longer header name that ends in the same words
    // from matching. The 17 skipped characters are the line break (2) and the name with its colon
    // (15); stoul passes over the blank after them. Without the header the length is 0.
    const auto pos = minusculo.find("\r\ncontent-length:");
    return pos == std::string::npos ? 0 : std::stoul(minusculo.substr(pos + 17));
}

} // namespace

HostileServer::HostileServer(Hostil hostil) : hostil_(hostil) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (escuta_ < 0)
        throw std::runtime_error("socket");
    const int sim = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back, so servers can
    // run side by side.
    endereco.sin_port = 0;
    socklen_t tamanho = sizeof endereco;
    // A constructor that throws gets no destructor call, so the socket is closed here before the
    // exception leaves.
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::listen(escuta_, 64) != 0 ||
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        ::close(escuta_);
        throw std::runtime_error("Não foi possível escutar em 127.0.0.1");
    }
    port_ = ntohs(endereco.sin_port);
    // Started last, when the socket already listens: a client may connect as soon as the
    // constructor returns.
    aceitacao_ = std::thread([this] { aceita(); });
}

HostileServer::~HostileServer() {
    {
        // Set under the mutex so that espera cannot miss the notification between testing the flag
        // and going to sleep.
        std::lock_guard lock(mutex_);
        parando_ = true;
    }
    parada_.notify_all();
    // The accepting thread goes first, since it is the one that adds to conexoes_; after that the
    // list can be walked without the lock. Holding the lock over these joins would deadlock with a
    // connection that needs it to finish.
    aceitacao_.join();
    for (auto& conexao : conexoes_)
        conexao.join();
    ::close(escuta_);
}

std::string HostileServer::address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void HostileServer::setDestino(std::string destino) {
    std::lock_guard lock(mutex_);
    destino_ = std::move(destino);
}

std::vector<RequisicaoRecebida> HostileServer::requisicoes() const {
    // Copied under the lock, so the caller's list does not change while more requests arrive.
    std::lock_guard lock(mutex_);
    return requisicoes_;
}

bool HostileServer::espera(std::chrono::milliseconds tempo) {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, so other connections can record requests meanwhile. The
    // predicate covers spurious wake-ups and a stop that came before the wait.
    return !parada_.wait_for(lock, tempo, [this] { return parando_.load(); });
}

void HostileServer::aceita() {
    while (!parando_) {
        pollfd p{escuta_, POLLIN, 0};
        // The 20 ms limit is how long a stop can go unnoticed here; a blocking accept would hold
        // up the destructor.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int conexao = ::accept(escuta_, nullptr, nullptr);
        if (conexao < 0)
            continue;
        // Each write leaves at once, as the stand-ins' answers do: a drip is a drip.
        const int sim = 1;
        ::setsockopt(conexao, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        std::lock_guard lock(mutex_);
        conexoes_.emplace_back([this, conexao] {
            // Closing here, after atende, covers each of its return paths, so none of the
            // behaviours closes the socket itself.
            atende(conexao);
            ::close(conexao);
        });
    }
}

void HostileServer::atende(int conexao) {
    // The request: headers, then the body of its Content-Length.
    std::string lido;
    std::size_t fimCabecalho = std::string::npos;
    std::size_t total = 0;
    char buffer[8192];
    while (!parando_) {
        // Until the blank line is found total means nothing, hence the test of both. A request
        // without a body is complete as soon as its headers are.
        if (fimCabecalho != std::string::npos && lido.size() >= total)
            break;
        pollfd p{conexao, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(conexao, buffer, sizeof buffer, 0);
        // The client left before its request was whole: nothing is recorded or answered.
        if (n <= 0)
            return;
        lido.append(buffer, static_cast<std::size_t>(n));
        // The search covers all the text read so far, so a blank line split between two reads is
        // found. With it at 120 and a Content-Length of 30, total is 120 + 4 + 30 = 154. The
        // substring keeps the line break of the last header.
        if (fimCabecalho == std::string::npos &&
            (fimCabecalho = lido.find("\r\n\r\n")) != std::string::npos)
            total = fimCabecalho + 4 + comprimento(lido.substr(0, fimCabecalho + 2));
    }
    if (parando_)
        return;
    RequisicaoRecebida requisicao;
    const std::string linha = lido.substr(0, lido.find("\r\n"));
    requisicao.metodo = linha.substr(0, linha.find(' '));
    // For "POST /a HTTP/1.1" the path starts at 5 and the last blank is at 7, which leaves "/a".
    const auto inicio = linha.find(' ') + 1;
    requisicao.caminho = linha.substr(inicio, linha.rfind(' ') - inicio);
    requisicao.cabecalhos = lido.substr(linha.size() + 2, fimCabecalho - linha.size());
    requisicao.corpo = lido.substr(fimCabecalho + 4);
    std::string destino;
    {
        // Recorded before any answer goes out, so a test that has received one finds its request
        // in requisicoes(). The destination is copied so that the answer needs no lock.
        std::lock_guard lock(mutex_);
        requisicoes_.push_back(requisicao);
        destino = destino_;
    }

    // A SOAP call (the Visilog client) gets its JSON inside the operation's result element.
    const bool soap = requisicao.cabecalhos.find("SOAPAction") != std::string::npos;
    // The body goes into the XML unescaped. That holds because the JSON given to SOAP callers here
    // is only square brackets.
    const auto json = [&](const std::string& corpo) {
        if (!soap)
            return resposta(corpo);
        return resposta(R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
                        R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)"
                        R"(<getRotasPerResponse xmlns="http://tempuri.org/"><getRotasPerResult>)" +
                        corpo +
                        "</getRotasPerResult></getRotasPerResponse></soap:Body></soap:Envelope>");
    };

    // What a cut answer brings before it breaks off: the start of an answer of the service asked,
    // one that a reader could take for a whole one (a registry answer with its status but not
    // yet the registration's situation, a Ravex success).
    std::string parcial = R"({"success":true})";
    if (requisicao.caminho.find("conscad") != std::string::npos)
        parcial = "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><xMotivo>Consulta "
                  "cadastro com uma ocorrência</xMotivo><UF>MG</UF><infCad><IE>0620012340081</IE>";
    else if (soap)
        parcial = R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
                  R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)"
                  R"(<getRotasPerResponse xmlns="http://tempuri.org/"><getRotasPerResult>)"
                  R"([{"ROT_CODROTA":1,"ROT_PLACA":"ABC1234","ROT_LISTPED":[)";

    // Read when answering, not when connecting, so setHostil also affects a connection whose
    // request is still coming in.
    switch (hostil_.load()) {
    case Hostil::Normal:
        envia(conexao, json(soap ? "[]" : comIds(R"("1")")));
        return;
    case Hostil::JsonProfundo:
        envia(conexao, json(std::string(30000, '[') + std::string(30000, ']')));
        return;
    case Hostil::Gotejamento: {
        std::string corpo = parcial;
        // Blanks are legal after a JSON value, so {"success":true} plus 984 of them is a true
        // 1000-byte body. At the default interval it takes about 1000 seconds, far beyond a
        // client's deadline.
        corpo.resize(1000, ' ');
        if (!envia(conexao, cabecalhos("200 OK", "Content-Length: 1000\r\n")))
            return;
        for (const char c : corpo)
            if (!espera(intervalo_.load()) || !enviaTudo(conexao, &c, 1))
                return;
        return;
    }
    case Hostil::ParadaAposCabecalhos:
        if (!envia(conexao, cabecalhos("200 OK", "Content-Length: 100\r\n")))
            return;
        // Holds the connection open in silence until the client gives up or the server stops;
        // returning earlier would close it and end the stall.
        while (espera(std::chrono::milliseconds(20)) && !clienteFechou(conexao)) {
        }
        return;
    case Hostil::ResetNoCorpo: {
        envia(conexao, cabecalhos("200 OK", "Content-Length: 1000\r\n") + parcial);
        // Time for the client to read what came, then a reset instead of the rest.
        espera(std::chrono::milliseconds(50));
        // Lingering for zero seconds makes the close in aceita send a reset instead of an orderly
        // end.
        const linger reset{1, 0};
        ::setsockopt(conexao, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return;
    }
    case Hostil::ComprimentoMaior:
        envia(conexao, cabecalhos("200 OK", "Content-Length: 1000\r\n") + parcial);
        return;
    case Hostil::ChunkedSemFim: {
        char tamanho[16];
        // The chunk size is hexadecimal: the 16 bytes of {"success":true} are announced as 10. The
        // zero-size chunk that should end the body is left out.
        std::snprintf(tamanho, sizeof tamanho, "%zx\r\n", parcial.size());
        envia(conexao,
              cabecalhos("200 OK", "Transfer-Encoding: chunked\r\n") + tamanho + parcial + "\r\n");
        return;
    }
    case Hostil::GzipInvalido: {
        const std::string corpo = "\x1f\x8b\x08\x00 isto não é gzip, nem de longe........";
        envia(conexao, cabecalhos("200 OK", "Content-Encoding: gzip\r\nContent-Length: " +
                                                std::to_string(corpo.size()) + "\r\n") +
                           corpo);
        return;
    }
    case Hostil::CorpoEnorme:
    case Hostil::CorpoEnormeDeclarado: {
        const bool declarado = hostil_.load() == Hostil::CorpoEnormeDeclarado;
        constexpr std::size_t kDeclarado = 200u * 1024 * 1024;
        if (!envia(conexao, cabecalhos("200 OK", declarado ? "Content-Length: " +
                                                                 std::to_string(kDeclarado) + "\r\n"
                                                           : "Transfer-Encoding: chunked\r\n")))
            return;
        // The same block goes out each time, so the body is a run of arrays opened inside one
        // another, with blanks between, and never closed.
        std::string bloco(kBloco, ' ');
        bloco.front() = '[';
        // Built once and sent repeatedly. A chunk is the block framed by its size, 10000 in
        // hexadecimal, and a line break.
        const std::string parte = declarado ? bloco : [&] {
            char tamanho[16];
            std::snprintf(tamanho, sizeof tamanho, "%zx\r\n", bloco.size());
            return tamanho + bloco + "\r\n";
        }();
        // Paced as a fast network would be (a block a millisecond, 64 MB/s): Qt's HTTP/1
        // reader drains a socket that never runs dry before it hands anything over, which only a
        // loopback flood achieves.
        for (std::size_t n = 0; n < kDeclarado && !parando_; n += kBloco) {
            if (!envia(conexao, parte) || !espera(std::chrono::milliseconds(1)))
                return;
            // Counts the block alone, without the chunk framing, and only after it was sent and
            // the pause ran out.
            enviados_ += kBloco;
        }
        return;
    }
    case Hostil::RedirecionaOutraOrigem:
        // The path brings its own leading slash, so the destination is an origin without one. A
        // 307 asks the client to repeat the method and body there.
        envia(conexao,
              cabecalhos("307 Temporary Redirect", "Location: " + destino + requisicao.caminho +
                                                       "\r\nContent-Length: 0\r\n"));
        return;
    case Hostil::CicloRedirecionamento:
        // A Location without an origin resolves to this server, so each hop is a new connection
        // and one more recorded request.
        envia(conexao, cabecalhos("302 Found",
                                  "Location: " + requisicao.caminho + "\r\nContent-Length: 0\r\n"));
        return;
    case Hostil::RespostaVazia:
        envia(conexao, cabecalhos("502 Bad Gateway", "Content-Length: 0\r\n"));
        return;
    case Hostil::TokenCrLf:
        // In a raw string \r\n stays as JSON escapes: the answer is valid JSON, and the line break
        // appears only once the client decodes the token.
        envia(conexao, resposta(R"({"success":true,"data":"1","token":"tok\r\nX-Injected: yes",)"
                                R"("access_token":"tok\r\nX-Injected: yes"})"));
        return;
    case Hostil::IdNulo:
        envia(conexao, resposta(comIds("null")));
        return;
    case Hostil::IdObjeto:
        envia(conexao, resposta(comIds(R"({"valor":1})")));
        return;
    case Hostil::IdNegativo:
        envia(conexao, resposta(comIds("-5")));
        return;
    case Hostil::IdEnorme:
        // Valid JSON and still within the range of a double, but far outside a 64-bit integer.
        envia(conexao, resposta(comIds("1e308")));
        return;
    case Hostil::Id40Digitos:
        envia(conexao, resposta(comIds("1234567890123456789012345678901234567890")));
        return;
    case Hostil::ListaNaoLista:
        envia(conexao, resposta(R"({"success":true,"data":{"id":"7","rotas":"nenhuma"}})"));
        return;
    }
}

} // namespace korva::test
