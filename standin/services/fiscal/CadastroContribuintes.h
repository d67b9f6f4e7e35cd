#pragma once
// The taxpayer registry of the fiscal document manager stand-in: the registrations it knows,
// by CNPJ (digits), and the registry's XML answer (retConsCad) it builds for a query.
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace korva::services::fiscal {

// One state registration of a CNPJ (an infCad block).
struct Inscricao {
    std::string IE;
    std::string cSit = "1"; // 1 enabled, 0 not enabled
    std::string xNome;
    std::string xFant;
    std::string xRegApur = "NORMAL - REGIME PERIÓDICO DE APURAÇÃO";
    std::string CNAE;
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    std::string cMun;
    std::string xMun; // empty: the block carries only cMun
    std::string CEP;
};

// What the registry holds for a CNPJ: its state and registrations, or a failure of the
// manager (excecao: the text of an "EspdManNFeException" answer).
struct Contribuinte {
    std::string UF;
    std::vector<Inscricao> inscricoes;
    std::string excecao;
};

class CadastroContribuintes {
public:
    // The demo registry (the demo database's clients and branches); see the README.
    static CadastroContribuintes demo();
    // Entries from JSON: {"CNPJ digits": {"UF": "SP", "excecao": "...", "inscricoes": [{"IE":
    // ..., "cSit": ..., "xNome": ..., ...}]}}. Unknown members are refused.
    static CadastroContribuintes fromJson(const nlohmann::json& document);

    void add(const std::string& cnpj, Contribuinte contribuinte);
    // Entries of other replace or add to this one's.
    void merge(const CadastroContribuintes& other);
    const Contribuinte* find(const std::string& cnpjDigits) const;
    const std::map<std::string, Contribuinte>& entries() const { return entries_; }

private:
    std::map<std::string, Contribuinte> entries_;
};

// The registry's answer for a CNPJ (digits) and state: 111 with one infCad, 112 with several,
// 259 when the CNPJ has no registration in that state. encode: non-ASCII characters of the
// names and address as numeric character references (the manager's "encode" header).
std::string RespostaConsultaCadastro(const CadastroContribuintes& cadastro, const std::string& cnpj,
                                     const std::string& uf, bool encode,
                                     const std::string& dataHoraConsulta);

} // namespace korva::services::fiscal
