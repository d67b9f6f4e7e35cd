// A writer that fails tells the user with its own message and returns normally, so that the
// export run goes on; the queries are closed and the out path holds what had been built.
#include "Windows1252.h"
#include "WritersFixture.h"

#include <filesystem>
#include <functional>
#include <string>

namespace korva::routing_export::test {
namespace {

namespace fs = std::filesystem;

// Gives the writers, whose parameter lists differ, one common call so that the same failure tests
// can run over all of them. It is the parameter type of WriterFailureTest, read there through
// GetParam().
struct WriterCase {
    const char* name;
    const char* assunto; // the word after "para" in the message
    // Runs the writer on the folder; returns its out path (empty for writers without one).
    std::function<std::string(ContextoRemessa&, ConsultasRemessa&, const std::string&)> run;
};

// Seven entries, and the two TEST_P bodies below run once for each, so fourteen tests. A PathFind
// writer and its Roadnet twin share the same assunto, because their messages differ only by
// subject. A new writer is covered by adding an entry here.
const WriterCase kWriters[] = {
    {"Clientes", "clientes",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         // The out path starts with a leftover value on purpose: the tests expect "" after a
         // failure, which proves that the writer cleared it and did not merely leave it alone.
         std::string saida = "anterior";
         GerarRemessaClientes(c, pasta, 3, q.qryRemessaCliente, saida);
         return saida;
     }},
    {"ClientesRoadnet", "clientes",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         std::string saida = "anterior";
         GerarRemessaClientesRoadnet(c, pasta, 3, q.qryRemessaCliente, saida);
         return saida;
     }},
    {"Produtos", "produtos",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         GerarRemessaProdutos(c, pasta, 3, false, q.qryRemessaProduto);
         return std::string();
     }},
    {"ProdutosRoadnet", "produtos",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         // The true flag goes with the initial load's query, which selects by the lists under keys
         // 3 and 4 instead of by orders; the constructor below fills both.
         GerarRemessaProdutosRoadnet(c, pasta, 3, true, q.qryCargaInicialProduto);
         return std::string();
     }},
    {"Pedidos", "pedidos",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         std::string saida = "anterior";
         GerarRemessaPedidos(c, pasta, 3, q.qryRemessaPedido, saida, q.qryRemessaItensPedido);
         return saida;
     }},
    {"PedidosRoadnet", "pedidos",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         std::string saida = "anterior";
         GerarRemessaPedidosRoadnet(c, pasta, 3, q.qryRemessaPedido, saida,
                                    q.qryRemessaItensPedido);
         return saida;
     }},
    {"Veiculos", "veículos",
     [](ContextoRemessa& c, ConsultasRemessa& q, const std::string& pasta) {
         GerarRemessaVeiculos(c, pasta, q.qryRemessaVeiculo);
         return std::string();
     }},
};

class WriterFailureTest : public WritersFixture, public ::testing::WithParamInterface<WriterCase> {
protected:
    // Fills the selection lists that the writers' queries read: orders under key 1, vehicles under
    // 2, families under 3 and groups under 4. The rows are there for the queries, so the failure
    // comes from the folder and not from an empty selection.
    WriterFailureTest() {
        setKey(1, {7001, 7002, 7003, 7004});
        setKey(2, {7201});
        setKey(3, {71});
        setKey(4, {1});
    }

    // The one message shown, checked to be the writer's failure message.
    void expectFailureMessage() {
        // The expected text has a bare \r after the "! ", and the comparison is exact up to the
        // end of this prefix.
        const std::string prefix = "error: Não foi possível gerar o arquivo de remessa para " +
                                   std::string(GetParam().assunto) +
                                   "! \rOcorreu o seguinte erro: ";
        // Guards the log[0] accesses below. A failed ASSERT leaves only this helper, so the
        // calling test still goes on to its own checks.
        ASSERT_EQ(dialogs->log.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a "starts with" test; the
        // next check then requires some text after the prefix.
        EXPECT_EQ(dialogs->log[0].rfind(prefix, 0), 0u) << dialogs->log[0];
        EXPECT_GT(dialogs->log[0].size(), prefix.size()) << "the error's own message is missing";
    }

    void expectQueriesClosed() {
        // Looks at all six queries whatever the case ran, so one list serves every writer,
        // including the order writers that use two queries at once.
        for (db::Query* query : {&consultas.qryRemessaCliente, &consultas.qryRemessaProduto,
                                 &consultas.qryRemessaPedido, &consultas.qryRemessaItensPedido,
                                 &consultas.qryRemessaVeiculo, &consultas.qryCargaInicialProduto})
            EXPECT_FALSE(query->active());
    }

    // Built after the base constructor has attached the database and destroyed before the base
    // destructor detaches it, so the queries never outlive the connection.
    ConsultasRemessa consultas{database};
};

TEST_P(WriterFailureTest, FolderThatCannotBeCreatedIsReportedAndTheWriterReturns) {
    // A regular file stands where a folder would be.
    ExportFileWriter(output.path() / "bloqueio").close();
    // The parent of this path is a file, so the directory cannot be made whatever rights the test
    // user has.
    const std::string pasta = (output.path() / "bloqueio" / "remessa").string();
    std::string saida;
    ASSERT_NO_THROW(saida = GetParam().run(contexto, consultas, pasta));
    expectFailureMessage();
    EXPECT_EQ(saida, ""); // no name had been built
    expectQueriesClosed();
}

// With "" there is no folder to build a name from; the writer must report this through its own
// message, just like a folder that cannot be created.
TEST_P(WriterFailureTest, EmptyFolderIsReportedByTheWriter) {
    std::string saida;
    ASSERT_NO_THROW(saida = GetParam().run(contexto, consultas, ""));
    expectFailureMessage();
    EXPECT_EQ(saida, "");
}

// The entry's name becomes the test's suffix, so it must be unique and hold only letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Writers, WriterFailureTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

class OrderWriterFailureTest : public WritersFixture {
protected:
    ConsultasRemessa consultas{database};
};

// Here the folder is usable and the data fails. Order 7001 exports correctly in the PathFind
// tests, so the item added to it is the sole cause of the error.
TEST_F(OrderWriterFailureTest, WeightItemWithoutUnitWeightIsRefusedByTheDatabase) {
    // Sold by weight, without average weight nor net weight: the units divide by zero.
    rawExec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,"
            " CODIGO_UNIDADE_MEDIDA, SITUACAO) VALUES (7105, 'SEM-PESO', 'Sem peso', 'KG', 0);"
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
            " SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, EXPEDIDO)"
            " VALUES (70013, 7001, 7105, 3, 1, 'P', 0)");
    setKey(1, {7001});
    std::string pedido = "anterior";
    GerarRemessaPedidos(contexto, pasta(), 3, consultas.qryRemessaPedido, pedido,
                        consultas.qryRemessaItensPedido);
    ASSERT_EQ(dialogs->log.size(), 1u);
    EXPECT_EQ(dialogs->log[0].rfind("error: Não foi possível gerar o arquivo de remessa para "
                                    "pedidos! \rOcorreu o seguinte erro: ",
                                    0),
              0u)
        << dialogs->log[0];
    // The leftover value must be gone here too, so a caller cannot take an earlier path for the
    // result of this run.
    EXPECT_EQ(pedido, "");
    EXPECT_FALSE(consultas.qryRemessaPedido.active());
}

} // namespace
} // namespace korva::routing_export::test
