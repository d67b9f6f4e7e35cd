// Entry point of the translator: parse one statement, emit its SQLite form.
#include "oracle/Translator.h"
#include "Block.h"
#include "Emitter.h"
#include "Parser.h"
#include "SqlText.h"

namespace oracle {

// Parses the text once, then fills a Translation according to the statement type. Queries and DML
// go through an Emitter, which supplies the SQL, the parameters and the row-number data; COMMIT,
// ROLLBACK and SET ROLE get their SQL written right here; a block is compiled into a Block object
// and its case assigns no sql.
Translation translate(std::string_view oracleSql, const Catalog& catalog,
                      const TranslateOptions& options) {
    using namespace translator;
    const Statement statement = parseStatement(oracleSql);
    Translation translation;
    switch (statement.type) {
    case StatementType::Select:
    case StatementType::Insert:
    case StatementType::Update:
    case StatementType::Delete: {
        translation.kind =
            statement.type == StatementType::Select ? StatementKind::Query : StatementKind::Dml;
        Emitter emitter(oracleSql, catalog);
        // The choice must reach the emitter before statement() is called, since that call produces
        // the SQL.
        if (options.rowNumbersByCaller) {
            emitter.numberRowsByCaller();
        }
        EmittedSql emitted = emitter.statement(statement);
        translation.sql = std::move(emitted.sql);
        translation.parameters = std::move(emitted.parameters);
        translation.rowNumbersFromEnd = std::move(emitted.rowNumbersFromEnd);
        break;
    }
    case StatementType::Commit:
        translation.kind = StatementKind::Commit;
        translation.sql = "COMMIT";
        break;
    case StatementType::Rollback:
        translation.kind = StatementKind::Rollback;
        translation.sql = "ROLLBACK";
        break;
    case StatementType::SetRole:
        // Answers one row, as a query; the runtime checks the role and its password.
        translation.kind = StatementKind::Query;
        // Both values are written through sqlString(). Without a password the second argument is
        // NULL, so ora_set_role gets two arguments either way.
        translation.sql =
            "SELECT ora_set_role(" + sqlString(statement.role) + ", " +
            (statement.password.empty() ? std::string("NULL") : sqlString(statement.password)) +
            ")";
        break;
    case StatementType::Block: {
        translation.kind = StatementKind::Block;
        auto block = std::make_shared<Block>(compileBlock(statement.block, oracleSql, catalog));
        // Copied before the next line moves the pointer away, which leaves block null.
        translation.parameters = block->parameters;
        translation.block = std::move(block);
        break;
    }
    }
    return translation;
}

} // namespace oracle
