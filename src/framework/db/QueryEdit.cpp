// Cached edits of a query: one INSERT or UPDATE naming exactly the fields set, in the host's
// dialect, sent through the same connection (so it is translated and cached like any statement).
// Table and field names are checked identifiers; values always travel as parameters.
#include "Names.h"
#include "Query.h"

namespace korva::db {

void Query::setUpdateTable(std::string table, std::vector<std::string> keyFields) {
    if (!isQualifiedIdentifier(table))
        throw DatabaseError("Nome de tabela inválido: '" + table + "'");
    for (const auto& key : keyFields)
        if (!isIdentifier(key))
            throw DatabaseError("Nome de campo chave inválido: '" + key + "'");
    updateTable_ = std::move(table);
    keyFields_ = std::move(keyFields);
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
    if (!isIdentifier(result_.columns()[column].name))
        throw DatabaseError("Campo '" + result_.columns()[column].name +
                            "' não pode ser gravado em " + updateTable_);
    for (auto& [index, current] : pending_) {
        if (index == column) {
            current = value;
            return;
        }
    }
    pending_.emplace_back(column, value);
}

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
    editState_ = EditState::Browse;
    pending_.clear();
}

void Query::postInsert() {
    if (pending_.empty())
        throw DatabaseError("Nenhum campo informado para incluir em " + updateTable_);
    std::string names;
    std::string placeholders;
    std::vector<std::pair<std::string, Variant>> values;
    values.reserve(pending_.size());
    for (const auto& [column, value] : pending_) {
        const std::string parameter = "V" + std::to_string(values.size() + 1);
        names += (values.empty() ? "" : ", ") + result_.columns()[column].name;
        placeholders += (values.empty() ? ":" : ", :") + parameter;
        values.emplace_back(parameter, value);
    }
    const std::string sql =
        "INSERT INTO " + updateTable_ + " (" + names + ") VALUES (" + placeholders + ")";
    Statement& statement = database_.backend().prepare(sql);
    database_.checkTransaction();
    statement.execute(values);
    rowsAffected_ = statement.rowsAffected();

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
    std::string sql = "UPDATE " + updateTable_ + " SET ";
    for (const auto& [column, value] : pending_) {
        const std::string parameter = "V" + std::to_string(values.size() + 1);
        sql += (values.empty() ? "" : ", ") + result_.columns()[column].name + " = :" + parameter;
        values.emplace_back(parameter, value);
    }
    const auto& current = result_.rows[row_];
    for (size_t k = 0; k < keyFields_.size(); ++k) {
        const int column = fieldByName(keyFields_[k]).index();
        sql += (k == 0 ? " WHERE " : " AND ") + keyFields_[k];
        if (current[column].isNull()) {
            sql += " IS NULL";
        } else {
            const std::string parameter = "K" + std::to_string(k + 1);
            sql += " = :" + parameter;
            values.emplace_back(parameter, current[column]);
        }
    }
    Statement& statement = database_.backend().prepare(sql);
    database_.checkTransaction();
    statement.execute(values);
    rowsAffected_ = statement.rowsAffected();
    if (rowsAffected_ == 0)
        throw DatabaseError("Registro não encontrado em " + updateTable_ +
                            ": foi alterado ou excluído por outro usuário");

    for (const auto& [column, value] : pending_)
        result_.rows[row_][column] = value;
}

void Query::cancel() {
    editState_ = EditState::Browse;
    pending_.clear();
}

} // namespace korva::db
