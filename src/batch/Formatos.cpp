/*
 * Turns query rows into a Tabela and writes it as an aligned table, CSV or JSON. The tabelaDe
 * functions copy the chosen fields in column order, so cell c of a row belongs to column c, and
 * everything after relies on that pairing. Each output then has its own conversion of a value:
 * textoTabela follows the column's display kind, textoCsv looks only at the value's type, and
 * valorJson uses both.
 */
#include "Formatos.h"

#include "FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korva::batch {
namespace {

// Whole numbers without decimals, others with up to 15 significant digits and a point.
std::string numeroComPonto(double valor) {
    char buffer[64];
    // Below 1e15 a double holds whole numbers exactly, so 12.0 prints as "12"; from there on %.15g
    // takes over and 1e15 prints as "1e+15". Fifteen digits also hide binary noise: 0.1 + 0.2
    // prints as "0.3".
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::fabs(valor) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", valor);
    else
        std::snprintf(buffer, sizeof buffer, "%.15g", valor);
    return buffer;
}

std::optional<DateTime> comoData(const Variant& valor) {
    if (valor.type() == Variant::Type::Date)
        return valor.get<DateTime>();
    if (valor.type() == Variant::Type::String)
        return DateTime::fromIso(valor.get<std::string>());
    return std::nullopt;
}

// Characters on a terminal (UTF-8): bytes that do not start a sequence.
std::size_t largura(const std::string& texto) {
    // Continuation bytes have the form 10xxxxxx. The two bytes of "é", C3 A9, count once because
    // A9 & C0 is 80; padding by size() would leave columns with accents too narrow.
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it: a"b becomes "a""b". Line breaks are kept, unlike in the table output.
std::string campoCsv(const std::string& texto) {
    if (texto.find_first_of(",\"\r\n") == std::string::npos)
        return texto;
    std::string resultado = "\"";
    for (char c : texto) {
        if (c == '"')
            resultado += '"';
        resultado += c;
    }
    return resultado + "\"";
}

nlohmann::ordered_json valorJson(const Variant& valor, Exibicao exibicao) {
    if (valor.isNull())
        return nullptr;
    // A whole number goes out as an integer, 12 and not 12.0; the 1e15 limit also keeps the cast
    // within long long. NaN and infinities stay doubles, which the JSON library writes as null.
    if (const auto n = valor.number())
        return *n == std::trunc(*n) && std::fabs(*n) < 1e15
                   ? nlohmann::ordered_json(static_cast<long long>(*n))
                   : nlohmann::ordered_json(*n);
    if (exibicao == Exibicao::Data || exibicao == Exibicao::DataHora ||
        valor.type() == Variant::Type::Date)
        return textoCsv(valor);
    if (valor.type() == Variant::Type::Blob)
        return std::to_string(valor.get<Blob>().size()) + " bytes";
    return valor.get<std::string>();
}

} // namespace

std::string textoCsv(const Variant& valor) {
    switch (valor.type()) {
    case Variant::Type::Null:
        return "";
    case Variant::Type::Date: {
        const DateTime data = valor.get<DateTime>();
        // A value without a time of day is cut to its first ten characters, the date; a timestamp
        // at exactly midnight therefore also loses its time.
        return data == data.date() ? data.iso().substr(0, 10) : data.iso();
    }
    case Variant::Type::String:
        return valor.get<std::string>();
    case Variant::Type::Blob:
        return std::to_string(valor.get<Blob>().size()) + " bytes";
    default:
        return numeroComPonto(valor.number().value_or(0));
    }
}

// Each display kind first tries its own format. A value that cannot be read as that kind leaves
// the switch and is shown by the general rule at the end instead of being dropped, so text in a
// weight column still appears.
std::string textoTabela(const Variant& valor, Exibicao exibicao) {
    if (valor.isNull())
        return "";
    switch (exibicao) {
    case Exibicao::Data:
    case Exibicao::DataHora:
        if (const auto data = comoData(valor))
            return formatDateTime(exibicao == Exibicao::Data ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss",
                                  *data);
        break;
    case Exibicao::Peso:
        if (const auto n = valor.number())
            return formatFloat("##,##0.00", *n);
        break;
    case Exibicao::Volumes:
        if (const auto n = valor.number())
            return formatFloat("##,##0", *n);
        break;
    case Exibicao::Numero:
        if (const auto n = valor.number())
            return floatToStr(*n);
        break;
    case Exibicao::Texto:
        break;
    }
    // Reached by plain text columns too, so a number there is shown with floatToStr and not in the
    // CSV form.
    if (const auto n = valor.number())
        return floatToStr(*n);
    return textoCsv(valor);
}

Tabela tabelaDe(const db::Query& query, const std::vector<Coluna>& colunas,
                const std::vector<int>& linhas) {
    Tabela tabela;
    tabela.colunas = colunas;
    // Field names are looked up once, before the rows, so an unknown column throws even when there
    // are no rows to copy.
    std::vector<int> indices;
    for (const auto& coluna : colunas) {
        const auto indice = query.findField(coluna.campo);
        if (!indice)
            throw db::DatabaseError("Field '" + coluna.campo + "' not found");
        indices.push_back(*indice);
    }
    for (const int linha : linhas) {
        std::vector<Variant> valores;
        for (const int indice : indices)
            valores.push_back(query.value(linha, indice));
        tabela.linhas.push_back(std::move(valores));
    }
    return tabela;
}

Tabela tabelaDe(const db::Query& query, const std::vector<Coluna>& colunas) {
    std::vector<int> linhas;
    // An inactive query gives a table with its columns and no rows, provided the fields can still
    // be found.
    if (query.active())
        for (int i = 0; i < query.recordCount(); ++i)
            linhas.push_back(i);
    return tabelaDe(query, colunas, linhas);
}

nlohmann::ordered_json objetoJson(const Tabela& tabela, std::size_t linha) {
    // The ordered object keeps the columns' order. Two columns with the same field name would
    // share one key, and the later value would win.
    nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
    for (std::size_t c = 0; c < tabela.colunas.size(); ++c)
        objeto[tabela.colunas[c].campo] =
            valorJson(tabela.linhas[linha][c], tabela.colunas[c].exibicao);
    return objeto;
}

nlohmann::ordered_json arrayJson(const Tabela& tabela) {
    // Created as an array so that a table without rows prints [] and not null.
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < tabela.linhas.size(); ++i)
        lista.push_back(objetoJson(tabela, i));
    return lista;
}

void imprimir(const Tabela& tabela, Formato formato, std::ostream& saida) {
    switch (formato) {
    case Formato::Json:
        // Indents by two and leaves accented letters unescaped; invalid UTF-8 is replaced, where
        // the default handler would throw.
        saida << arrayJson(tabela).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n';
        return;
    case Formato::Csv: {
        for (std::size_t c = 0; c < tabela.colunas.size(); ++c)
            saida << (c ? "," : "") << campoCsv(tabela.colunas[c].campo);
        saida << "\r\n";
        for (const auto& linha : tabela.linhas) {
            for (std::size_t c = 0; c < linha.size(); ++c)
                saida << (c ? "," : "") << campoCsv(textoCsv(linha[c]));
            saida << "\r\n";
        }
        return;
    }
    case Formato::Tabela: {
        // Two passes: a column's width is known only after every cell has been formatted, so the
        // texts are kept and printed afterwards.
        std::vector<std::vector<std::string>> textos;
        std::vector<std::size_t> larguras;
        for (const auto& coluna : tabela.colunas)
            larguras.push_back(largura(coluna.titulo));
        for (const auto& linha : tabela.linhas) {
            std::vector<std::string> celulas;
            for (std::size_t c = 0; c < linha.size(); ++c) {
                celulas.push_back(textoTabela(linha[c], tabela.colunas[c].exibicao));
                // Memo texts keep to one line.
                for (char& ch : celulas.back())
                    if (ch == '\r' || ch == '\n')
                        ch = ' ';
                larguras[c] = std::max(larguras[c], largura(celulas.back()));
            }
            textos.push_back(std::move(celulas));
        }
        auto imprimirLinha = [&](const std::vector<std::string>& celulas, bool numeros) {
            std::string texto;
            for (std::size_t c = 0; c < celulas.size(); ++c) {
                // Cannot wrap below zero, since larguras[c] is the maximum over the title and all
                // cells of the column.
                const std::size_t folga = larguras[c] - largura(celulas[c]);
                // Numeric kinds go to the right: under "Peso (kg)", nine wide, a five-character
                // value gets four blanks before it. Titles are passed with numeros false and stay
                // on the left.
                const bool direita = numeros && tabela.colunas[c].exibicao != Exibicao::Texto &&
                                     tabela.colunas[c].exibicao != Exibicao::Data &&
                                     tabela.colunas[c].exibicao != Exibicao::DataHora;
                if (c)
                    texto += "  ";
                texto += direita ? std::string(folga, ' ') + celulas[c]
                                 : celulas[c] + std::string(folga, ' ');
            }
            // The padding of a last left-aligned column, or of empty cells at the end, is not
            // printed.
            while (!texto.empty() && texto.back() == ' ')
                texto.pop_back();
            saida << texto << '\n';
        };
        std::vector<std::string> titulos;
        for (const auto& coluna : tabela.colunas)
            titulos.push_back(coluna.titulo);
        imprimirLinha(titulos, false);
        for (const auto& celulas : textos)
            imprimirLinha(celulas, true);
        saida << "(" << tabela.linhas.size() << (tabela.linhas.size() == 1 ? " linha" : " linhas")
              << ")\n";
        return;
    }
    }
}

} // namespace korva::batch
