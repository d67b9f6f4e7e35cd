#pragma once
// A query component: SQL text in the host's dialect, named parameters ":NAME" (case-insensitive,
// a name may repeat), rows fetched into a client-side cache on open(), navigation, fields by name
// (case-insensitive), and cached edits that are applied at once as one INSERT or UPDATE of exactly
// the columns set. Text '' binds as NULL (the host database has no empty strings).
#include "Backend.h"
#include "Database.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::db {

class Query;

// One field of the current row.
class Field {
public:
    Field(const Query& query, int column) : query_(query), column_(column) {}
    const std::string& name() const;
    int index() const { return column_; }
    const Variant& value() const;
    bool isNull() const;
    std::string asString() const;   // numbers with the library's format settings, dates too
    double asFloat() const;         // NULL -> 0; text parsed; throws DatabaseError when not numeric
    std::int64_t asInteger() const; // NULL -> 0; rounds floats
    DateTime asDateTime() const;    // NULL -> 0; ISO text parsed
    bool isDate() const;

private:
    const Query& query_;
    int column_;
};

class Query {
public:
    explicit Query(Database& database);
    Query(Database& database, std::string sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(std::string sql); // closes the query, keeps no old parameters
    const std::string& sql() const { return sql_; }

    // Parameters by name (with or without the colon, any case).
    void setParam(const std::string& name, const Variant& value);
    void setInteger(const std::string& name, std::int64_t value);
    void setFloat(const std::string& name, double value);
    void setText(const std::string& name, const std::string& value);
    void setDateTime(const std::string& name, DateTime value);
    void setBlob(const std::string& name, const Blob& value);
    void setNull(const std::string& name);
    void clearParams();

    void open();    // runs the statement and caches every row; positions on the first
    void execSql(); // runs a statement that returns no rows (DML, block, COMMIT)
    void close();
    bool active() const { return active_; }
    long long rowsAffected() const { return rowsAffected_; }

    // Navigation over the cached rows.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    int recNo() const; // 0-based index of the current row, -1 when empty
    void moveTo(int row);
    // Positions on the first row whose field equals the value (text compared case-sensitively,
    // numbers numerically); false and no move when none.
    bool locate(const std::string& fieldName, const Variant& value);

    int fieldCount() const;
    Field field(int column) const;
    Field fieldByName(std::string_view name) const; // throws DatabaseError when missing
    std::optional<int> findField(std::string_view name) const;
    const std::vector<Column>& columns() const { return result_.columns(); }
    // The cached value of a row and column (used by grids and the edit helpers).
    const Variant& value(int row, int column) const;
    // Sets a value in the local cache only (e.g. the selection column); never sent to the database.
    void setLocalValue(int row, int column, const Variant& value);
    // Appends a row to the local cache only (a cached-update query without update statements):
    // the named fields get their values (every column of that name), the others Null; the new
    // row becomes the current one. Nothing is sent to the database. The query must be open.
    void appendLocal(const std::vector<std::pair<std::string, Variant>>& values);

    // Cached edits: name the table and its key, then append() or edit(), setField(), post().
    // post() sends one INSERT (append) or UPDATE ... WHERE key = old key values (edit) naming
    // exactly the fields set, and stores the new values in the cache.
    void setUpdateTable(std::string table, std::vector<std::string> keyFields);
    void append();
    void edit();
    void setField(const std::string& name, const Variant& value);
    void post();
    void cancel();

private:
    friend class Field;
    Statement& statement();
    void checkRow(int row) const;
    void requireActive() const;
    const Variant* pendingValue(int column) const;
    bool writableColumn(int column);
    void postInsert();
    void postUpdate();
    template <class MakeSql>
    Statement& editStatement(bool insert, const std::vector<bool>& keyNull, const MakeSql& sql);

    Database& database_;
    std::string sql_;
    std::vector<std::pair<std::string, Variant>> params_; // upper-case names
    // The backend's statement for sql_, valid while the database's generation is unchanged.
    Statement* statement_ = nullptr;
    std::uint64_t statementGeneration_ = 0;
    ResultSet result_;
    int row_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool active_ = false;
    long long rowsAffected_ = 0;
    // cached edit state
    std::string updateTable_;
    std::vector<std::string> keyFields_;
    enum class EditState { Browse, Insert, Edit } editState_ = EditState::Browse;
    std::vector<std::pair<int, Variant>> pending_; // column, new value
    // The statement of the last edit posted and what it was written for: insert or update, the
    // columns (by their descriptions' identity), the fields set in order, the keys that were NULL.
    struct EditShape {
        bool insert = false;
        std::shared_ptr<const std::vector<Column>> columns; // held: its address is its own
        std::vector<int> fields;
        std::vector<bool> keyNull;
        bool operator==(const EditShape&) const = default;
    };
    EditShape editShape_;
    // Field lookups by the address of the name's text, for the column descriptions they were
    // made on (cleared when the columns change).
    mutable std::array<std::pair<const char*, std::size_t>, 16> fieldCache_{};
    mutable const std::vector<Column>* fieldCacheColumns_ = nullptr;
    Statement* editStatement_ = nullptr;
    std::uint64_t editGeneration_ = 0;
    // Which columns have a name an edit statement may carry, for the descriptions held here.
    std::shared_ptr<const std::vector<Column>> writableColumns_;
    std::vector<bool> writable_;
};

} // namespace korva::db
