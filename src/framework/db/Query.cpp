/*
 * Runs one SQL text against the database and serves its rows from an in-memory cache. Parameters
 * gathered by name go to the backend's prepared statement in open() or execSql(); open() keeps the
 * returned rows in result_, and navigation, field lookups and local changes then work on that
 * cache without another round trip. row_, bof_ and eof_ describe the cursor and are shared with
 * the edit methods, which add to and overwrite the same rows. Each run starts with close(), which
 * drops rows, cursor and unposted edits but keeps the SQL, the parameters and the prepared
 * statement.
 */
#include "Query.h"

#include "Names.h"

#include <algorithm>

namespace korva::db {

Query::Query(Database& database) : database_(database) {}

Query::Query(Database& database, std::string sql) : database_(database), sql_(std::move(sql)) {}

Query::~Query() = default;

// Both statement pointers must go: statement() tests only for null and the generation, so it would
// otherwise keep running the old text. The update table and its key fields stay set.
void Query::setSql(std::string sql) {
    close();
    sql_ = std::move(sql);
    params_.clear();
    statement_ = nullptr;
    editStatement_ = nullptr;
    fieldCacheColumns_ = nullptr;
}

// A name set again overwrites its value in place, so params_ holds one entry per name. Values
// survive open() and execSql(); a rerun needs only the changed ones.
void Query::setParam(const std::string& name, const Variant& value) {
    if (name.empty() || name == ":")
        throw DatabaseError("Nome de parâmetro vazio");
    for (auto& [key, current] : params_) {
        if (matchesParameterKey(name, key)) {
            current = value;
            return;
        }
    }
    if (params_.empty())
        params_.reserve(8);
    params_.emplace_back(parameterKey(name), value);
}

void Query::setInteger(const std::string& name, std::int64_t value) {
    setParam(name, value);
}
void Query::setFloat(const std::string& name, double value) {
    setParam(name, value);
}
void Query::setText(const std::string& name, const std::string& value) {
    setParam(name, value);
}
void Query::setDateTime(const std::string& name, DateTime value) {
    setParam(name, value);
}
void Query::setBlob(const std::string& name, const Blob& value) {
    setParam(name, value);
}
void Query::setNull(const std::string& name) {
    setParam(name, Variant());
}
void Query::clearParams() {
    params_.clear();
}

Statement& Query::statement() {
    if (statement_ == nullptr || statementGeneration_ != database_.generation()) {
        // Cleared before prepare(), so that a prepare that throws leaves null behind and the next
        // call prepares again instead of using a statement from an earlier generation.
        statement_ = nullptr;
        Statement& prepared = database_.backend().prepare(sql_);
        statement_ = &prepared;
        statementGeneration_ = database_.generation();
    }
    return *statement_;
}

void Query::open() {
    close();
    database_.checkTransaction();
    Statement& prepared = statement();
    ResultSet result = prepared.execute(params_);
    if (result.columns().empty())
        throw DatabaseError("A instrução não retorna um conjunto de registros");
    // The cache and active_ are set only after execution succeeded and columns came back, so a
    // failing open() leaves the query closed.
    result_ = std::move(result);
    rowsAffected_ = 0;
    active_ = true;
    first();
}

void Query::execSql() {
    close();
    database_.checkTransaction();
    Statement& prepared = statement();
    prepared.execute(params_);
    rowsAffected_ = prepared.rowsAffected();
    if (prepared.endsTransaction())
        database_.transactionEnded();
}

void Query::close() {
    active_ = false;
    result_.setColumns(nullptr);
    result_.rows.clear();
    row_ = -1;
    bof_ = eof_ = true;
    editState_ = EditState::Browse;
    pending_.clear();
}

void Query::first() {
    row_ = result_.rows.empty() ? -1 : 0;
    bof_ = true;
    eof_ = result_.rows.empty();
}

// eof_ turns true only on a step past the last row, and row_ then stays on that row. With two
// rows, first() gives row 0, one next() gives row 1 with eof_ false, and a second next() sets eof_
// with row_ still 1, so a loop until eof() visits both.
void Query::next() {
    if (row_ + 1 < recordCount()) {
        ++row_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    if (row_ > 0) {
        --row_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

// Unlike next() arriving on the final row, this sets eof_ at once. An empty cache gives row_ = 0 -
// 1 = -1, the value for no current row.
void Query::last() {
    row_ = recordCount() - 1;
    eof_ = true;
    bof_ = result_.rows.empty();
}

bool Query::eof() const {
    return eof_;
}
bool Query::bof() const {
    return bof_;
}
int Query::recordCount() const {
    return static_cast<int>(result_.rows.size());
}
int Query::recNo() const {
    return row_;
}

void Query::moveTo(int row) {
    checkRow(row);
    row_ = row;
    bof_ = eof_ = false;
}

namespace {

// Field value against a searched value: numbers numerically, text exactly, dates by instant.
bool sameValue(const Variant& cell, const Variant& wanted) {
    // Null matches only Null, so locate() with a Null value finds the first row where the field is
    // Null.
    if (cell.isNull() || wanted.isNull())
        return cell.isNull() && wanted.isNull();
    const auto number = [](const Variant& v) -> double {
        switch (v.type()) {
        case Variant::Type::Int32:
            return v.get<std::int32_t>();
        case Variant::Type::Int64:
            return static_cast<double>(v.get<std::int64_t>());
        default:
            return v.get<double>();
        }
    };
    if (cell.isNumber() && wanted.isNumber()) {
        // Two Int64 values are compared as integers because a double cannot tell all of them
        // apart: 9007199254740993 would round to 9007199254740992 and match it.
        if (cell.type() == Variant::Type::Int64 && wanted.type() == Variant::Type::Int64)
            return cell.get<std::int64_t>() == wanted.get<std::int64_t>();
        return number(cell) == number(wanted);
    }
    return cell == wanted;
}

} // namespace

bool Query::locate(const std::string& fieldName, const Variant& value) {
    const int column = fieldByName(fieldName).index();
    // The search starts at row 0 whatever the current row is, so repeating the call finds the same
    // row again.
    for (int row = 0; row < recordCount(); ++row) {
        if (sameValue(result_.rows[row][column], value)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

int Query::fieldCount() const {
    return static_cast<int>(result_.columns().size());
}

Field Query::field(int column) const {
    if (column < 0 || column >= fieldCount())
        throw DatabaseError("Índice de campo fora do intervalo: " + std::to_string(column));
    return Field(*this, column);
}

Field Query::fieldByName(std::string_view name) const {
    if (auto column = findField(name))
        return Field(*this, *column);
    throw DatabaseError("Campo '" + std::string(name) + "' não encontrado");
}

std::optional<int> Query::findField(std::string_view name) const {
    const std::vector<Column>& columns = result_.columns();
    if (fieldCacheColumns_ != &columns) {
        fieldCache_.fill({nullptr, 0});
        fieldCacheColumns_ = &columns;
    }
    // Writers read the same few fields, named by the same literals, row after row: the last
    // column found for a name's text is tried first (and confirmed by the name itself).
    auto& cached =
        fieldCache_[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % fieldCache_.size()];
    // The slot depends on the address alone: 0x1040 >> 3 is 520, and 520 % 16 gives slot 8. Other
    // names can share that slot, and a reused buffer can hold new text at the old address, so
    // pointer, range and name must all agree.
    if (cached.first == name.data() && cached.second < columns.size() &&
        equalsIgnoreCase(columns[cached.second].name, name))
        return static_cast<int>(cached.second);
    // Most columns are told apart by their length and first letter before the whole name is
    // compared.
    const auto folded = [](char c) { return static_cast<char>(c & ~0x20); };
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& column = columns[i].name;
        // Clearing bit 0x20 turns both 'a' (0x61) and 'A' (0x41) into 0x41. Unrelated characters
        // may fold together too, which costs only a full comparison, since equalsIgnoreCase()
        // decides.
        if (column.size() != name.size() || (!name.empty() && folded(column[0]) != folded(name[0])))
            continue;
        if (equalsIgnoreCase(column, name)) {
            cached = {name.data(), i};
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void Query::checkRow(int row) const {
    if (row < 0 || row >= recordCount())
        throw DatabaseError("Registro fora do intervalo: " + std::to_string(row));
}

// The reference points into the cached rows and dies with the next close() or open().
const Variant& Query::value(int row, int column) const {
    checkRow(row);
    if (column < 0 || column >= fieldCount())
        throw DatabaseError("Índice de campo fora do intervalo: " + std::to_string(column));
    return result_.rows[row][column];
}

void Query::setLocalValue(int row, int column, const Variant& value) {
    checkRow(row);
    if (column < 0 || column >= fieldCount())
        throw DatabaseError("Índice de campo fora do intervalo: " + std::to_string(column));
    result_.rows[row][column] = value;
}

void Query::appendLocal(const std::vector<std::pair<std::string, Variant>>& values) {
    if (!active_)
        throw DatabaseError(
            "Não é possível executar esta operação em um conjunto de dados fechado");
    // The row is completed before it joins the cache, so an unknown field name throws with rows
    // and cursor unchanged.
    std::vector<Variant> row(result_.columns().size());
    for (const auto& [name, value] : values) {
        bool found = false;
        for (std::size_t column = 0; column < result_.columns().size(); ++column)
            if (equalsIgnoreCase(result_.columns()[column].name, name)) {
                row[column] = value;
                found = true;
            }
        if (!found)
            throw DatabaseError("Campo não encontrado: " + name);
    }
    result_.rows.push_back(std::move(row));
    row_ = static_cast<int>(result_.rows.size()) - 1;
    bof_ = eof_ = false;
}

} // namespace korva::db
