#pragma once
// Runtime of the Oracle-dialect stand-in: a SQLite connection with the KORVA schemas attached,
// a per-connection session (user, company, NLS numeric characters and date format, server clock)
// and the SQL functions that the translator's output calls.
//
// SQL functions registered by install() (the translator emits exactly these names):
//   arithmetic, NUMBER semantics (decimal results to 15 significant digits, integral results as
//   INTEGER, integer operands never truncate, date ± days, date − date in days, NULL in -> NULL):
//     ora_add(a,b) ora_sub(a,b) ora_mul(a,b) ora_div(a,b) (error ORA-01476 on zero) ora_neg(a)
//   ora_concat(a,b)            '||': NULL taken as '', empty result -> NULL, numbers/dates
//                              converted as Oracle does (0.5 -> '.5' or ',5' after the session's
//                              decimal character; dates by the session's date format)
//   ora_nvl(a,b) ora_nvl2(a,b,c) ora_decode(expr, search1, result1, ..., [default])
//                              (DECODE: NULL matches NULL)
//   ora_trunc(x [,fmt])        numbers (digits) and dates ('DD' default, 'MM', 'YYYY', 'HH', 'MI')
//   ora_round(x [,n])          decimal half away from zero: ora_round(2.675,2) = 2.68; dates too
//   ora_lpad(s,n[,pad]) ora_rpad(s,n[,pad]) ora_instr(s,sub[,pos[,occ]])
//   ora_replace(s,from[,to]) ora_trim(s) ora_ltrim(s[,set]) ora_rtrim(s[,set])
//   ora_trim3(mode,chars,s)    TRIM(LEADING|TRAILING|BOTH 'c' FROM s); mode 'L','T','B'
//   ora_upper ora_lower ora_length ora_substr(s,pos[,len]) (pos 0 = 1, negative from the end)
//   ora_to_char(x [,fmt])      numbers: FM 9 0 D G . , ; dates: DD MM YYYY HH24 MI SS, e.g.
//                              'DDMMYYYY', 'dd/mm/yyyy hh24:mi:ss'; D and G use the session's
//                              NLS numeric characters; no fmt: the implicit conversion
//   ora_to_date(s [,fmt]) ora_to_number(s [,fmt])  (date models: separators - / . , : ; and
//                              blank, "quoted text", FM fill and FX exact mode)
//   ora_abs ora_mod ora_floor ora_ceil ora_sign ora_power ora_greatest(...) ora_least(...)
//   ora_chr ora_ascii ora_add_months(d,n) ora_last_day(d) ora_months_between(a,b)
//   ora_cast_number(x, precision, scale)   CAST(x AS NUMBER(p,s)); precision/scale NULL if absent
//   ora_cast_char(x, length)               CAST(x AS VARCHAR2(n)/CHAR(n))
//   ora_cast_date(x)                       CAST(x AS DATE)
//   ora_implicit_number(x)     value stored into or compared with a NUMBER (text parsed with the
//                              session's decimal character; error ORA-01722 "invalid number")
//   ora_implicit_date(x)       value stored into a DATE column (ISO text kept; other text parsed
//                              with the session's date format; error ORA-01861 otherwise)
//   ora_number_column(x, p, s, 'SCHEMA.TABLE.COLUMN')   a value stored into NUMBER(p, s) (s NULL:
//                              not rounded): rounded to s decimals; ORA-01438 past p - s integer
//                              digits, ORA-01722 for text that is no number
//   ora_text_column(x, n, mode, 'SCHEMA.TABLE.COLUMN')  a value stored into VARCHAR2(n) or CHAR(n)
//                              (mode 1: n counts bytes, 2: CHAR, blank-padded to n); ORA-12899
//                              "value too large for column ... (actual: a, maximum: n)"
//   ora_cmp_date(x)            a value compared with a DATE: ISO text kept, other text read with
//                              the session's date format (TO_DATE's errors), a number ORA-00932
//   ora_compare(a, b)          -1, 0 or 1 as Oracle compares a bind value with text: numbers when
//                              either is a number (ORA-01722 for text that is none), else text
//   ora_text_low(x) ora_text_high(x)  the range of text a bind value can equal: [x, x] for text,
//                              every text for a number (keeps a text column's index)
//   ora_sysdate() ora_user() ora_uid()
//   ora_nextval('OWNER.NAME')  next value of a sequence (owner may be empty: searched by name)
//   ora_currval('OWNER.NAME')  the value the last ora_nextval of that sequence gave
//   aggregates: ora_sum(x) ora_avg(x) (decimal, usable as window functions too)
//   ora_set_role(role, password)  SET ROLE role IDENTIFIED BY password: checked against
//                              main.ORA_ROLES; error ORA-01979 when the password is wrong,
//                              ORA-01924 when the role is unknown
//
// Dictionary tables in the main database, created by install() when missing:
//   DUAL(DUMMY VARCHAR2(1))                one row 'X'
//   ORA_SEQUENCES(OWNER TEXT NOT NULL, NAME TEXT NOT NULL, LAST_NUMBER INTEGER NOT NULL DEFAULT 0,
//                 INCREMENT_BY INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (OWNER, NAME))
//                                          a sequence is a row; NEXTVAL = LAST_NUMBER +
//                                          INCREMENT_BY
//   ORA_USERS(USER_ID INTEGER PRIMARY KEY, USERNAME TEXT NOT NULL UNIQUE)
//                                          install() adds the session's user when missing (UID)
//   ORA_ROLES(ROLE TEXT PRIMARY KEY, PASSWORD TEXT)
// Routines of the host database are SQL functions named by their qualified name in lower case
// with "__" for each dot (KORVA.PKG_KORVA.GET_EMPRESA -> korva__pkg_korva__get_empresa). A named
// argument "p => v" is passed as two arguments: the text '=>P' (name upper case) and the value.
#include "oracle/Value.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace oracle {

// The schemas of the host's database. All of them are stored in one SQLite file: the table
// KORVA_VEN.PEDIDO is the table "KORVA_VEN.PEDIDO" of that file (see storageSql()).
inline constexpr std::array<std::string_view, 8> kSchemas = {"KORVA",     "KORVA_VEN", "KORVA_FIS",
                                                             "KORVA_FIN", "KORVA_MAT", "KORVA_FRO",
                                                             "KORVA_NFE", "KORVA_RH"};

// State of one database session, as Oracle keeps it per connection.
class Session {
public:
    std::string user = "KORVA";           // USER, upper case
    std::int64_t uid = 0;                 // UID
    std::int64_t company = 1;             // KORVA.PKG_KORVA company of the session
    char decimalChar = '.';               // NLS_NUMERIC_CHARACTERS, first character
    char groupChar = ',';                 // NLS_NUMERIC_CHARACTERS, second character
    std::string dateFormat = "DD-MON-RR"; // NLS_DATE_FORMAT
    std::string language = "AMERICAN";    // NLS_LANGUAGE

    // The server clock: the machine's clock plus an offset, or a fixed instant.
    void fixClock(std::string isoDateTime);
    void offsetClock(std::int64_t seconds);
    void resetClock();
    std::string sysdate() const; // "YYYY-MM-DD HH:MM:SS"

private:
    std::optional<std::string> fixed_;
    std::int64_t offsetSeconds_ = 0;
};

// An open stand-in database: one SQLite file in WAL mode holding every schema, commits durable
// once they return (synchronous NORMAL: a killed process loses nothing committed), a busy
// time-out so that two processes wait for each other, the session and functions installed.
// ":memory:" gives an in-memory database. A file of the old format (one file per schema) is
// refused with an ORA-01034 error that says so. Closing the connection is the owner's; the
// handle stays valid while this object lives.
class Connection {
public:
    explicit Connection(const std::string& path, const std::string& user = "KORVA");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    Session& session() const;

private:
    sqlite3* db_ = nullptr;
};

// The files of a stand-in database whose main file is path: the main file and the sequence
// counters ("<path>.sequences"). While a connection is open SQLite keeps "-wal" and "-shm"
// files beside each; the last connection to close folds them back.
std::vector<std::string> databaseFiles(const std::string& path);

// The files that a stand-in database of the old format (one file per schema, attached) keeps
// beside its main file; none of them exists beside a database of the current format.
std::vector<std::string> oldFormatFiles(const std::string& path);

// How long a statement waits for another connection's write lock before it fails (ORA-00054).
inline constexpr int kBusyTimeoutMs = 60000;

// The name of a schema's table in the stand-in's file ("KORVA_VEN.PEDIDO"), and a SQL text with
// its schema-qualified names (SCHEMA.TABLE, SCHEMA.TABLE.COLUMN) turned into those names; an
// unaliased table of a FROM list or UPDATE gets its own name as alias, as Oracle lets it be
// referred to. Every text prepared on a stand-in connection goes through storageSql().
std::string storageTable(std::string_view schema, std::string_view name);
std::string storageSql(std::string_view sql);

// Prepares an open connection to the main file at path as Connection does before install(): the
// file's format checked (and marked when empty), WAL with synchronous NORMAL, temporary tables in
// memory, foreign keys and the busy time-out. Used by the loadable extension on a connection
// that an ODBC driver opened.
void openStorage(sqlite3* db, const std::string& path);

// Registers the session and every ora_ function on an open connection prepared by
// openStorage() (Connection does this itself). Idempotent.
void install(sqlite3* db, const std::string& user);

// The session of a connection set up by install(); throws Error when there is none.
Session& sessionOf(sqlite3* db);

// A host database routine implemented in C++ and callable from SQL and blocks.
struct RoutineCall {
    sqlite3* db;
    Session& session;
    std::vector<SqlValue> arguments; // in the declared order; missing ones are NULL
};
using RoutineBody = std::function<SqlValue(RoutineCall&)>;
// qualifiedName like "KORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS"; parameterNames in order,
// upper case. Errors thrown from the body (oracle::Error or std::exception) fail the statement
// with that message.
void registerRoutine(sqlite3* db, std::string_view qualifiedName,
                     std::vector<std::string> parameterNames, RoutineBody body);
std::string routineFunctionName(std::string_view qualifiedName);

// A statement of a routine body, prepared once per connection and kept until the connection
// closes (connections opened through Connection). nullptr when the connection does not keep
// statements, when that statement is in use, or when it does not prepare: the caller then
// prepares its own (and reports the error). The caller resets it after use.
sqlite3_stmt* keptStatement(sqlite3* db, const std::string& sql);

// For a connection that another program opened and closes (an ODBC driver of SQLite that loads
// the stand-in as an extension): the runtime's and the routines' statements are prepared once and
// kept; when that program closes the connection, onClose runs and they are finalized before
// SQLite looks for unfinalized statements (SQLITE_TRACE_CLOSE), so the connection really closes
// (its log folded, its unused sequence values given back). Needs install() first.
void keepStatementsUntilClose(sqlite3* db, std::function<void()> onClose = {});

// The last error of the connection in Oracle's wording: constraint failures become ORA-00001
// (unique), ORA-01400 (NOT NULL), ORA-02291/ORA-02292 (foreign key); missing tables ORA-00942;
// messages already starting with "ORA-" pass unchanged.
std::string oracleMessage(sqlite3* db, int resultCode);
// The same for a SQLite message that reached the caller as text (through an ODBC driver).
std::string oracleMessage(sqlite3* db, int resultCode, const std::string& message);

} // namespace oracle
