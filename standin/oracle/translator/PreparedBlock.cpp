// Runs a compiled anonymous block on one connection. Every statement is prepared once, when the
// block is prepared; each execution binds, steps and resets them.
#include "Block.h"
#include "Emitter.h"
#include "oracle/Runtime.h"
#include "oracle/Translator.h"

#include <sqlite3.h>

#include <optional>
#include <strings.h>

namespace oracle {
namespace {

// Lets unique_ptr own a prepared statement, so one that was compiled is finalized even when a
// later step of the block fails to prepare.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Leaves a statement reset and unbound however its execution ends.
class ResetGuard {
public:
    // The statement is borrowed. The guard must be destroyed before the StatementHandle that owns
    // it.
    explicit ResetGuard(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetGuard() {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so without
        // this the next execution would fail. Resetting keeps the bound values, hence the separate
        // clearing.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    sqlite3_stmt* statement_;
};

using Row = std::vector<SqlValue>;

// Where ?i of a statement takes its value from.
struct Source {
    // Selects which fields count: when true, loop and column locate the value; when false, only
    // name does.
    bool loopField = false;
    std::string name; // bind parameter
    std::size_t loop = 0;
    int column = 0; // loop field: column of the loop's query
};

// Runtime mirror of a BlockStep tree, with one compiled statement for each step that has SQL. It
// can be moved but not copied, because it owns the statement.
struct PreparedStep {
    // Points into the Block held by Impl::block, which must therefore stay alive and unchanged as
    // long as the prepared steps.
    const BlockStep* step = nullptr;
    StatementHandle statement;
    // In placeholder order: sources[0] feeds ?1, sources[1] feeds ?2.
    std::vector<Source> sources;
    // Parallel to step->conditions: branches[i] runs when conditions[i] is the first to be true.
    std::vector<std::vector<PreparedStep>> branches;
    // The repeated steps of a For, or the steps an If runs when no condition is true.
    std::vector<PreparedStep> body;
};

// Copies the value out of SQLite, because the pointers for text and blobs stop being valid at the
// next step or reset of the statement.
SqlValue readColumn(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB: {
        const auto* data =
            static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
        return SqlBlob(data, data + sqlite3_column_bytes(statement, column));
    }
    default:
        // SQL NULL becomes monostate, which bindValue turns back into NULL.
        return std::monostate{};
    }
}

// Returns the SQLite result code and leaves raising the error to the caller. SQLITE_TRANSIENT
// makes SQLite take its own copy, so the value need not outlive the call.
int bindValue(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return sqlite3_bind_int64(statement, index, *integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return sqlite3_bind_double(statement, index, *real);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    if (const auto* blob = std::get_if<SqlBlob>(&value)) {
        // An empty vector may have a null data pointer, and binding a null pointer stores NULL. A
        // zero-length zeroblob keeps the value an empty blob.
        return blob->empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                             : sqlite3_bind_blob64(statement, index, blob->data(), blob->size(),
                                                   SQLITE_TRANSIENT);
    }
    return sqlite3_bind_null(statement, index);
}

} // namespace

struct PreparedBlock::Impl {
    sqlite3* db;
    // Declared before steps, so it is destroyed after them: the prepared steps hold pointers into
    // it.
    std::shared_ptr<const Block> block;
    std::vector<PreparedStep> steps;
    std::vector<std::vector<std::string>> loopColumns; // per loop: its query's column names
    // Points into the row vector local to loop(), so an entry is usable only while that loop's
    // body runs.
    std::vector<const Row*> loopRows;                  // per loop: the current row
    std::optional<long long> rowCount;                 // SQL%ROWCOUNT; none before any DML
    long long lastChanges = 0;

    // The Error is fully built before the stack unwinds, so oracleMessage gets the connection
    // before any ResetGuard resets the failed statement.
    [[noreturn]] void fail(int code) const { throw Error(oracleMessage(db, code)); }

    // Walks the step tree depth first and calls itself for branches and bodies. Throws if a
    // statement does not compile or a loop field names no column.
    std::vector<PreparedStep> prepare(const std::vector<BlockStep>& blockSteps) {
        std::vector<PreparedStep> prepared;
        prepared.reserve(blockSteps.size());
        for (const BlockStep& step : blockSteps) {
            PreparedStep entry;
            entry.step = &step;
            // Steps without SQL text keep a null statement and no sources.
            if (!step.sql.sql.empty()) {
                entry.statement = compile(step.sql);
                entry.sources = sources(step.sql);
            }
            // The column names must be registered before the body is prepared below, since
            // sources() looks up the body's loop fields in them. Loop numbers index the table
            // directly: meeting loop 1 grows it to two entries.
            if (step.kind == BlockStep::Kind::For) {
                if (loopColumns.size() <= step.loop) {
                    loopColumns.resize(step.loop + 1);
                }
                sqlite3_stmt* query = entry.statement.get();
                for (int i = 0; i < sqlite3_column_count(query); ++i) {
                    loopColumns[step.loop].emplace_back(sqlite3_column_name(query, i));
                }
            }
            for (const auto& branch : step.branches) {
                entry.branches.push_back(prepare(branch));
            }
            entry.body = prepare(step.body);
            prepared.push_back(std::move(entry));
        }
        return prepared;
    }

    StatementHandle compile(const BlockSql& sql) {
        sqlite3_stmt* raw = nullptr;
        const std::string stored = storageSql(sql.sql);
        const int code = sqlite3_prepare_v3(db, stored.c_str(), static_cast<int>(stored.size()),
                                            SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        // Takes ownership before the code is checked, so every way out of the function releases
        // the statement.
        StatementHandle statement(raw);
        if (code != SQLITE_OK) {
            fail(code);
        }
        return statement;
    }

    // Turns each parameter key into a place to read from, once at preparation, so bind() does no
    // name matching for loop fields and an unknown column is reported before anything runs.
    std::vector<Source> sources(const BlockSql& sql) const {
        std::vector<Source> result;
        for (const std::string& key : sql.parameters) {
            Source source;
            if (const auto field = translator::parseLoopFieldKey(key)) {
                source.loopField = true;
                source.loop = field->loop;
                const auto& columns = loopColumns.at(field->loop);
                source.column = -1;
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    // Case is ignored and the first match wins: with columns ID and NAME, the
                    // field "name" gives column 1.
                    if (strcasecmp(columns[i].c_str(), field->column.c_str()) == 0) {
                        source.column = static_cast<int>(i);
                        break;
                    }
                }
                if (source.column < 0) {
                    throw Error("ORA-00904: \"" + field->column + "\": identificador inválido");
                }
            } else {
                source.name = key;
            }
            result.push_back(std::move(source));
        }
        return result;
    }

    void bind(const PreparedStep& step, const Parameters& parameters) {
        sqlite3_stmt* statement = step.statement.get();
        for (std::size_t i = 0; i < step.sources.size(); ++i) {
            const Source& source = step.sources[i];
            // A parameter the caller did not supply is bound as NULL and raises no error.
            static const SqlValue null;
            const SqlValue* value = &null;
            if (source.loopField) {
                value = &(*loopRows.at(source.loop))[static_cast<std::size_t>(source.column)];
            } else if (const auto found = parameters.find(source.name); found != parameters.end()) {
                value = &found->second;
            }
            // SQLite numbers placeholders from 1 and sources from 0, hence i + 1.
            const int code = bindValue(statement, static_cast<int>(i + 1), *value);
            if (code != SQLITE_OK) {
                fail(code);
            }
        }
    }

    void run(const std::vector<PreparedStep>& steps, const Parameters& parameters) {
        for (const PreparedStep& step : steps) {
            switch (step.step->kind) {
            case BlockStep::Kind::Dml:
            case BlockStep::Kind::Call: {
                sqlite3_stmt* statement = step.statement.get();
                ResetGuard guard(statement);
                bind(step, parameters);
                int code = sqlite3_step(statement);
                // A statement may return rows; they are discarded, but it has finished its work
                // only when it reports SQLITE_DONE.
                while (code == SQLITE_ROW) {
                    code = sqlite3_step(statement);
                }
                if (code != SQLITE_DONE) {
                    fail(code);
                }
                if (step.step->kind == BlockStep::Kind::Dml) {
                    // Replaces the earlier count and does not add to it: an UPDATE of 3 rows
                    // followed by a DELETE of none leaves 0. Calls leave both counters as they
                    // were.
                    lastChanges = sqlite3_changes64(db);
                    rowCount = lastChanges;
                }
                break;
            }
            case BlockStep::Kind::If: {
                bool taken = false;
                for (std::size_t i = 0; i < step.branches.size() && !taken; ++i) {
                    // An unknown condition counts as not true, so control moves on to the next
                    // branch and finally to the else steps. Conditions after the taken one are not
                    // evaluated.
                    if (evaluate(step.step->conditions[i]).value_or(false)) {
                        run(step.branches[i], parameters);
                        taken = true;
                    }
                }
                if (!taken) {
                    run(step.body, parameters);
                }
                break;
            }
            case BlockStep::Kind::For:
                loop(step, parameters);
                break;
            case BlockStep::Kind::Commit:
                endTransaction("COMMIT");
                break;
            case BlockStep::Kind::Rollback:
                endTransaction("ROLLBACK");
                break;
            }
        }
    }

    void loop(const PreparedStep& step, const Parameters& parameters) {
        // The rows are read first: Oracle's cursor sees the data as it was when it opened,
        // whatever the body changes.
        std::vector<Row> rows;
        {
            sqlite3_stmt* query = step.statement.get();
            // The inner scope resets the query before the body starts, so no read is left open
            // while the body changes data, commits or rolls back.
            ResetGuard guard(query);
            bind(step, parameters);
            const int columns = sqlite3_column_count(query);
            int code = SQLITE_OK;
            while ((code = sqlite3_step(query)) == SQLITE_ROW) {
                Row row;
                row.reserve(static_cast<std::size_t>(columns));
                for (int i = 0; i < columns; ++i) {
                    row.push_back(readColumn(query, i));
                }
                rows.push_back(std::move(row));
            }
            if (code != SQLITE_DONE) {
                fail(code);
            }
        }
        if (loopRows.size() <= step.step->loop) {
            loopRows.resize(step.step->loop + 1, nullptr);
        }
        for (const Row& row : rows) {
            // The address stays valid because rows no longer changes once the body starts. With no
            // rows the body never runs, and SQL%ROWCOUNT keeps its value, as the loop's query does
            // not set it.
            loopRows[step.step->loop] = &row;
            run(step.body, parameters);
        }
        // The rows are about to be destroyed, so the pointer to the last one must not remain.
        loopRows[step.step->loop] = nullptr;
    }

    // COMMIT and ROLLBACK end the transaction the connection has open; in autocommit there is
    // none and each statement was committed already.
    void endTransaction(const char* command) {
        // SQLite reports an error for COMMIT or ROLLBACK without an open transaction. Nothing here
        // opens a new one, so a second COMMIT in the same block normally returns at this point.
        if (sqlite3_get_autocommit(db) != 0) {
            return;
        }
        const int code = sqlite3_exec(db, command, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            fail(code);
        }
    }

    // Three-valued, as PL/SQL: the cursor attributes are NULL before the first DML.
    std::optional<bool> evaluate(const translator::Condition& condition) const {
        using Kind = translator::Condition::Kind;
        switch (condition.kind) {
        case Kind::True:
            return true;
        case Kind::False:
            return false;
        case Kind::Found:
            // After a DML that touched no row this is FALSE and NotFound is TRUE; before any DML
            // both are unknown, so neither branch of such a pair is taken.
            return rowCount ? std::optional<bool>(*rowCount > 0) : std::nullopt;
        case Kind::NotFound:
            return rowCount ? std::optional<bool>(*rowCount == 0) : std::nullopt;
        case Kind::RowCount: {
            if (!rowCount) {
                return std::nullopt;
            }
            const long long left = *rowCount;
            const long long right = condition.number;
            const std::string& op = condition.comparison;
            // The last arm takes every operator not tested before it, so a new operator needs its
            // own arm above. With 3 rows, "<>" 3 gives FALSE and "<=" 3 gives TRUE.
            return op == "="    ? left == right
                   : op == "<>" ? left != right
                   : op == "<"  ? left < right
                   : op == "<=" ? left <= right
                   : op == ">"  ? left > right
                                : left >= right;
        }
        case Kind::Not: {
            const auto value = evaluate(condition.operands[0]);
            // NOT of unknown stays unknown.
            return value ? std::optional<bool>(!*value) : std::nullopt;
        }
        case Kind::And:
        case Kind::Or: {
            // Three-valued: one operand equal to the chain's absorbing value decides it (FALSE
            // for AND, TRUE for OR); otherwise any unknown operand makes it unknown.
            const bool absorbing = condition.kind == Kind::Or;
            bool unknown = false;
            for (const translator::Condition& operand : condition.operands) {
                const auto value = evaluate(operand);
                // An empty optional never equals a bool, so an unknown operand does not end the
                // scan. Unknown AND FALSE is thus FALSE, while unknown OR FALSE is unknown.
                if (value == absorbing) {
                    return absorbing;
                }
                unknown = unknown || !value;
            }
            return unknown ? std::nullopt : std::optional<bool>(!absorbing);
        }
        }
        return std::nullopt;
    }
};

PreparedBlock::PreparedBlock(sqlite3* db, std::shared_ptr<const Block> block)
    : impl_(std::make_unique<Impl>()) {
    if (!block) {
        throw Error("ORA-06550: bloco vazio");
    }
    impl_->db = db;
    // The block must be stored before prepare() runs, because the prepared steps keep pointers to
    // its steps.
    impl_->block = std::move(block);
    impl_->steps = impl_->prepare(impl_->block->steps);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
PreparedBlock::~PreparedBlock() = default;

const std::vector<std::string>& PreparedBlock::parameters() const {
    return impl_->block->parameters;
}

void PreparedBlock::execute(const Parameters& parameters) {
    // Each execution starts with SQL%ROWCOUNT unknown, so conditions cannot see the count of the
    // previous run.
    impl_->rowCount.reset();
    impl_->lastChanges = 0;
    impl_->run(impl_->steps, parameters);
}

// The count of the last DML executed, not a total for the block; 0 when none ran.
long long PreparedBlock::rowsAffected() const {
    return impl_->lastChanges;
}

} // namespace oracle
