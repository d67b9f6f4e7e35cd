// Function arguments and results, and Oracle's implicit conversions between types.
#include "Values.h"

#include "Dates.h"
#include "Formats.h"
#include "Numbers.h"

namespace oracle::detail {

// The length is compared first, so text of another size is ruled out without being read or parsed.
bool Arg::isDate() const {
    return type_ == SQLITE_TEXT && sqlite3_value_bytes(value_) == kIsoDateTimeSize &&
           isIsoDateTime(text());
}

// The view borrows SQLite's memory and owns nothing; a null pointer from SQLite becomes an empty
// view.
std::string_view Arg::text() const {
    if (utf8Text_ && type_ == SQLITE_TEXT) {
        // The bytes as stored, valid until the value changes; sqlite3_value_bytes after them.
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value_));
        const int size = sqlite3_value_bytes(value_);
        return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
    }
    // The order matters: sqlite3_value_text may convert the value to UTF-8, and the byte count
    // asked for afterwards is that of the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value_));
    const int size = sqlite3_value_bytes(value_);
    return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

// sqlite3_result_value would copy a row's text into a fresh allocation on every call (the value
// is ephemeral); sqlite3_result_text64 copies it into the result's own buffer, kept from row to
// row. A REAL, a blob, text of another encoding or with a subtype keep sqlite3_result_value.
SqlValue Call::argumentResult(std::size_t i) {
    sqlite3_value* value = argv[i];
    // Set before the switch so that each return path, including the fallback at the end, marks the
    // result as already delivered.
    resultSet = true;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, sqlite3_value_int64(value));
        return {};
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return {};
    case SQLITE_TEXT:
        if (sqlite3_value_bytes(value) == 0) {
            sqlite3_result_null(context); // '' is NULL
            return {};
        }
        if (utf8Text && sqlite3_value_subtype(value) == 0) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the borrowed view
            // need not outlive it.
            const std::string_view text = Arg(value, utf8Text).text();
            sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            return {};
        }
        break;
    default:
        break;
    }
    sqlite3_result_value(context, value);
    return {};
}

// Does not return, which is why numberOf can end a case with it and give no value.
void fail(const std::string& message) {
    throw Error(message);
}

void setResult(sqlite3_context* context, const SqlValue& value) {
    // One overload per kind of value that SqlValue can hold; std::visit picks the one matching the
    // current content.
    struct Visitor {
        sqlite3_context* context;
        void operator()(std::monostate) const { sqlite3_result_null(context); }
        void operator()(std::int64_t v) const { sqlite3_result_int64(context, v); }
        void operator()(double v) const { sqlite3_result_double(context, v); }
        void operator()(const std::string& v) const {
            if (v.empty())
                sqlite3_result_null(context);
            else
                sqlite3_result_text64(context, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        void operator()(const SqlBlob& v) const {
            sqlite3_result_blob64(context, v.data(), v.size(), SQLITE_TRANSIENT);
        }
    };
    std::visit(Visitor{context}, value);
}

// The result owns its data: text and blobs are copied, so it stays usable after SQLite releases or
// changes the argument.
SqlValue toSqlValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT: {
        // Without the utf8Text flag, Arg reads through sqlite3_value_text, which yields UTF-8
        // whatever the database encoding.
        const std::string_view text = Arg(value).text();
        if (text.empty())
            return std::monostate{};
        return std::string(text);
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        return SqlBlob(data, data + sqlite3_value_bytes(value));
    }
    default:
        return std::monostate{};
    }
}

// NULL has no case of its own and ends in the default branch with the same error as a blob, so
// callers test for NULL first, as the text functions do with anyNull.
Number numberOf(Arg arg, const Session& session) {
    switch (arg.type()) {
    case SQLITE_INTEGER:
        return Number::of(static_cast<std::int64_t>(sqlite3_value_int64(arg.raw())));
    case SQLITE_FLOAT:
        return Number::of(sqlite3_value_double(arg.raw()));
    case SQLITE_TEXT:
        // Tested before parsing so that a date reports a datatype mismatch rather than an invalid
        // number.
        if (arg.isDate())
            fail("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
        if (auto parsed = parseNumber(arg.text(), session.decimalChar))
            return *parsed;
        fail("ORA-01722: invalid number");
    default:
        fail("ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
    }
}

// The ISO form is tried first and does not depend on the session; other text is read with the
// session's date format, so its meaning can change with that setting. Anything that is not text,
// NULL included, fails at once.
DateTime dateOf(Arg arg, const Session& session) {
    if (!arg.isText())
        fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    if (auto value = parseIso(arg.text()))
        return *value;
    return parseDate(arg.text(), session.dateFormat, session);
}

// Returns an owned string, empty for NULL. Number and date output depends on the session's decimal
// character and date format.
std::string textOf(Arg arg, const Session& session) {
    switch (arg.type()) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return numberText(numberOf(arg, session), session.decimalChar);
    case SQLITE_TEXT:
        // If text has the shape of a date but parseIso yields no value, control falls through and
        // the stored text is returned unchanged.
        if (arg.isDate())
            if (auto value = parseIso(arg.text()))
                return formatDate(*value, session.dateFormat, session);
        return std::string(arg.text());
    case SQLITE_BLOB: {
        // RAW to VARCHAR2: hexadecimal digits.
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(arg.raw()));
        std::string result;
        for (int i = 0; i < sqlite3_value_bytes(arg.raw()); ++i) {
            // High four bits first: the byte 0x3F gives '3' and then 'F', so the text has twice as
            // many characters as the blob has bytes.
            result.push_back(kHex[data[i] >> 4]);
            result.push_back(kHex[data[i] & 15]);
        }
        return result;
    }
    default:
        return {};
    }
}

// storage is written only when a conversion is needed; otherwise the view points into the argument
// itself and lasts only as long as SQLite keeps that text.
std::string_view textView(Arg arg, const Session& session, std::string& storage) {
    if (arg.isText() && !arg.isDate())
        return arg.text();
    storage = textOf(arg, session);
    return storage;
}

} // namespace oracle::detail
