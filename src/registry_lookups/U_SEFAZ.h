#pragma once
// "Consulta Cadastro": the registration query of a legal entity at the state tax registry, asked
// through the installation's fiscal document manager (an HTTP service that runs the NF-e
// taxpayer registry query and returns the authorities' XML answer). Used as a query object; it
// has no window.
//
//   korva::registry::TF_SEFAZ sefaz(dataModule.Database1);
//   int result = sefaz.ConsultaCNPJ(cgcDoCliente, uf); // 0 enabled, 1 not enabled, -1 other
//   sefaz.XMLCadastro.XML                             // the answer ("" when none came)
//
// The manager's settings are those of the session's company (KORVA_NFE.PARAMETROS). Answers are
// cached in KORVA.CACHE_CADASTRO for a day (answers over 4,000 characters are used but not
// cached). Every failure (no settings, unreachable manager, time-out, error page, exception
// answer, database error) ends in -1 with the reason in XMLCadastro.MotivoRetorno; nothing is
// thrown to the caller. The manager's user and password go only into the request's
// authentication header, never into a message.
//
// Query values are percent-encoded in the address (a CNPJ as stored holds "/"); the manager
// decodes them as any HTTP server does.
#include "db/Database.h"
#include "db/Query.h"
#include "http/HttpClient.h"
#include "registry_lookups/LeitorCadastroSefaz.h"

#include <chrono>
#include <string>

namespace korva::registry {

class TF_SEFAZ {
public:
    explicit TF_SEFAZ(db::Database& database);
    TF_SEFAZ(const TF_SEFAZ&) = delete;
    TF_SEFAZ& operator=(const TF_SEFAZ&) = delete;

    static constexpr std::chrono::milliseconds kTempoLeitura{12000};
    // A registry answer is a few KB; a larger one is refused while it downloads.
    static constexpr std::size_t kTamanhoMaximoResposta = 1024 * 1024;
    static constexpr std::size_t kTamanhoMaximoCache = 4000;
    static constexpr const char* kCaminhoConsulta = "/ManagerAPIWeb/nfe/conscad";

    // The registration of the last query.
    TXMLCadastro XMLCadastro;

    int ConsultaCNPJ(const std::string& cnpj, const std::string& uf);

    static std::string GetValueTag(const std::string& tag, const std::string& text) {
        return korva::registry::GetValueTag(tag, text);
    }
    static bool FindString(const std::string& part, const std::string& text) {
        return korva::registry::FindString(part, text);
    }

    // A run of queries (the check of one export's orders), for as long as the object lives: once
    // the manager could not be reached (a time-out or a refused connection), the later queries of
    // the run make no request. They are still answered from the cache, and otherwise fail at once
    // as that first one did (result -1, its reason in MotivoRetorno), so that an absent manager
    // costs one wait per run instead of one per order. Outside a run every query asks.
    class Rodada {
    public:
        explicit Rodada(TF_SEFAZ& sefaz) : sefaz_(sefaz) {
            sefaz_.emRodada_ = true;
            sefaz_.semResposta_.clear();
        }
        ~Rodada() {
            sefaz_.emRodada_ = false;
            sefaz_.semResposta_.clear();
        }
        Rodada(const Rodada&) = delete;
        Rodada& operator=(const Rodada&) = delete;

    private:
        TF_SEFAZ& sefaz_;
    };
    // Why the manager could not be reached in the current run; empty while it answers.
    const std::string& semResposta() const { return semResposta_; }

    // The read time-out of the manager's request (12 s).
    void setTempoLeitura(std::chrono::milliseconds timeout) { http_.setTimeout(timeout); }
    // The overall deadline of the manager's request (12 s): a dripping answer ends there too.
    void setPrazo(std::chrono::milliseconds deadline) { http_.setDeadline(deadline); }
    std::chrono::milliseconds prazo() const { return http_.deadline(); }
    // Certificate authorities (PEM) trusted for an https manager besides the system's.
    void addCaCertificates(const std::string& pem) { http_.addCaCertificates(pem); }

private:
    // The query for a CNPJ and state: settings, cache, request, cache write, reading.
    TXMLCadastro consulta(const std::string& cnpj, const std::string& uf);
    std::string requisicao(const std::string& cnpj, const std::string& uf);
    std::string cidadeDoMunicipio(const std::string& codigoMunicipio, const std::string& uf);
    std::string inscricaoCliente(const std::string& cnpj);
    void gravaCache(const std::string& cnpj, const std::string& uf, const std::string& xml);

    db::Database& database_;
    db::Query qryParametros_;
    db::Query qryCache_;
    db::Query qryGravaCache_;
    db::Query qryCidade_;
    db::Query qryInscricao_;
    http::HttpClient http_;
    bool emRodada_ = false;
    std::string semResposta_;
};

} // namespace korva::registry
