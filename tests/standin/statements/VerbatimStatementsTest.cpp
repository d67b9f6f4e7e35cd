// Every statement the library sends, as it sends it, executed through korva::db::Query on a fresh
// demo database: it must translate, run, and do what its caller relies on.
#include "StatementCase.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korva::test {

// Runs one row from arrangement to check. Arrange and verify get the same context, so verify reads
// the very query that ran. FAIL and the ASSERT macros return from this function at once, so a
// statement that does not open or execute never reaches its verify step.
void runStatementCase(const StatementCase& row) {
    StatementEnv env;
    db::Query query(env.database(), row.sql);
    StatementContext context{env, query};
    if (row.arrange)
        row.arrange(context);
    if (query.sql() != row.sql)
        FAIL() << "the arrangement must not change the statement text";
    // A row with error parts must fail, and its verify step is not called; an empty list means
    // that the statement must succeed.
    if (!row.error.empty()) {
        EXPECT_TRUE(failsWith(query, row.run == Run::Open, row.error));
        return;
    }
    if (row.run == Run::Open)
        ASSERT_TRUE(opens(query));
    else
        ASSERT_TRUE(executes(query));
    if (row.verify)
        row.verify(context);
}

void expectRecordCount(db::Query& query, int expected) {
    EXPECT_EQ(query.recordCount(), expected) << "rows of: " << query.sql();
}

void expectSomeRows(db::Query& query) {
    EXPECT_GT(query.recordCount(), 0) << "no rows from the demo data for: " << query.sql();
}

void expectColumn(const db::Query& query, const std::string& name) {
    // The comparison is exact, case included: a column NOME does not satisfy a search for nome.
    for (const auto& column : query.columns())
        if (column.name == name)
            return;
    std::string names;
    for (const auto& column : query.columns())
        names += " " + column.name;
    ADD_FAILURE() << "no column named exactly " << name << "; columns:" << names;
}

void expectNumber(db::Query& query, const std::string& field, double expected) {
    // The value is read from the current row and the cursor is not moved, so the caller positions
    // the query first. Past the end this records a failure instead of reading a field.
    if (query.eof()) {
        ADD_FAILURE() << "no current row to read " << field << " from";
        return;
    }
    const Variant& value = query.fieldByName(field).value();
    const double actual = numberOf(value);
    EXPECT_NEAR(actual, expected, 1e-9) << field << " = " << describe(value);
}

void expectText(db::Query& query, const std::string& field, const std::string& expected) {
    if (query.eof()) {
        ADD_FAILURE() << "no current row to read " << field << " from";
        return;
    }
    const Variant& value = query.fieldByName(field).value();
    EXPECT_EQ(value, Variant(expected)) << field << " = " << describe(value);
}

void expectNull(db::Query& query, const std::string& field) {
    if (query.eof()) {
        ADD_FAILURE() << "no current row to read " << field << " from";
        return;
    }
    const Variant& value = query.fieldByName(field).value();
    EXPECT_TRUE(value.isNull()) << field << " = " << describe(value);
}

namespace {

::testing::AssertionResult sameValue(const Variant& actual, const Variant& expected) {
    bool same = false;
    // The expected value picks the comparison: null matches only null, a number needs a number
    // less than 1e-9 away (0.3 accepts 0.1 + 0.2), and the rest goes by Variant's own equality.
    if (expected.isNull())
        same = actual.isNull();
    else if (expected.isNumber())
        same = actual.isNumber() && std::fabs(numberOf(actual) - numberOf(expected)) < 1e-9;
    else
        same = actual == expected;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << describe(actual) << ", expected " << describe(expected);
}

} // namespace

StatementCase rowsOf(std::string name, std::string sql, Rows expected, Arrange arrange) {
    // The lambda keeps its own copy of the expected rows, because the case is used long after this
    // call returns.
    return {std::move(name), std::move(sql), Run::Open, std::move(arrange),
            [expected](StatementContext& c) {
                // Asserted before the walk, so that r and the cursor stay on the same row. With no
                // expected rows the query must be empty and the loop does nothing.
                ASSERT_EQ(c.query.recordCount(), static_cast<int>(expected.size()));
                c.query.first();
                for (size_t r = 0; r < expected.size(); ++r, c.query.next()) {
                    // The column loop indexes the query by the expected width, so a different
                    // width has to stop here.
                    ASSERT_EQ(c.query.fieldCount(), static_cast<int>(expected[r].size()));
                    for (size_t col = 0; col < expected[r].size(); ++col)
                        EXPECT_TRUE(sameValue(c.query.field(static_cast<int>(col)).value(),
                                              expected[r][col]))
                            << "row " << r << ", column " << c.query.field(int(col)).name();
                }
            }};
}

// One value is a result of one row and one column, so an extra row or column fails too.
StatementCase valueOf(std::string name, std::string sql, Variant expected, Arrange arrange) {
    return rowsOf(std::move(name), std::move(sql), Rows{{std::move(expected)}}, std::move(arrange));
}

StatementCase refused(std::string name, std::string sql, std::vector<std::string> parts, Run run,
                      Arrange arrange) {
    // Verify stays empty, since runStatementCase returns right after checking the error. The parts
    // must not be an empty list, or the row would count as one that has to succeed.
    StatementCase row{std::move(name), std::move(sql), run, std::move(arrange), {}};
    row.error = std::move(parts);
    return row;
}

namespace {

class VerbatimStatement : public ::testing::TestWithParam<StatementCase> {};

TEST_P(VerbatimStatement, RunsAgainstTheDemoSchema) {
    runStatementCase(GetParam());
}

// GoogleTest takes only letters, digits and underscores here, and no name twice in one
// instantiation. The seeds test below also makes file names of them in a single folder, so they
// have to differ across the tables as well.
std::string rowName(const ::testing::TestParamInfo<StatementCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(SharedRoutines, VerbatimStatement,
                         ::testing::ValuesIn(sharedRoutineStatements()), rowName);
INSTANTIATE_TEST_SUITE_P(ReturnImport, VerbatimStatement,
                         ::testing::ValuesIn(returnImportStatements()), rowName);
INSTANTIATE_TEST_SUITE_P(TollAndDetails, VerbatimStatement,
                         ::testing::ValuesIn(tollAndDetailsStatements()), rowName);
INSTANTIATE_TEST_SUITE_P(MonitoringAndRegistry, VerbatimStatement,
                         ::testing::ValuesIn(monitoringAndRegistryStatements()), rowName);
INSTANTIATE_TEST_SUITE_P(TripMonitoring, VerbatimStatement,
                         ::testing::ValuesIn(tripMonitoringStatements()), rowName);

// The translator's fuzz target is seeded with every statement of these tables, each in a file
// named after its row. KORVA_WRITE_FUZZ_CORPUS=1 writes the missing or changed ones.
TEST(VerbatimStatementSeeds, EveryStatementIsASeedOfTheTranslatorFuzzTarget) {
    const std::filesystem::path folder = KORVA_FUZZ_CORPUS;
    // Only the presence of the variable counts, so KORVA_WRITE_FUZZ_CORPUS=0 writes too.
    const bool write = std::getenv("KORVA_WRITE_FUZZ_CORPUS") != nullptr;
    for (const auto& table : {sharedRoutineStatements(), returnImportStatements(),
                              tollAndDetailsStatements(), monitoringAndRegistryStatements(),
                              tripMonitoringStatements()}) {
        for (const StatementCase& row : table) {
            const std::filesystem::path file = folder / (row.name + ".sql");
            // Binary mode keeps the comparison byte for byte. A missing file leaves the stream
            // unopened and the seed empty, so it is handled like an outdated one.
            std::ifstream in(file, std::ios::binary);
            const std::string seed((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            if (seed == row.sql)
                continue;
            // When writing, a stale seed is replaced without failing the test. Otherwise each one
            // is reported, since ADD_FAILURE does not leave the loop.
            if (write)
                std::ofstream(file, std::ios::binary | std::ios::trunc) << row.sql;
            else
                ADD_FAILURE() << "seed missing or outdated: " << file;
        }
    }
}

} // namespace
} // namespace korva::test
