// Cached edits of a query: one INSERT or UPDATE naming exactly the fields set, in the host's
// dialect, sent through the same connection (so it is translated and cached like any statement).
// Table and field names are checked identifiers; values always travel as parameters.
#include "Names.h"
#include "Query.h"

namespace korva::db {

// All names are checked before anything is stored, so a rejected one leaves the previous target in
// force. The checks matter because the names are concatenated into the SQL text. editStatement_ is
// dropped because EditShape records neither table nor keys: the same fields set for another table
// would otherwise match the old statement. An empty key list is accepted and suffices for
// append().
void Query::setUpdateTable(std::string table, std::vector<std::string> keyFields) {
    if (!isQualifiedIdentifier(table))
        throw DatabaseError("Nome de tabela inválido: '" + table + "'");
    for (const auto& key : keyFields)
        if (!isIdentifier(key))
            throw DatabaseError("Nome de campo chave inválido: '" + key + "'");
    updateTable_ = std::move(table);
    keyFields_ = std::move(keyFields);
    editStatement_ = nullptr;
}

void Query::requireActive() const {
    if (!active_)
        throw DatabaseError(
            "Não é possível executar esta operação em um conjunto de dados fechado");
    if (updateTable_.empty())
        throw DatabaseError("Tabela de atualização não definida");
}

void Query::append() {
    requireActive();
    editState_ = EditState::Insert;
    pending_.clear();
}

// The row is not recorded here: postUpdate() works on whatever row_ is when post() runs, and
// navigation does not end the edit.
void Query::edit() {
    requireActive();
    if (keyFields_.empty())
        throw DatabaseError("Campos chave de " + updateTable_ + " não definidos");
    if (row_ < 0)
        throw DatabaseError("Não há registro corrente para alterar");
    editState_ = EditState::Edit;
    pending_.clear();
}

void Query::setField(const std::string& name, const Variant& value) {
    if (editState_ == EditState::Browse)
        throw DatabaseError("O conjunto de dados não está em modo de edição ou inclusão");
    const int column = fieldByName(name).index();
    if (!writableColumn(column))
        throw DatabaseError("Campo '" + result_.columns()[column].name +
                            "' não pode ser gravado em " + updateTable_);
    // A field set twice keeps its first position and takes the last value: setting A, B, then A
    // again leaves the order A, B. That order decides the SQL text and is part of the shape
    // editStatement() compares.
    for (auto& [index, current] : pending_) {
        if (index == column) {
            current = value;
            return;
        }
    }
    pending_.emplace_back(column, value);
}

// The names are checked once per column descriptions (an import sets the same fields on every
// delivery); the descriptions are held, so that their address is never another's.
bool Query::writableColumn(int column) {
    const auto& columns = result_.sharedColumns();
    if (writableColumns_ != columns) {
        writableColumns_ = columns;
        writable_.assign(columns->size(), false);
        // A column whose name is no identifier, as a computed one may be, is only marked false: it
        // can still be read, and just setting it is refused.
        for (std::size_t i = 0; i < columns->size(); ++i)
            writable_[i] = isIdentifier((*columns)[i].name);
    }
    return writable_[static_cast<std::size_t>(column)];
}

// A null pointer means the field was not set in this edit, while a pointer to a Null value means
// it was set to Null. The pointer is good only until pending_ changes.
const Variant* Query::pendingValue(int column) const {
    if (editState_ == EditState::Browse)
        return nullptr;
    for (const auto& [index, value] : pending_)
        if (index == column)
            return &value;
    return nullptr;
}

void Query::post() {
    switch (editState_) {
    case EditState::Browse:
        throw DatabaseError("O conjunto de dados não está em modo de edição ou inclusão");
    case EditState::Insert:
        postInsert();
        break;
    case EditState::Edit:
        postUpdate();
        break;
    }
    // Reached only when the statement succeeded or an edit had nothing to send. If posting throws,
    // mode and pending values remain, so the caller can correct a field and post again, or
    // cancel().
    editState_ = EditState::Browse;
    pending_.clear();
}

// An edit posted with the same columns as the last one (an import posts one row after another)
// reuses that one's statement instead of writing the SQL text and looking it up again.
template <class MakeSql>
Statement& Query::editStatement(bool insert, const std::vector<bool>& keyNull, const MakeSql& sql) {
    EditShape shape{insert, result_.sharedColumns(), {}, keyNull};
    shape.fields.reserve(pending_.size());
    for (const auto& pending : pending_)
        shape.fields.push_back(pending.first);
    // The MakeSql callback runs only on a mismatch, so sql() below is the parameter, not the
    // member of that name. Reuse works because values travel as parameters: two rows with the same
    // fields in the same order give identical text.
    if (editStatement_ == nullptr || editGeneration_ != database_.generation() ||
        !(editShape_ == shape)) {
        // The shape is stored only after prepare() succeeded, and the pointer is null meanwhile,
        // so a failure cannot pair a new shape with an old statement.
        editStatement_ = nullptr;
        Statement& prepared = database_.backend().prepare(sql());
        editShape_ = std::move(shape);
        editStatement_ = &prepared;
        editGeneration_ = database_.generation();
    }
    return *editStatement_;
}

void Query::postInsert() {
    if (pending_.empty())
        throw DatabaseError("Nenhum campo informado para incluir em " + updateTable_);
    std::vector<std::pair<std::string, Variant>> values;
    values.reserve(pending_.size());
    // Parameters are numbered by position in pending_, not by column index: with columns 4 and 2
    // set in that order, column 4 travels as V1 and column 2 as V2. The SQL builder below takes
    // its placeholders from the same list.
    for (const auto& [column, value] : pending_)
        values.emplace_back("V" + std::to_string(values.size() + 1), value);
    Statement& statement = editStatement(true, {}, [&] {
        std::string names;
        std::string placeholders;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            names += (i == 0 ? "" : ", ") + result_.columns()[pending_[i].first].name;
            placeholders += (i == 0 ? ":" : ", :") + values[i].first;
        }
        return "INSERT INTO " + updateTable_ + " (" + names + ") VALUES (" + placeholders + ")";
    });
    database_.checkTransaction();
    statement.execute(values);
    rowsAffected_ = statement.rowsAffected();

    // The cached row is built from the pending values alone and not read back, so fields not set
    // stay Null here even if the database filled them. It goes to the end of the cache, whatever
    // order the query asked for.
    std::vector<Variant> row(result_.columns().size());
    for (const auto& [column, value] : pending_)
        row[column] = value;
    result_.rows.push_back(std::move(row));
    row_ = recordCount() - 1;
    bof_ = eof_ = false;
}

void Query::postUpdate() {
    if (pending_.empty())
        return; // nothing changed, nothing to send
    std::vector<std::pair<std::string, Variant>> values;
    values.reserve(pending_.size() + keyFields_.size());
    for (const auto& [column, value] : pending_)
        values.emplace_back("V" + std::to_string(values.size() + 1), value);
    const auto& current = result_.rows[row_];
    std::vector<bool> keyNull(keyFields_.size());
    for (size_t k = 0; k < keyFields_.size(); ++k) {
        // Key values come from the cached row, not from pending_, so a key can itself be changed:
        // turning ID 7 into 8 sends SET ID = :V1 with 8 and WHERE ID = :K1 with 7. A key field
        // absent from the query's columns makes fieldByName() throw.
        const Variant& key = current[fieldByName(keyFields_[k]).index()];
        keyNull[k] = key.isNull();
        // A comparison with NULL is never true in SQL, so a Null key becomes IS NULL and gets no
        // parameter. Numbers follow the key's position: with keys A (Null) and B, the text is
        // WHERE A IS NULL AND B = :K2 and only K2 is supplied.
        if (!keyNull[k])
            values.emplace_back("K" + std::to_string(k + 1), key);
    }
    Statement& statement = editStatement(false, keyNull, [&] {
        std::string sql = "UPDATE " + updateTable_ + " SET ";
        for (std::size_t i = 0; i < pending_.size(); ++i)
            sql += (i == 0 ? "" : ", ") + result_.columns()[pending_[i].first].name +
                   " = :" + values[i].first;
        for (size_t k = 0; k < keyFields_.size(); ++k) {
            sql += (k == 0 ? " WHERE " : " AND ") + keyFields_[k];
            sql += keyNull[k] ? " IS NULL" : " = :K" + std::to_string(k + 1);
        }
        return sql;
    });
    database_.checkTransaction();
    statement.execute(values);
    rowsAffected_ = statement.rowsAffected();
    // Thrown before the cache is touched, so the row keeps its old values and the edit stays open.
    if (rowsAffected_ == 0)
        throw DatabaseError("Registro não encontrado em " + updateTable_ +
                            ": foi alterado ou excluído por outro usuário");

    // Once stored, a changed key value is the one the next edit of this row puts in its WHERE
    // clause.
    for (const auto& [column, value] : pending_)
        result_.rows[row_][column] = value;
}

// Pending values never reach result_ before a successful post, so dropping them is enough to
// restore the row.
void Query::cancel() {
    editState_ = EditState::Browse;
    pending_.clear();
}

} // namespace korva::db
