// korva-rotas retorno --preview as a separate process: the loads a route file would create, in
// the three formats, exit 0 or 2, nothing written; the capacity warning in the preview and in
// detalhes; a file imported twice.
#include "RotasProcesso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace korva::batch::test {
namespace {

::testing::AssertionResult contem(const std::string& texto, const std::string& parte) {
    // The unnamed namespace keeps this helper local to the file, so it doesn't clash with the
    // contem of ImagensRotasTest.cpp when both are linked together.
    if (texto.find(parte) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << parte << "\" not in:\n" << texto;
}

// A PathFind route file: a header per route (plate, deliveries, distance), then its deliveries
// (order, client) in loading order.
struct Rota {
    // Written in a column 8 wide. Both plates used here, "ABC-1234" and "DEF 5678", fill it
    // exactly; a longer one would not be cut and would shift the fields after it.
    std::string placa;
    // The position in the vector becomes the loading order, counted from 1.
    std::vector<std::pair<int, int>> entregas; // order, client
    // The default serves routes whose distance no check looks at, such as the refused one.
    double distancia = 10;
};

// Builds the whole file in memory, one header per route followed by its deliveries, with no
// planner's line at the end.
std::string arquivoPathFind(const std::vector<Rota>& rotas) {
    std::string texto;
    for (const auto& rota : rotas) {
        // Large enough for both records: the header takes 90 characters and a delivery 82, plus
        // the terminating null. The line ending is added outside the buffer.
        char linha[128];
        // The delivery count comes from the vector, so header and deliveries always agree. The
        // first route of limpo gives "02" and, in 8 columns, "   38.40".
        std::snprintf(linha, sizeof linha, "%-7s%-8s%9s%02d%49s%8.2f%7.2f", "HEADER",
                      rota.placa.c_str(), "", static_cast<int>(rota.entregas.size()), "",
                      rota.distancia, 0.0);
        texto += std::string(linha) + "\r\n";
        // Starts again for each route: order 3003, alone in the second route of limpo, is written
        // as 001.
        int ordem = 0;
        for (const auto& [pedido, cliente] : rota.entregas) {
            // The pair holds order then client, but the record wants the client first: {3001, 101}
            // becomes 001, 000000000000101, nine blanks and 000000000003001. Every delivery gets
            // the same coordinates.
            std::snprintf(linha, sizeof linha, "%7s%-8s %03d%015d%9s%015d%3s%-10s %-10s", "",
                          rota.placa.c_str(), ++ordem, cliente, "", pedido, "", "-23.5", "-46.6");
            texto += std::string(linha) + "\r\n";
        }
    }
    return texto;
}

class PreviaRotas : public ::testing::Test, public RotasFixture {
protected:
    std::string escreve(const std::string& nome, const std::vector<Rota>& rotas) {
        const std::string caminho = dir().file(nome);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any process opens it. Binary mode preserves the "\r\n" endings.
        std::ofstream(caminho, std::ios::binary) << arquivoPathFind(rotas);
        return caminho;
    }
    // What an import would change: the returns and the orders' loads.
    std::vector<std::string> estado() const {
        // MAX over no rows is NULL, so NVL makes an empty table read "0 0". The local variable
        // hides the linhas() function inside this method.
        auto linhas = coluna("SELECT COUNT(*) || ' ' || NVL(MAX(ID_RETORNO_ROTEIRIZADOR), 0) FROM "
                             "KORVA_VEN.RETORNO_ROTEIRIZADOR");
        // An order without a load reads "3001=0", one in load 301 "3017=301", so linking or
        // unlinking an order changes the snapshot. The ORDER BY keeps two snapshots comparable
        // element by element.
        for (const auto& linha :
             coluna("SELECT SEQUENCIAL_PEDIDO || '=' || NVL(SEQUENCIAL_ROMANEIO, 0) FROM "
                    "KORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 3 ORDER BY 1"))
            linhas.push_back(linha);
        // Counts the loads of all companies, which also catches a load created without orders.
        linhas.push_back(coluna("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO").at(0));
        return linhas;
    }

    // Two routes with three orders of company 3 that import without inconsistencies; the indexes
    // and sizes checked in the tests follow from these numbers.
    const std::vector<Rota> limpo = {{"ABC-1234", {{3001, 101}, {3002, 102}}, 38.4},
                                     {"DEF 5678", {{3003, 103}}, 22.7}};
};

TEST_F(PreviaRotas, PrintsTheLoadsInEachFormatAndWritesNothing) {
    const std::string arquivo = escreve("rotas.txt", limpo);
    // Taken once, before the three previews, and compared once at the end, so a write by any of
    // the formats would show.
    const auto antes = estado();

    const auto tabela = rotas({"--company", "3", "retorno", arquivo, "--preview"});
    ASSERT_EQ(tabela.codigo, 0) << tabela.erros;
    // The question and the file, no closing message.
    EXPECT_EQ(tabela.erros, "question: Deseja Confirmar o Processo de Retorno? -> yes\nopen: "
                            "Arquivo de Retorno -> " +
                                arquivo + "\n");
    EXPECT_TRUE(contem(tabela.saida, "Capacidade excedida"));
    EXPECT_TRUE(contem(tabela.saida, "ABC-1234"));
    EXPECT_TRUE(contem(tabela.saida, "Pedido  Placa  Mensagem")) << "an empty inconsistency list";

    const auto json =
        rotas({"--company", "3", "retorno", arquivo, "--preview", "--format", "json"});
    ASSERT_EQ(json.codigo, 0) << json.erros;
    // Throws if anything but whitespace follows the document, so this also shows that standard
    // output holds nothing else.
    const auto documento = nlohmann::json::parse(json.saida);
    EXPECT_FALSE(documento.at("importacaoRecusada").get<bool>());
    ASSERT_EQ(documento.at("romaneios").size(), 2u);
    const auto& primeiro = documento.at("romaneios").at(0);
    EXPECT_EQ(primeiro.at("NUMERO_PLACA"), "ABC-1234");
    EXPECT_EQ(primeiro.at("QUANTIDADE_PEDIDOS"), 2);
    // The distance travels as the text 38.40 and comes back as the number 38.4.
    EXPECT_EQ(primeiro.at("DISTANCIA"), 38.4);
    // The key is present with null when there is no warning; at() would throw if it were left out.
    EXPECT_TRUE(primeiro.at("CAPACIDADE_EXCEDIDA").is_null());
    // Each load with its orders in loading order.
    ASSERT_EQ(primeiro.at("PEDIDOS").size(), 2u);
    EXPECT_EQ(primeiro.at("PEDIDOS").at(0).at("SEQUENCIAL_PEDIDO"), 3001);
    EXPECT_EQ(primeiro.at("PEDIDOS").at(1).at("ORDEM_CARREGAMENTO"), 2);
    EXPECT_TRUE(documento.at("inconsistencias").empty());

    const auto csv = rotas({"--company", "3", "retorno", arquivo, "--preview", "--format", "csv"});
    ASSERT_EQ(csv.codigo, 0) << csv.erros;
    const auto blocos = linhas(csv.saida);
    ASSERT_GE(blocos.size(), 9u) << csv.saida;
    EXPECT_EQ(blocos[0].substr(0, 40), "SEQUENCIAL_ROMANEIO,ROTA,NUMERO_PLACA,MO");
    EXPECT_EQ(blocos[3], "");
    EXPECT_EQ(blocos[4], "SEQUENCIAL_ROMANEIO,ORDEM_CARREGAMENTO,SEQUENCIAL_PEDIDO,RAZAO_SOCIAL,"
                         "PESO,VALOR");
    EXPECT_EQ(blocos[8], "");
    EXPECT_EQ(blocos[9], "SEQUENCIAL_PEDIDO,PLACA,DESCRICAO_INCONSISTENCIA");

    EXPECT_EQ(estado(), antes);
}

// A refused preview still prints its document on standard output, with the reason on standard
// error, so a caller can read the inconsistencies despite the exit code 2.
TEST_F(PreviaRotas, ARefusedImportExitsWithTwoListingItsInconsistencies) {
    // Order 3017 is in load 301 already.
    const std::string arquivo = escreve("recusado.txt", {{"ABC-1234", {{3017, 107}, {3001, 101}}}});
    const auto antes = estado();
    const auto r = rotas({"--company", "3", "retorno", arquivo, "--preview", "--format", "json"});
    EXPECT_EQ(r.codigo, 2) << r.erros;
    EXPECT_TRUE(contem(r.erros, "a importação deste retorno seria recusada"));
    const auto documento = nlohmann::json::parse(r.saida);
    EXPECT_TRUE(documento.at("importacaoRecusada").get<bool>());
    // Only order 3017 is listed; 3001, in the same route, has nothing wrong of its own, yet the
    // import as a whole is refused.
    ASSERT_EQ(documento.at("inconsistencias").size(), 1u);
    EXPECT_EQ(documento.at("inconsistencias").at(0).at("DESCRICAO_INCONSISTENCIA"),
              "O pedido já está vinculado ao romaneio 301.");
    EXPECT_EQ(estado(), antes);
}

TEST_F(PreviaRotas, OverweightLoadIsFlaggedInThePreviewAndTheDetails) {
    // The truck type of ABC-1234 takes 1 kg only.
    executar("UPDATE KORVA_FRO.TIPO_FROTA SET CAPACIDADE_KG = 1 WHERE CODIGO_TIPO = 1");
    const std::string arquivo = escreve("rotas.txt", limpo);
    const auto previa =
        rotas({"--company", "3", "retorno", arquivo, "--preview", "--format", "json"});
    ASSERT_EQ(previa.codigo, 0) << previa.erros;
    // Load 0 is the route of ABC-1234, whose truck type was just lowered to 1 kg; the field now
    // holds the warning's text where the first test found null.
    const auto aviso =
        nlohmann::json::parse(previa.saida).at("romaneios").at(0).at("CAPACIDADE_EXCEDIDA");
    ASSERT_TRUE(aviso.is_string()) << previa.saida;
    EXPECT_TRUE(contem(aviso.get<std::string>(), "acima da capacidade de 1,00 kg"));

    // The same file without --preview, now really imported. This works only because the preview
    // recorded nothing: a file already imported is refused, as the end of this test shows.
    const auto importado = rotas({"--company", "3", "retorno", arquivo, "--format", "json"});
    ASSERT_EQ(importado.codigo, 0) << importado.erros;
    // The import answers with an array, and its first element carries the new return's id, which
    // the later commands and the last message need.
    const auto id = nlohmann::json::parse(importado.saida).at(0).at("ID_RETORNO_ROTEIRIZADOR");
    const auto detalhes = rotas(
        {"--company", "3", "detalhes", std::to_string(id.get<long long>()), "--format", "json"});
    ASSERT_EQ(detalhes.codigo, 0) << detalhes.erros;
    const auto cargas = nlohmann::json::parse(detalhes.saida);
    // Compares the whole text with the preview's, so both commands must word the warning and its
    // weights alike.
    EXPECT_EQ(cargas.at(0).at("CAPACIDADE_EXCEDIDA"), aviso);
    // The second route's truck keeps its capacity, so the warning belongs to a single load and not
    // to the whole return.
    EXPECT_TRUE(cargas.at(1).at("CAPACIDADE_EXCEDIDA").is_null());
    EXPECT_TRUE(
        contem(rotas({"--company", "3", "detalhes", std::to_string(id.get<long long>())}).saida,
               "Capacidade excedida"));

    // The same file again: refused, naming the return.
    const auto outraVez = rotas({"--company", "3", "retorno", arquivo});
    // Exit code 1, where a preview that foresees a refusal gives 2. The text compared below stops
    // after "em", leaving what follows it unchecked.
    EXPECT_EQ(outraVez.codigo, 1);
    EXPECT_TRUE(contem(outraVez.erros, "warning: Atenção! Este arquivo já foi importado no "
                                       "retorno " +
                                           std::to_string(id.get<long long>()) + " em "));
}

TEST_F(PreviaRotas, PreviewAppliesToRetornoOnly) {
    // detalhes takes --picture but not --preview, so this is a usage error with exit code 2.
    const auto r = rotas({"--company", "3", "detalhes", "1", "--preview"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(contem(r.erros, "--preview vale apenas para retorno"));
}

} // namespace
} // namespace korva::batch::test
