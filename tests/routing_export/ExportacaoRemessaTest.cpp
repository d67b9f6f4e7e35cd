// The export run: records built from the ticked rows, the files of each layout, the
// integration status, and the refusals and failures.
#include "ExportFixture.h"

#include "routing_export/EscritaRemessa.h"

#include <oracle/Runtime.h>

#include "Errors.h"
#include "FormatSettings.h"
#include "TextRoutines.h"
#include "routing_export/Selecao.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace korva::routing_export {
namespace {

using Strings = std::vector<std::string>;

// Tests go through a whole run: tick orders, export, then compare files, stored selection,
// integration rows, dialog log and number of searches. The helpers rebuild expected file names and
// paths from the fixture's day and folder.
class ExportacaoRemessaTest : public test::ExportFixture {
protected:
    std::string day() const { return formatDateTime("dd-mm-yyyy", today); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Joins the numbers under a key with spaces, in order; no rows gives an empty text, which the
    // refusal tests compare against.
    std::string clausulaIn(int key) const {
        std::string joined;
        for (const auto& value : rawColumn("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = " +
                                           std::to_string(key) + " ORDER BY NUMERO"))
            joined += (joined.empty() ? "" : " ") + value;
        return joined;
    }
    // Counts newline characters, so a last line without one would not be counted.
    static int lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // Draws the next value of the sequence.
    double nextValue(const std::string& name) { return ProximoValorSequence(database, name); }
    // Leaves the cursor on the order found. The EXPECT records a missing order but does not stop,
    // and the returned row is then just the cursor's current one.
    int rowOf(db::Query& query, int order) {
        EXPECT_TRUE(query.locate("SEQUENCIAL_PEDIDO", Variant(order)));
        return query.recNo();
    }
    // Gives a row in the loaded list contents that the demo data lacks, such as overlong texts or
    // a missing date.
    void setLocal(db::Query& query, int row, const std::string& field, const Variant& value) {
        query.setLocalValue(row, query.fieldByName(field).index(), value);
    }
};

// ---- records ----

TEST_F(ExportacaoRemessaTest, RecordsTakeTheRowValuesPaddedCutAndFormatted) {
    openList(OrderList::Pendentes, 3);
    db::Query& q = lists.Q_Pedidos;
    const int row = rowOf(q, 3001);
    // A fraction, a whole number and an amount above a thousand show the padding, the decimals and
    // the absence of a thousands separator.
    setLocal(q, row, "TOTAL_PESO", Variant(0.25));
    setLocal(q, row, "TOTAL_QTDE", Variant(3.0));
    setLocal(q, row, "VALOR_TOTAL", Variant(1234.5));
    setLocal(q, row, "PEDIDO_INATIVO", Variant("S"));
    // Longer than both limits checked below: 60 characters in one client record and 50 in the
    // other.
    setLocal(q, row, "RAZAO_SOCIAL", Variant(std::string(70, 'R')));
    setLocal(q, row, "NOME_FANTAZIA", Variant(std::string(55, 'F')));
    setLocal(q, row, "NUMERO", Variant("12345678901234567890"));
    setLocal(q, row, "BAIRRO", Variant("Jardim América do Sul e Adjacências Leste"));
    setLocal(q, row, "CEP", Variant("01310100"));
    setLocal(q, row, "NOME", Variant("Região Metropolitana de São Paulo - Zona Oeste"));
    // A missing delivery date, which each record type has to express in its own way.
    setLocal(q, row, "DATA_ENTREGA", Variant());
    const LinhasPedido linhas(q);

    const auto pedido = pedidoRoteirizador(linhas, row);
    // Codes are right-aligned in 15 characters: 12 blanks and "101", or 11 blanks and "3001".
    EXPECT_EQ(pedido.IdCliente, "            101");
    EXPECT_EQ(pedido.NumeroPedido, "           3001");
    EXPECT_EQ(pedido.PedidoInativo, "S");
    // Nine whole digits, a comma and six decimals, filled with zeros: 0.25 becomes
    // 000000000,250000.
    EXPECT_EQ(pedido.Peso, "000000000,250000");
    EXPECT_EQ(pedido.Volume, "000000003,000000");
    EXPECT_EQ(pedido.SituacaoPedido, "L");
    EXPECT_EQ(pedido.SituacaoIntegracao, "E");

    const auto roadnet = pedidoRoadnet(linhas, row);
    EXPECT_EQ(roadnet.NumeroPedido, "           3001");
    EXPECT_EQ(roadnet.CodigoCliente, "            101");
    // The same weight without padding and with three decimals; quantity and value take two.
    EXPECT_EQ(roadnet.Peso, "0,250");
    EXPECT_EQ(roadnet.Quantidade, "3,00");
    EXPECT_EQ(roadnet.Valor, "1234,50");
    // The missing date becomes an empty text here, while the tracker record below carries day
    // number zero.
    EXPECT_EQ(roadnet.DataEntrega, "");

    const auto cliente = clienteRoteirizador(linhas, row);
    EXPECT_EQ(cliente.Id, "            101");
    EXPECT_EQ(cliente.Nome, std::string(60, 'R'));
    // Eight digits right-aligned in ten characters.
    EXPECT_EQ(cliente.Cep, "  01310100");
    // Lengths are counted in characters, not bytes: an accented letter takes two bytes in UTF-8,
    // so size() could exceed the column width.
    EXPECT_EQ(utf8::length(cliente.Endereco), 50u);
    EXPECT_EQ(utf8::length(cliente.Cidade), 30u);
    EXPECT_EQ(utf8::length(cliente.Estado), 20u);
    EXPECT_EQ(utf8::length(cliente.Telefone), 20u);

    // Runs the same row as a first export and as a re-export. Of the fields checked here, only the
    // house number differs between the two.
    for (const bool regerar : {false, true}) {
        SCOPED_TRACE(regerar);
        const auto rastreador = pedidoRastreador(linhas, row, regerar);
        // Codes in this record are plain, without the blanks of the fixed-width ones.
        EXPECT_EQ(rastreador.Documento, "3001");
        EXPECT_EQ(rastreador.CNPJCliente, "101");
        EXPECT_EQ(rastreador.Nome, std::string(50, 'F'));
        EXPECT_EQ(rastreador.DTPrevistaOperacao.days(), 0.0);
        EXPECT_EQ(rastreador.Peso, 0.25);
        EXPECT_EQ(rastreador.Valor, 1234.5);
        // A re-export cuts the house number to 15 characters; a first export passes all 20.
        EXPECT_EQ(rastreador.Numero, regerar ? "123456789012345" : "12345678901234567890");
        // Cut after 30 characters, with the accented ones counted as one each.
        EXPECT_EQ(rastreador.Bairro, "Jardim América do Sul e Adjacê");
        const auto visilog = clienteRastreador(linhas, row, regerar, "I");
        // The entry mark is the caller's argument, passed through unchanged.
        EXPECT_EQ(visilog.IDEntrada, "I");
        EXPECT_EQ(visilog.CNPJ, "101");
        EXPECT_EQ(visilog.Nome, std::string(50, 'R'));
        EXPECT_EQ(visilog.Numero, rastreador.Numero);
        EXPECT_EQ(visilog.DescRegiao, "Região Metropolitana de São Pa");
        EXPECT_EQ(visilog.SituacaoIntegracao, "E");
    }
}

// ---- the layouts ----

TEST_F(ExportacaoRemessaTest, PathFindWritesItsThreeFilesAndRecordsEachTickedOrder) {
    tick(OrderList::Pendentes, 3, {3001, 3004});
    // allRows() stands for a grid without a filter. The run still has to pick the ticked rows out
    // of it.
    ASSERT_TRUE(run.GerarRemessa(parametros(3), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));

    const std::string pedidos = "REMESSA_PEDIDO-" + day() + ".txt";
    EXPECT_EQ(files(), (Strings{"REMESSA_CLIENTE-" + day() + ".txt", pedidos,
                                "REMESSA_PRODUTO-" + day() + ".txt"}));
    EXPECT_EQ(lines(readFile(pedidos)), 2);
    // The exported orders are stored under key 1, separately from the keys of the initial load.
    EXPECT_EQ(clausulaIn(1), "3001 3004");
    // Each order is recorded with the full path of the order file, not that of the client or
    // product file.
    EXPECT_EQ(integracao("3001, 3004"),
              (Strings{"3001 L E " + path(pedidos), "3004 L E " + path(pedidos)}));
    EXPECT_EQ(searches, 1); // once the orders are recorded
    EXPECT_EQ(dialogs->log, (Strings{std::string("question: ") + kConfirmaGerarRemessa,
                                     "information: Arquivos gerados com sucesso!"}));

    // A second run on the same day takes the next names.
    tick(OrderList::Pendentes, 3, {3002});
    // The first run's files are still in the folder, so this one must find free names and not
    // overwrite them.
    ASSERT_TRUE(run.GerarRemessa(parametros(3), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
    EXPECT_EQ(integracao("3002"),
              Strings{"3002 L E " + path("REMESSA_PEDIDO-" + day() + "_1.txt")});
    // Two runs of three files each.
    EXPECT_EQ(files().size(), 6u);
}

// Company 9 stands for a layout without a branch of its own: it must end with the same file names
// and the same recorded path as PathFind.
TEST_F(ExportacaoRemessaTest, AnyOtherLayoutWritesThePathFindFiles) {
    tick(OrderList::Pendentes, 9, {9001});
    ASSERT_TRUE(run.GerarRemessa(parametros(9), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
    const std::string pedidos = "REMESSA_PEDIDO-" + day() + ".txt";
    EXPECT_EQ(files(), (Strings{"REMESSA_CLIENTE-" + day() + ".txt", pedidos,
                                "REMESSA_PRODUTO-" + day() + ".txt"}));
    EXPECT_EQ(integracao("9001"), Strings{"9001 L E " + path(pedidos)});
}

// The client file has the same name as under PathFind, but orders and items go to "Pedido-" and
// "Produto-" files. The path recorded for the orders is that of the "Pedido-" file.
TEST_F(ExportacaoRemessaTest, RoadnetWritesClientOrderAndItemFilesAndRecordsThePedidoPath) {
    tick(OrderList::Pendentes, 5, {5001, 5002});
    ASSERT_TRUE(run.GerarRemessa(parametros(5), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
    const std::string pedido = "Pedido-" + day() + ".txt";
    EXPECT_EQ(files(),
              (Strings{pedido, "Produto-" + day() + ".txt", "REMESSA_CLIENTE-" + day() + ".txt"}));
    EXPECT_EQ(lines(readFile(pedido)), 2);
    EXPECT_EQ(integracao("5001, 5002"),
              (Strings{"5001 L E " + path(pedido), "5002 L E " + path(pedido)}));
    // One success box for the run (the client file said its own before).
    EXPECT_EQ(dialogs->log, (Strings{std::string("question: ") + kConfirmaGerarRemessa,
                                     "information: Arquivos gerados com sucesso!"}));
}

// Three orders are made to share two clients, so the client file must be shorter than the order
// file. Here the recorded file name has no folder, unlike under PathFind and Roadnet.
TEST_F(ExportacaoRemessaTest, GenericPlannerWritesOneClientLinePerClientAndRecordsTheBareName) {
    std::filesystem::create_directories(folder);
    tick(OrderList::Pendentes, 1, {1001, 1002, 1003});
    // Changes the client in the loaded list only, before the run, so that two of the three orders
    // belong to the same client.
    setLocal(lists.Q_Pedidos, rowOf(lists.Q_Pedidos, 1003), "CODIGO_CLIENTE", Variant(115));
    ASSERT_TRUE(run.GerarRemessa(parametros(1), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));

    const Strings written = files();
    ASSERT_EQ(written.size(), 2u);
    // rfind with position 0 tests for a prefix. files() is sorted, so the "CLI" file comes before
    // the "PED" one.
    EXPECT_EQ(written[0].rfind("CLI", 0), 0u);
    EXPECT_EQ(written[1].rfind("PED", 0), 0u);
    EXPECT_EQ(lines(readFile(written[0])), 2); // clients 115 and 105
    EXPECT_EQ(lines(readFile(written[1])), 3);
    EXPECT_EQ(
        integracao("1001, 1002, 1003"),
        (Strings{"1001 L E " + written[1], "1002 L E " + written[1], "1003 L E " + written[1]}));
    EXPECT_EQ(dialogs->log.back(), "information: Arquivo gerado com sucesso!");
}

TEST_F(ExportacaoRemessaTest, VisilogSendsNewAndChangedClientsOnlyAndRecordsBothWorkbooks) {
    std::filesystem::create_directories(folder);
    // Keeps client 114's row id and file name from before the run, to show later that the run did
    // not touch them.
    const Strings before = rawColumn(
        "SELECT ID_CLIENTE_INTEGRACAO || ' ' || NOME_ARQUIVO FROM KORVA_VEN.CLIENTE_INTEGRACAO "
        "WHERE CODIGO_CLIENTE = 114");
    // 2001: client 114 (known, 'E'); 2002: client 110 (to be sent again, 'P'); 2003: client 101
    // (never sent).
    tick(OrderList::Pendentes, 2, {2001, 2002, 2003});
    ASSERT_TRUE(run.GerarRemessa(parametros(2), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));

    const Strings written = files();
    ASSERT_EQ(written.size(), 2u);
    const std::string& clientes = written[0];
    const std::string& pedidos = written[1];
    EXPECT_EQ(clientes.rfind("CLI", 0), 0u);
    EXPECT_EQ(pedidos.rfind("PED", 0), 0u);
    // Client 101 gets a new row with id 4, 110 keeps its id 2 and takes the new file name, and 114
    // stays as it was. substr(2) drops the id and the blank, "1 ", from the text saved earlier and
    // leaves the file name.
    EXPECT_EQ(rawColumn("SELECT CODIGO_CLIENTE || ' ' || ID_CLIENTE_INTEGRACAO || ' ' || "
                        "SITUACAO_INTEGRACAO || ' ' || NOME_ARQUIVO FROM "
                        "KORVA_VEN.CLIENTE_INTEGRACAO ORDER BY CODIGO_CLIENTE"),
              (Strings{"101 4 E " + clientes, "110 2 E " + clientes,
                       "114 1 E " + before.at(0).substr(2)}));
    EXPECT_EQ(integracao("2001, 2002, 2003"),
              (Strings{"2001 L E " + pedidos, "2002 L E " + pedidos, "2003 L E " + pedidos}));
}

// The only ticked order belongs to client 114, whose state is 'E', so there is no client to send
// and no client workbook is created, not even an empty one.
TEST_F(ExportacaoRemessaTest, VisilogWithOnlyKnownClientsWritesTheOrderWorkbookAlone) {
    std::filesystem::create_directories(folder);
    tick(OrderList::Pendentes, 2, {2001});
    ASSERT_TRUE(run.GerarRemessa(parametros(2), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
    const Strings written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rfind("PED", 0), 0u);
    EXPECT_EQ(integracao("2001"), Strings{"2001 L E " + written[0]});
}

// Only what was written is recorded: a client workbook the user chose not to replace leaves the
// clients' states as they were; an order workbook not written records no order.
TEST_F(ExportacaoRemessaTest, VisilogRecordsOnlyTheWorkbooksThatWereWritten) {
    std::filesystem::create_directories(folder);
    // Stops the database clock at 10:00 on the fixture's day. The file names carry a time stamp,
    // and a workbook planted in advance only collides if the run computes the very same stamp.
    oracle::sessionOf(demo.handle()).fixClock(today.iso().substr(0, 10) + " 10:00:00");
    // Computed from the server time after the clock is fixed, so it matches the one the run will
    // use.
    const std::string stamp = CarimboArquivoRoteirizador(DataHoraServidor(database));
    const auto clientesAntes = [&] {
        return rawColumn("SELECT CODIGO_CLIENTE || ' ' || SITUACAO_INTEGRACAO || ' ' || "
                         "IFNULL(NOME_ARQUIVO, '-') FROM KORVA_VEN.CLIENTE_INTEGRACAO "
                         "ORDER BY CODIGO_CLIENTE");
    };
    // Read once, before both cases. The order of the cases matters: the first must leave the
    // clients unchanged, while the second records them, after which this snapshot no longer holds.
    const Strings before = clientesAntes();
    struct Case {
        const char* name;
        const char* planted; // the workbook that exists already and is kept
        bool ordersRecorded;
        std::string closing;
    } cases[] = {
        {"client workbook kept", "CLI", true, std::string("warning: ") + kClientesNaoRegistrados},
        {"order workbook kept", "PED", false, std::string("warning: ") + kPedidosNaoRegistrados},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with an empty folder, so that only the planted workbook can collide.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        { std::ofstream(folder / (std::string(c.planted) + stamp + ".xls")) << "x"; }
        // 2002: client 110 (to be sent again); 2003: client 101 (never sent).
        tick(OrderList::Pendentes, 2, {2002, 2003});
        dialogs->log.clear();
        // Answers are used in the order the questions appear: first the export itself, then the
        // workbook that exists.
        dialogs->answers = {true, false}; // export: yes; replace the existing workbook: no
        // Keeping an existing workbook does not abort the run, which still returns true; the
        // closing warning tells what was not recorded.
        ASSERT_TRUE(run.GerarRemessa(parametros(2), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
        EXPECT_EQ(dialogs->log.back(), c.closing);
        if (c.ordersRecorded) {
            // The two parts are recorded separately: the orders go in although the clients keep
            // their old states.
            EXPECT_EQ(clientesAntes(), before);
            EXPECT_EQ(integracao("2002, 2003").size(), 2u);
        } else {
            EXPECT_TRUE(integracao("2002, 2003").empty());
            EXPECT_NE(clientesAntes(), before); // the client workbook was written: recorded
        }
        // Removes what the first case recorded, so that the second starts with neither order
        // having an integration row.
        rawExec("DELETE FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO IN (2002, 2003)");
    }
}

// ---- re-export ----

TEST_F(ExportacaoRemessaTest, ReexportUpdatesTheRowKeepingItsIdAndDrawsASequenceValue) {
    // Saved before the run, to show that the existing row is updated and not replaced by a new
    // one.
    const std::string id = rawColumn("SELECT ID_PEDIDO_INTEGRACAO FROM "
                                     "KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 3015")
                               .at(0);
    // Drawing a value is the way to learn where the sequence stands, and it uses that value up;
    // the check below allows for it.
    const double drawn = nextValue("KORVA_VEN.SQ_PEDIDO_INTEGRACAO");
    // 3015 was sent while released and cancelled afterwards.
    tick(OrderList::Enviados, 3, {3015});
    ASSERT_TRUE(run.RegerarRemessa(parametros(3), lists.Q_PedidosEnviados,
                                   allRows(lists.Q_PedidosEnviados)));

    const std::string pedidos = path("REMESSA_PEDIDO-" + day() + ".txt");
    // The situation is taken from the order as it is now, so the row sent earlier as released
    // changes to C.
    EXPECT_EQ(integracao("3015"), Strings{"3015 C E " + pedidos});
    EXPECT_EQ(rawColumn("SELECT ID_PEDIDO_INTEGRACAO FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                        "SEQUENCIAL_PEDIDO = 3015"),
              Strings{id});
    // If this test drew 10 before the run, the run takes 11 and this call returns 12. The value
    // drawn by the run is not used as an id, since the row keeps its own.
    EXPECT_EQ(nextValue("KORVA_VEN.SQ_PEDIDO_INTEGRACAO"), drawn + 2); // the run drew one
    EXPECT_EQ(rawColumn("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE "
                        "SEQUENCIAL_PEDIDO = 3015"),
              Strings{"1"});
    EXPECT_EQ(dialogs->log.front(), std::string("question: ") + kConfirmaRegerarRemessa);
}

// On a first export, client 114 in state 'E' is left out. A re-export sends it as well, so both
// clients end in state 'E' with the name of the new client workbook.
TEST_F(ExportacaoRemessaTest, VisilogReexportSendsEveryClientAsAlteration) {
    std::filesystem::create_directories(folder);
    tick(OrderList::Enviados, 2, {2004, 2005}); // clients 114 ('E') and 110 ('P')
    ASSERT_TRUE(run.RegerarRemessa(parametros(2), lists.Q_PedidosEnviados,
                                   allRows(lists.Q_PedidosEnviados)));
    const Strings written = files();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(rawColumn("SELECT CODIGO_CLIENTE || ' ' || SITUACAO_INTEGRACAO || ' ' || "
                        "NOME_ARQUIVO FROM KORVA_VEN.CLIENTE_INTEGRACAO ORDER BY CODIGO_CLIENTE"),
              (Strings{"110 E " + written[0], "114 E " + written[0]}));
}

// ---- the view walk and the IN-list table ----

// The run exports what the user sees: a ticked order that a filter hides is neither written nor
// recorded, in the file layouts as in the record layouts.
TEST_F(ExportacaoRemessaTest, AnOrderHiddenByTheGridIsNeitherWrittenNorRecorded) {
    // One company for each way of writing: PathFind for 3, Roadnet for 5. Their order numbers
    // start at company * 1000, which gives 3001 and 3004, then 5001 and 5004.
    for (int company : {3, 5}) {
        SCOPED_TRACE(company);
        const int shownOrder = company * 1000 + 1;
        const int hiddenOrder = company * 1000 + 4;
        tick(OrderList::Pendentes, company, {shownOrder, hiddenOrder});
        // Both orders are ticked, but only this row is passed as visible; the run must take the
        // rows that are both.
        const std::vector<int> shown{rowOf(lists.Q_Pedidos, shownOrder)};
        ASSERT_TRUE(run.GerarRemessa(parametros(company), lists.Q_Pedidos, shown));
        // The hidden order must not be stored under key 1 either.
        EXPECT_EQ(clausulaIn(1), std::to_string(shownOrder));
        const std::string both = std::to_string(shownOrder) + ", " + std::to_string(hiddenOrder);
        ASSERT_EQ(integracao(both).size(), 1u);
        EXPECT_EQ(integracao(both)[0].rfind(std::to_string(shownOrder) + " ", 0), 0u);
    }
    // Company 3's order file. Company 5 writes its orders under another name, so the second pass
    // does not affect this count.
    EXPECT_EQ(lines(readFile("REMESSA_PEDIDO-" + day() + ".txt")), 1);
    // One search for each of the two runs.
    EXPECT_EQ(searches, 2);
}

// The ticked order is not visible and the visible one is not ticked, so nothing is left to export.
// The user gets the same message as with no tick at all, and key 1 stays empty.
TEST_F(ExportacaoRemessaTest, EveryTickedOrderHiddenIsRefusedAsNoSelection) {
    tick(OrderList::Pendentes, 3, {3001});
    const std::vector<int> shown{rowOf(lists.Q_Pedidos, 3002)};
    EXPECT_THROW(run.GerarRemessa(parametros(3), lists.Q_Pedidos, shown), ExecucaoAbortada);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(integracao("3001").empty());
    EXPECT_EQ(clausulaIn(1), "");
    EXPECT_EQ(dialogs->log, (Strings{std::string("question: ") + kConfirmaGerarRemessa,
                                     std::string("error: ") + kNenhumPedidoSelecionado}));
}

// ---- refusals and failures ----

TEST_F(ExportacaoRemessaTest, RefusalsShowTheirMessageAndLeaveNoTrace) {
    // A folder of "*" stands for the fixture's own folder; other texts are stored as given, so
    // that "" means no folder at all and "   " a blank one.
    struct Case {
        const char* name;
        int company;
        std::string folder;
        std::vector<int> ticked;
        const char* message; // nullptr: the run ends without a message
    } cases[] = {
        {"PathFind without folder", 3, "", {3001}, kPastaNaoConfigurada},
        {"PathFind with a blank folder", 3, "   ", {3001}, kPastaNaoConfigurada},
        {"Roadnet without folder", 5, "", {5001}, kPastaNaoConfigurada},
        {"PathFind without selection", 3, "*", {}, kNenhumPedidoSelecionado},
        {"Roadnet without selection", 5, "*", {}, kNenhumPedidoSelecionado},
        {"generic planner without selection", 1, "*", {}, nullptr},
        {"Visilog without selection", 2, "*", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each case, because the cases before may have left the same company without a
        // folder.
        setFolder(c.company, c.folder == "*" ? folder.string() : c.folder);
        tick(OrderList::Pendentes, c.company, c.ticked);
        // Log and events are emptied so that each case is compared with its own messages only.
        dialogs->log.clear();
        progress.events.clear();
        // An empty selection is handled in two ways: companies 3 and 5 show an error and abort,
        // while 1 and 2 end normally, with the question as the only dialog and no file.
        if (c.message) {
            EXPECT_THROW(
                run.GerarRemessa(parametros(c.company), lists.Q_Pedidos, allRows(lists.Q_Pedidos)),
                ExecucaoAbortada);
            EXPECT_EQ(dialogs->log, (Strings{std::string("question: ") + kConfirmaGerarRemessa,
                                             std::string("error: ") + c.message}));
            // A hide without a show: the refusal comes before the panel appears, but the clean-up
            // runs all the same.
            EXPECT_EQ(progress.events, Strings{"hide"});
        } else {
            EXPECT_TRUE(
                run.GerarRemessa(parametros(c.company), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
            EXPECT_EQ(dialogs->log.size(), 1u);
        }
        EXPECT_TRUE(files().empty());
        // The number of integration rows in the demo data, so no case may add or remove one. It
        // has to follow if that data changes.
        EXPECT_EQ(rawColumn("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO"), Strings{"17"});
        EXPECT_EQ(searches, 0);
    }
}

// The question comes first: after a no, the run returns false before storing the selection,
// writing a file or recording an order.
TEST_F(ExportacaoRemessaTest, DecliningTheQuestionDoesNothing) {
    tick(OrderList::Pendentes, 3, {3001});
    dialogs->answers = {false};
    EXPECT_FALSE(run.GerarRemessa(parametros(3), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(integracao("3001").empty());
    EXPECT_EQ(clausulaIn(1), "");
}

TEST_F(ExportacaoRemessaTest, AnOrderFileNotWrittenRecordsNoOrderAndSaysSo) {
    // The export folder lies below a file, so it cannot be created.
    const std::string blocked = (temp.path() / "arquivo").string();
    { std::ofstream(blocked) << "x"; }
    setFolder(3, blocked + "/remessa");
    tick(OrderList::Pendentes, 3, {3001});
    // Files that cannot be written do not abort the run: it tries all three, returns true and
    // closes with a warning.
    ASSERT_TRUE(run.GerarRemessa(parametros(3), lists.Q_Pedidos, allRows(lists.Q_Pedidos)));

    // The question, one error for each of the three files and the closing warning.
    ASSERT_EQ(dialogs->log.size(), 5u);
    for (const char* subject : {"clientes", "produtos", "pedidos"}) {
        const std::string start =
            std::string("error: Não foi possível gerar o arquivo de remessa para ") + subject + "!";
        // Looks for the start of the message anywhere in the log, so neither the order of the
        // errors nor the text after the subject matters.
        EXPECT_TRUE(std::any_of(dialogs->log.begin(), dialogs->log.end(),
                                [&](const std::string& line) { return line.rfind(start, 0) == 0; }))
            << subject;
    }
    EXPECT_EQ(dialogs->log.back(), std::string("warning: ") + kPedidosNaoRegistrados);
    EXPECT_TRUE(integracao("3001").empty());
    // The list is searched again even though no order was recorded.
    EXPECT_EQ(searches, 1);
}

// The status upserts of a run are one transaction: the second order failing leaves the first
// unrecorded too, and the user is told that nothing was recorded.
TEST_F(ExportacaoRemessaTest, ADatabaseErrorWhileRecordingRecordsNothing) {
    // Lets order 3001 through and fails on 3004. In SQLite, RAISE(ABORT) undoes only the failing
    // statement, so 3001 stays unrecorded only if the run rolls back its whole transaction.
    rawExec("CREATE TEMP TRIGGER FALHA_3004 BEFORE INSERT ON KORVA_VEN.PEDIDO_INTEGRACAO "
            "WHEN NEW.SEQUENCIAL_PEDIDO = 3004 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    tick(OrderList::Pendentes, 3, {3001, 3004});
    EXPECT_THROW(run.GerarRemessa(parametros(3), lists.Q_Pedidos, allRows(lists.Q_Pedidos)),
                 ExecucaoAbortada);
    EXPECT_EQ(searches, 1); // the search runs although recording failed
    EXPECT_TRUE(integracao("3001, 3004").empty());
    // The failed transaction must be closed, or later work on this connection would run inside it.
    EXPECT_FALSE(database.inTransaction());
    // Files are not part of the transaction: the rollback leaves them in the folder.
    EXPECT_EQ(files().size(), 3u); // the files were written before
    ASSERT_FALSE(dialogs->log.empty());
    // Compares only the start, because the database's own text follows; the next check makes sure
    // that the cause reaches the user.
    EXPECT_EQ(dialogs->log.back().rfind(std::string("error: ") + kRegistroNaoGravado, 0), 0u)
        << dialogs->log.back();
    EXPECT_NE(dialogs->log.back().find("disco cheio"), std::string::npos);
}

} // namespace
} // namespace korva::routing_export
