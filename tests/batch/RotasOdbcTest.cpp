// korva-rotas over ODBC (unixODBC, the SQLite ODBC driver and the stand-in's runtime extension)
// does what it does over the native handle.
#include "BancoArquivo.h"
#include "Planejador.h"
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
    if (const auto why = korva::test::odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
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
    if (const auto why = korva::test::odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    RotasFixture f;
    const std::vector<std::string> listar{"--company", "3", "list", "pendentes", "--format", "csv"};
    const auto a = f.rotas(listar);
    const auto b = f.rotasOdbc(listar);
    ASSERT_EQ(b.codigo, 0) << b.erros;
    EXPECT_EQ(a.saida, b.saida);
}

// Two contents table by table: each table that differs is reported with its rows.
void esperarIguais(const std::map<std::string, std::string>& obtido,
                   const std::map<std::string, std::string>& esperado) {
    EXPECT_EQ(obtido.size(), esperado.size());
    for (const auto& [tabela, linhas] : esperado) {
        const auto outra = obtido.find(tabela);
        EXPECT_TRUE(outra != obtido.end() && outra->second == linhas)
            << tabela << ":\n"
            << (outra == obtido.end() ? "(missing)" : outra->second) << "instead of\n"
            << linhas;
    }
}

// The orders of a company exported and planned natively, then the database copied: the same
// return is imported into the copy over the native handle and into the original over ODBC.
class RotasOdbcImportacao : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = korva::test::odbcDriverMissing(); !why.empty())
            GTEST_SKIP() << why;
    }
    // The copy's path.
    std::string prepararRetorno(int empresa, korva::planner::LayoutPlanejador layout) {
        const auto gerar =
            f.rotas({"--company", std::to_string(empresa), "gerar", "pendentes", "--all"});
        EXPECT_EQ(gerar.codigo, 0) << gerar.erros;
        korva::planner::OpcoesPlanejador planejador;
        planejador.layout = layout;
        planejador.pasta = f.pasta(empresa);
        planejador.banco = f.banco();
        planejador.saida = retorno(empresa);
        std::ostringstream resumo;
        korva::planner::executarPlanejador(planejador, resumo);
        const std::string copia = f.dir().file("nativo-" + std::to_string(empresa) + ".db");
        copiarBanco(f.banco(), copia);
        return copia;
    }

    std::string retorno(int empresa) const {
        return f.dir().file("retorno-" + std::to_string(empresa) + ".txt");
    }

    RotasFixture f;
};

// Every table of both databases holds the same rows after the import (the loads, their orders,
// the return and its file, the toll expense, the sequence numbers drawn), field by field.
TEST_F(RotasOdbcImportacao, PathFindAndRoadnetGiveTheSameLoadsAsOverTheNativeHandle) {
    const struct {
        int empresa;
        korva::planner::LayoutPlanejador layout;
    } casos[] = {{3, korva::planner::LayoutPlanejador::PathFind},
                 {5, korva::planner::LayoutPlanejador::Roadnet}};
    for (const auto& caso : casos) {
        SCOPED_TRACE("company " + std::to_string(caso.empresa));
        const auto romaneios = f.coluna("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO");
        const std::string nativo = prepararRetorno(caso.empresa, caso.layout);
        const std::vector<std::string> importar{"--company", std::to_string(caso.empresa),
                                                "retorno",   retorno(caso.empresa),
                                                "--format",  "csv"};
        const auto a = f.rotasEm(nativo, importar);
        ASSERT_EQ(a.codigo, 0) << a.erros;
        const auto b = f.rotasOdbc(importar);
        ASSERT_EQ(b.codigo, 0) << b.erros;
        EXPECT_EQ(b.saida, a.saida);
        EXPECT_EQ(b.erros, a.erros);
        EXPECT_NE(f.coluna("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO"), romaneios)
            << "the import made loads";
        esperarIguais(Banco(f.banco()).conteudo(), Banco(nativo).conteudo());
    }
}

// A refused import leaves every table as it was: the same file refused by its bytes, then the
// same routes refused for their inconsistencies (every order of the file is in a load already).
TEST_F(RotasOdbcImportacao, ARefusedImportLeavesNothing) {
    prepararRetorno(3, korva::planner::LayoutPlanejador::PathFind);
    const std::vector<std::string> importar{"--company", "3", "retorno", retorno(3)};
    const auto primeira = f.rotasOdbc(importar);
    ASSERT_EQ(primeira.codigo, 0) << primeira.erros;
    auto antes = Banco(f.banco()).conteudo();
    // The same file again is refused by its bytes before anything is written.
    const auto repetida = f.rotasOdbc(importar);
    EXPECT_EQ(repetida.codigo, 1);
    EXPECT_NE(repetida.erros.find("Este arquivo já foi importado no retorno"), std::string::npos)
        << repetida.erros;
    esperarIguais(Banco(f.banco()).conteudo(), antes);
    // Without the file's hash on record, the order checks refuse the same routes.
    Banco(f.banco()).executar("UPDATE \"KORVA_VEN.RETORNO_ROTEIRIZADOR\" SET HASH_ARQUIVO = NULL");
    antes = Banco(f.banco()).conteudo();
    const auto recusada = f.rotasOdbc(importar);
    EXPECT_EQ(recusada.codigo, 1);
    EXPECT_NE(recusada.erros.find("error: Os pedidos listados não foram importados, existe(m) "
                                  "inconsistência(s) nos dados!"),
              std::string::npos)
        << recusada.erros;
    EXPECT_NE(recusada.saida.find("O pedido já está vinculado ao romaneio"), std::string::npos)
        << recusada.saida;
    esperarIguais(Banco(f.banco()).conteudo(), antes);
}

// --user over ODBC: the stand-in's session logs in as that user, whose companies are the only
// ones it may work with, as over the native handle.
TEST(RotasOdbc, TheSessionIsTheGivenUsers) {
    if (const auto why = korva::test::odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    RotasFixture f;
    const auto vendas = f.rotasOdbc({"--user", "VENDAS", "--company", "3", "list", "pendentes"});
    EXPECT_EQ(vendas.codigo, 1);
    EXPECT_NE(vendas.erros.find("error: O usuário VENDAS não tem permissão de acesso à empresa 3."),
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
