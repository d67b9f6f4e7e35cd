/*
 * Runs the korva-rotas binary through the shell and gives back its exit code and both outputs as
 * text. The four ways to run it differ in the database argument they build and meet in
 * executarRotas. SQL goes another way: executar and coluna open a session of their own on the
 * database file and close it before they return, so a test can alternate statements and program
 * runs.
 */
#include "RotasProcesso.h"

#include "db/Database.h"
#include "db/Query.h"

#include <hostdb/HostDatabase.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace korva::batch::test {
namespace {

// Quotes a word for the shell. A single quote can't stand inside single quotes, so the quoting is
// closed, an escaped quote added and the quoting opened again: a'b becomes 'a'\''b'.
std::string citado(const std::string& texto) {
    std::string resultado = "'";
    for (char c : texto) {
        if (c == '\'')
            resultado += "'\\''";
        else
            resultado += c;
    }
    return resultado + "'";
}

std::string ler(const std::string& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << entrada.rdbuf();
    return conteudo.str();
}

// A session on the test's database, as the host opens it.
struct Sessao {
    explicit Sessao(const std::string& caminho) : host(caminho) {
        database.attach(db::HandleKind::Sqlite, host.handle());
    }
    // Detaches while host is still open: members are destroyed after this body, and database
    // borrows the handle of host.
    ~Sessao() { database.detach(); }
    hostdb::HostDatabase host;
    db::Database database;
};

} // namespace

// dir_ is declared before banco_ in the class, so the folder exists when the database is created
// in it.
RotasFixture::RotasFixture() : banco_(korva::test::freshDatabase(dir_)) {
    for (int empresa : {1, 2, 3, 4, 5, 9})
        executar("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = '" +
                 pasta(empresa) + "' WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
    // The tax registry's manager on a closed port: every query answers "other" (ISENTO) at once,
    // whatever runs on the machine's loopback.
    executar("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = 1");
}

std::string RotasFixture::pasta(int empresa) const {
    return dir_.file("exportacao-" + std::to_string(empresa));
}

Execucao RotasFixture::rotas(const std::vector<std::string>& args) const {
    return rotasEm(banco_, args);
}

Execucao RotasFixture::rotasOdbc(const std::vector<std::string>& args) const {
    return rotasOdbcEm(banco_, args);
}

Execucao RotasFixture::rotasEm(const std::string& banco,
                               const std::vector<std::string>& args) const {
    return executarRotas("--db " + citado(banco), args);
}

Execucao RotasFixture::rotasOdbcEm(const std::string& banco,
                                   const std::vector<std::string>& args) const {
    return executarRotas("--odbc " + citado(korva::test::standinOdbcConnection(banco)), args);
}

Execucao RotasFixture::executarRotas(const std::string& banco,
                                     const std::vector<std::string>& args) const {
    std::string comando = citado(KORVA_ROTAS_BINARY) + " " + banco;
    for (const auto& arg : args)
        comando += " " + citado(arg);
    // Every run of a fixture writes to these same two files and truncates them, so runs on one
    // fixture must not overlap.
    const std::string saida = dir_.file("stdout.txt");
    const std::string erros = dir_.file("stderr.txt");
    comando += " >" + citado(saida) + " 2>" + citado(erros) + " </dev/null";
    const int estado = std::system(comando.c_str());
    Execucao execucao;
    // std::system returns a wait status, not the exit code, which has to be taken out of it.
    execucao.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    execucao.saida = ler(saida);
    execucao.erros = ler(erros);
    return execucao;
}

void RotasFixture::executar(const std::string& sql) const {
    Sessao sessao(banco_);
    db::Query query(sessao.database, sql);
    query.execSql();
}

std::vector<std::string> RotasFixture::coluna(const std::string& sql) const {
    Sessao sessao(banco_);
    db::Query query(sessao.database, sql);
    query.open();
    std::vector<std::string> valores;
    for (; !query.eof(); query.next())
        valores.push_back(query.field(0).isNull() ? "NULL" : query.field(0).asString());
    return valores;
}

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> resultado;
    std::istringstream entrada(texto);
    std::string linha;
    // A final line break adds no empty element, while a blank line inside the text is kept:
    // "a\r\n\nb\n" gives "a", "" and "b".
    while (std::getline(entrada, linha)) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        resultado.push_back(linha);
    }
    return resultado;
}

} // namespace korva::batch::test
