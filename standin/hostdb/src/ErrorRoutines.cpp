// The ERP's wording of database errors (PKG_ERRO) and the pending state of its on-line
// accounting (PKG_INCONSISTENCIA_CONTABIL).
#include "Routines.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace hostdb {
namespace {

// The most specific catalogue row: one for the constraint (with or without its owner) before
// the row of the code alone.
const std::string kMensagem =
    "SELECT MENSAGEM FROM KORVA.MENSAGEM_ERRO"
    " WHERE CODIGO_ERRO = ?1"
    "   AND (NOME_CONSTRAINT IS NULL OR UPPER(NOME_CONSTRAINT) IN (UPPER(?2), UPPER(?3))"
    "        OR UPPER(SUBSTR(NOME_CONSTRAINT, INSTR(NOME_CONSTRAINT, '.') + 1)) = UPPER(?2))"
    " ORDER BY NOME_CONSTRAINT IS NULL LIMIT 1";

const std::string kGravaInconsistencia =
    "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"
    " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
    " SELECT P.CODIGO_EMPRESA, P.DATA, P.CHAVE, P.ESPECIE, P.DOCUMENTO, P.DESCRICAO_ERRO"
    " FROM KORVA_FIS.PENDENCIA_CONTABIL P"
    " WHERE P.USUARIO = ?1 AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO I"
    "   WHERE I.CODIGO_EMPRESA IS P.CODIGO_EMPRESA AND I.DATA IS P.DATA AND I.CHAVE IS P.CHAVE"
    "     AND I.ESPECIE IS P.ESPECIE AND I.DOCUMENTO IS P.DOCUMENTO"
    "     AND I.DESCRICAO_ERRO IS P.DESCRICAO_ERRO)"
    " ORDER BY P.ID_PENDENCIA_CONTABIL";

const std::string kZeraInconsistencia =
    "DELETE FROM KORVA_FIS.PENDENCIA_CONTABIL WHERE USUARIO = ?1";

// What a raw database message says: its first ORA code, the text after it and the object it
// names (a constraint in parentheses, or a column as a chain of quoted names).
struct RawError {
    std::string code; // "ORA-00001"
    int number = 0;
    std::string text;   // "unique constraint (KORVA_VEN.UK_X) violated"
    std::string object; // "KORVA_VEN.UK_X", "KORVA_VEN.PEDIDO.CODIGO_EMPRESA"
};

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "A"."B"."C" starting at position (a quote) -> A.B.C
std::string quotedChain(const std::string& text, size_t position) {
    std::string chain;
    while (position < text.size() && text[position] == '"') {
        const auto close = text.find('"', position + 1);
        if (close == std::string::npos)
            break;
        if (!chain.empty())
            chain += '.';
        chain += text.substr(position + 1, close - position - 1);
        position = close + 1;
        if (position < text.size() && text[position] == '.')
            ++position;
        else
            break;
    }
    return chain;
}

std::string namedObject(const std::string& text) {
    if (const auto quote = text.find('"'); quote != std::string::npos)
        return quotedChain(text, quote);
    const auto open = text.find('(');
    const auto close = open == std::string::npos ? open : text.find(')', open);
    if (close == std::string::npos)
        return {};
    std::string inside = trimmed(text.substr(open + 1, close - open - 1));
    std::erase(inside, '"');
    return inside;
}

// Every ORA code of the message, in order (a block's error stack names the cause after the
// block's own code).
std::vector<RawError> parse(const std::string& message) {
    std::vector<RawError> errors;
    for (size_t at = message.find("ORA-"); at != std::string::npos;
         at = message.find("ORA-", at + 1)) {
        if (at + 9 > message.size() ||
            !std::all_of(message.begin() + at + 4, message.begin() + at + 9, isDigit))
            continue;
        RawError error;
        error.code = message.substr(at, 9);
        error.number = std::stoi(message.substr(at + 4, 5));
        const auto end = message.find('\n', at);
        std::string rest = message.substr(at + 9, end == std::string::npos ? end : end - at - 9);
        rest = trimmed(rest);
        if (!rest.empty() && rest.front() == ':')
            rest = trimmed(rest.substr(1));
        error.text = rest;
        error.object = namedObject(rest);
        errors.push_back(std::move(error));
    }
    return errors;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string filled(std::string wording, const RawError& error) {
    const auto dot = error.object.rfind('.');
    const std::string table = dot == std::string::npos ? "" : error.object.substr(0, dot);
    const std::string column =
        dot == std::string::npos ? error.object : error.object.substr(dot + 1);
    replaceAll(wording, "{OBJETO}", error.object);
    replaceAll(wording, "{TABELA}", table);
    replaceAll(wording, "{COLUNA}", column);
    replaceAll(wording, "{MENSAGEM}", error.text);
    return wording;
}

std::optional<std::string> wording(sqlite3* db, const std::string& code, const RawError& error) {
    // The object without its owner: Oracle names constraints OWNER.NAME, the stand-in names a
    // unique key OWNER.TABLE.COLUMNS.
    const auto dot = error.object.find('.');
    const bool owned = error.object.rfind("KORVA", 0) == 0 && dot != std::string::npos;
    const std::string name = owned ? error.object.substr(dot + 1) : error.object;
    Query catalogue(db, kMensagem);
    catalogue.bind(1, code).bind(2, error.object).bind(3, name);
    if (!catalogue.next())
        return std::nullopt;
    return catalogue.text(0);
}

} // namespace

void installErrorRoutines(sqlite3* db) {
    // The user-facing wording of a raw database message: that of its first ORA code the
    // catalogue knows, or NULL when it knows none (or the message carries none). Application errors
    // ORA-20000 to ORA-20999 fall back to the catalogue row of ORA-20000.
    oracle::registerRoutine(db, "KORVA.PKG_ERRO.MENSAGEM_ERRO", {"P_MENSAGEM"},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                for (const auto& error :
                                     parse(textArgument(call, 0).value_or(""))) {
                                    auto text = wording(call.db, error.code, error);
                                    if (!text && error.number >= 20000 && error.number <= 20999)
                                        text = wording(call.db, "ORA-20000", error);
                                    if (text)
                                        return filled(*text, error);
                                }
                                return {};
                            });

    // Shows the pending problems of the session user's failed accounting in
    // KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (rows already shown are not repeated).
    oracle::registerRoutine(
        db, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {},
        [](oracle::RoutineCall& call) -> oracle::SqlValue {
            Query(call.db, kGravaInconsistencia).bind(1, call.session.user).run();
            return {};
        });

    // Forgets the pending problems of the session user's accounting.
    oracle::registerRoutine(
        db, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {},
        [](oracle::RoutineCall& call) -> oracle::SqlValue {
            Query(call.db, kZeraInconsistencia).bind(1, call.session.user).run();
            return {};
        });
}

} // namespace hostdb
