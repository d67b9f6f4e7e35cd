/*
 * Builds the lookup statements as text, together with the values to bind to them. SqlPesquisa
 * keeps its statement as a list of lines and replaces what follows its two marker lines, while
 * ReordenaSql cuts up a free-form statement by scanning for keywords. CondicaoPesquisa and
 * ValorPesquisa work as a pair: both need the same operator and case mode, or the column
 * expression and the bound value no longer match. FiltroAtivo takes the column found by CampoAtivo
 * and gives a condition that DefineWhere accepts.
 */
#include "PesquisaSql.h"

#include "Errors.h"
#include "TextRoutines.h"
#include "db/Names.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace korva::pesquisa {
namespace {

// Tells where a word ends. Bytes from 0x80 up belong to accented UTF-8 letters, and the double
// quote counts as well, so a quoted "order" is not taken for the keyword. The cast is needed
// because isalnum is undefined for negative values.
bool caractereDeNome(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || c == '"' || u >= 0x80;
}

bool letrasIguais(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// The word at position (any case), not part of a longer name.
bool palavraEm(std::string_view text, size_t position, std::string_view word) {
    if (position + word.size() > text.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (!letrasIguais(text[position + i], word[i]))
            return false;
    if (position > 0 && caractereDeNome(text[position - 1]))
        return false;
    const size_t end = position + word.size();
    return end == text.size() || !caractereDeNome(text[end]);
}

// The bound is written as a sum because text.size() - word.size() would wrap when the text is
// shorter than the word.
size_t primeiraPalavra(std::string_view text, std::string_view word, size_t from = 0) {
    for (size_t at = from; at + word.size() <= text.size(); ++at)
        if (palavraEm(text, at, word))
            return at;
    return std::string_view::npos;
}

// Both ends stay npos when nothing was found; ReordenaSql tests inicio for that.
struct Posicao {
    size_t inicio = std::string_view::npos; // where the keyword begins
    size_t fim = std::string_view::npos;    // just after it
};

// The first "order by" (any blanks between the two words).
Posicao primeiroOrderBy(std::string_view text) {
    // An "order" without "by" after it is passed over and the scan goes on one character later. In
    // "from t order  by x" the word starts at 7 and "by" at 14, so the result is {7, 16}.
    for (size_t at = primeiraPalavra(text, "order"); at != std::string_view::npos;
         at = primeiraPalavra(text, "order", at + 1)) {
        size_t by = at + 5;
        while (by < text.size() && std::isspace(static_cast<unsigned char>(text[by])))
            ++by;
        if (by > at + 5 && palavraEm(text, by, "by"))
            return {at, by + 2};
    }
    return {};
}

std::string comCaixa(std::string_view valor, ModoCaixa modo) {
    switch (modo) {
    case ModoCaixa::Maiusculas:
        return Maiusculas(valor);
    case ModoCaixa::Minusculas:
        return Minusculas(valor);
    case ModoCaixa::Identico:
        break;
    }
    return std::string(valor);
}

// For "ana" the results are "%ana%", "ana%" and "%ana"; the comparison operators keep the value
// unchanged.
std::string comCuringas(std::string valor, Operador operador) {
    switch (operador) {
    case Operador::Contendo:
        return "%" + valor + "%";
    case Operador::Iniciado:
        return valor + "%";
    case Operador::Finalizado:
        return "%" + valor;
    default:
        return valor;
    }
}

const char* comparacao(Operador operador) {
    switch (operador) {
    case Operador::Contendo:
    case Operador::Iniciado:
    case Operador::Finalizado:
        return "LIKE";
    case Operador::Igual:
        return "=";
    case Operador::Menor:
        return "<";
    case Operador::MenorIgual:
        return "<=";
    case Operador::Maior:
        return ">";
    case Operador::MaiorIgual:
        return ">=";
    case Operador::Diferente:
        return "<>";
    }
    // Reached only by a value outside the enumeration, since the switch covers each enumerator.
    return "=";
}

} // namespace

std::string NomeOperador(Operador operador) {
    switch (operador) {
    case Operador::Contendo:
        return "Contendo";
    case Operador::Iniciado:
        return "Iniciado";
    case Operador::Finalizado:
        return "Finalizado";
    // The comparison operators show their SQL sign as caption, so a change in comparacao also
    // changes the operator list.
    default:
        return comparacao(operador);
    }
}

const std::vector<Operador>& OperadoresPesquisa5() {
    static const std::vector<Operador> lista{
        Operador::Iniciado, Operador::Finalizado, Operador::Contendo,
        Operador::Igual,    Operador::Menor,      Operador::MenorIgual,
        Operador::Maior,    Operador::MaiorIgual, Operador::Diferente};
    return lista;
}

const std::vector<Operador>& OperadoresPesquisa2() {
    static const std::vector<Operador> lista{
        Operador::Contendo, Operador::Iniciado,   Operador::Finalizado,
        Operador::Igual,    Operador::Menor,      Operador::MenorIgual,
        Operador::Maior,    Operador::MaiorIgual, Operador::Diferente};
    return lista;
}

std::string ColunaEntreAspas(std::string_view coluna) {
    const std::string_view nome = Trim(coluna);
    // Without the cast, the bytes of accented letters could be negative where char is signed, and
    // would count as control characters.
    const bool invalido = nome.empty() || std::any_of(nome.begin(), nome.end(), [](char c) {
                              return c == '"' || static_cast<unsigned char>(c) < 0x20;
                          });
    if (invalido)
        throw Error("Nome de coluna inválido para a pesquisa: \"" + std::string(coluna) + "\".");
    return "\"" + std::string(nome) + "\"";
}

// Goes through QString because an accented letter takes several bytes in UTF-8 and a byte-wise
// conversion would miss it. The byte length may change, so positions in the result do not apply to
// the original text.
std::string Maiusculas(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toUpper()
        .toStdString();
}

std::string Minusculas(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toLower()
        .toStdString();
}

std::string CondicaoPesquisa(std::string_view coluna, Operador operador, ModoCaixa modo) {
    std::string expressao = ColunaEntreAspas(coluna);
    if (modo == ModoCaixa::Maiusculas)
        expressao = "Upper(" + expressao + ")";
    else if (modo == ModoCaixa::Minusculas)
        expressao = "Lower(" + expressao + ")";
    return expressao + " " + comparacao(operador) + " :" + kParametroValor;
}

std::string ValorPesquisa(std::string_view valor, Operador operador, ModoCaixa modo) {
    // Trimming comes before the wildcards, which would otherwise enclose the typed blanks: " Ana "
    // with Iniciado and Maiusculas gives "ANA%". An empty value with Contendo gives "%%", which
    // LIKE matches against any text that is not null.
    return comCuringas(comCaixa(Trim(valor), modo), operador);
}

// Each marker is a line of its own because posicao compares whole lines. The caller's SQL is a
// single element, even when it contains line breaks.
SqlPesquisa::SqlPesquisa(const std::string& sqlChamador, std::string_view colunaOrdem)
    : linhas_{"SELECT * FROM (", sqlChamador, ")", kMarcadorWhere, kMarcadorOrderBy} {
    if (!Trim(colunaOrdem).empty())
        DefineOrdem(colunaOrdem);
}

// Gives linhas_.size() when the marker is absent. The constructor writes both markers and the two
// Define methods keep them, so the callers do not test for that.
size_t SqlPesquisa::posicao(const char* marcador) const {
    const auto found = std::find(linhas_.begin(), linhas_.end(), marcador);
    return static_cast<size_t>(found - linhas_.begin());
}

void SqlPesquisa::DefineWhere(const std::string& condicao) {
    const size_t where = posicao(kMarcadorWhere);
    const size_t orderBy = posicao(kMarcadorOrderBy);
    const auto first = linhas_.begin() + static_cast<std::ptrdiff_t>(where) + 1;
    const auto last = linhas_.begin() + static_cast<std::ptrdiff_t>(orderBy);
    const auto next = linhas_.erase(first, last);
    if (!condicao.empty())
        linhas_.insert(next, "WHERE " + condicao);
}

void SqlPesquisa::DefineOrdem(std::string_view coluna) {
    // Built before the list is cut, so a refused name throws while the old order is still in
    // place.
    const std::string linha = "ORDER BY " + ColunaEntreAspas(coluna);
    linhas_.resize(posicao(kMarcadorOrderBy) + 1);
    linhas_.push_back(linha);
}

std::string SqlPesquisa::Texto() const {
    std::string texto;
    for (const auto& linha : linhas_) {
        if (!texto.empty())
            texto += '\n';
        texto += linha;
    }
    return texto;
}

std::string ReordenaSql(const std::string& sql, std::string_view campo) {
    const std::string coluna = ColunaEntreAspas(campo);
    const Posicao orderBy = primeiroOrderBy(sql);
    const std::string_view texto(sql);
    // Without an "order by", inicio is npos and substr takes the whole text; the same happens
    // below when there is no "where".
    const std::string_view antesDaOrdem = texto.substr(0, orderBy.inicio);
    const size_t where = primeiraPalavra(antesDaOrdem, "where");

    std::string_view inicio = antesDaOrdem.substr(0, where);
    // Drops the blanks before the cut, so that repeated clicks do not widen the gap.
    while (!inicio.empty() && std::isspace(static_cast<unsigned char>(inicio.back())))
        inicio.remove_suffix(1);
    std::string resultado(inicio);
    if (where != std::string_view::npos) {
        // The 5 is the length of "where"; a "where" with nothing after it is left out of the
        // result.
        const std::string_view condicao = Trim(antesDaOrdem.substr(where + 5));
        if (!condicao.empty())
            resultado += " where " + std::string(condicao);
    }

    bool crescente = false;
    if (orderBy.inicio != std::string_view::npos) {
        const std::string atual = Maiusculas(Trim(texto.substr(orderBy.fim)));
        const std::string esperado = Maiusculas(coluna + " ASC");
        crescente = atual.compare(0, esperado.size(), esperado) == 0 &&
                    (atual.size() == esperado.size() || !caractereDeNome(atual[esperado.size()]));
    }
    resultado += " order by " + coluna;
    resultado += crescente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    return resultado;
}

std::string ValorWordSearch(std::string_view valor, Operador modo) {
    return comCuringas(Maiusculas(Trim(valor)), modo);
}

std::string CampoAtivo(const TParametrosPesquisa& parametros) {
    if (!parametros.nomeCampoAtivo.empty()) {
        const std::string_view campo = Trim(parametros.nomeCampoAtivo);
        // The name goes unquoted into the condition of FiltroAtivo, hence the identifier check.
        if (!db::isIdentifier(campo))
            throw Error("Campo de situação inválido para a pesquisa: \"" +
                        parametros.nomeCampoAtivo + "\".");
        return std::string(campo);
    }
    if (Maiusculas(parametros.Sql).find("ATIVO") != std::string::npos)
        return "ATIVO";
    return {};
}

std::optional<std::string> FiltroAtivo(const std::string& campo, bool ativos, bool inativos) {
    // An empty string makes DefineWhere drop its WHERE line, so rows with any other value or null
    // appear too. It differs from nullopt, which the caller has to test before using the result.
    if (ativos && inativos)
        return std::string();
    if (ativos)
        return campo + " = 1";
    if (inativos)
        return campo + " = 0";
    return std::nullopt;
}

} // namespace korva::pesquisa
