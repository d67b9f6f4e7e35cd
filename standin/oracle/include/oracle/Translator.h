#pragma once
// Translator of the host's Oracle dialect into SQLite: a tokenizer and a recursive-descent parser
// of the subset the library sends, and an emitter of SQLite SQL that calls the runtime's ora_
// functions (see Runtime.h) wherever Oracle's behaviour differs. Anonymous blocks are parsed into
// a small program that PreparedBlock runs.
#include "oracle/Value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace oracle {

// A statement outside the supported subset; the message names the construct and its position,
// e.g. "ORA-00900: construção SQL não suportada: CONNECT BY (linha 1, coluna 40)".
class TranslationError : public Error {
public:
    using Error::Error;
};

enum class ColumnKind { Unknown, Number, Text, Date, Blob };

// A column's declared type as the host's DDL writes it: VARCHAR2(n [BYTE|CHAR]), CHAR(n ...),
// NUMBER[(p|*[, s])], INTEGER (NUMBER(38)), DATE, CLOB, BLOB. The stand-in plays a database
// of character set AL32UTF8 with character length semantics: a length without BYTE counts
// characters.
struct ColumnType {
    ColumnKind kind = ColumnKind::Unknown;
    std::size_t length = 0;   // VARCHAR2 and CHAR: the declared length; 0: none (CLOB)
    bool byteLength = false;  // the length counts bytes (BYTE)
    bool blankPadded = false; // CHAR: shorter values are padded with blanks
    int precision = 0;        // NUMBER: significant digits; 0: none (NUMBER, FLOAT)
    int scale = 0;            // NUMBER(p, s): decimals kept (negative: rounded left of the point)
};
ColumnType columnTypeOfDeclared(std::string_view declared);

// The SQLite text that stores the value valueSql into a column of that type named
// "SCHEMA.TABLE.COLUMN": text converted, rounded, padded and checked as Oracle stores it (the
// runtime's ora_number_column, ora_text_column, ora_implicit_number, ora_implicit_date).
std::string storedColumnValue(const ColumnType& type, std::string_view column,
                              std::string valueSql);

// Column types the emitter consults for Oracle's implicit conversions: values written into
// NUMBER and DATE columns, and comparisons of text with numbers and dates.
class Catalog {
public:
    virtual ~Catalog() = default;
    // schema may be empty (unqualified table).
    virtual ColumnKind columnKind(std::string_view schema, std::string_view table,
                                  std::string_view column) const = 0;
    // Whether the column alone is a key of the table: NOT NULL, with a unique index (or the
    // primary key) of its own. A catalog that cannot tell says no.
    virtual bool isKey(std::string_view, std::string_view, std::string_view) const { return false; }
    // The column's declared type, whose limits a value written into it must keep. A catalog
    // that knows only the kind says no limits.
    virtual ColumnType columnType(std::string_view schema, std::string_view table,
                                  std::string_view column) const {
        return ColumnType{columnKind(schema, table, column)};
    }
};

// The kind of a column from its declared type ("NUMBER(10)", "VARCHAR2(60)", "DATE", ...).
ColumnKind kindOfDeclaredType(std::string_view declared);

// Catalog read from a SQLite connection's declared column types (cached).
class SqliteCatalog : public Catalog {
public:
    explicit SqliteCatalog(sqlite3* db);
    ~SqliteCatalog() override;
    ColumnKind columnKind(std::string_view schema, std::string_view table,
                          std::string_view column) const override;
    bool isKey(std::string_view schema, std::string_view table,
               std::string_view column) const override;
    ColumnType columnType(std::string_view schema, std::string_view table,
                          std::string_view column) const override;

private:
    struct Cache;
    sqlite3* db_;
    std::unique_ptr<Cache> cache_;
};

struct Block; // parsed anonymous block (defined in the translator)

enum class StatementKind { Query, Dml, Block, Commit, Rollback };

struct Translation {
    StatementKind kind = StatementKind::Query;
    // Query and Dml: SQLite text whose parameters are ?1..?n.
    std::string sql;
    // Parameter ?i is parameters[i-1]: the Oracle name in upper case without the colon
    // (":empresa" -> "EMPRESA", ":1" -> "1"). A name used twice appears once.
    std::vector<std::string> parameters;
    std::shared_ptr<const Block> block; // kind == Block
    // Query translated with TranslateOptions::rowNumbersByCaller: the columns of the outermost
    // select list that are ROWNUM, counted from the last (1: the last column). Their SQL yields
    // 0; the caller writes each row's position among the rows returned (1, 2, ...) in their
    // place, which is what Oracle numbers them with there. Empty otherwise.
    std::vector<std::size_t> rowNumbersFromEnd;
};

struct TranslateOptions {
    // The caller numbers the rows of ROWNUM in the outermost select list (when that level has
    // no ORDER BY, grouping, DISTINCT or analytic function): SQLite need not keep every row
    // in a window to number it.
    bool rowNumbersByCaller = false;
};

// Throws TranslationError for anything outside the subset.
Translation translate(std::string_view oracleSql, const Catalog& catalog,
                      const TranslateOptions& options = {});

using Parameters = std::unordered_map<std::string, SqlValue>; // upper-case name -> value

// An anonymous block prepared on one connection: each inner statement is prepared once and
// reused by every execution. Runs BEGIN ... END; with DML, IF SQL%NOTFOUND/SQL%FOUND THEN ...
// [ELSE ...] END IF;, FOR r IN (query) LOOP ... END LOOP; (r.column read as the loop row's
// value), routine calls with positional and "name => value" arguments, COMMIT, ROLLBACK, NULL;.
class PreparedBlock {
public:
    PreparedBlock(sqlite3* db, std::shared_ptr<const Block> block);
    ~PreparedBlock();
    PreparedBlock(const PreparedBlock&) = delete;
    PreparedBlock& operator=(const PreparedBlock&) = delete;

    // Bind parameter names the block uses (upper case), loop fields excluded.
    const std::vector<std::string>& parameters() const;
    // Throws oracle::Error with the database's message; rows changed by the last DML are
    // available through rowsAffected().
    void execute(const Parameters& parameters);
    long long rowsAffected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace oracle
