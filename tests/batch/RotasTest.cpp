// korva-rotas as a separate process: each action against a fresh demo database, its output,
// its messages and its exit code.
#include "ArquivosRemessa.h"
#include "Planejador.h"
#include "RotasProcesso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korva::batch::test {
namespace {

namespace fs = std::filesystem;
// The text holds the part (the message says what it held instead).
::testing::AssertionResult contem(const std::string& texto, const std::string& parte) {
    if (texto.find(parte) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << parte << "\" not in:\n" << texto;
}

// Keeps the order of the list, so a comparison with the result checks the sorting of the rows as
// well as which rows there are. A row without the field makes at() throw, which fails the test.
std::vector<long long> numeros(const nlohmann::json& lista, const char* campo) {
    std::vector<long long> valores;
    for (const auto& item : lista)
        valores.push_back(item.at(campo).get<long long>());
    return valores;
}

// GoogleTest builds a new object for each test, and the RotasFixture base then makes a new
// database and folder. What one test exports or imports is therefore not seen by another, while
// the runs inside one test build on each other.
class Rotas : public ::testing::Test, public RotasFixture {
protected:
    // The check is an EXPECT because ASSERT macros can't be used in a function that returns a
    // value. After a failed run the parse is still tried, and throws if the output isn't JSON.
    nlohmann::json lista(int empresa, const std::string& nome) {
        const auto r =
            rotas({"--company", std::to_string(empresa), "list", nome, "--format", "json"});
        EXPECT_EQ(r.codigo, 0) << r.erros;
        return nlohmann::json::parse(r.saida);
    }
};

// One wrong command line: nome becomes part of the test's name, and mensagem is only a piece of
// the expected standard error, not the whole of it.
struct UsoRuim {
    const char* nome;
    std::vector<std::string> args;
    const char* mensagem;
};

// Inherits from Rotas so that each case also runs against its own database, with the company
// settings in place.
class RotasUsoRuim : public Rotas, public ::testing::WithParamInterface<UsoRuim> {};

// Exit code 2 stands for a command line that can't be accepted, as against 1 for an action that
// was understood and then refused. Standard output must stay empty, so a caller that reads the
// list from it gets no partial data.
TEST_P(RotasUsoRuim, ExitsWithTwoAndSaysWhy) {
    const auto r = rotas(GetParam().args);
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(contem(r.erros, GetParam().mensagem));
    EXPECT_EQ(r.saida, "");
}

// The name generator at the end turns nome into the suffix of the test, so each nome must be
// unique and free of spaces and punctuation. DataInvalida has the right shape but a day that
// doesn't exist, 31 February, so checking the digits and slashes alone would not pass it.
// CrossDockingIncompleto gives the return and the load but leaves out on or off, two arguments of
// the three.
INSTANTIATE_TEST_SUITE_P(
    Casos, RotasUsoRuim,
    ::testing::Values(
        UsoRuim{"SemEmpresa", {"list", "pendentes"}, "informe a empresa com --company"},
        UsoRuim{"SemAcao", {"--company", "3"}, "informe uma ação"},
        UsoRuim{"OpcaoDesconhecida",
                {"--company", "3", "--verbose", "list", "pendentes"},
                "opção desconhecida --verbose"},
        UsoRuim{"ListaDesconhecida",
                {"--company", "3", "list", "todos"},
                "esperado pendentes|inconsistentes|enviados|roteirizados"},
        UsoRuim{"FormatoDesconhecido",
                {"--company", "3", "list", "pendentes", "--format", "xml"},
                "esperado table|csv|json"},
        UsoRuim{"GerarSemPedidos",
                {"--company", "3", "gerar", "pendentes"},
                "gerar precisa de --orders 1,2,3 ou --all"},
        UsoRuim{"PedidoNaoNumerico",
                {"--company", "3", "gerar", "pendentes", "--orders", "1,x"},
                "esperado um número inteiro positivo"},
        UsoRuim{"DataInvalida",
                {"--company", "3", "--from", "31/02/2026", "list", "pendentes"},
                "esperada uma data DD/MM/AAAA"},
        UsoRuim{"CrossDockingIncompleto",
                {"--company", "3", "crossdocking", "1", "301"},
                "crossdocking recebe 3 argumentos"},
        UsoRuim{"FormatoSemLista",
                {"--company", "3", "desfazer", "1", "--format", "csv"},
                "--format não se aplica"},
        UsoRuim{"CargaClientesComSelecao",
                {"--company", "3", "carga-inicial", "clientes", "--all"},
                "não recebe --select nem --all"},
        UsoRuim{"CargaProdutosSemSelecao",
                {"--company", "3", "carga-inicial", "produtos"},
                "carga-inicial produtos precisa de --select CODIGOS ou --all"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Rotas, HelpDocumentsTheActionsAndExitCodes) {
    const auto r = rotas({"--help"});
    EXPECT_EQ(r.codigo, 0);
    for (const char* texto :
         {"uso: korva-rotas", "list pendentes|inconsistentes|enviados|roteirizados", "gerar",
          "retorno [ARQUIVO]", "desfazer RETORNO", "detalhes RETORNO",
          "crossdocking RETORNO ROMANEIO on|off", "--no", "Códigos de saída",
          // What carga-inicial accepts: a selection for products and vehicles, none for clients.
          "carga-inicial produtos|veiculos --select CODIGOS|--all\n", "carga-inicial clientes\n"})
        EXPECT_TRUE(contem(r.saida, texto));
    // Together with the line break expected right after "carga-inicial clientes", this keeps the
    // help in step with the CargaClientesComSelecao case, where a selection for clients is
    // refused.
    EXPECT_FALSE(contem(r.saida, "clientes [--select"));
}

// The expected numbers are those of the demo data, so a change to the demo orders of company 3 has
// to be followed here and in the tests below that count on the same six pending orders.
TEST_F(Rotas, ListsTheWindowsOrderListsInEveryFormat) {
    EXPECT_EQ(numeros(lista(3, "pendentes"), "SEQUENCIAL_PEDIDO"),
              (std::vector<long long>{3001, 3002, 3004, 3005, 3006, 3007}));
    const auto inconsistentes = lista(3, "inconsistentes");
    ASSERT_EQ(inconsistentes.size(), 1u);
    EXPECT_EQ(inconsistentes[0]["SITUACAO_SINTEGRA"], "Bloqueado na SEFAZ");
    EXPECT_EQ(numeros(lista(3, "enviados"), "SEQUENCIAL_PEDIDO"),
              (std::vector<long long>{3014, 3015, 3016, 3017, 3018, 3019}));
    EXPECT_EQ(numeros(lista(3, "roteirizados"), "ID_RETORNO_ROTEIRIZADOR"),
              (std::vector<long long>{1, 2}));

    const auto csv = rotas({"--company", "5", "list", "enviados", "--format", "csv"});
    ASSERT_EQ(csv.codigo, 0) << csv.erros;
    const auto linhasCsv = linhas(csv.saida);
    ASSERT_FALSE(linhasCsv.empty());
    // rfind with position 0 can only match at the start, so this is a test for a prefix: the first
    // two columns are fixed, the ones after them are free to change.
    EXPECT_EQ(linhasCsv[0].rfind("SEQUENCIAL_PEDIDO,RAZAO_SOCIAL,", 0), 0u) << linhasCsv[0];

    const auto tabela = rotas({"--company", "3", "list", "inconsistentes"});
    ASSERT_EQ(tabela.codigo, 0);
    EXPECT_TRUE(contem(tabela.saida, "Pedido  Romaneio  Motivo"));
    EXPECT_TRUE(contem(tabela.saida, "16,32")); // the window's weight format
    EXPECT_TRUE(contem(tabela.saida, "(1 linha)"));
}

// A period without orders is no failure: the exit code is 0 and the output is still a valid JSON
// list, with no elements.
TEST_F(Rotas, ThePeriodNarrowsTheList) {
    const auto r = rotas({"--company", "3", "--from", "01/01/2000", "--to", "31/12/2000", "list",
                          "pendentes", "--format", "json"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(nlohmann::json::parse(r.saida).size(), 0u);
}

// Both command lines are well formed, so the refusal gives 1, not 2. Company 77 fails because it
// isn't registered, while company 3 exists but is closed to the user VENDAS.
TEST_F(Rotas, ACompanyTheUserMayNotSeeIsAnError) {
    const auto r = rotas({"--company", "77", "list", "pendentes"});
    EXPECT_EQ(r.codigo, 1);
    // In the host's words.
    EXPECT_TRUE(contem(r.erros, "error: Empresa 77 não cadastrada.\n"));
    const auto vendas = rotas({"--user", "VENDAS", "--company", "3", "list", "pendentes"});
    EXPECT_EQ(vendas.codigo, 1);
    EXPECT_TRUE(
        contem(vendas.erros, "error: O usuário VENDAS não tem permissão de acesso à empresa 3.\n"));
    EXPECT_EQ(vendas.saida, "");
}

TEST_F(Rotas, GerarExportsTheChosenOrdersAndMovesThemToTheSentList) {
    const auto r = rotas({"--company", "3", "gerar", "pendentes", "--orders", "3001,3007"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_TRUE(contem(r.erros, "question: Confirma a geração dos Arquivos de Roteirização de "
                                "Remessa para os pedidos selecionados? -> yes\n"));
    EXPECT_TRUE(contem(r.erros, "information: Arquivos gerados com sucesso!\n"));
    // The tax-registry check ran first (its manager is unreachable: "ISENTO"), asked it once
    // and said so in one line.
    EXPECT_TRUE(contem(r.saida, "Situação Sefaz"));
    const std::string aviso = "warning: Atenção! O gerenciador de documentos fiscais não respondeu";
    // The search for a second warning starts one character after the first hit, or it would find
    // the same text again. With two orders exported, a warning given per order would show up here.
    const auto primeiro = r.erros.find(aviso);
    EXPECT_NE(primeiro, std::string::npos) << r.erros;
    EXPECT_EQ(r.erros.find(aviso, primeiro + 1), std::string::npos) << r.erros;

    // The result is dereferenced at once and so needs a file to be there; the ASSERT on the exit
    // code ends the test earlier when the export failed.
    const auto pedidos = korva::planner::lerPedidosPathFind(
        *korva::planner::arquivoMaisRecente(pasta(3), "REMESSA_PEDIDO"));
    std::vector<long long> exportados;
    for (const auto& p : pedidos)
        exportados.push_back(p.numero);
    // Sorted because the test is about which orders were exported, not about their sequence in the
    // file.
    std::sort(exportados.begin(), exportados.end());
    EXPECT_EQ(exportados, (std::vector<long long>{3001, 3007}));
    // Six orders were pending; without 3001 and 3007 the other four remain, in their former order.
    EXPECT_EQ(numeros(lista(3, "pendentes"), "SEQUENCIAL_PEDIDO"),
              (std::vector<long long>{3002, 3004, 3005, 3006}));
}

// Covers two ways for an export to do nothing, which differ in the exit code: a question answered
// with no is a normal end with 0, an order outside the list is a refusal with 1.
TEST_F(Rotas, AnsweringNoExportsNothingAndAnUnknownOrderStopsBeforeAnything) {
    const auto nao = rotas({"--company", "3", "--no", "gerar", "pendentes", "--all"});
    EXPECT_EQ(nao.codigo, 0) << nao.erros;
    EXPECT_TRUE(contem(nao.erros, "-> no\n"));
    // The folder may be missing or present but empty; only a file in it fails the check.
    EXPECT_FALSE(fs::exists(pasta(3)) && !fs::is_empty(pasta(3)));

    // Order 3014 is in the sent list, not the pending one. Order 3001 is a valid choice, yet it
    // must not be exported alone: the pending list still has all six afterwards.
    const auto desconhecido =
        rotas({"--company", "3", "gerar", "pendentes", "--orders", "3001,3014"});
    EXPECT_EQ(desconhecido.codigo, 1);
    EXPECT_TRUE(contem(desconhecido.erros, "fora da lista pendentes: 3014"));
    EXPECT_EQ(lista(3, "pendentes").size(), 6u);
}

TEST_F(Rotas, AFolderThatCannotBeWrittenIsReportedWithExitOne) {
    // Replaces the folder set by the fixture's constructor. Directories can't be created under
    // /proc, not even by root, so the export fails whichever user runs the tests.
    executar("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = '/proc/korva' "
             "WHERE CODIGO_EMPRESA = 3");
    const auto r = rotas({"--company", "3", "gerar", "pendentes", "--orders", "3001"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(contem(r.erros, "error: Não foi possível gerar o arquivo de remessa para "));
}

// The whole road: export, plan with the stand-in, import, details, cross docking, undo.
TEST_F(Rotas, ExportPlanImportAndUndo) {
    ASSERT_EQ(rotas({"--company", "3", "gerar", "pendentes", "--all"}).codigo, 0);
    // The steps hand files to each other: the export fills pasta(3), the planner reads that folder
    // and the database and writes rotas.txt, and retorno imports this file. The layout isn't set,
    // so the planner works with its default one.
    korva::planner::OpcoesPlanejador planejador;
    planejador.pasta = pasta(3);
    planejador.banco = banco();
    planejador.saida = dir().file("rotas.txt");
    std::ostringstream resumo;
    korva::planner::executarPlanejador(planejador, resumo);

    const auto retorno =
        rotas({"--company", "3", "retorno", dir().file("rotas.txt"), "--format", "json"});
    ASSERT_EQ(retorno.codigo, 0) << retorno.erros;
    EXPECT_TRUE(contem(retorno.erros, "information: Arquivo importado com sucesso!"));
    // The import assigns the number of the return, so it is read from the output and passed on to
    // detalhes, crossdocking and desfazer.
    const long long id =
        nlohmann::json::parse(retorno.saida).at(0).at("ID_RETORNO_ROTEIRIZADOR").get<long long>();

    const auto detalhes =
        rotas({"--company", "3", "detalhes", std::to_string(id), "--format", "json"});
    ASSERT_EQ(detalhes.codigo, 0) << detalhes.erros;
    const auto cargas = nlohmann::json::parse(detalhes.saida);
    // The details nest the orders inside their loads. They are flattened and sorted because the
    // split into loads is the planner's choice; what counts is that each of the six exported
    // orders comes back exactly once.
    std::vector<long long> roteirizados;
    for (const auto& carga : cargas)
        for (const auto& pedido : carga.at("PEDIDOS"))
            roteirizados.push_back(pedido.at("SEQUENCIAL_PEDIDO").get<long long>());
    std::sort(roteirizados.begin(), roteirizados.end());
    EXPECT_EQ(roteirizados, (std::vector<long long>{3001, 3002, 3004, 3005, 3006, 3007}));

    // Cross docking: the loading order becomes the delivery order, clearing reverses it.
    const std::string carga =
        std::to_string(cargas.at(0).at("SEQUENCIAL_ROMANEIO").get<long long>());
    // Queries the database on each call, so the result is the loading order at that moment and has
    // to be taken after the last change to be checked.
    const auto ordem = [&] {
        return coluna(
            "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " + carga +
            " ORDER BY ORDEM_CARREGAMENTO");
    };
    // The load is marked first so that the following off has something to clear; on a load already
    // cleared, off changes nothing, as the third call shows.
    ASSERT_EQ(rotas({"--company", "3", "crossdocking", std::to_string(id), carga, "on"}).codigo, 0);
    ASSERT_EQ(rotas({"--company", "3", "crossdocking", std::to_string(id), carga, "off"}).codigo,
              0);
    // A load delivered in the order A, B, C is loaded C, B, A when cross docking is off, so that
    // the first delivery is the last one in. Reversing the loading order must therefore give the
    // delivery order.
    auto invertida = ordem();
    std::reverse(invertida.begin(), invertida.end());
    const auto marcada = coluna("SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE "
                                "SEQUENCIAL_ROMANEIO = " +
                                carga + " ORDER BY ORDEM_ENTREGA");
    EXPECT_EQ(invertida, marcada) << "cleared: loaded in the reverse of the delivery order";
    // Repeating off is accepted with exit code 0 and a message that nothing was changed, so a
    // caller may repeat it without checking the state first.
    const auto outraVez =
        rotas({"--company", "3", "crossdocking", std::to_string(id), carga, "off"});
    EXPECT_EQ(outraVez.codigo, 0);
    EXPECT_TRUE(contem(outraVez.erros, "já está desmarcado; nada foi alterado"));

    const auto desfeito = rotas({"--company", "3", "desfazer", std::to_string(id)});
    EXPECT_EQ(desfeito.codigo, 0) << desfeito.erros;
    EXPECT_TRUE(contem(desfeito.erros, "information: Processo desfazer rota concluído."));
    // The message alone wouldn't prove the undo, so the row of the return is looked up in the
    // database too.
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                     "ID_RETORNO_ROTEIRIZADOR = " +
                     std::to_string(id)),
              (std::vector<std::string>{"0"}));
}

TEST_F(Rotas, ARefusedImportPrintsItsInconsistenciesAndExitsWithOne) {
    // Orders 3016 and 3017 are in load 301 already; the plate of the second route is unknown.
    const std::string cabecalho1 =
        "HEADER ABC-1234         02" + std::string(49, ' ') + "00038.40" + "0000.00";
    const std::string cabecalho2 =
        "HEADER ZZZ9999          01" + std::string(49, ' ') + "00010.00" + "0000.00";
    // Builds a delivery line of fixed columns: the plate starts after 7 characters, as in the
    // header, and is padded to 8, and the numbers are filled with zeros, so ordem 1 becomes 001.
    // The widths add up to 82 characters, which fits the buffer of 100 with its closing null.
    // Changing a width shifts every field after it.
    auto entrega = [](const std::string& placa, int ordem, int cliente, int pedido) {
        char linha[100];
        std::snprintf(linha, sizeof linha, "%7s%-8s %03d%015d%9s%015d%3s%-10s %-10s", "",
                      placa.c_str(), ordem, cliente, "", pedido, "", "-23.5", "-46.6");
        return std::string(linha);
    };
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before korva-rotas starts reading it.
    std::ofstream(dir().file("recusado.txt"), std::ios::binary)
        << cabecalho1 << "\r\n"
        << entrega("ABC-1234", 1, 107, 3017) << "\r\n"
        << entrega("ABC-1234", 2, 101, 3001) << "\r\n"
        << cabecalho2 << "\r\n"
        << entrega("ZZZ9999", 1, 102, 3002) << "\r\n";
    const auto r =
        rotas({"--company", "3", "retorno", dir().file("recusado.txt"), "--format", "csv"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(contem(r.erros, "error: Os pedidos listados não foram importados, existe(m) "
                                "inconsistência(s) nos dados! Favor verique."));
    // The rows tell the two kinds of problem apart: one about an order carries its number, one
    // about the whole route carries 0 and the plate.
    EXPECT_TRUE(contem(r.saida, "3017,ABC-1234,O pedido já está vinculado ao romaneio 301."));
    EXPECT_TRUE(contem(r.saida, "0,ZZZ9999,Veículo não cadastrado."));
    // The database starts with five returns. The count stays at five although the file also names
    // the pending order 3001 on a known plate, so one bad line is enough for no return to be
    // recorded.
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"),
              (std::vector<std::string>{"5"}))
        << "nothing of the run stays";
}

TEST_F(Rotas, AFileThatIsNotAReturnIsRefusedWithTheImportersMessages) {
    // The text has 12 characters, the length quoted in the message, so the line break isn't
    // counted.
    std::ofstream(dir().file("curto.txt"), std::ios::binary) << "HEADER curto\r\n";
    const auto r = rotas({"--company", "3", "retorno", dir().file("curto.txt")});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(contem(r.erros, "information: Não foi possível importar o arquivo! O arquivo "
                                "selecionado não é válido. Cabeçalho com tamanho diferente de "
                                "90 Linha 1: esperado um cabeçalho HEADER de 90 "
                                "caracteres; a linha tem 12.\n"));
    // A malformed file is reported as information, yet the exit code is still 1: a caller has to
    // go by the code, not by the kind of message.
    EXPECT_FALSE(contem(r.erros, "error: "));
    // The same file under company 1 gets a different message, about the company having no import
    // of returns, instead of the one about the header.
    const auto semImportacao = rotas({"--company", "1", "retorno", dir().file("curto.txt")});
    EXPECT_EQ(semImportacao.codigo, 1);
    EXPECT_TRUE(contem(semImportacao.erros, "não tem importação de retorno"));
}

// Three undos that must leave their return alone. Return 1 holds load 302, whose loading has
// already started, and return 3 isn't one of company 3, so both end with 1. Return 2 is kept only
// because the question is answered with no, which ends with 0.
TEST_F(Rotas, UndoIsRefusedForAStartedLoadAndForAnotherCompanysReturn) {
    const auto recusado = rotas({"--company", "3", "desfazer", "1"});
    EXPECT_EQ(recusado.codigo, 1);
    EXPECT_TRUE(contem(recusado.erros, "information: A rota não pode ser desfeita, verifique o "
                                       "motivo no campo inconsistências."));
    const auto outra = rotas({"--company", "3", "desfazer", "3"});
    EXPECT_EQ(outra.codigo, 1);
    EXPECT_TRUE(contem(outra.erros, "a empresa 3 não tem o retorno 3"));
    const auto nao = rotas({"--company", "3", "--no", "desfazer", "2"});
    EXPECT_EQ(nao.codigo, 0);
    // The exit code 0 doesn't tell an undo from a declined one, so the row is looked up to show
    // that it is still there.
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                     "ID_RETORNO_ROTEIRIZADOR = 2"),
              (std::vector<std::string>{"1"}));
}

TEST_F(Rotas, DetailsAndCrossDockingOfTheDemoReturn) {
    const auto tabela = rotas({"--company", "3", "detalhes", "1"});
    ASSERT_EQ(tabela.codigo, 0) << tabela.erros;
    EXPECT_TRUE(contem(tabela.saida, "Romaneio  Cross Docking"));
    EXPECT_TRUE(contem(tabela.saida, "ABC-1234"));

    // Load 301: 3017 delivered second, 3016 first; marking loads them in delivery order.
    const auto marcado =
        rotas({"--company", "3", "crossdocking", "1", "301", "on", "--format", "csv"});
    ASSERT_EQ(marcado.codigo, 0) << marcado.erros;
    const auto linhasCsv = linhas(marcado.saida);
    // Three lines are the CSV header and the two orders of load 301, which is why the orders are
    // read from index 1.
    ASSERT_EQ(linhasCsv.size(), 3u);
    EXPECT_TRUE(contem(linhasCsv[1], ",3016,"));
    // Cuts the row at its last comma, so the check covers the last column whatever comes before
    // it. For 3016, the first delivery, it has to be 1.
    EXPECT_EQ(linhasCsv[1].substr(linhasCsv[1].rfind(',')), ",1");
    EXPECT_TRUE(contem(linhasCsv[2], ",3017,"));

    // Load 302 is in the same return as 301, so the refusal comes from the state of the load and
    // not from the return.
    const auto iniciado = rotas({"--company", "3", "crossdocking", "1", "302", "on"});
    EXPECT_EQ(iniciado.codigo, 1);
    EXPECT_TRUE(contem(iniciado.erros, "warning: Não é possível selecionar um Romaneio com o "
                                       "carregamento já iniciado!"));
    // Here the company itself has no cross docking, and the message says so.
    const auto semCrossDocking = rotas({"--company", "5", "crossdocking", "3", "501", "on"});
    EXPECT_EQ(semCrossDocking.codigo, 1);
    EXPECT_TRUE(contem(semCrossDocking.erros, "não trabalha com cross docking"));
}

TEST_F(Rotas, InitialLoadOfVehiclesProductsAndClients) {
    const auto veiculos =
        rotas({"--company", "3", "carga-inicial", "veiculos", "--select", "101,103"});
    ASSERT_EQ(veiculos.codigo, 0) << veiculos.erros;
    EXPECT_TRUE(contem(veiculos.erros, "information: Arquivo gerado com sucesso!"));
    // Reads the export back with the planner's own reader, so the test also shows that the file
    // can be parsed, not just that one was written.
    const auto lidos = korva::planner::lerVeiculos(
        *korva::planner::arquivoMaisRecente(pasta(3), "REMESSA_VEICULO"));
    ASSERT_EQ(lidos.size(), 2u);
    EXPECT_EQ(lidos[0].codigo, 101);
    EXPECT_EQ(lidos[1].codigo, 103);

    EXPECT_EQ(rotas({"--company", "3", "carga-inicial", "produtos", "--all"}).codigo, 0);
    EXPECT_TRUE(korva::planner::arquivoMaisRecente(pasta(3), "REMESSA_PRODUTO"));
    // The client load says what it wrote, as the other loads do.
    const auto clientes = rotas({"--company", "3", "carga-inicial", "clientes"});
    EXPECT_EQ(clientes.codigo, 0) << clientes.erros;
    // Compares the whole of standard error, so an extra warning or question in the client load
    // would fail here, unlike the checks for a part of the text above.
    EXPECT_EQ(clientes.erros, "information: Arquivo gerado com sucesso!\n");
    EXPECT_FALSE(korva::planner::lerClientes(
                     *korva::planner::arquivoMaisRecente(pasta(3), "REMESSA_CLIENTE"))
                     .empty());

    const auto desconhecido =
        rotas({"--company", "3", "carga-inicial", "veiculos", "--select", "104"});
    EXPECT_EQ(desconhecido.codigo, 1) << "vehicle 104 is inactive, not in the list";
    EXPECT_TRUE(contem(desconhecido.erros, "fora da lista veiculos: 104"));
    // The command line itself is valid, since clientes takes no selection, so the refusal for
    // company 1 gives 1 and not 2.
    EXPECT_EQ(rotas({"--company", "1", "carga-inicial", "clientes"}).codigo, 1);
}

} // namespace
} // namespace korva::batch::test
