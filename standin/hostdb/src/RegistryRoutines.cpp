// Small lookups over the registrations: digits of a text, an entity's telephone, a vehicle's
// description.
#include "Routines.h"

#include <cctype>

namespace hostdb {
namespace {

// The entity's telephones (P_TIPO narrows to one kind of number); the routine takes the main
// number first, then the oldest. The entity has a few: choosing among them here spares SQLite
// a temporary b-tree for an ORDER BY on every call.
const std::string kTelefones = "SELECT DDD, NUMERO, PRINCIPAL, ID_ENTIDADE_TELEFONE"
                               " FROM KORVA_VEN.ENTIDADE_TELEFONE"
                               " WHERE ID_ENTIDADE = ?1 AND (?2 IS NULL OR TIPO = ?2)";

struct Telefone {
    std::optional<std::string> ddd;
    std::optional<std::string> numero;
    oracle::SqlValue principal;
    oracle::SqlValue id;
};

// Whether the row comes before the chosen one in "ORDER BY PRINCIPAL DESC,
// ID_ENTIDADE_TELEFONE" (NULL as the smallest value, as SQLite sorts it).
bool vemAntes(const oracle::SqlValue& principal, const oracle::SqlValue& id,
              const Telefone& escolhido) {
    if (const int c = compareStored(principal, escolhido.principal); c != 0)
        return c > 0;
    return compareStored(id, escolhido.id) < 0;
}

const std::string kEquipamento =
    "SELECT D.DESCRICAO, M.DESCRICAO, E.NUMERO_PLACA"
    " FROM KORVA_FRO.EQUIPAMENTO E"
    " LEFT JOIN KORVA_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO"
    " LEFT JOIN KORVA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO"
    " WHERE E.CODIGO_EQUIPAMENTO = ?1";

std::string joined(const std::optional<std::string>& left, const std::optional<std::string>& right,
                   const std::string& separator) {
    if (!left || left->empty())
        return right.value_or("");
    if (!right || right->empty())
        return *left;
    return *left + separator + *right;
}

} // namespace

void installRegistryRoutines(sqlite3* db) {
    // Only the digits of the text; NULL when it has none.
    oracle::registerRoutine(db, "KORVA.SO_NUMERO", {"P_TEXTO"},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                const auto text = textArgument(call, 0);
                                std::string digits;
                                for (char c : text.value_or(""))
                                    if (std::isdigit(static_cast<unsigned char>(c)))
                                        digits += c;
                                if (digits.empty())
                                    return {};
                                return digits;
                            });

    // "(DDD) NUMBER" of the entity's telephone, or NULL when it has none.
    oracle::registerRoutine(db, "KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE",
                            {"P_ID_ENTIDADE", "P_TIPO"},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                const auto entity = integerArgument(call, 0);
                                if (!entity)
                                    return {};
                                Query phones(call.db, kTelefones);
                                phones.bind(1, *entity);
                                if (const auto kind = textArgument(call, 1))
                                    phones.bind(2, *kind);
                                std::optional<Telefone> escolhido;
                                while (phones.next()) {
                                    auto principal = phones.value(2);
                                    auto id = phones.value(3);
                                    if (escolhido && !vemAntes(principal, id, *escolhido))
                                        continue;
                                    escolhido = Telefone{phones.text(0), phones.text(1),
                                                         std::move(principal), std::move(id)};
                                }
                                if (!escolhido)
                                    return {};
                                const auto& ddd = escolhido->ddd;
                                if (!ddd || ddd->empty())
                                    return escolhido->numero.value_or("");
                                return "(" + *ddd + ") " + escolhido->numero.value_or("");
                            });

    // "Designation Model - PLATE" of a vehicle, or NULL for an unknown code.
    oracle::registerRoutine(db, "KORVA_FRO.DESCRICAO_EQUIPAMENTO", {"P_CODIGO_EQUIPAMENTO"},
                            [](oracle::RoutineCall& call) -> oracle::SqlValue {
                                const auto code = integerArgument(call, 0);
                                if (!code)
                                    return {};
                                Query vehicle(call.db, kEquipamento);
                                if (!vehicle.bind(1, *code).next())
                                    return {};
                                const std::string description =
                                    joined(vehicle.text(0), vehicle.text(1), " ");
                                const std::string text =
                                    joined(description, vehicle.text(2), " - ");
                                if (text.empty())
                                    return {};
                                return text;
                            });
}

} // namespace hostdb
