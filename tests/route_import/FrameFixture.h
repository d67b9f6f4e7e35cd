#pragma once
// A fresh demo database attached to the library's connection, a scripted dialogs service, a
// folder for route files, and plain-SQLite helpers that read the effects of an import away from
// the dialect stand-in.
#include "FormatSettings.h"
#include "ProgressSink.h"
#include "RotinasBanco.h"
#include "dialogs/ScriptedDialogs.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korva::route_import::test {

// Lines of a PathFind file as the planner writes them (columns as in the file's layout, bytes
// in Windows-1252).
std::string cabecalhoPathFind(const std::string& placa, int entregas, double distancia,
                              double pedagio);
std::string entregaPathFind(const std::string& placa, int ordem, long cliente, long pedido,
                            const std::string& latitude = "-23.5500",
                            const std::string& longitude = "-46.6300");
std::string entregaPathFind14_6(const std::string& codigo, const std::string& idRota,
                                const std::string& placa, int ordem, long cliente, long pedido,
                                const std::string& pontoInteresse,
                                const std::string& latitude = "-23.5500",
                                const std::string& longitude = "-46.6300");
std::string polylinePathFind(const std::string& texto);

// The importers' closing messages as the scripted dialogs record them.
inline const std::string kSucesso = "information: Arquivo importado com sucesso!";
inline const std::string kInconsistente = "error: Os pedidos listados não foram importados, "
                                          "existe(m) inconsistência(s) nos dados! Favor verique.";
inline const std::string kErro =
    "error: Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";

class FrameFixture : public ::testing::Test {
protected:
    FrameFixture();
    ~FrameFixture() override;

    // Writes the lines (bytes of the file's code page) with CR LF after each one.
    std::string escreveArquivo(const std::string& nome, const std::vector<std::string>& linhas);
    std::string escreveBytes(const std::string& nome, const std::string& bytes);

    void rawExec(const std::string& sql) const;
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> rawColumn(const std::string& sql) const;
    std::string rawValue(const std::string& sql) const;
    int rawCount(const std::string& sql) const { return std::stoi(rawValue(sql)); }

    // A picture of the tables an import writes (row counts and order assignments), to show
    // that a refused run left nothing behind.
    std::vector<std::string> retratoTabelas() const;

    korva::test::DemoDatabase demo;
    db::Database database;
    NullProgress progress;
    ScriptedDialogs* dialogos = nullptr;
    korva::test::TempDir pasta;

private:
    std::unique_ptr<Dialogs> anterior_;
};

} // namespace korva::route_import::test
