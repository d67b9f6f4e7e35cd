// The stand-in database as a SQLite loadable extension, for an ODBC driver of SQLite that loads
// extensions named in its connection string (LoadExt=.../libkorva_standin.so). On the driver's
// connection to the main file it prepares the storage as a native connection does (format check,
// WAL, busy time-out), installs the Oracle-dialect runtime
// (session, functions, sequences), registers the host database routines, runs the host's login
// and adds ora_message(text) (a SQLite message in Oracle's wording),
// ora_run_block(text, values...), which runs an anonymous block with the stand-in's
// block runner: the way a block reaches the runner over ODBC, and ora_log_in(user), which makes
// the session that user's, as the host's login does: the SQLite driver takes no user of its own.
#include <hostdb/HostDatabase.h>
#include <oracle/Runtime.h>
#include <oracle/Translator.h>

#include <sqlite3.h>

#include <memory>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// The blocks of one connection, each translated and prepared once. Freed when the connection
// closes (its statements keep a closed connection as a zombie until then).
struct BlockRunner {
    explicit BlockRunner(sqlite3* connection) : db(connection), catalog(connection) {}
    sqlite3* db;
    oracle::SqliteCatalog catalog;
    std::unordered_map<std::string, std::unique_ptr<oracle::PreparedBlock>> blocks;
};

oracle::SqlValue valueOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                           static_cast<std::size_t>(sqlite3_value_bytes(value)));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        return oracle::SqlBlob(data, data + sqlite3_value_bytes(value));
    }
    default:
        return {};
    }
}

oracle::PreparedBlock& blockOf(BlockRunner& runner, const std::string& text) {
    if (auto found = runner.blocks.find(text); found != runner.blocks.end())
        return *found->second;
    oracle::Translation translation = oracle::translate(text, runner.catalog);
    if (translation.kind != oracle::StatementKind::Block)
        throw oracle::Error("ORA-06550: ora_run_block recebeu um texto que não é um bloco");
    auto block = std::make_unique<oracle::PreparedBlock>(runner.db, std::move(translation.block));
    return *runner.blocks.emplace(text, std::move(block)).first->second;
}

void runBlock(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto& runner = *static_cast<BlockRunner*>(sqlite3_user_data(context));
    try {
        if (argc < 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT)
            throw oracle::Error("ORA-06550: ora_run_block sem o texto do bloco");
        oracle::PreparedBlock& block =
            blockOf(runner, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        const auto& names = block.parameters();
        if (static_cast<std::size_t>(argc - 1) != names.size())
            throw oracle::Error("ORA-01008: not all variables bound");
        oracle::Parameters parameters;
        for (std::size_t i = 0; i < names.size(); ++i)
            parameters[names[i]] = valueOf(argv[i + 1]);
        block.execute(parameters);
        sqlite3_result_int64(context, block.rowsAffected());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// ora_message(text): a SQLite error message in Oracle's wording, for a driver that passes the
// engine's own text on.
void oracleWording(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string message =
        oracle::oracleMessage(sqlite3_context_db_handle(context), 0, text ? text : "");
    sqlite3_result_text(context, message.c_str(), static_cast<int>(message.size()),
                        SQLITE_TRANSIENT);
}

// ora_log_in(user): the session becomes the user's (USER, UID) and the host's login runs again
// for it (NLS settings, the user's default company). Returns the user's name in upper case.
void logInAs(sqlite3_context* context, int, sqlite3_value** argv) {
    try {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        if (text == nullptr || *text == '\0')
            throw oracle::Error("ORA-01017: invalid username/password; logon denied");
        sqlite3* db = sqlite3_context_db_handle(context);
        oracle::install(db, text);
        hostdb::logIn(db);
        const std::string& user = oracle::sessionOf(db).user;
        sqlite3_result_text(context, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void dropRunner(void* runner) {
    delete static_cast<BlockRunner*>(runner);
}

} // namespace

// Entry point that sqlite3_load_extension derives from the file name libkorva_standin.so.
extern "C" __attribute__((visibility("default"))) int
sqlite3_korvastandin_init(sqlite3* db, char** error, const void* /*api*/) {
    try {
        const char* file = sqlite3_db_filename(db, "main");
        oracle::openStorage(db, file != nullptr ? file : "");
        oracle::install(db, "KORVA");
        hostdb::installRoutines(db);
        hostdb::logIn(db);
        auto runner = std::make_unique<BlockRunner>(db);
        const int rc =
            sqlite3_create_function_v2(db, "ora_run_block", -1, SQLITE_UTF8, runner.get(), runBlock,
                                       nullptr, nullptr, dropRunner);
        if (rc != SQLITE_OK)
            throw oracle::Error(sqlite3_errmsg(db));
        BlockRunner* owned = runner.release(); // the connection owns it now
        // The blocks and the runtime's statements stay prepared while the driver keeps the
        // connection, and are finalized when it closes it.
        oracle::keepStatementsUntilClose(db, [owned] { owned->blocks.clear(); });
        if (sqlite3_create_function_v2(db, "ora_message", 1, SQLITE_UTF8, nullptr, oracleWording,
                                       nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(db, "ora_log_in", 1, SQLITE_UTF8, nullptr, logInAs, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw oracle::Error(sqlite3_errmsg(db));
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
