#pragma once
// A stand-in database file looked at past the library, as the tests of real processes check what
// those processes left: statements straight to SQLite, and the content of every table to compare
// two databases or one database before and after.
#include <oracle/Runtime.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::batch::test {

// Copies a closed database (its main file and its sequence counters) over another path.
inline void copiarBanco(const std::string& de, const std::string& para) {
    namespace fs = std::filesystem;
    const auto origem = oracle::databaseFiles(de);
    const auto destino = oracle::databaseFiles(para);
    for (std::size_t i = 0; i < origem.size(); ++i) {
        for (const char* sufixo : {"", "-wal", "-shm"})
            fs::remove(destino[i] + sufixo);
        if (fs::exists(origem[i]))
            fs::copy_file(origem[i], destino[i]);
    }
}

// A plain connection to a database file, past the library (to look at what the processes left).
class Banco {
public:
    explicit Banco(const std::string& caminho) {
        if (sqlite3_open_v2(caminho.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + caminho);
        sqlite3_busy_timeout(db_, oracle::kBusyTimeoutMs);
    }
    ~Banco() { sqlite3_close_v2(db_); }
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;

    void executar(const std::string& sql) const {
        char* mensagem = nullptr;
        if (sqlite3_exec(db_, oracle::storageSql(sql).c_str(), nullptr, nullptr, &mensagem) !=
            SQLITE_OK) {
            const std::string texto = mensagem ? mensagem : "?";
            sqlite3_free(mensagem);
            throw std::runtime_error(texto + " in: " + sql);
        }
    }

    // The rows of a query, each as its values joined by '|' (NULL as "NULL").
    std::vector<std::string> linhas(const std::string& sql) const {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, oracle::storageSql(sql).c_str(), -1, &raw, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> comando(raw, sqlite3_finalize);
        std::vector<std::string> resultado;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            std::string linha;
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                const auto* texto = sqlite3_column_text(raw, c);
                linha += (c ? "|" : "") +
                         std::string(texto ? reinterpret_cast<const char*>(texto) : "NULL");
            }
            resultado.push_back(linha);
        }
        return resultado;
    }

    std::string valor(const std::string& sql) const {
        const auto resultado = linhas(sql);
        return resultado.empty() ? std::string() : resultado.front();
    }

    // Every table's rows in rowid order, without the columns of type DATE (the moments the
    // processes stamp differ from run to run) and the columns named "TABLE.COLUMN" in
    // colunasFora; by table name.
    std::map<std::string, std::string>
    conteudo(const std::set<std::string>& exceto = {},
             const std::set<std::string>& colunasFora = {}) const {
        std::map<std::string, std::string> tabelas;
        for (const auto& tabela :
             linhas("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite%' ORDER BY name")) {
            if (exceto.count(tabela))
                continue;
            std::string colunas;
            for (const auto& coluna :
                 linhas("SELECT name || '|' || type FROM pragma_table_info('" + tabela + "')")) {
                const auto barra = coluna.find('|');
                if (coluna.substr(barra + 1) == "DATE" ||
                    colunasFora.count(tabela + "." + coluna.substr(0, barra)))
                    continue;
                colunas += (colunas.empty() ? "\"" : ", \"") + coluna.substr(0, barra) + "\"";
            }
            std::string texto;
            for (const auto& linha :
                 linhas("SELECT " + colunas + " FROM \"" + tabela + "\" ORDER BY rowid"))
                texto += linha + "\n";
            tabelas[tabela] = texto;
        }
        return tabelas;
    }

private:
    sqlite3* db_ = nullptr;
};

// The tables that differ between two contents, for the failure message.
inline std::string diferencas(const std::map<std::string, std::string>& a,
                              const std::map<std::string, std::string>& b) {
    std::string nomes;
    for (const auto& [tabela, texto] : a) {
        auto outra = b.find(tabela);
        if (outra == b.end() || outra->second != texto)
            nomes += " " + tabela;
    }
    return nomes;
}

} // namespace korva::batch::test
