#pragma once
// Arguments and results of the runtime's SQL functions, and the implicit conversions Oracle
// applies between text, numbers and dates.
#include "Numbers.h"
#include "oracle/Runtime.h"

#include <sqlite3.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace oracle::detail {

class ConnectionState;
struct DateTime;

// One argument of a SQL function call. Its type is read once. On a connection whose text is
// stored as UTF-8 (utf8Text), text is read where it lies: sqlite3_value_text would first copy
// text that has no terminating zero (a column read from a row) to add one.
class Arg {
public:
    explicit Arg(sqlite3_value* value, bool utf8Text = false)
        : value_(value), type_(sqlite3_value_type(value)), utf8Text_(utf8Text) {}
    int type() const { return type_; }
    // Oracle has no empty string: '' is NULL.
    bool isNull() const {
        return type_ == SQLITE_NULL || (type_ == SQLITE_TEXT && sqlite3_value_bytes(value_) == 0);
    }
    bool isNumeric() const { return type_ == SQLITE_INTEGER || type_ == SQLITE_FLOAT; }
    bool isText() const { return type_ == SQLITE_TEXT; }
    // A DATE travels as TEXT in the exact form "YYYY-MM-DD HH:MM:SS".
    bool isDate() const;
    std::string_view text() const;
    sqlite3_value* raw() const { return value_; }

private:
    sqlite3_value* value_;
    int type_;
    bool utf8Text_;
};

// A call of one of the runtime's functions on a connection.
struct Call {
    ConnectionState& state;
    Session& session;
    std::span<sqlite3_value*> argv;
    // The connection stores text as UTF-8 (see Arg).
    bool utf8Text = false;
    // Where the result goes.
    sqlite3_context* context = nullptr;
    // Set once a function has handed its result to SQLite itself (the *Result functions below);
    // the SqlValue it returns is then ignored.
    bool resultSet = false;

    std::size_t size() const { return argv.size(); }
    Arg operator[](std::size_t i) const { return Arg(argv[i], utf8Text); }
    // True when any of the arguments is NULL (most Oracle functions then return NULL).
    bool anyNull() const {
        for (sqlite3_value* value : argv)
            if (Arg(value).isNull())
                return true;
        return false;
    }

    // The result handed to SQLite at once, without a SqlValue; each returns {} for the function
    // to return. Text is copied by SQLite; '' is NULL.
    SqlValue numberResult(const Number& value) {
        if (value.isInteger)
            sqlite3_result_int64(context, value.integer);
        else
            sqlite3_result_double(context, value.real);
        resultSet = true;
        return {};
    }
    SqlValue textResult(std::string_view text) {
        if (text.empty())
            sqlite3_result_null(context);
        else
            sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        resultSet = true;
        return {};
    }
    // The result is argument i as it stands ('' still becomes NULL): text is copied once from
    // where SQLite keeps it, an integer is set as such.
    SqlValue argumentResult(std::size_t i);
};

using FunctionBody = SqlValue (*)(Call&);

// A scalar function as registered: its SQL name, how many arguments it takes (maxArgs -1: any
// number) and whether SQLite may treat it as deterministic.
struct FunctionSpec {
    const char* name;
    int minArgs;
    int maxArgs;
    FunctionBody body;
    bool deterministic;
};

// The registration tables of the function groups.
std::span<const FunctionSpec> arithmeticFunctions();
std::span<const FunctionSpec> chainFunctions();
std::span<const FunctionSpec> comparisonFunctions();
std::span<const FunctionSpec> textFunctions();
std::span<const FunctionSpec> conversionFunctions();
std::span<const FunctionSpec> dateFunctions();
std::span<const FunctionSpec> sessionFunctions();
std::span<const FunctionSpec> columnFunctions();

[[noreturn]] void fail(const std::string& message);

// Sets the SQL result of a function; '' becomes NULL.
void setResult(sqlite3_context* context, const SqlValue& value);
// The value of an argument as the C++ side holds it; '' becomes NULL.
SqlValue toSqlValue(sqlite3_value* value);

// Implicit conversions, as Oracle applies them when a value of one type meets another.
Number numberOf(Arg arg, const Session& session);    // ORA-01722 for text that is no number
DateTime dateOf(Arg arg, const Session& session);    // ISO text or text in the NLS date format
std::string textOf(Arg arg, const Session& session); // numbers and dates as TO_CHAR gives them
// textOf without a copy when the argument is text already (not a date); otherwise the text is
// kept in storage, which must outlive the view.
std::string_view textView(Arg arg, const Session& session, std::string& storage);

} // namespace oracle::detail
