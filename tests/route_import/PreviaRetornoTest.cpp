// The preview of a route return (an importer run in preview mode), the capacity warning and the
// refusal of a file imported before, on the demo database: the preview writes nothing (every
// table of the file compared byte for byte), lists what the import then creates and the same
// inconsistencies the import reports.
#include "FrameFixture.h"
#include "route_import/ArquivoRetorno.h"
#include "route_import/CapacidadeCarga.h"
#include "route_import/ImportacaoPathFindRotas.h"
#include "route_import/ImportacaoRoadnetRotas.h"
#include "route_import/ImportacaoVisilogRotas.h"
#include "route_import/RetornoRoteirizador.h"
#include "route_import/RoteirizadosDetalhes.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;

// Every row of every table of the database file, each value with its type, in rowid order: a
// picture that changes when a single byte of the stored data does.
Textos retratoCompleto(sqlite3* db) {
    // The names are collected and their statement finalized before any table is read. Reading from
    // main keeps temporary tables out of the picture.
    Textos tabelas;
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name",
                           -1, &raw, nullptr);
        while (sqlite3_step(raw) == SQLITE_ROW)
            tabelas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        sqlite3_finalize(raw);
    }
    Textos retrato;
    for (const auto& tabela : tabelas) {
        sqlite3_stmt* raw = nullptr;
        // The quotes are needed because the demo's table names contain a dot, as in
        // KORVA_FRO.TIPO_FROTA; unquoted, the first part would be read as a schema.
        const std::string sql = "SELECT * FROM main.\"" + tabela + "\"";
        // Throwing matters here: a table skipped in silence would be missing from both pictures,
        // and they would still compare equal.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(raw) == SQLITE_ROW) {
            std::string linha = tabela + ":";
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                // Read as bytes with an explicit length, so a zero byte inside a value does not
                // cut it short. SQLite gives a null pointer for NULL, which must not reach the
                // string constructor.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(raw, c));
                linha += "|" + std::to_string(sqlite3_column_type(raw, c)) + ":" +
                         std::string(bytes ? bytes : "", sqlite3_column_bytes(raw, c));
            }
            retrato.push_back(std::move(linha));
        }
        sqlite3_finalize(raw);
    }
    return retrato;
}

// The preview's loads and orders as text, the drawn load numbers replaced by their position.
Textos textoPrevia(const PreviaRetorno& previa) {
    // Rows are read by index instead of moving the query's cursor, so this works on a const
    // preview and leaves it as it was. The layout of the lines must match textoImportado exactly,
    // because tests compare the two lists as text.
    Textos linhas;
    const auto& r = previa.qryRomaneios;
    for (int i = 0; i < r.recordCount(); ++i) {
        const auto texto = [&](const char* campo) {
            return variantToStr(r.value(i, r.fieldByName(campo).index()));
        };
        // The position stands in for the load number because the number drawn in a preview need
        // not be the one the import draws later.
        linhas.push_back("romaneio " + std::to_string(i + 1) + ": " + texto("NUMERO_PLACA") +
                         " | " + texto("MODELO") + " | " + texto("QUANTIDADE_PEDIDOS") + " | " +
                         texto("PESO") + " | " + texto("VALOR") + " | " + texto("DISTANCIA") +
                         " | " + texto("PEDAGIO") + " | " + texto(kCapacidadeExcedida));
        // The real load number is still needed to find the load's orders; a Null would become 0.
        const double numero =
            r.value(i, r.fieldByName("SEQUENCIAL_ROMANEIO").index()).number().value_or(0);
        const auto& p = previa.qryPedidos;
        // pedidosDoRomaneio gives row positions in qryPedidos, not order numbers.
        for (int linha : previa.pedidosDoRomaneio(numero)) {
            const auto campo = [&](const char* nome) {
                return variantToStr(p.value(linha, p.fieldByName(nome).index()));
            };
            linhas.push_back("  " + campo("ORDEM_CARREGAMENTO") + " " + campo("SEQUENCIAL_PEDIDO") +
                             " " + campo("RAZAO_SOCIAL") + " " + campo("PESO") + " " +
                             campo("VALOR"));
        }
    }
    return linhas;
}

// Adds the stored side of the comparison to the frame fixture: textoImportado rebuilds from the
// tables the text that textoPrevia makes from a preview, and retrato pictures the whole database
// before and after a run. A column added to one of the two texts has to be added to the other.
class PreviaRetornoTest : public FrameFixture {
protected:
    // The same text of what an import stored: the loads of the return (details window's list,
    // with the load's orders, value, distance and toll read from the tables) and their orders
    // in loading order.
    Textos textoImportado(double idRetorno) {
        RoteirizadosDetalhes detalhes(database);
        detalhes.abrir(idRetorno);
        Textos linhas;
        auto& r = detalhes.qryRomaneios;
        for (int i = 0; i < r.recordCount(); ++i) {
            const auto texto = [&](const char* campo) {
                return variantToStr(r.value(i, r.fieldByName(campo).index()));
            };
            // Kept as text because it is bound as parameter R in both queries below; the line
            // itself shows the position, as the preview's does.
            const std::string romaneio = texto("SEQUENCIAL_ROMANEIO");
            // Count, value, distance and toll come straight from the orders and the load, so the
            // check does not lean on the details list for them. NVL turns the sum of a load
            // without orders into 0 instead of Null.
            db::Query carga(database,
                            "SELECT (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE "
                            "P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) PEDIDOS, (SELECT "
                            "NVL(SUM(P.VALOR), 0) FROM KORVA_VEN.PEDIDO P WHERE "
                            "P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) VALOR, R.KM_FINAL, "
                            "R.VALOR_PEDAGIO FROM KORVA_VEN.ROMANEIO R WHERE "
                            "R.SEQUENCIAL_ROMANEIO = :R");
            carga.setText("R", romaneio);
            carga.open();
            // The fields follow textoPrevia's order: plate, model, orders, weight, value,
            // distance, toll, capacity warning. Fields 0 to 3 of the query are, in turn, the order
            // count, the value, KM_FINAL and VALOR_PEDAGIO.
            linhas.push_back("romaneio " + std::to_string(i + 1) + ": " + texto("NUMERO_PLACA") +
                             " | " + texto("MODELO") + " | " + carga.field(0).asString() + " | " +
                             texto("PESO") + " | " + carga.field(1).asString() + " | " +
                             carga.field(2).asString() + " | " + carga.field(3).asString() + " | " +
                             texto(kCapacidadeExcedida));
            // The outer join (+) keeps an order whose client is missing, which would otherwise
            // vanish from the list. The order number settles ties in the loading order, so the
            // text is the same on every run.
            db::Query pedidos(database,
                              "SELECT P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO, C.RAZAO_SOCIAL, " +
                                  pesoDoPedido("P.SEQUENCIAL_PEDIDO") +
                                  " PESO, P.VALOR FROM KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C "
                                  "WHERE C.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE AND "
                                  "P.SEQUENCIAL_ROMANEIO = :R ORDER BY P.ORDEM_CARREGAMENTO, "
                                  "P.SEQUENCIAL_PEDIDO");
            pedidos.setText("R", romaneio);
            pedidos.open();
            for (; !pedidos.eof(); pedidos.next())
                linhas.push_back("  " + pedidos.field(0).asString() + " " +
                                 pedidos.field(1).asString() + " " + pedidos.field(2).asString() +
                                 " " + pedidos.field(3).asString() + " " +
                                 pedidos.field(4).asString());
        }
        return linhas;
    }

    static Textos listadas(const db::Query& consulta) {
        Textos linhas;
        // A query that was not opened has no rows to read; it counts as an empty list.
        if (!consulta.active())
            return linhas;
        // Reads by row index, so the importer's query keeps its position and the same list can be
        // taken again.
        for (int i = 0; i < consulta.recordCount(); ++i)
            linhas.push_back(
                variantToStr(consulta.value(i, consulta.fieldByName("SEQUENCIAL_PEDIDO").index())) +
                " " + variantToStr(consulta.value(i, consulta.fieldByName("PLACA").index())) + " " +
                variantToStr(
                    consulta.value(i, consulta.fieldByName("DESCRICAO_INCONSISTENCIA").index())));
        return linhas;
    }

    // Reads through the demo's own SQLite handle, past the layer under test.
    Textos retrato() const { return retratoCompleto(demo.handle()); }
};

// One file of each file layout: the company, the importer run, its lines.
struct CasoArquivo {
    const char* nome;
    // Also picks the importer class in importadorDe, so it has to fit the function in executa.
    int empresa;
    std::vector<std::string> linhas;
    // Takes the base class so that importers of different classes fit in one table; the functions
    // below cast back to the class whose processaRetorno they call.
    std::function<double(ImportadorRotas&, const std::string&, int)> executa;
};

double executaPathFind(ImportadorRotas& importador, const std::string& caminho, int empresa) {
    // The cast is unchecked: passing an importer of another class would be undefined behaviour.
    // The pairing holds because importadorDe builds a PathFind importer for company 3.
    auto& pathFind = static_cast<ImportacaoPathFindRotas&>(importador);
    // Set before the run so that the toll in the first header is also posted as an expense, and
    // the preview has that to undo as well.
    pathFind.idTipoDespesaPedagio = Variant(1);
    return pathFind.processaRetorno(caminho, empresa);
}

double executaRoadnet(ImportadorRotas& importador, const std::string& caminho, int empresa) {
    return static_cast<ImportacaoRoadnetRotas&>(importador).processaRetorno(caminho, empresa);
}

// Company 5 gets the Roadnet importer and any other company the PathFind one. A case for a third
// layout needs its own branch here, or its executa would cast to the wrong class.
std::unique_ptr<ImportadorRotas> importadorDe(const CasoArquivo& caso, db::Database& database,
                                              ProgressSink& progress) {
    if (caso.empresa == 5)
        return std::make_unique<ImportacaoRoadnetRotas>(database, progress);
    return std::make_unique<ImportacaoPathFindRotas>(database, progress);
}

const std::vector<CasoArquivo>& casosLimpos() {
    // Built once and handed out by reference. Other tests take the PathFind file as element 0, so
    // new cases belong at the end. The files mix spellings on purpose: "DEF 5678" with "DEF-5678",
    // "GHI1J23" with "GHI-1J23", and 12,5 beside 40.25. In the first load, order 3001 with
    // sequence 2 is written before 3002 with sequence 1.
    static const std::vector<CasoArquivo> casos = {
        {"PathFind",
         3,
         {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
          entregaPathFind("ABC-1234", 2, 101, 3001, "-23.1111", "-46.1111"),
          entregaPathFind("ABC-1234", 1, 102, 3002, "-23.2222", "-46.2222"),
          polylinePathFind("hbfnCnzh{GvAoBf@wCbBiEtA}CjA_D"),
          cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
          entregaPathFind("DEF-5678", 1, 103, 3003, "-23.3333", "-46.3333")},
         executaPathFind},
        {"Roadnet",
         5,
         {"GHI1J23;12,5;2;2024-02-29;5001;7", "GHI-1J23;12,5;1;2024-02-29;5002;7",
          "MNO3456;40.25;1;2024-02-29;5003;8"},
         executaRoadnet},
    };
    return casos;
}

// The same importer object first previews and then imports the same file, so a leftover of the
// preview, in the database or in the object, would show up in the second half.
TEST_F(PreviaRetornoTest, PreviewOfACleanFileWritesNothingAndListsWhatTheImportCreates) {
    for (const auto& caso : casosLimpos()) {
        SCOPED_TRACE(caso.nome);
        const std::string caminho = escreveArquivo(std::string(caso.nome) + ".txt", caso.linhas);
        auto importador = importadorDe(caso, database, progress);
        dialogos->log.clear();

        const auto antes = retrato();
        // The mode has to be set before the run: it decides whether the run's work stays.
        importador->defineModoPrevia(true);
        // A clean preview returns a positive number like an import, although its work has been
        // rolled back by the time it returns.
        EXPECT_GT(caso.executa(*importador, caminho, caso.empresa), 0);
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(dialogos->log, Textos{}); // no closing message
        EXPECT_FALSE(importador->previa().recusada);
        // Turned into text before the second run, so the comparison does not depend on what that
        // run does with the importer's preview.
        const Textos previa = textoPrevia(importador->previa());
        // Guards the final comparison, since two empty lists would be equal too.
        ASSERT_FALSE(previa.empty());

        importador->defineModoPrevia(false);
        // That this run is accepted shows that the preview left no hash behind; with one stored,
        // the file would be refused as already imported.
        const double id = caso.executa(*importador, caminho, caso.empresa);
        ASSERT_GT(id, 0) << testing::PrintToString(dialogos->log);
        EXPECT_EQ(dialogos->log, Textos{kSucesso});
        // Compares loads, figures, capacity warnings and orders in one go: the preview's promise
        // against what the tables now hold.
        EXPECT_EQ(textoImportado(id), previa);
    }
}

TEST_F(PreviaRetornoTest, PreviewShowsTheRouteTheLoadsAndTheirOrdersInLoadingOrder) {
    ImportacaoPathFindRotas importador(database, progress);
    importador.defineModoPrevia(true);
    ASSERT_GT(executaPathFind(importador, escreveArquivo("r.txt", casosLimpos()[0].linhas), 3), 0);
    const auto& previa = importador.previa();
    const auto campo = [](const db::Query& query, int linha, const char* nome) {
        return variantToStr(query.value(linha, query.fieldByName(nome).index()));
    };
    // Asserted, not just expected, because the checks below read rows 0 and 1 by index.
    ASSERT_EQ(previa.qryRomaneios.recordCount(), 2);
    // Routes numbered in the file's order, the vehicle's plate as registered, its model.
    for (const auto& [linha, esperado] :
         std::vector<std::pair<int, Textos>>{{0, {"1", "ABC-1234", "2", "38,4", "12,5"}},
                                             {1, {"2", "DEF 5678", "1", "22,7", "0"}}}) {
        Textos lido;
        for (const char* nome :
             {"ROTA", "NUMERO_PLACA", "QUANTIDADE_PEDIDOS", "DISTANCIA", "PEDAGIO"})
            lido.push_back(campo(previa.qryRomaneios, linha, nome));
        // The figures are compared as formatted text, so the header's 38.4 is expected as "38,4"
        // with a decimal comma.
        EXPECT_EQ(lido, esperado);
        EXPECT_FALSE(campo(previa.qryRomaneios, linha, "MODELO").empty());
    }
    // The orders of each load in loading order, numbered from 1.
    Textos pedidos;
    for (int i = 0; i < previa.qryPedidos.recordCount(); ++i)
        pedidos.push_back(campo(previa.qryPedidos, i, "ORDEM_CARREGAMENTO") + " " +
                          campo(previa.qryPedidos, i, "SEQUENCIAL_PEDIDO"));
    // The file wrote 3001 before 3002, so the swapped order proves sorting by loading order. The
    // numbering starts again at 1 for the second load.
    EXPECT_EQ(pedidos, (Textos{"1 3002", "2 3001", "1 3003"}));
}

TEST_F(PreviaRetornoTest, PreviewOfARefusedFileListsTheSameInconsistenciesAsTheImport) {
    const std::string caminho =
        escreveArquivo("rotas.txt", {cabecalhoPathFind("ABC-1234", 3, 38.4, 12.5),
                                     entregaPathFind("ABC-1234", 1, 101, 3001),
                                     entregaPathFind("ABC-1234", 2, 107, 3013), // cancelled
                                     cabecalhoPathFind("ZZZ-0000", 1, 10, 0),   // no such vehicle
                                     entregaPathFind("ZZZ-0000", 1, 103, 3003)});
    ImportacaoPathFindRotas importador(database, progress);
    importador.idTipoDespesaPedagio = Variant(1);
    // One picture serves both runs: neither the preview nor the refused import may change a byte.
    const auto antes = retrato();

    importador.defineModoPrevia(true);
    EXPECT_EQ(importador.processaRetorno(caminho, 3), kResultadoInconsistente);
    EXPECT_EQ(retrato(), antes);
    // Even a refused preview shows no message; the result code, the recusada flag and the
    // inconsistency list carry the outcome.
    EXPECT_EQ(dialogos->log, Textos{});
    EXPECT_TRUE(importador.previa().recusada);
    // Copied as text, because the import below fills the importer's inconsistency list again.
    const Textos naPrevia = listadas(importador.qryInconsistencias);
    EXPECT_EQ(naPrevia, (Textos{"3013 ABC-1234 O pedido está cancelado ou reprovado.",
                                "0 ZZZ-0000 Veículo não cadastrado."}));
    // The loads as built, the unknown vehicle's plate as the file wrote it.
    EXPECT_EQ(importador.previa().qryRomaneios.recordCount(), 2);
    EXPECT_EQ(textoPrevia(importador.previa())[2].substr(0, 22), "romaneio 2: ZZZ-0000 |");

    importador.defineModoPrevia(false);
    EXPECT_EQ(importador.processaRetorno(caminho, 3), kResultadoInconsistente);
    // The user must find the same list, in the same order and wording, whether previewing or
    // importing.
    EXPECT_EQ(listadas(importador.qryInconsistencias), naPrevia);
    // The log was empty after the preview, so this one message comes from the import alone.
    EXPECT_EQ(dialogos->log, Textos{kInconsistente});
    EXPECT_EQ(retrato(), antes);
}

// This importer takes the JSON text itself, not a file path. The input mixes good and bad on
// purpose: of the two orders in route 77 one is accepted, and route 78 has neither plate nor
// orders and gives no load.
TEST_F(PreviaRetornoTest, VisilogPreviewKeepsNothingAndListsTheStoredInconsistencies) {
    const std::string json = R"([{"ROT_CODROTA":"77","ROT_PLACA":"ABC-1234","ROT_LISTPED":[)"
                             R"({"PED_DOC":"2001","PED_ROTA_SEQ":"1","PED_ROTA":"77"},)"
                             R"({"PED_DOC":"3001","PED_ROTA_SEQ":"2","PED_ROTA":"77"}]},)"
                             R"({"ROT_CODROTA":"78","ROT_PLACA":"","ROT_LISTPED":[]}])";
    ImportacaoVisilogRotas importador(database, progress);
    const auto antes = retrato();
    importador.defineModoPrevia(true);
    // The result alone does not tell whether anything would be stored: here it reports
    // inconsistencies while recusada stays false. A caller has to look at both.
    EXPECT_EQ(importador.processaRetorno(json, 2), kResultadoInconsistente);
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(dialogos->log, Textos{});
    EXPECT_FALSE(importador.previa().recusada); // the valid orders would be kept
    const Textos naPrevia = listadas(importador.qryInconsistencias);
    // Checked before the comparison with the import, so that two empty lists cannot pass as
    // agreement.
    ASSERT_EQ(naPrevia.size(), 2u) << testing::PrintToString(naPrevia);
    ASSERT_EQ(importador.previa().qryRomaneios.recordCount(), 1);
    EXPECT_EQ(variantToStr(importador.previa().qryRomaneios.value(
                  0, importador.previa().qryRomaneios.fieldByName("ROTA").index())),
              "77");
    EXPECT_EQ(importador.previa().qryPedidos.recordCount(), 1);

    importador.defineModoPrevia(false);
    const double resultado = importador.processaRetorno(json, 2);
    EXPECT_EQ(resultado, kResultadoInconsistente);
    // The import reports the two inconsistencies the preview announced, in the same order,
    // although this run is not rolled back.
    EXPECT_EQ(listadas(importador.qryInconsistencias), naPrevia);
}

// The limit is lowered on the type of the second load's vehicle, so the first load serves as the
// control: its warning must stay Null.
TEST_F(PreviaRetornoTest, OverweightLoadIsFlaggedAndStillImported) {
    // The "Toco" type of DEF 5678 takes 10 kg only.
    rawExec("UPDATE \"KORVA_FRO.TIPO_FROTA\" SET CAPACIDADE_KG = 10 WHERE CODIGO_TIPO = 2");
    const std::string caminho = escreveArquivo("rotas.txt", casosLimpos()[0].linhas);
    ImportacaoPathFindRotas importador(database, progress);
    importador.defineModoPrevia(true);
    ASSERT_GT(executaPathFind(importador, caminho, 3), 0);
    const auto& previa = importador.previa();
    // One overweight load is enough to flag the whole preview, as the first load is within its
    // limit.
    EXPECT_TRUE(previa.excedeCapacidade());
    const int coluna = previa.qryRomaneios.fieldByName(kCapacidadeExcedida).index();
    EXPECT_TRUE(previa.qryRomaneios.value(0, coluna).isNull());
    const std::string aviso = variantToStr(previa.qryRomaneios.value(1, coluna));
    // The load's own weight comes from the demo's orders, so the check covers the part of the text
    // that this test has set, the 10 kg limit.
    EXPECT_NE(aviso.find("acima da capacidade de 10,00 kg"), std::string::npos) << aviso;

    importador.defineModoPrevia(false);
    const double id = executaPathFind(importador, caminho, 3);
    // The warning informs and does not block: the import returns its number and ends with the
    // usual success message.
    ASSERT_GT(id, 0);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
    RoteirizadosDetalhes detalhes(database);
    detalhes.abrir(id);
    // The column is looked up again because the details list is a different query and may place it
    // elsewhere.
    const int colunaDetalhes = detalhes.qryRomaneios.fieldByName(kCapacidadeExcedida).index();
    EXPECT_TRUE(detalhes.qryRomaneios.value(0, colunaDetalhes).isNull());
    // Compares the full text, so the details window must report the same weight and limit as the
    // preview did for this load.
    EXPECT_EQ(variantToStr(detalhes.qryRomaneios.value(1, colunaDetalhes)), aviso);
}

TEST_F(PreviaRetornoTest, CapacityWarningTable) {
    struct Caso {
        const char* nome;
        double peso;
        // An empty value means unknown, and an unknown volume or limit leaves that comparison out
        // instead of counting as 0.
        std::optional<double> volume, capacidadeKg, capacidadeM3;
        std::optional<std::string> aviso;
    };
    // The limit itself is allowed: 1500 kg on 1500 passes and 1500.5 does not. A capacity of 0
    // counts as unknown, so 10 kg against 0 gives no warning. When both limits are exceeded the
    // parts are joined by a semicolon and the second begins in lower case.
    const std::vector<Caso> casos = {
        {"fits", 1000, 5, 1500, 12, std::nullopt},
        {"exactly full", 1500, 12, 1500, 12, std::nullopt},
        {"too heavy", 1500.5, 5, 1500, 12,
         "Peso de 1.500,50 kg acima da capacidade de 1.500,00 kg."},
        {"too big", 100, 12.25, 1500, 12, "Volume de 12,25 m³ acima da capacidade de 12,00 m³."},
        {"both", 2000, 20, 1500, 12,
         "Peso de 2.000,00 kg acima da capacidade de 1.500,00 kg; volume de 20,00 m³ acima da "
         "capacidade de 12,00 m³."},
        {"no vehicle type", 99999, 999, std::nullopt, std::nullopt, std::nullopt},
        {"capacity 0 is unknown", 10, 1, 0, 0, std::nullopt},
        {"volume unknown", 10, std::nullopt, 1500, 1, std::nullopt},
    };
    // EXPECT lets the remaining rows run after a failure, and the case's name tells which one
    // failed.
    for (const auto& caso : casos)
        EXPECT_EQ(avisoCapacidade(caso.peso, caso.volume, caso.capacidadeKg, caso.capacidadeM3),
                  caso.aviso)
            << caso.nome;
}

// The hash stored with a return is the SHA-256 of the file's bytes, in lower-case hexadecimal:
// returns stored before keep matching the same files.
TEST(HashArquivoRetorno, Sha256OfTheBytes) {
    EXPECT_EQ(hashArquivoRetorno(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hashArquivoRetorno("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A long input takes the hash through many blocks, which the short texts above do not.
    EXPECT_EQ(hashArquivoRetorno(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The length is given explicitly because the text starts with a zero byte and would otherwise
    // be empty. 64 digits are the 32 bytes of the hash, two digits each.
    EXPECT_EQ(hashArquivoRetorno(std::string("\0\r\n\xFF", 4)).size(), 64u);
}

TEST_F(PreviaRetornoTest, SameFileIsRefusedUntilItsReturnIsUndone) {
    const auto& linhas = casosLimpos()[0].linhas;
    const std::string caminho = escreveArquivo("rotas.txt", linhas);
    ImportacaoPathFindRotas importador(database, progress);
    const double id = executaPathFind(importador, caminho, 3);
    ASSERT_GT(id, 0);
    // Rebuilds the file's content, each line closed by a carriage return and line feed. The hash
    // comparison below confirms that it equals what the import read, which the copy further down
    // relies on.
    std::string bytes;
    for (const auto& linha : linhas)
        bytes += linha + "\r\n";
    EXPECT_EQ(rawValue("SELECT HASH_ARQUIVO FROM \"KORVA_VEN.RETORNO_ROTEIRIZADOR\" WHERE "
                       "ID_RETORNO_ROTEIRIZADOR = " +
                       std::to_string(static_cast<long>(id))),
              hashArquivoRetorno(bytes));
    // Read back from the stored record and formatted as in the message, so the expected text does
    // not depend on the clock.
    const std::string data =
        rawValue("SELECT strftime('%d/%m/%Y %H:%M', DATA_IMPORTACAO) FROM "
                 "\"KORVA_VEN.RETORNO_ROTEIRIZADOR\" WHERE ID_RETORNO_ROTEIRIZADOR = " +
                 std::to_string(static_cast<long>(id)));
    const std::string recusa = "warning: Atenção! Este arquivo já foi importado no retorno " +
                               std::to_string(static_cast<long>(id)) + " em " + data +
                               ". Desfaça esse retorno para importá-lo novamente.";

    // The same bytes under another name: refused before anything is written, in the preview
    // as in the import.
    const std::string copia = escreveBytes("copia.txt", bytes);
    const auto antes = retrato();
    // The preview goes first, then the import; both must stop at the same check and give the same
    // text.
    for (const bool previa : {true, false}) {
        dialogos->log.clear();
        importador.defineModoPrevia(previa);
        // A repeated file is a failure of the run, a different result from the inconsistent one,
        // because the refusal concerns the file and not its orders.
        EXPECT_EQ(executaPathFind(importador, copia, 3), kResultadoFalha);
        // Unlike the inconsistencies, which a preview keeps to its list, this refusal is shown as
        // a message in preview mode too.
        EXPECT_EQ(dialogos->log, Textos{recusa});
        EXPECT_EQ(retrato(), antes);
    }
    importador.defineModoPrevia(false);

    // One line more is another file (its orders are in loads now: inconsistencies).
    dialogos->log.clear();
    // The extra line changes the hash, so the file gets past the repeat check and is stopped by
    // its orders instead. The two refusals are separate: a new hash does not let orders be loaded
    // twice.
    EXPECT_EQ(executaPathFind(importador,
                              escreveBytes("outro.txt", bytes + polylinePathFind("x") + "\r\n"), 3),
              kResultadoInconsistente);
    EXPECT_EQ(dialogos->log, Textos{kInconsistente});
    // Undone, the file may come again.
    ASSERT_TRUE(desfazer_roteirizados(database, id));
    dialogos->log.clear();
    // Undoing must release both the hash and the orders, or this run would be refused for one or
    // the other. The greater number shows that a new return was created and the undone one not
    // reused.
    EXPECT_GT(executaPathFind(importador, copia, 3), id);
    EXPECT_EQ(dialogos->log, Textos{kSucesso});
}

} // namespace
} // namespace korva::route_import::test
