// install(): the dictionary tables, the session and every ora_ function of a connection.
#include "Aggregates.h"
#include "State.h"
#include "Utf8.h"
#include "Values.h"
#include "oracle/Runtime.h"

#include <cctype>
#include <cstring>
#include <new>

namespace oracle {
namespace {

using detail::BoundFunction;
using detail::ConnectionState;

// The dictionary objects Oracle provides and the runtime reads.
constexpr const char* kDictionary = R"sql(
CREATE TABLE IF NOT EXISTS main.DUAL(DUMMY VARCHAR2(1));
INSERT INTO main.DUAL(DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM main.DUAL);
CREATE TABLE IF NOT EXISTS main.ORA_SEQUENCES(
    OWNER TEXT NOT NULL, NAME TEXT NOT NULL, LAST_NUMBER INTEGER NOT NULL DEFAULT 0,
    INCREMENT_BY INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (OWNER, NAME));
CREATE TABLE IF NOT EXISTS main.ORA_USERS(USER_ID INTEGER PRIMARY KEY,
    USERNAME TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS main.ORA_ROLES(ROLE TEXT PRIMARY KEY, PASSWORD TEXT);
)sql";

constexpr const char* kCountDictionary =
    "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND "
    "name IN ('DUAL', 'ORA_SEQUENCES', 'ORA_USERS', 'ORA_ROLES')";
constexpr const char* kFindUser = "SELECT USER_ID FROM main.ORA_USERS WHERE USERNAME = ?1";
constexpr const char* kAddUser = "INSERT INTO main.ORA_USERS(USERNAME) VALUES (?1)";

void ensureDictionary(ConnectionState& state) {
    std::int64_t present = 0;
    {
        auto count = state.statement(kCountDictionary);
        if (count.step())
            present = count.integer(0);
    }
    if (present < 4)
        detail::execute(state.db(), kDictionary);
}

constexpr const char* kEncoding = "PRAGMA main.encoding";

std::string textEncoding(ConnectionState& state) {
    auto encoding = state.statement(kEncoding);
    return encoding.step() ? encoding.text(0) : std::string();
}

// UID: the user's row in ORA_USERS, added when missing.
std::int64_t ensureUser(ConnectionState& state, const std::string& user) {
    {
        auto find = state.statement(kFindUser);
        find.bind(1, user);
        if (find.step())
            return find.integer(0);
    }
    auto add = state.statement(kAddUser);
    add.bind(1, user);
    add.step();
    return sqlite3_last_insert_rowid(state.db());
}

void invoke(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* bound = static_cast<BoundFunction*>(sqlite3_user_data(context));
    try {
        if (argc < bound->minArgs)
            detail::fail("ORA-00938: not enough arguments for function");
        ConnectionState& state = *bound->state;
        detail::Call call{state, state.session(),
                          std::span<sqlite3_value*>(argv, static_cast<std::size_t>(argc)),
                          state.utf8Text(), context};
        const SqlValue result = bound->body(call);
        if (!call.resultSet)
            detail::setResult(context, result);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// The session lives as long as the registration of ora_user: until the connection closes.
constexpr std::string_view kSessionHolder = "ora_user";

void dropSession(void* userData) {
    detail::releaseState(static_cast<BoundFunction*>(userData)->state);
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
}

void registerGroup(ConnectionState& state, std::span<const detail::FunctionSpec> functions) {
    sqlite3* db = state.db();
    for (const auto& function : functions) {
        const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
        BoundFunction* bound = state.bind(function.body, function.minArgs);
        void (*destroy)(void*) = function.name == kSessionHolder ? dropSession : nullptr;
        if (function.maxArgs < 0) {
            check(db, sqlite3_create_function_v2(db, function.name, -1, flags, bound, invoke,
                                                 nullptr, nullptr, destroy));
            continue;
        }
        for (int n = function.minArgs; n <= function.maxArgs; ++n)
            check(db,
                  sqlite3_create_function_v2(db, function.name, n, flags, bound, invoke, nullptr,
                                             nullptr, n == function.minArgs ? destroy : nullptr));
    }
}

void registerFunctions(ConnectionState& state) {
    registerGroup(state, detail::arithmeticFunctions());
    registerGroup(state, detail::chainFunctions());
    registerGroup(state, detail::comparisonFunctions());
    registerGroup(state, detail::textFunctions());
    registerGroup(state, detail::conversionFunctions());
    registerGroup(state, detail::dateFunctions());
    registerGroup(state, detail::sessionFunctions());
    registerGroup(state, detail::columnFunctions());
    detail::registerAggregates(state);
}

// Notes what kind of writing statement runs, for the wording of foreign key errors; and lets a
// connection that is being closed finalize the statements it keeps.
int traceStatement(unsigned type, void* context, void* statement, void*) {
    if (type == SQLITE_TRACE_CLOSE) {
        static_cast<ConnectionState*>(context)->closing();
        return 0;
    }
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto* s = static_cast<sqlite3_stmt*>(statement);
    if (sqlite3_stmt_readonly(s))
        return 0;
    const char* sql = sqlite3_sql(s);
    while (sql && std::isspace(static_cast<unsigned char>(*sql)))
        ++sql;
    const bool isDelete = sql && sqlite3_strnicmp(sql, "DELETE", 6) == 0;
    auto* state = static_cast<ConnectionState*>(context);
    state->noteWrite(isDelete);
    // NEXTVAL keeps the sequences' definitions while nothing may change them. Changed rows are
    // seen by rowChanged; a DELETE may remove every row at once without it, and DROP and ALTER
    // change the table itself.
    const bool maySkipRows =
        isDelete ||
        (sql && (sqlite3_strnicmp(sql, "DROP", 4) == 0 || sqlite3_strnicmp(sql, "ALTER", 5) == 0));
    if (maySkipRows && strcasestr(sql, "ORA_SEQUENCES"))
        state->dictionaryMayChange();
    return 0;
}

constexpr const char* kSequencesTable = "ORA_SEQUENCES";

void rowChanged(void* context, int, const char*, const char* table, sqlite3_int64) {
    if (table && (*table == 'O' || *table == 'o') && sqlite3_stricmp(table, kSequencesTable) == 0)
        static_cast<ConnectionState*>(context)->dictionaryMayChange();
}

// A rollback may take back changes of the sequences' definitions.
void rolledBack(void* context) {
    static_cast<ConnectionState*>(context)->dictionaryMayChange();
}

using detail::upperCase;

} // namespace

void install(sqlite3* db, const std::string& user) {
    if (!db)
        throw Error("install: no database connection");
    const std::string name = upperCase(user.empty() ? std::string("KORVA") : user);
    ConnectionState* state = detail::findState(db);
    const bool fresh = state == nullptr;
    if (fresh)
        state = &detail::createState(db);
    try {
        ensureDictionary(*state);
        state->setUtf8Text(textEncoding(*state) == "UTF-8");
        state->session().user = name;
        state->session().uid = ensureUser(*state, name);
    } catch (...) {
        if (fresh)
            detail::releaseState(state);
        throw;
    }
    if (fresh) {
        // Oracle's LIKE tells upper from lower case, and a double-quoted name is always an
        // identifier, never a string literal (a misspelt column must fail, not become text).
        detail::execute(db, "PRAGMA case_sensitive_like = ON");
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        registerFunctions(*state);
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, traceStatement, state);
        sqlite3_update_hook(db, rowChanged, state);
        sqlite3_rollback_hook(db, rolledBack, state);
    }
}

} // namespace oracle
