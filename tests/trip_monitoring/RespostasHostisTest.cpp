// What the monitoring services give back is checked before it is used. The stand-ins handle each
// call as usual and a proxy in front of them rewrites one answer as a service that answers badly
// would: an id that its column cannot hold (null, missing, an object, negative, 1e308, 40
// digits, a CR/LF text) fails the call with its message and stores nothing, and an id that fits
// is stored exactly. Demo company 4 (order 4002 of the unknown client 113) and load 501 of
// company 5 (Trafegus).
#include "MonitoramentoFixture.h"

#include "RotinasBanco.h"
#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::trip_monitoring::test {
namespace {

using Json = nlohmann::ordered_json;

// The bad ids, as the member's value (nullopt: the member left out).
struct IdRuim {
    const char* nome;
    std::optional<Json> valor;
};
const IdRuim kIdsRuins[] = {
    {"null", Json(nullptr)},
    {"missing", std::nullopt},
    {"object", Json{{"codigo", "x"}}},
    {"negative", Json(-5)},
    {"1e308", Json(1e308)},
    {"40 digits", Json::parse(std::string(40, '9'))},
    {"CR LF", Json("71\r\nX-Injected: yes")},
};

// Sets (or removes) a member of an answer: "data", or "data.id".
void defineMembro(std::string& corpo, const std::string& caminho,
                  const std::optional<Json>& valor) {
    Json documento = Json::parse(corpo);
    Json* alvo = &documento;
    std::string membro = caminho;
    if (const auto ponto = caminho.find('.'); ponto != std::string::npos) {
        alvo = &documento[caminho.substr(0, ponto)];
        membro = caminho.substr(ponto + 1);
    }
    if (valor)
        (*alvo)[membro] = *valor;
    else
        alvo->erase(membro);
    corpo = documento.dump();
}

class RespostasHostisTest : public MonitoramentoFixture {
protected:
    ResultadoBotao enviaPedido(int pedido) {
        ExcluiClausulaIn(database, 1);
        InsereClausulaIn(database, 1, Variant(static_cast<double>(pedido)));
        return pressiona(Botao::EnviaPedidos, 4, 0);
    }
};

TEST_F(RespostasHostisTest, RavexIdsThatCannotBeKeptFailTheCallAndStoreNothing) {
    struct Passo {
        const char* nome;
        const char* chamada; // "METHOD path" pattern
        const char* membro;
        const char* guardado; // SQL of what the step stores
        const char* sucesso;  // its success line
    } passos[] = {
        {"client type", "POST /ravex/api/grupo-referencia", "data",
         "SELECT COALESCE(ID_INTEGRACAO_RAVEX, 'NULL') FROM KORVA_FIN.TIPO_CLIENTE WHERE "
         "SEQUENCIAL_TIPO_CLIENTE = 2",
         "Tipo de Cliente enviado com sucesso..."},
        {"state", "GET /ravex/api/estado", "data.id",
         "SELECT COALESCE(ID_UF_RAVEX, 'NULL') FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 113",
         "Estado encontrado com sucesso..."},
        {"product", "POST /ravex/api/produto", "data",
         "SELECT COUNT(*) FROM KORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN (4, 6) AND "
         "ID_INTEGRACAO_RAVEX IS NOT NULL",
         "Produto: 4 enviado com sucesso!"},
        {"order", "POST /ravex/api/pedido", "data",
         "SELECT COALESCE(ID_INTEGRACAO_RAVEX, 'NULL') FROM KORVA_VEN.PEDIDO WHERE "
         "SEQUENCIAL_PEDIDO = 4002",
         "Pedido 4002 integrado com sucesso..."},
        {"item", "POST /ravex/api/pedido/.*/itens", "data",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 4002 AND "
         "ID_INTEGRACAO_RAVEX IS NOT NULL",
         "Pedido 4002 integrado com sucesso..."},
    };
    // One rule per step; only the step under test rewrites its answers.
    const Passo* ativo = nullptr;
    std::optional<Json> valor;
    for (const auto& passo : passos) {
        reescreveRespostas(kApiRavex, passo.chamada, [&, p = &passo](int&, std::string& corpo) {
            if (ativo == p)
                defineMembro(corpo, p->membro, valor);
        });
    }
    for (const auto& passo : passos) {
        ativo = &passo;
        for (const auto& ruim : kIdsRuins) {
            SCOPED_TRACE(std::string(passo.nome) + ": " + ruim.nome);
            valor = ruim.valor;
            const std::string antes = rawValue(passo.guardado);
            EXPECT_EQ(enviaPedido(4002), ResultadoBotao::Falhou);
            EXPECT_EQ(rawValue(passo.guardado), antes);
            EXPECT_THAT(linhas(), Not(Contains(passo.sucesso)));
            EXPECT_THAT(linhas(CorLog::Vermelho), Contains(HasSubstr("Resposta sem id válido")));
            EXPECT_EQ(rawValue("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                               "SEQUENCIAL_PEDIDO = 4002 AND SITUACAO_INTEGRACAO = 'E'"),
                      "0");
            EXPECT_GT(reescritas(passo.chamada), 0);
        }
        // The step then answers well and is stored: the next one is reached.
        ativo = nullptr;
    }
    // An id that fits is kept exactly: twenty digits as a number, and text as text.
    ativo = &passos[4];
    valor = Json::parse("18446744073709551615");
    EXPECT_EQ(enviaPedido(4002), ResultadoBotao::Concluido);
    EXPECT_THAT(rawColumn("SELECT DISTINCT ID_INTEGRACAO_RAVEX FROM KORVA_VEN.ITEM_PEDIDO WHERE "
                          "SEQUENCIAL_PEDIDO = 4002"),
                ::testing::ElementsAre("18446744073709551615"));
    EXPECT_THAT(linhas(CorLog::Verde), Contains("Pedido 4002 integrado com sucesso..."));
}

TEST_F(RespostasHostisTest, TrafegusCodesThatCannotBeKeptFailTheCall) {
    rawExec("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = NULL WHERE "
            "CODIGO_EQUIPAMENTO = 103");
    struct Passo {
        const char* nome;
        const char* chamada;
        const char* membro;
        const char* guardado;
    } passos[] = {
        {"vehicle lookup", "GET /trafegus/veiculo/.*", "codigo",
         "SELECT COALESCE(ID_INTEGRACAO_TRAFEGUS, 'NULL') FROM KORVA_FRO.EQUIPAMENTO WHERE "
         "CODIGO_EQUIPAMENTO = 103"},
        {"trip", "POST /trafegus/viagem", "cod_viagem",
         "SELECT COALESCE(ID_VIAGEM_TRAFEGUS, 'NULL') || ' ' || COALESCE(STATUS_MONITORAMENTO, "
         "0) FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 501"},
    };
    const Passo* ativo = nullptr;
    std::optional<Json> valor;
    for (const auto& passo : passos) {
        // The code alone: the lookup takes the first "codigo" anywhere in the answer.
        reescreveRespostas(kApiTrafegus, passo.chamada, [&, p = &passo](int&, std::string& corpo) {
            if (ativo == p)
                corpo = Json{{p->membro, *valor}}.dump();
        });
    }
    for (const auto& passo : passos) {
        ativo = &passo;
        // Absent is "not found" or a refusal there; these are present but cannot be kept.
        for (const auto& ruim : kIdsRuins) {
            if (!ruim.valor || ruim.valor->is_null() || ruim.valor->is_object())
                continue;
            SCOPED_TRACE(std::string(passo.nome) + ": " + ruim.nome);
            valor = ruim.valor;
            const std::string antes = rawValue(passo.guardado);
            EXPECT_EQ(pressiona(Botao::Envia, 5, 501), ResultadoBotao::Falhou);
            EXPECT_EQ(rawValue(passo.guardado), antes);
            EXPECT_THAT(linhas(CorLog::Vermelho), Contains(HasSubstr("Resposta sem id válido")));
            EXPECT_THAT(linhas(), Not(Contains("Viagem enviado com sucesso!")));
        }
        ativo = nullptr;
    }
}

} // namespace
} // namespace korva::trip_monitoring::test
