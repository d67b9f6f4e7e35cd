#pragma once
// korva-rotas run as a separate process against a fresh demo database of its own, with the
// export folders of the companies moved into the test's temporary folder.
#include "TestSupport.h"

#include <string>
#include <vector>

namespace korva::batch::test {

struct Execucao {
    int codigo = -1;
    std::string saida; // standard output
    std::string erros; // standard error
};

class RotasFixture {
public:
    RotasFixture();
    // korva-rotas --db <the database> args...
    Execucao rotas(const std::vector<std::string>& args) const;
    // korva-rotas --odbc <the database through unixODBC and the SQLite ODBC driver> args...
    Execucao rotasOdbc(const std::vector<std::string>& args) const;
    // The same on another database file (e.g. a copy of this one, whose export folders are the
    // same).
    Execucao rotasEm(const std::string& banco, const std::vector<std::string>& args) const;
    Execucao rotasOdbcEm(const std::string& banco, const std::vector<std::string>& args) const;
    // A statement on the database (autocommitted), e.g. to look at what an action left.
    void executar(const std::string& sql) const;
    // The first column of every row of a query, as text.
    std::vector<std::string> coluna(const std::string& sql) const;
    // The export folder of a company (inside the temporary folder).
    std::string pasta(int empresa) const;
    const korva::test::TempDir& dir() const { return dir_; }
    const std::string& banco() const { return banco_; }

private:
    Execucao executarRotas(const std::string& banco, const std::vector<std::string>& args) const;
    korva::test::TempDir dir_;
    std::string banco_;
};

// The lines of a text.
std::vector<std::string> linhas(const std::string& texto);

} // namespace korva::batch::test
