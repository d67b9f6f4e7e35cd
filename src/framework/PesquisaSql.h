#pragma once
// The statements of the global lookup dialogs, built without widgets.
//
// The dialogs wrap the caller's query as
//
//   SELECT * FROM (
//   <the caller's SQL>
//   )
//   /* Clausula WHERE */
//   WHERE <condition>              (one line, replaced by every search)
//   /* Clausula ORDER BY */
//   ORDER BY "<column>"            (replaced by every title click)
//
// A typed value never becomes SQL text: it is bound as the text parameter kParametroValor. A
// column name is written only after the dialog took it from the query's own fields, in double
// quotes; a name holding a double quote or a line break is refused.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::pesquisa {

inline constexpr const char* kMarcadorWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcadorOrderBy = "/* Clausula ORDER BY */";
// The parameter that carries the searched value.
inline constexpr const char* kParametroValor = "VALOR_PESQUISA";

enum class Operador {
    Contendo,
    Iniciado,
    Finalizado,
    Igual,
    Menor,
    MenorIgual,
    Maior,
    MaiorIgual,
    Diferente
};

// "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class ModoCaixa { Maiusculas, Minusculas, Identico };

// The caption of an operator in the operator list ("Contendo", "=", "<>", ...).
std::string NomeOperador(Operador operador);
// The operator lists: TF_PesquisaGlobal5 (and 5Report) starts with "Iniciado", "Finalizado",
// "Contendo"; TF_PesquisaGlobal2 with "Contendo", "Iniciado", "Finalizado"; the comparisons
// follow in both.
const std::vector<Operador>& OperadoresPesquisa5();
const std::vector<Operador>& OperadoresPesquisa2();

// "NAME" for a column name (trimmed); Error when it is empty or holds a double quote or a
// control character.
std::string ColunaEntreAspas(std::string_view coluna);

// Upper and lower case of every letter (accented ones too), as the database's Upper and Lower.
std::string Maiusculas(std::string_view text);
std::string Minusculas(std::string_view text);

// The predicate of a search on a column: the column expression (Upper("X"), Lower("X") or "X")
// and the comparison with the bound parameter, e.g. Upper("NOME") LIKE :VALOR_PESQUISA.
std::string CondicaoPesquisa(std::string_view coluna, Operador operador, ModoCaixa modo);
// The value bound for that predicate: trimmed, in the case of the mode, with "%" where the
// operator asks for it.
std::string ValorPesquisa(std::string_view valor, Operador operador, ModoCaixa modo);

// The wrapped statement of TF_PesquisaGlobal2, TF_PesquisaGlobal5 and TF_PesquisaGlobal5Report.
class SqlPesquisa {
public:
    // The caller's SQL wrapped between the markers; with an order column (trimmed, may be
    // empty) the ORDER BY line follows the last marker.
    explicit SqlPesquisa(const std::string& sqlChamador, std::string_view colunaOrdem = {});

    // Replaces whatever stands between the two markers by the one line "WHERE " + condicao, or
    // by nothing when condicao is empty.
    void DefineWhere(const std::string& condicao);
    // Replaces whatever follows the ORDER BY marker by "ORDER BY "<coluna>"".
    void DefineOrdem(std::string_view coluna);

    const std::vector<std::string>& Linhas() const { return linhas_; }
    std::string Texto() const; // the lines joined with "\n"

private:
    size_t posicao(const char* marcador) const;
    std::vector<std::string> linhas_;
};

// The title click of TF_PesquisaGlobal: the statement split at its first "where" and first
// "order by" (whole words, any case), rebuilt with the same condition and ordered by the field,
// ascending; descending when the statement already orders by that field ascending.
std::string ReordenaSql(const std::string& sql, std::string_view campo);

// The value of the WordSearch parameter of TF_PesquisaGlobal: the typed value upper-cased and
// trimmed with "%" before and after (Contendo), after (Iniciado) or before it (Finalizado).
std::string ValorWordSearch(std::string_view valor, Operador modo);

// The call parameters of TF_PesquisaGlobal5Report, with the values they take after every use.
enum pgStyle : int { pgSingle = 0, pgWordSearch = 1 };

struct TParametrosPesquisa {
    std::string Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    std::string nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void Reinicia() { *this = TParametrosPesquisa(); }
};

// The column of the Ativos/Inativos filter: nomeCampoAtivo when given (it must be a plain
// identifier: Error otherwise), else "ATIVO" when the upper-cased SQL mentions it, else empty.
std::string CampoAtivo(const TParametrosPesquisa& parametros);

inline constexpr const char* kMensagemSituacao =
    "Informe uma das situações, \"Ativo\" ou \"Inativo\" !";

// The condition of the Ativos/Inativos filter ("ATIVO = 1", "ATIVO = 0", or empty with both
// ticked); nullopt when neither is ticked (the search must not run).
std::optional<std::string> FiltroAtivo(const std::string& campo, bool ativos, bool inativos);

} // namespace korva::pesquisa
