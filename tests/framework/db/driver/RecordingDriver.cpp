// A small ODBC driver for the tests, loaded by the driver manager (unixODBC) from its path in the
// connection string ("DRIVER=/path/libkorva_recording_odbc.so"). It reports the DBMS name
// "Oracle", so the library sends it its SQL untranslated, and records what it receives: each
// prepared text, each bound parameter as it arrives (C type, SQL type, value), each execution,
// the commit mode and each end of a transaction. The test reads the record through
// korva_recording_event().
//
// Answers: a SELECT gives one row with one column per parameter, in the type the parameter was
// bound with and its value (so values travel there and back); a SELECT without parameters gives
// one text column 'X'. Any other statement affects one row. A text naming KORVA.NAO_EXISTE fails
// as Oracle's driver fails for a missing table.
#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A function-local static is built on first use, under the language's own guard against concurrent
// initialisation, so the lock exists whenever the first event arrives.
std::mutex& recordLock() {
    static std::mutex lock;
    return lock;
}

// Callers must hold recordLock() for as long as they use the returned reference.
std::vector<std::string>& record() {
    static std::vector<std::string> events;
    return events;
}

// Takes the lock itself. The mutex is not recursive, so calling this with recordLock() already
// held would deadlock.
void note(std::string event) {
    const std::lock_guard guard(recordLock());
    record().push_back(std::move(event));
}

struct Diagnostic {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};

// Common base of the handles, so that the diagnostic functions can read errors without knowing the
// handle's kind. It has no virtual destructor, so a handle must be deleted through its concrete
// type, as SQLFreeHandle does.
struct Handle {
    std::vector<Diagnostic> diagnostics;
    // Returns SQL_ERROR so that a caller can record the error and leave in one statement. Records
    // add up until SQLPrepare or SQLExecute clears them.
    SQLRETURN fail(std::string state, SQLINTEGER native, std::string message) {
        diagnostics.push_back({std::move(state), native, std::move(message)});
        return SQL_ERROR;
    }
};

struct Environment : Handle {};

struct Connection : Handle {
    bool connected = false;
};

// What SQLBindParameter was given. data and indicator point into the caller's memory and are read
// only when the statement executes, so that memory must live until then.
struct Parameter {
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLPOINTER data = nullptr;
    // Serves as the value's length when no indicator was bound.
    SQLLEN capacity = 0;
    SQLLEN* indicator = nullptr;
};

// One value of the answer row, kept in the form it was bound in.
struct Value {
    // The default makes the 'X' column of a SELECT without parameters a text column.
    SQLSMALLINT sqlType = SQL_VARCHAR;
    bool null = false;
    std::string bytes; // text or binary
    SQLBIGINT integer = 0;
    double number = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
};

// The state moves in one direction: SQLPrepare sets sql and select, SQLBindParameter fills
// parameters, SQLExecute builds row and raises rowPending, SQLFetch turns rowPending into onRow,
// and SQLGetData reads only while onRow is set.
struct StatementHandle : Handle {
    Connection* connection = nullptr;
    std::string sql;
    // Position i holds the parameter that ODBC numbers i + 1.
    std::vector<Parameter> parameters;
    // Filled for every statement with parameters, not just a SELECT, so its size alone does not
    // say that there is a result.
    std::vector<Value> row;
    bool select = false;
    bool rowPending = false;
    bool onRow = false;
    std::vector<std::size_t> offsets; // bytes of each column already returned by SQLGetData
};

// These names are part of the BIND lines that tests compare, so changing one changes the record. A
// type not listed shows as C_OTHER and does not fail the statement.
const char* cTypeName(SQLSMALLINT type) {
    switch (type) {
    case SQL_C_CHAR:
        return "C_CHAR";
    case SQL_C_SBIGINT:
        return "C_SBIGINT";
    case SQL_C_DOUBLE:
        return "C_DOUBLE";
    case SQL_C_TYPE_TIMESTAMP:
        return "C_TYPE_TIMESTAMP";
    case SQL_C_BINARY:
        return "C_BINARY";
    default:
        return "C_OTHER";
    }
}

const char* sqlTypeName(SQLSMALLINT type) {
    switch (type) {
    case SQL_VARCHAR:
        return "VARCHAR";
    case SQL_LONGVARCHAR:
        return "LONGVARCHAR";
    case SQL_BIGINT:
        return "BIGINT";
    case SQL_DOUBLE:
        return "DOUBLE";
    case SQL_TYPE_TIMESTAMP:
        return "TYPE_TIMESTAMP";
    case SQL_LONGVARBINARY:
        return "LONGVARBINARY";
    default:
        return "OTHER";
    }
}

// ODBC counts fraction in nanoseconds, hence nine digits: 29 February 2024 at 13:45:30 becomes
// "2024-02-29 13:45:30.000000000".
std::string timestampText(const SQL_TIMESTAMP_STRUCT& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09u", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, static_cast<unsigned>(t.fraction));
    return text;
}

// The loop variable is unsigned so that a byte such as 255 prints as "ff" and is not
// sign-extended. The bytes 0, 1, 2, 255, 0 give "000102ff00".
std::string hex(const std::string& bytes) {
    std::string text;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        text += pair;
    }
    return text;
}

// The bound value as it is when the statement runs, and its line in the record.
Value valueOf(const Parameter& p, std::string& shown) {
    Value value;
    value.sqlType = p.sqlType;
    // The indicator is read now, not at binding, since the caller may have changed it in between.
    const SQLLEN length = p.indicator != nullptr ? *p.indicator : p.capacity;
    // Tested before data is touched, because a NULL parameter may come without a buffer.
    if (length == SQL_NULL_DATA) {
        value.null = true;
        shown = "NULL";
        return value;
    }
    switch (p.cType) {
    case SQL_C_SBIGINT:
        std::memcpy(&value.integer, p.data, sizeof value.integer);
        shown = std::to_string(value.integer);
        break;
    case SQL_C_DOUBLE: {
        std::memcpy(&value.number, p.data, sizeof value.number);
        char text[64];
        // Seventeen significant digits are enough to tell any two doubles apart, and %g drops
        // trailing zeros, so 1234.25 is still shown as "1234.25".
        std::snprintf(text, sizeof text, "%.17g", value.number);
        shown = text;
        break;
    }
    case SQL_C_TYPE_TIMESTAMP:
        std::memcpy(&value.timestamp, p.data, sizeof value.timestamp);
        shown = timestampText(value.timestamp);
        break;
    case SQL_C_BINARY:
        // The length is used as it stands, so zero bytes are kept.
        value.bytes.assign(static_cast<const char*>(p.data), static_cast<std::size_t>(length));
        shown = hex(value.bytes);
        break;
    // Every C type without a case of its own is read as text. SQL_NTS means the text runs to its
    // terminator; otherwise exactly length bytes are taken.
    default: {
        const char* text = static_cast<const char*>(p.data);
        value.bytes = length == SQL_NTS ? std::string(text)
                                        : std::string(text, static_cast<std::size_t>(length));
        shown = value.bytes;
        break;
    }
    }
    return value;
}

// Skips leading white space, then gathers letters and compares the whole word in upper case. "
// select 1" is a SELECT and "SELECTED" is not. A text that opens with a comment, a parenthesis or
// WITH is not one either, so it is answered as a statement that affects one row.
bool startsWithSelect(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word == "SELECT";
}

// Follows ODBC's rule for returned text: capacity counts the terminator, and length receives the
// full size even when the copy is cut. "Oracle" into 4 bytes gives "Ora", length 6 and
// SQL_SUCCESS_WITH_INFO. With no buffer only the length is reported, which lets a caller ask for
// the size first.
SQLRETURN copyText(const std::string& text, SQLPOINTER buffer, SQLLEN capacity, SQLLEN* length) {
    if (length != nullptr)
        *length = static_cast<SQLLEN>(text.size());
    if (buffer != nullptr && capacity > 0) {
        const std::size_t room = static_cast<std::size_t>(capacity) - 1;
        const std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(buffer, text.data(), n);
        static_cast<char*>(buffer)[n] = '\0';
        return n < text.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    return SQL_SUCCESS;
}

// The untyped handle is cast to the type it was created as, and only then converted to the base.
// An unknown type gives null, which callers must check.
Handle* handleOf(SQLSMALLINT type, SQLHANDLE handle) {
    switch (type) {
    case SQL_HANDLE_ENV:
        return static_cast<Environment*>(handle);
    case SQL_HANDLE_DBC:
        return static_cast<Connection*>(handle);
    case SQL_HANDLE_STMT:
        return static_cast<StatementHandle*>(handle);
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

// Events count from 0, and null marks the end, so a reader can go on until it gets null. The lock
// is released on return: the pointer holds only until the record next grows or is cleared, so copy
// the text before running more statements.
__attribute__((visibility("default"))) const char* korva_recording_event(int index) {
    const std::lock_guard guard(recordLock());
    if (index < 0 || static_cast<std::size_t>(index) >= record().size())
        return nullptr;
    return record()[static_cast<std::size_t>(index)].c_str();
}

// Invalidates every pointer korva_recording_event() has returned. Connections and statements are
// untouched, so a test can clear the record midway and look only at what follows.
__attribute__((visibility("default"))) void korva_recording_clear() {
    const std::lock_guard guard(recordLock());
    record().clear();
}

// The handles belong to the driver manager, which frees each through SQLFreeHandle.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    if (output == nullptr)
        return SQL_ERROR;
    switch (type) {
    case SQL_HANDLE_ENV:
        *output = new Environment;
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        *output = new Connection;
        return SQL_SUCCESS;
    case SQL_HANDLE_STMT: {
        auto* statement = new StatementHandle;
        // For a statement, input is the connection it is made on.
        statement->connection = static_cast<Connection*>(input);
        *output = statement;
        return SQL_SUCCESS;
    }
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    switch (type) {
    case SQL_HANDLE_ENV:
        delete static_cast<Environment*>(handle);
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        delete static_cast<Connection*>(handle);
        return SQL_SUCCESS;
    case SQL_HANDLE_STMT:
        delete static_cast<StatementHandle*>(handle);
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

// Accepts every attribute, including the ODBC version, and keeps none of them.
SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength,
                                   SQLCHAR* out, SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                   SQLUSMALLINT) {
    auto* connection = static_cast<Connection*>(hdbc);
    const std::string text = inLength == SQL_NTS ? std::string(reinterpret_cast<char*>(in))
                                                 : std::string(reinterpret_cast<char*>(in),
                                                               static_cast<std::size_t>(inLength));
    // The connection string is returned unchanged as the completed one. copyText reports an SQLLEN
    // while the caller expects an SQLSMALLINT, hence the local variable.
    SQLLEN length = 0;
    copyText(text, out, outCapacity, &length);
    if (outLength != nullptr)
        *outLength = static_cast<SQLSMALLINT>(length);
    connection->connected = true;
    note("CONNECT");
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc) {
    static_cast<Connection*>(hdbc)->connected = false;
    note("DISCONNECT");
    return SQL_SUCCESS;
}

// Answers come in two shapes, and the type asked for decides which: text goes through copyText
// with its truncation rule, while numbers are written as an SQLUSMALLINT whatever the capacity.
SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT capacity,
                             SQLSMALLINT* length) {
    const auto text = [&](const std::string& answer) {
        SQLLEN n = 0;
        const SQLRETURN rc = copyText(answer, value, capacity, &n);
        if (length != nullptr)
            *length = static_cast<SQLSMALLINT>(n);
        return rc;
    };
    const auto number = [&](SQLUSMALLINT answer) {
        if (value != nullptr)
            std::memcpy(value, &answer, sizeof answer);
        if (length != nullptr)
            *length = sizeof answer;
        return SQL_SUCCESS;
    };
    switch (type) {
    case SQL_DBMS_NAME:
        return text("Oracle");
    case SQL_DBMS_VER:
        return text("19.00.0000");
    case SQL_DRIVER_NAME:
        return text("libkorva_recording_odbc.so");
    case SQL_DRIVER_ODBC_VER:
        return text("03.52");
    case SQL_DRIVER_VER:
        return text("01.00.0000");
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
        // Says that prepared statements and open cursors survive a commit or rollback, which holds
        // here because SQLEndTran touches no statement.
        return number(SQL_CB_PRESERVE);
    // Anything else succeeds with the caller's buffer zeroed, which reads as an empty text or as
    // 0.
    default:
        if (value != nullptr && capacity > 0)
            std::memset(value, 0, static_cast<std::size_t>(capacity));
        if (length != nullptr)
            *length = 0;
        return SQL_SUCCESS;
    }
}

// ODBC passes an integer attribute in the pointer itself, so value is cast and must not be
// dereferenced. Attributes other than autocommit are accepted but leave no trace in the record.
SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    if (attribute == SQL_ATTR_AUTOCOMMIT)
        note(reinterpret_cast<SQLULEN>(value) == SQL_AUTOCOMMIT_ON ? "AUTOCOMMIT ON"
                                                                   : "AUTOCOMMIT OFF");
    return SQL_SUCCESS;
}

// Every attribute reads as 0, whatever SQLSetConnectAttr was given, since that function stores
// nothing.
SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER value, SQLINTEGER,
                                    SQLINTEGER*) {
    if (value != nullptr)
        *static_cast<SQLUINTEGER*>(value) = 0;
    return SQL_SUCCESS;
}

// Only the event matters, as there is no data to commit or undo. Any completion other than
// SQL_COMMIT is recorded as a rollback.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT completion) {
    note(completion == SQL_COMMIT ? "ENDTRAN COMMIT" : "ENDTRAN ROLLBACK");
    return SQL_SUCCESS;
}

// Replaces the text but leaves bound parameters in place; only SQL_RESET_PARAMS removes them. The
// text is recorded exactly as received, which lets tests check what the library sent.
SQLRETURN SQL_API SQLPrepare(SQLHSTMT hstmt, SQLCHAR* text, SQLINTEGER length) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    statement->diagnostics.clear();
    statement->sql = length == SQL_NTS ? std::string(reinterpret_cast<char*>(text))
                                       : std::string(reinterpret_cast<char*>(text),
                                                     static_cast<std::size_t>(length));
    statement->select = startsWithSelect(statement->sql);
    note("PREPARE " + statement->sql);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT number, SQLSMALLINT,
                                   SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN, SQLSMALLINT,
                                   SQLPOINTER data, SQLLEN capacity, SQLLEN* indicator) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    // ODBC counts parameters from 1, and the number - 1 below depends on that.
    if (number == 0)
        return statement->fail("07009", 0, "Invalid descriptor index");
    // Parameters may be bound in any order: binding number 3 first makes three slots, the first
    // two still at their defaults. Binding a number again replaces its slot.
    if (statement->parameters.size() < number)
        statement->parameters.resize(number);
    // No event is noted here, because the value behind data may still change before the statement
    // runs.
    statement->parameters[number - 1u] = {cType, sqlType, data, capacity, indicator};
    return SQL_SUCCESS;
}

// Each run reads the bound memory afresh, so one prepared statement can be executed again with new
// values in the same buffers.
SQLRETURN SQL_API SQLExecute(SQLHSTMT hstmt) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    statement->diagnostics.clear();
    statement->row.clear();
    std::size_t position = 0;
    // The BIND lines come in parameter order, before EXECUTE. An integer 42 bound first is
    // recorded as "BIND 1 C_SBIGINT BIGINT 42".
    for (const Parameter& p : statement->parameters) {
        std::string shown;
        statement->row.push_back(valueOf(p, shown));
        note("BIND " + std::to_string(++position) + " " + cTypeName(p.cType) + " " +
             sqlTypeName(p.sqlType) + " " + shown);
    }
    note("EXECUTE");
    // Checked after the events are noted, so a failing execution still appears in the record. The
    // search is case-sensitive and finds the name anywhere in the text.
    if (statement->sql.find("KORVA.NAO_EXISTE") != std::string::npos)
        return statement->fail("42S02", 942,
                               "[Oracle][ODBC][Ora]ORA-00942: table or view does not exist\n");
    if (statement->select && statement->row.empty()) {
        Value x;
        x.bytes = "X";
        statement->row.push_back(x);
    }
    // Only a SELECT offers its row. For other statements the first SQLFetch finds no data.
    statement->rowPending = statement->select;
    statement->onRow = false;
    return SQL_SUCCESS;
}

// The columns come from the row that SQLExecute builds, so a new SELECT reports 0 until it has
// run. Other statements report 0 even though their parameters also fill row.
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    *count = statement->select ? static_cast<SQLSMALLINT>(statement->row.size()) : 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* name,
                                 SQLSMALLINT capacity, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                 SQLULEN* size, SQLSMALLINT* scale, SQLSMALLINT* nullable) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    if (column == 0 || column > statement->row.size())
        return statement->fail("07009", 0, "Invalid descriptor index");
    const Value& value = statement->row[column - 1u];
    SQLLEN n = 0;
    // Columns are called P1, P2 and so on by position; aliases in the SQL are not looked at.
    copyText("P" + std::to_string(column), name, capacity, &n);
    if (nameLength != nullptr)
        *nameLength = static_cast<SQLSMALLINT>(n);
    if (type != nullptr)
        *type = value.sqlType;
    // Only text and binary values have a size here; numbers, timestamps and NULL report 0.
    if (size != nullptr)
        *size = value.bytes.size();
    if (scale != nullptr)
        *scale = 0;
    if (nullable != nullptr)
        *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}

// Answers any attribute with an empty text and 0, filling whichever outputs the caller passed.
SQLRETURN SQL_API SQLColAttribute(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER text,
                                  SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number) {
    SQLLEN n = 0;
    copyText("", text, capacity, &n);
    if (length != nullptr)
        *length = 0;
    if (number != nullptr)
        *number = 0;
    return SQL_SUCCESS;
}

// -1 is ODBC's way of saying that the number of rows is not known, as is common for a SELECT.
SQLRETURN SQL_API SQLRowCount(SQLHSTMT hstmt, SQLLEN* count) {
    *count = static_cast<StatementHandle*>(hstmt)->select ? -1 : 1;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT hstmt) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    if (!statement->rowPending)
        return SQL_NO_DATA;
    // Lowering the flag makes the next SQLFetch return SQL_NO_DATA, so a SELECT never gives more
    // than one row per execution.
    statement->rowPending = false;
    statement->onRow = true;
    // Starts every column from its first byte, as SQLGetData moves these positions forward while
    // it reads.
    statement->offsets.assign(statement->row.size(), 0);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT cType,
                             SQLPOINTER buffer, SQLLEN capacity, SQLLEN* indicator) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    // A row must have been fetched first, and columns count from 1.
    if (!statement->onRow || column == 0 || column > statement->row.size())
        return statement->fail("07009", 0, "Invalid descriptor index");
    const Value& value = statement->row[column - 1u];
    std::size_t& offset = statement->offsets[column - 1u];
    // NULL is answered before the type is considered, so the buffer is left as it was and the
    // indicator alone carries the answer.
    if (value.null) {
        *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    switch (cType) {
    case SQL_C_SBIGINT: {
        const SQLBIGINT n =
            value.sqlType == SQL_DOUBLE ? static_cast<SQLBIGINT>(value.number) : value.integer;
        std::memcpy(buffer, &n, sizeof n);
        *indicator = sizeof n;
        return SQL_SUCCESS;
    }
    case SQL_C_DOUBLE: {
        const double n =
            value.sqlType == SQL_BIGINT ? static_cast<double>(value.integer) : value.number;
        std::memcpy(buffer, &n, sizeof n);
        *indicator = sizeof n;
        return SQL_SUCCESS;
    }
    case SQL_C_TYPE_TIMESTAMP:
        std::memcpy(buffer, &value.timestamp, sizeof value.timestamp);
        *indicator = sizeof value.timestamp;
        return SQL_SUCCESS;
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
        // In pieces: each call returns what is left from where the last one stopped.
        if (offset > 0 && offset >= value.bytes.size())
            return SQL_NO_DATA;
        // Text gives up one byte of every piece to the terminator and binary gives up none. A
        // 10-byte text read through a 5-byte buffer comes as 4, 4 and 2 bytes, with the indicator
        // at 10, 6 and 2. The first two calls return SQL_SUCCESS_WITH_INFO, the third SQL_SUCCESS,
        // and a fourth SQL_NO_DATA.
        const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
        const std::size_t left = value.bytes.size() - offset;
        const std::size_t room = static_cast<std::size_t>(capacity) - terminator;
        const std::size_t n = left < room ? left : room;
        std::memcpy(buffer, value.bytes.data() + offset, n);
        if (terminator != 0)
            static_cast<char*>(buffer)[n] = '\0';
        *indicator = static_cast<SQLLEN>(left);
        offset += n;
        if (offset == 0)
            offset = 1; // an empty value: the next call says there is no more
        return n < left ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    default:
        return statement->fail("HY003", 0, "Invalid application buffer type");
    }
}

// SQL_CLOSE drops the pending answer but keeps the text and the bindings, so the statement can be
// executed again. SQL_RESET_PARAMS forgets the bindings and nothing else. Other options are
// accepted without effect.
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT hstmt, SQLUSMALLINT option) {
    auto* statement = static_cast<StatementHandle*>(hstmt);
    if (option == SQL_CLOSE) {
        statement->rowPending = false;
        statement->onRow = false;
    } else if (option == SQL_RESET_PARAMS) {
        statement->parameters.clear();
    }
    return SQL_SUCCESS;
}

// Records count from 1, and SQL_NO_DATA past the last one ends the caller's loop. Reading does not
// remove a record, so it can be fetched again.
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                                SQLSMALLINT capacity, SQLSMALLINT* length) {
    Handle* owner = handleOf(type, handle);
    if (owner == nullptr || record < 1 ||
        static_cast<std::size_t>(record) > owner->diagnostics.size())
        return SQL_NO_DATA;
    const Diagnostic& d = owner->diagnostics[static_cast<std::size_t>(record) - 1];
    // An SQLSTATE has five characters, so 6 leaves room for its terminator.
    if (state != nullptr)
        copyText(d.state, state, 6, nullptr);
    if (native != nullptr)
        *native = d.native;
    SQLLEN n = 0;
    const SQLRETURN rc = copyText(d.message, message, capacity, &n);
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(n);
    return rc;
}

// The driver manager asks for the number of records first, then reads each one.
SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                  SQLSMALLINT field, SQLPOINTER value, SQLSMALLINT capacity,
                                  SQLSMALLINT* length) {
    Handle* owner = handleOf(type, handle);
    if (owner == nullptr)
        return SQL_INVALID_HANDLE;
    const auto integer = [&](SQLINTEGER n) {
        if (value != nullptr)
            std::memcpy(value, &n, sizeof n);
        return SQL_SUCCESS;
    };
    // The count and the return code belong to the handle as a whole, so they are answered before
    // the record number is checked.
    if (field == SQL_DIAG_NUMBER)
        return integer(static_cast<SQLINTEGER>(owner->diagnostics.size()));
    if (field == SQL_DIAG_RETURNCODE) {
        // The return code is derived, not stored: any diagnostic means SQL_ERROR. That works
        // because fail() is what adds records and it always returns that code.
        const SQLRETURN rc = owner->diagnostics.empty() ? SQL_SUCCESS : SQL_ERROR;
        if (value != nullptr)
            std::memcpy(value, &rc, sizeof rc);
        return SQL_SUCCESS;
    }
    if (record < 1 || static_cast<std::size_t>(record) > owner->diagnostics.size())
        return SQL_NO_DATA;
    const Diagnostic& d = owner->diagnostics[static_cast<std::size_t>(record) - 1];
    const auto text = [&](const std::string& answer) {
        SQLLEN n = 0;
        const SQLRETURN rc = copyText(answer, value, capacity, &n);
        if (length != nullptr)
            *length = static_cast<SQLSMALLINT>(n);
        return rc;
    };
    switch (field) {
    case SQL_DIAG_SQLSTATE:
        return text(d.state);
    case SQL_DIAG_MESSAGE_TEXT:
        return text(d.message);
    case SQL_DIAG_NATIVE:
        return integer(d.native);
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
        return text("ISO 9075");
    case SQL_DIAG_ROW_NUMBER:
    case SQL_DIAG_COLUMN_NUMBER:
        // -1 is ODBC's value for an error that is tied to no particular row or column.
        return integer(-1);
    default:
        return SQL_ERROR;
    }
}

} // extern "C"
