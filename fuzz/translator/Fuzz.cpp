// Feeds arbitrary text to the translator as one statement of the host's dialect: it is
// translated (or refused with oracle::Error); a query or DML is prepared on an in-memory
// stand-in database and a block is prepared and run there with every parameter NULL. Nothing may
// crash, leak or overflow the stack, however deep or long the text.
#include "oracle/Runtime.h"
#include "oracle/Translator.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static oracle::Connection connection(":memory:");
    static oracle::SqliteCatalog catalog(connection.handle());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const oracle::Translation translation = oracle::translate(text, catalog);
        switch (translation.kind) {
        case oracle::StatementKind::Query:
        case oracle::StatementKind::Dml: {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(connection.handle(), translation.sql.c_str(),
                               static_cast<int>(translation.sql.size()), &statement, nullptr);
            sqlite3_finalize(statement);
            break;
        }
        case oracle::StatementKind::Block: {
            oracle::PreparedBlock block(connection.handle(), translation.block);
            oracle::Parameters parameters;
            for (const auto& name : block.parameters())
                parameters[name] = oracle::SqlValue{};
            block.execute(parameters);
            break;
        }
        case oracle::StatementKind::Commit:
        case oracle::StatementKind::Rollback:
            break;
        }
    } catch (const oracle::Error&) {
        // Refused or failed with the database's message: the expected outcome for most input.
    }
    // A block may have left a transaction open.
    if (sqlite3_get_autocommit(connection.handle()) == 0)
        sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
}
