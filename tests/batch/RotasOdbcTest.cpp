// korva-rotas over ODBC (unixODBC, the SQLite ODBC driver and the stand-in's runtime extension)
// does what it does over the native handle.
#include "RotasProcesso.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korva::batch::test {
namespace {

// The newest file of a kind in a folder, as bytes.
std::string newest(const std::string& folder, const std::string& prefix) {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0 &&
            (found.empty() || entry.path().filename() > found.filename()))
            found = entry.path();
    if (found.empty())
        return "(no " + prefix + " file)";
    std::ifstream in(found, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(RotasOdbc, ThePathFindExportWritesTheSameFilesAsOverTheNativeHandle) {
    RotasFixture nativo, odbc;
    const std::vector<std::string> gerar{"--company", "3",        "gerar",
                                         "pendentes", "--orders", "3001,3002,3007"};
    const auto a = nativo.rotas(gerar);
    ASSERT_EQ(a.codigo, 0) << a.erros;
    const auto b = odbc.rotasOdbc(gerar);
    ASSERT_EQ(b.codigo, 0) << b.erros;
    EXPECT_EQ(a.saida, b.saida);
    for (const char* kind : {"REMESSA_CLIENTE", "REMESSA_PRODUTO", "REMESSA_PEDIDO"}) {
        const std::string esperado = newest(nativo.pasta(3), kind);
        EXPECT_GT(esperado.size(), 0u) << kind;
        EXPECT_EQ(newest(odbc.pasta(3), kind), esperado) << kind;
    }
    const char* const enviados =
        "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO_INTEGRACAO ORDER BY 1";
    EXPECT_EQ(odbc.coluna(enviados), nativo.coluna(enviados));
}

TEST(RotasOdbc, ThePendingListIsTheSame) {
    RotasFixture f;
    const std::vector<std::string> listar{"--company", "3", "list", "pendentes", "--format", "csv"};
    const auto a = f.rotas(listar);
    const auto b = f.rotasOdbc(listar);
    ASSERT_EQ(b.codigo, 0) << b.erros;
    EXPECT_EQ(a.saida, b.saida);
}

// --user over ODBC: the stand-in's session logs in as that user, whose companies are the only
// ones it may work with, as over the native handle.
TEST(RotasOdbc, TheSessionIsTheGivenUsers) {
    RotasFixture f;
    const auto vendas = f.rotasOdbc({"--user", "VENDAS", "--company", "3", "list", "pendentes"});
    EXPECT_EQ(vendas.codigo, 1);
    EXPECT_NE(vendas.erros.find("error: company 3 is not one the user VENDAS may work with"),
              std::string::npos)
        << vendas.erros;
    const std::vector<std::string> listar{"--user", "LOGISTICA", "--company", "3",
                                          "list",   "pendentes", "--format",  "csv"};
    const auto nativo = f.rotas(listar);
    const auto odbc = f.rotasOdbc(listar);
    ASSERT_EQ(odbc.codigo, 0) << odbc.erros;
    EXPECT_EQ(odbc.saida, nativo.saida);
}

} // namespace
} // namespace korva::batch::test
