#pragma once
// A hostile HTTP server on a free loopback port: raw sockets, so that it can do what no
// well-behaved server library does (drip, stall, reset mid-body, lie about the length, never
// end). Every request it receives is answered with its current behaviour, one request per
// connection; the requests are recorded. Its behaviours are one table (kComportamentosHostis),
// so a test walks the rows and drives each path of the library through each.
//
// A SOAP request (with a SOAPAction header) gets the JSON answers inside a getRotasPer
// envelope.
//
//   korva::test::HostileServer hostil(korva::test::Hostil::Gotejamento);
//   hostil.setIntervalo(std::chrono::milliseconds(200)); // a byte every 200 ms
//   ... point a service at hostil.address() ...
//
// The destructor stops every connection (a drip or a stall ends at once) and joins its threads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korva::test {

// The short deadline the hostile tests give a client, and the margin a call may take past it.
inline constexpr std::chrono::milliseconds kPrazoCurto{1500};
inline constexpr std::chrono::milliseconds kMargem{3000};

enum class Hostil {
    Normal,       // 200, a whole small JSON object (a capture server for redirects)
    JsonProfundo, // 200, 30,000 "[" then 30,000 "]" (60 KB)
    // The cut answers begin as an answer of the service asked would (a JSON service:
    // {"success":true}, 16 bytes; the registry: its status 111 without the situation; Visilog:
    // the envelope and the first route), so that a reader that took them whole would be misled.
    Gotejamento,            // 200, Content-Length 1000, then one byte per interval
    ParadaAposCabecalhos,   // 200 and its headers, then silence
    ResetNoCorpo,           // 200, Content-Length 1000, the start of an answer, then a reset (RST)
    ComprimentoMaior,       // 200, Content-Length 1000, the start of an answer, then close
    ChunkedSemFim,          // 200 chunked, the start of an answer, then close without the end
    GzipInvalido,           // 200, Content-Encoding gzip, a body that is not gzip
    CorpoEnorme,            // 200 chunked, a JSON array streamed without end (hundreds of MB)
    CorpoEnormeDeclarado,   // 200, Content-Length 200 MB declared, the body streamed
    RedirecionaOutraOrigem, // 307 to the same path on another origin (setDestino)
    CicloRedirecionamento,  // 302 to the same path, for ever
    RespostaVazia,          // 502 without a body
    TokenCrLf,              // 200, a token (access_token, token) with CR/LF and a header after it
    IdNulo,                 // 200, success with the ids ("data", "id", "codigo") null
    IdObjeto,               // ... the ids objects
    IdNegativo,             // ... the ids negative
    IdEnorme,               // ... the ids 1e308
    Id40Digitos,            // ... the ids 40 digits long
    ListaNaoLista,          // 200, success with "data" (the route or item list) an object
};

struct ComportamentoHostil {
    Hostil hostil;
    const char* nome; // a test name: letters and digits only
    const char* descricao;
};

// The table of behaviours, Normal excepted.
extern const std::vector<ComportamentoHostil> kComportamentosHostis;
const ComportamentoHostil& comportamento(Hostil hostil);

// A request as the server received it.
struct RequisicaoRecebida {
    std::string metodo;
    std::string caminho;
    std::string cabecalhos; // the raw header lines
    std::string corpo;
};

class HostileServer {
public:
    explicit HostileServer(Hostil hostil = Hostil::Normal);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string address() const;

    void setHostil(Hostil hostil) { hostil_ = hostil; }
    Hostil hostil() const { return hostil_; }
    // The interval of the drip (default 1 s).
    void setIntervalo(std::chrono::milliseconds intervalo) { intervalo_ = intervalo; }
    // The origin a RedirecionaOutraOrigem sends to ("http://127.0.0.1:port").
    void setDestino(std::string destino);

    std::vector<RequisicaoRecebida> requisicoes() const;
    // Bytes of body sent in all (CorpoEnorme: how far the client let it go).
    std::size_t bytesEnviados() const { return enviados_; }

private:
    void aceita();
    void atende(int conexao);
    // Sleeps up to `tempo`; false when the server stops meanwhile.
    bool espera(std::chrono::milliseconds tempo);

    int escuta_ = -1;
    int port_ = 0;
    std::atomic<Hostil> hostil_;
    std::atomic<std::chrono::milliseconds> intervalo_{std::chrono::milliseconds(1000)};
    std::atomic<bool> parando_{false};
    std::atomic<std::size_t> enviados_{0};
    mutable std::mutex mutex_;
    std::condition_variable parada_;
    std::string destino_;
    std::vector<RequisicaoRecebida> requisicoes_;
    std::vector<std::thread> conexoes_;
    std::thread aceitacao_;
};

} // namespace korva::test
