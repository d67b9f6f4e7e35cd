#pragma once
// The output of lists: a table for people (the window's captions and display formats), CSV
// (RFC 4180, field names as header, numbers with a decimal point, dates as YYYY-MM-DD or
// YYYY-MM-DD HH:MM:SS) or JSON (an array of objects keyed by field name; numbers as numbers,
// Null as null).
#include "OpcoesRotas.h"
#include "Variant.h"
#include "db/Query.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace korva::batch {

enum class Exibicao { Texto, Numero, Data, DataHora, Peso, Volumes };

struct Coluna {
    std::string campo;
    std::string titulo;
    Exibicao exibicao = Exibicao::Texto;
};

struct Tabela {
    std::vector<Coluna> colunas;
    std::vector<std::vector<Variant>> linhas;
};

// The columns of every cached row of the query (by field name); rows filtered when given.
Tabela tabelaDe(const db::Query& query, const std::vector<Coluna>& colunas,
                const std::vector<int>& linhas);
Tabela tabelaDe(const db::Query& query, const std::vector<Coluna>& colunas);

void imprimir(const Tabela& tabela, Formato formato, std::ostream& saida);

// One row as a JSON object, and the whole table as an array.
nlohmann::ordered_json objetoJson(const Tabela& tabela, std::size_t linha);
nlohmann::ordered_json arrayJson(const Tabela& tabela);

// A value as the table shows it, and as CSV writes it.
std::string textoTabela(const Variant& valor, Exibicao exibicao);
std::string textoCsv(const Variant& valor);

} // namespace korva::batch
