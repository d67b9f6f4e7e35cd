// SYSDATE, USER, UID, sequences (NEXTVAL, CURRVAL) and SET ROLE: the functions that read or
// change the session.
#include "State.h"
#include "Values.h"

#include <cctype>

namespace oracle::detail {
namespace {

// A sequence's definition: by owner and name through the primary key; without an owner by name
// alone (the first owner in order).
constexpr const char* kSequenceDefinition =
    "SELECT OWNER, LAST_NUMBER, INCREMENT_BY FROM main.ORA_SEQUENCES "
    "WHERE OWNER = ?1 AND NAME = ?2";
constexpr const char* kSequenceDefinitionByName =
    "SELECT OWNER, LAST_NUMBER, INCREMENT_BY FROM main.ORA_SEQUENCES "
    "WHERE NAME = ?2 AND ?1 = '' ORDER BY OWNER LIMIT 1";
constexpr const char* kRolePassword = "SELECT PASSWORD FROM main.ORA_ROLES WHERE ROLE = ?1";

std::string upperCase(std::string_view text) {
    std::string result;
    for (char c : text)
        if (c != '"' && c != ' ')
            result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return result;
}

struct SequenceName {
    std::string owner;
    std::string name;
};

SequenceName parseSequenceName(std::string_view written) {
    const std::string text = upperCase(written);
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos)
        return {"", text};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

SequenceName sequenceName(Call& c) {
    if (c[0].isNull())
        fail("ORA-02289: sequence does not exist");
    return parseSequenceName(textOf(c[0], c.session));
}

// The sequence's definition: by owner and name, or by name alone when no owner is written.
void readDefinition(Call& c, std::string_view written, SequenceDefinition& definition) {
    SequenceName sequence = parseSequenceName(written);
    auto statement =
        c.state.statement(sequence.owner.empty() ? kSequenceDefinitionByName : kSequenceDefinition);
    statement.bind(1, sequence.owner);
    statement.bind(2, sequence.name);
    if (!statement.step())
        fail("ORA-02289: sequence does not exist");
    definition.key = {statement.text(0), std::move(sequence.name)};
    definition.qualified = definition.key.first + "." + definition.key.second;
    definition.definedLast = statement.integer(1);
    definition.increment = statement.integer(2);
    c.state.markRead(definition);
}

// NEXTVAL is not deterministic: each row (and each call) takes a new number, drawn outside the
// caller's transaction (see SequenceCounter). The definition is read again only when it may have
// changed (ConnectionState::isCurrent), so a run of NEXTVALs from the connection's block of values
// costs no statement.
SqlValue oraNextval(Call& c) {
    if (c[0].isNull())
        fail("ORA-02289: sequence does not exist");
    std::string storage;
    const std::string_view written = textView(c[0], c.session, storage);
    SequenceDefinition& definition = c.state.sequenceDefinition(written);
    if (!c.state.isCurrent(definition)) {
        definition.read = false;
        readDefinition(c, written, definition);
    }
    const std::int64_t value = c.state.sequenceCounter().next(
        definition.key, definition.definedLast, definition.increment);
    c.state.sequenceValues()[definition.qualified] = value;
    return value;
}

// CURRVAL: what NEXTVAL last gave in this session; an error before the first NEXTVAL.
SqlValue oraCurrval(Call& c) {
    const SequenceName sequence = sequenceName(c);
    const auto& values = c.state.sequenceValues();
    if (!sequence.owner.empty()) {
        auto it = values.find(sequence.owner + "." + sequence.name);
        if (it != values.end())
            return it->second;
    } else {
        for (const auto& [key, value] : values)
            if (key.size() > sequence.name.size() &&
                key.compare(key.size() - sequence.name.size(), std::string::npos, sequence.name) ==
                    0 &&
                key[key.size() - sequence.name.size() - 1] == '.')
                return value;
    }
    fail("ORA-08002: sequence " + sequence.name + ".CURRVAL is not yet defined in this session");
}

SqlValue oraSysdate(Call& c) {
    return c.session.sysdate();
}
SqlValue oraUser(Call& c) {
    return c.session.user;
}
SqlValue oraUid(Call& c) {
    return c.session.uid;
}

// SET ROLE role IDENTIFIED BY password, checked against ORA_ROLES.
SqlValue oraSetRole(Call& c) {
    const std::string role = c[0].isNull() ? std::string() : upperCase(textOf(c[0], c.session));
    const std::string password = c[1].isNull() ? std::string() : textOf(c[1], c.session);
    auto find = c.state.statement(kRolePassword);
    find.bind(1, role);
    if (!find.step())
        fail("ORA-01924: role '" + role + "' not granted or does not exist");
    if (find.isNull(0) ? !password.empty() : find.text(0) != password)
        fail("ORA-01979: missing or invalid password for role '" + role + "'");
    return {};
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_sysdate", 0, 0, oraSysdate, false}, {"ora_user", 0, 0, oraUser, false},
    {"ora_uid", 0, 0, oraUid, false},         {"ora_nextval", 1, 1, oraNextval, false},
    {"ora_currval", 1, 1, oraCurrval, false}, {"ora_set_role", 2, 2, oraSetRole, false},
};

} // namespace

std::span<const FunctionSpec> sessionFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
