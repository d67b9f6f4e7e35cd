/*
 * Runs prepared statements over ODBC: values are found by name and bound to markers, the statement
 * is executed and its rows are read into a ResultSet. The constructor prepares the text; execute()
 * wraps run(), which binds the markers, describes the columns after the first execution and then
 * reads the fetched rows field by field. Buffers and column layout belong to the statement and are
 * reused, so one object must not run two executions at a time. The block statement wraps a SELECT
 * that calls ora_run_block and takes the affected row count from its result.
 */
#include "OdbcStatements.h"

#include "SqliteHandles.h"

#include <oracle/Translator.h>

#include <cmath>
#include <limits>

namespace korva::db {
namespace {

// Names are compared exactly, so callers pass them as the markers have them, in upper case for
// text from oracleMarkers(). The first match wins, and the pointer refers into the caller's list.
const Variant* findValue(const std::vector<std::pair<std::string, Variant>>& values,
                         const std::string& name) {
    for (const auto& [key, value] : values)
        if (key == name)
            return &value;
    return nullptr;
}

SQL_TIMESTAMP_STRUCT timestampOf(DateTime value) {
    const CivilDateTime c = DateTime::fromIso(value.iso())->civil(); // rounded to the second
    // Zero-initialised, so the fraction, which is not set below, stays 0.
    SQL_TIMESTAMP_STRUCT t{};
    t.year = static_cast<SQLSMALLINT>(c.year);
    t.month = static_cast<SQLUSMALLINT>(c.month);
    t.day = static_cast<SQLUSMALLINT>(c.day);
    t.hour = static_cast<SQLUSMALLINT>(c.hour);
    t.minute = static_cast<SQLUSMALLINT>(c.minute);
    t.second = static_cast<SQLUSMALLINT>(c.second);
    return t;
}

// Text longer than this goes as a long type (Oracle's CLOB / LONG binding).
constexpr SQLULEN kLongText = 4000;
// The name under which the block statement passes its own text.
const std::string kBlockText = " BLOCO";

} // namespace

// There is one buffer per marker, sized here for good: resizing would move the buffers while the
// driver still holds their addresses.
OdbcStatement::OdbcStatement(SQLHDBC connection, OdbcDialect dialect, OdbcMarkers markers)
    : dialect_(dialect), statement_(connection), markers_(std::move(markers)),
      buffers_(markers_.positions.size()) {
    statement_.check(SQLPrepare(statement_.get(), reinterpret_cast<SQLCHAR*>(markers_.sql.data()),
                                static_cast<SQLINTEGER>(markers_.sql.size())));
}

// Picks the C type, SQL type, size and address for one value. The starting values describe a null
// text, so the null cases need to set only the indicator.
void OdbcStatement::bind(std::size_t position, const Variant& value) {
    Buffer& b = buffers_[position];
    // ODBC counts markers from 1, positions here count from 0.
    const auto index = static_cast<SQLUSMALLINT>(position + 1);
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN capacity = 0;
    b.indicator = 0;
    switch (value.type()) {
    case Variant::Type::Null:
        b.indicator = SQL_NULL_DATA;
        break;
    case Variant::Type::Bool:
    case Variant::Type::Int32:
    case Variant::Type::Int64:
        b.integer = value.type() == Variant::Type::Bool    ? (value.get<bool>() ? 1 : 0)
                    : value.type() == Variant::Type::Int32 ? value.get<std::int32_t>()
                                                           : value.get<std::int64_t>();
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        // The largest 64-bit integer, 9223372036854775807, has 19 digits.
        size = 19;
        data = &b.integer;
        break;
    case Variant::Type::Double:
        b.number = value.get<double>();
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        size = 15;
        data = &b.number;
        break;
    case Variant::Type::String: {
        const auto& text = value.get<std::string>();
        if (text.empty()) {
            // Empty text is sent as null, matching read(), which returns null for empty text.
            b.indicator = SQL_NULL_DATA;
            break;
        }
        // The caller's text stays alive and unchanged until execute() returns.
        data = const_cast<char*>(text.data());
        b.indicator = static_cast<SQLLEN>(text.size());
        capacity = b.indicator;
        size = text.size();
        // The size is in bytes: 4000 still goes as SQL_VARCHAR, 4001 as SQL_LONGVARCHAR.
        sqlType = size > kLongText ? SQL_LONGVARCHAR : SQL_VARCHAR;
        break;
    }
    case Variant::Type::Date:
        if (dialect_ == OdbcDialect::Sqlite) {
            // The stand-in keeps dates as text in exactly this form.
            b.text = value.get<DateTime>().iso();
            // The text is kept in the buffer because the driver reads it in SQLExecute, after
            // bind() has returned.
            data = b.text.data();
            b.indicator = static_cast<SQLLEN>(b.text.size());
            capacity = b.indicator;
            size = b.text.size();
        } else {
            b.timestamp = timestampOf(value.get<DateTime>());
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            // The length of "yyyy-mm-dd hh:mm:ss".
            size = 19;
            data = &b.timestamp;
        }
        break;
    case Variant::Type::Blob: {
        const auto& bytes = value.get<Blob>();
        // An empty blob is sent as a value of length 0, not as null. It points to this byte
        // because an empty container may have no data address.
        static unsigned char empty = 0;
        data = bytes.empty() ? &empty : const_cast<unsigned char*>(bytes.data());
        b.indicator = static_cast<SQLLEN>(bytes.size());
        capacity = b.indicator;
        cType = SQL_C_BINARY;
        sqlType = SQL_LONGVARBINARY;
        size = bytes.empty() ? 1 : bytes.size();
        break;
    }
    }
    // The driver stores the addresses of the data and the indicator, not their contents, so both
    // must stay in place until SQLExecute has run.
    statement_.check(SQLBindParameter(statement_.get(), index, SQL_PARAM_INPUT, cType, sqlType,
                                      size, digits, data, capacity, &b.indicator));
}

void OdbcStatement::describe() {
    SQLSMALLINT count = 0;
    statement_.check(SQLNumResultCols(statement_.get(), &count));
    std::vector<Column> columns;
    // An earlier call that threw midway may have left entries; they would shift the match between
    // readAs_ and the columns.
    readAs_.clear();
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        statement_.check(SQLDescribeCol(statement_.get(), static_cast<SQLUSMALLINT>(i), name,
                                        sizeof name, &nameLength, &type, &size, &scale, &nullable));
        ReadAs readAs = ReadAs::Text;
        switch (type) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            readAs = ReadAs::Integer;
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            readAs = ReadAs::Number;
            break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIMESTAMP:
            readAs = ReadAs::Date;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            readAs = ReadAs::Binary;
            break;
        default:
            if (dialect_ == OdbcDialect::Sqlite)
                readAs = readAsDeclared(static_cast<SQLUSMALLINT>(i));
            break;
        }
        // Marks the columns whose type says date. Dates recognised by their value are marked
        // later, in run().
        columns.push_back({reinterpret_cast<const char*>(name), readAs == ReadAs::Date});
        readAs_.push_back(readAs);
    }
    columns_ = std::make_shared<const std::vector<Column>>(std::move(columns));
    described_ = true;
}

// The stand-in's driver reports NUMBER, DATE and BLOB columns as text; their declared type
// tells what they hold.
OdbcStatement::ReadAs OdbcStatement::readAsDeclared(SQLUSMALLINT column) {
    SQLCHAR type[128] = {};
    SQLSMALLINT length = 0;
    // A failure here is not an error; the column is simply read as text.
    if (!SQL_SUCCEEDED(SQLColAttribute(statement_.get(), column, SQL_DESC_TYPE_NAME, type,
                                       sizeof type, &length, nullptr)))
        return ReadAs::Text;
    switch (oracle::kindOfDeclaredType(reinterpret_cast<const char*>(type))) {
    case oracle::ColumnKind::Number:
        return ReadAs::Number;
    case oracle::ColumnKind::Date:
        return ReadAs::Date;
    case oracle::ColumnKind::Blob:
        return ReadAs::Binary;
    default:
        return ReadAs::Text;
    }
}

// Fetches one field of the current row. Columns are to be read in ascending order, since ODBC
// drivers need not support going back with SQLGetData.
Variant OdbcStatement::read(SQLUSMALLINT column, ReadAs readAs) {
    SQLHSTMT s = statement_.get();
    SQLLEN indicator = 0;
    switch (readAs) {
    case ReadAs::Integer: {
        std::int64_t value = 0;
        statement_.check(SQLGetData(s, column, SQL_C_SBIGINT, &value, 0, &indicator));
        return indicator == SQL_NULL_DATA ? Variant() : Variant(value);
    }
    case ReadAs::Number: {
        double value = 0;
        statement_.check(SQLGetData(s, column, SQL_C_DOUBLE, &value, 0, &indicator));
        if (indicator == SQL_NULL_DATA)
            return {};
        // Whole numbers come as integers, as the stand-in gives them.
        if (std::trunc(value) == value && std::fabs(value) < 9.0e15)
            return Variant(static_cast<std::int64_t>(value));
        // Fractions such as 2.5 and magnitudes from 9.0e15 up stay doubles, while 3.0 has become
        // 3. The bound lies just under 2^53 (9007199254740992), up to which a double holds every
        // whole number exactly.
        return Variant(value);
    }
    case ReadAs::Date: {
        SQL_TIMESTAMP_STRUCT t{};
        statement_.check(SQLGetData(s, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator));
        if (indicator == SQL_NULL_DATA)
            return {};
        // ODBC gives the fraction in nanoseconds; 250000000 / 1000000 gives 250 milliseconds.
        return Variant(DateTime::fromCivil({t.year, t.month, t.day, t.hour, t.minute, t.second,
                                            static_cast<int>(t.fraction / 1000000)}));
    }
    case ReadAs::Binary:
    case ReadAs::Text: {
        // Long values come in pieces; a text piece ends with its terminating zero.
        const SQLSMALLINT cType = readAs == ReadAs::Binary ? SQL_C_BINARY : SQL_C_CHAR;
        const std::size_t terminator = readAs == ReadAs::Binary ? 0 : 1;
        std::string bytes;
        char piece[4096];
        for (;;) {
            const SQLRETURN rc = SQLGetData(s, column, cType, piece, sizeof piece, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            statement_.check(rc);
            if (indicator == SQL_NULL_DATA)
                return {};
            // The indicator tells how much was left before this call. For a text of 5000 bytes the
            // first call reports 5000 and yields 4095 plus the zero; the second reports 905 and
            // yields all of it. SQL_NO_TOTAL means the length is unknown and the piece is full.
            const std::size_t got =
                indicator == SQL_NO_TOTAL ||
                        static_cast<std::size_t>(indicator) + terminator > sizeof piece
                    ? sizeof piece - terminator
                    : static_cast<std::size_t>(indicator);
            bytes.append(piece, got);
            // SQL_SUCCESS means the rest fitted; a cut piece returns SQL_SUCCESS_WITH_INFO and the
            // loop goes on.
            if (rc == SQL_SUCCESS)
                break;
        }
        if (readAs == ReadAs::Binary)
            return Variant(Blob(bytes.begin(), bytes.end()));
        if (bytes.empty())
            return {}; // the host database has no empty strings
        // An expression has no declared type to reveal a date kept as text, so it is recognised by
        // its form. The dereference requires fromIso() to succeed for whatever looksLikeDateTime()
        // accepts.
        if (dialect_ == OdbcDialect::Sqlite && looksLikeDateTime(bytes))
            return Variant(*DateTime::fromIso(bytes));
        return Variant(std::move(bytes));
    }
    }
    return {};
}

ResultSet OdbcStatement::execute(const std::vector<std::pair<std::string, Variant>>& values) {
    // Without a wording function errors pass unchanged, as for Oracle statements, the catalog
    // query and the wording query itself.
    if (wording_ == nullptr)
        return run(values);
    try {
        return run(values);
    } catch (const DatabaseError& error) {
        throw DatabaseError((*wording_)(error.what()));
    }
}

ResultSet OdbcStatement::run(const std::vector<std::pair<std::string, Variant>>& values) {
    // Goes by marker, so a name used twice is bound twice from the same value. Values that no
    // marker asks for are ignored.
    for (std::size_t i = 0; i < markers_.positions.size(); ++i) {
        const Variant* value = findValue(values, markers_.positions[i]);
        if (value == nullptr)
            throw DatabaseError("ORA-01008: not all variables bound");
        bind(i, *value);
    }
    SQLHSTMT s = statement_.get();
    // Closes the cursor on the way out, also when an exception is thrown. With a cursor left open,
    // the next SQLExecute on this cached handle would fail.
    struct CloseCursor {
        SQLHSTMT s;
        ~CloseCursor() { SQLFreeStmt(s, SQL_CLOSE); }
    } closeCursor{s};
    statement_.check(SQLExecute(s));
    // The layout is read after the first successful execution and kept for later ones.
    if (!described_)
        describe();

    ResultSet result;
    result.setColumns(columns_);
    // Reset before reading rows, so a query does not report the count of an earlier execution.
    rowsAffected_ = 0;
    const std::size_t count = columns_->size();
    if (count == 0) {
        SQLLEN count = 0;
        statement_.check(SQLRowCount(s, &count));
        // Drivers return -1 when they do not know the count; it is reported as 0.
        rowsAffected_ = count < 0 ? 0 : count;
        return result;
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(s);
        if (rc == SQL_NO_DATA)
            break;
        statement_.check(rc);
        auto& row = result.rows.emplace_back();
        row.reserve(count);
        for (std::size_t c = 0; c < count; ++c) {
            // ODBC columns count from 1. The type of the value read, not that of the column,
            // decides whether the column is marked as a date below.
            row.push_back(read(static_cast<SQLUSMALLINT>(c + 1), readAs_[c]));
            if (row.back().type() == Variant::Type::Date)
                result.markDate(c);
        }
    }
    return result;
}

namespace {

// Builds the call with the block text first and one marker per parameter: names {"ITEM", "DATA"}
// give "SELECT ora_run_block(?, ?, ?)", whose last two positions are ITEM and DATA.
OdbcMarkers blockCall(const std::vector<std::string>& names) {
    OdbcMarkers markers;
    markers.sql = "SELECT ora_run_block(?";
    markers.positions.push_back(kBlockText);
    markers.names.push_back(kBlockText);
    for (const auto& name : names) {
        markers.sql += ", ?";
        markers.positions.push_back(name);
        markers.names.push_back(name);
    }
    markers.sql += ")";
    return markers;
}

} // namespace

// The call is built from names_, so that member has to be declared ahead of call_ in the class.
OdbcBlockStatement::OdbcBlockStatement(SQLHDBC connection, std::string blockText,
                                       std::vector<std::string> names)
    : text_(std::move(blockText)), names_(std::move(names)),
      call_(connection, OdbcDialect::Sqlite, blockCall(names_)) {}

ResultSet OdbcBlockStatement::execute(const std::vector<std::pair<std::string, Variant>>& values) {
    std::vector<std::pair<std::string, Variant>> withText;
    withText.reserve(values.size() + 1);
    // Put ahead of the caller's values, so findValue() meets the block text first.
    withText.emplace_back(kBlockText, text_);
    withText.insert(withText.end(), values.begin(), values.end());
    const ResultSet result = call_.execute(withText);
    rowsAffected_ = 0;
    // The first field of the first row is the affected row count; no row, or a value that is not a
    // number, leaves 0.
    if (!result.rows.empty() && !result.rows.front().empty() && result.rows.front()[0].isNumber())
        rowsAffected_ = static_cast<long long>(*result.rows.front()[0].number());
    // The row of the SELECT serves the count alone, so the caller receives an empty result.
    return {};
}

} // namespace korva::db
