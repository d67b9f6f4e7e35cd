// The client-side cache: rows fetched on open, navigation, locate, fields by name and the value
// conversions of a field.
#include "DbFixture.h"

#include "FormatSettings.h"

namespace korva::db::test {
namespace {

// Every test starts with the fixture's three rows already cached in key order. Row numbers are
// zero-based: 0 is 'Arroz' (10.5), 1 is 'Feijão' (7.25), 2 is 'arroz' (3, without a date).
class NavigationTest : public DbTest {
protected:
    // The base constructor has already created the table and attached the database, and the query
    // member exists before this body runs, so opening here is possible.
    NavigationTest() { query.open(); }
    Query query{database, "SELECT CODIGO, NOME, VALOR, DATA_CADASTRO FROM KORVA.TESTE_ITEM "
                          "ORDER BY CODIGO"};
};

TEST_F(NavigationTest, WalksTheCachedRowsForwardAndBack) {
    EXPECT_TRUE(query.active());
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_TRUE(query.bof());

    std::vector<std::int64_t> codes;
    // eof() turns true only when next() is called on the last row, not on reaching it, so the loop
    // visits all three rows. The backward loop below relies on the same rule for bof() and
    // prior().
    for (query.first(); !query.eof(); query.next())
        codes.push_back(query.fieldByName("codigo").asInteger());
    EXPECT_EQ(codes, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(query.recNo(), 2); // next() past the end stays on the last row

    codes.clear();
    for (query.last(); !query.bof(); query.prior())
        codes.push_back(query.fieldByName("CODIGO").asInteger());
    EXPECT_EQ(codes, (std::vector<std::int64_t>{3, 2, 1}));

    // Valid positions run from 0 to 2, so 1 is the second row and 3 is already past the end.
    query.moveTo(1);
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Feijão");
    EXPECT_THROW(query.moveTo(3), DatabaseError);
}

TEST_F(NavigationTest, RowsStayCachedAfterTheTableChanges) {
    // The DELETE goes straight to the handle, past the Query, which therefore keeps its three rows
    // until it is opened again.
    execRaw(demo.handle(), "DELETE FROM KORVA.TESTE_ITEM");
    EXPECT_EQ(query.recordCount(), 3);
    query.last();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "arroz");
    query.open(); // fetches again
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.bof());
    // With no rows there is no current row: the number is -1, and eof() and bof() are both true.
    EXPECT_EQ(query.recNo(), -1);
    EXPECT_TRUE(query.fieldByName("NOME").isNull()); // an empty set reads as NULL fields
}

// Text must match exactly, case included, while numbers match across types: the double 3.0 finds
// the integer key 3. A null value finds the row whose field is NULL, which an SQL "=" would not.
TEST_F(NavigationTest, LocateComparesTextExactlyAndNumbersNumerically) {
    struct Case {
        const char* name;
        const char* field;
        Variant value;
        int expectedRow; // -1: not found
    };
    const Case cases[] = {
        {"text exact case", "NOME", Variant("arroz"), 2},
        {"text other case is another value", "nome", Variant("ARROZ"), -1},
        {"integer against integer column", "CODIGO", Variant(2), 1},
        {"float against integer column", "CODIGO", Variant(3.0), 2},
        {"integer against decimal column", "VALOR", Variant(3), 2},
        {"decimal", "VALOR", Variant(7.25), 1},
        {"date", "DATA_CADASTRO", Variant(DateTime::fromDate(2024, 3, 15)), 0},
        {"null", "DATA_CADASTRO", Variant(), 2},
        {"missing value", "VALOR", Variant(99), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting on the middle row tells a failed search, which stays on 1, from one that falls
        // back to the first row. It also shows that the search covers rows before the current one:
        // the date case is found at row 0.
        query.moveTo(1);
        const bool found = query.locate(c.field, c.value);
        EXPECT_EQ(found, c.expectedRow >= 0);
        EXPECT_EQ(query.recNo(), found ? c.expectedRow : 1); // no move when not found
    }
    // An unknown column is an error, not a search without a result.
    EXPECT_THROW(query.locate("INEXISTENTE", Variant(1)), DatabaseError);
}

// findField() reports an unknown name as an empty optional, while fieldByName() throws. Indexes
// are zero-based, so with four columns field(4) is the first one out of range.
TEST_F(NavigationTest, FieldsAreFoundByNameInAnyCase) {
    EXPECT_EQ(query.fieldCount(), 4);
    EXPECT_EQ(query.findField("data_cadastro"), 3);
    EXPECT_EQ(query.findField("Nome"), 1);
    EXPECT_EQ(query.findField("NOPE"), std::nullopt);
    EXPECT_EQ(query.fieldByName("valor").name(), "VALOR");
    EXPECT_THROW(query.fieldByName("NOPE"), DatabaseError);
    EXPECT_THROW(query.field(4), DatabaseError);
}

TEST_F(NavigationTest, LocalValuesChangeOnlyTheCache) {
    // The arguments are row, column and value: row 0, column 1 is NOME of the first item. A second
    // Query reads the table itself and still gets the stored name.
    query.setLocalValue(0, 1, Variant("marcado"));
    EXPECT_EQ(query.fieldByName("NOME").asString(), "marcado");
    Query check(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = 1");
    check.open();
    EXPECT_EQ(check.fieldByName("NOME").asString(), "Arroz");
    // Row 3 does not exist among the rows 0 to 2, so the write is refused instead of extending the
    // cache.
    EXPECT_THROW(query.setLocalValue(3, 0, Variant(1)), DatabaseError);
}

TEST_F(NavigationTest, OpenOnAStatementWithoutRowsIsRefused) {
    // No row has code 99, so nothing would change even if the UPDATE ran. The refusal is about a
    // statement without a result set; a SELECT that finds no rows opens normally.
    Query update(database, "UPDATE KORVA.TESTE_ITEM SET GRUPO = 5 WHERE CODIGO = 99");
    EXPECT_THROW(update.open(), DatabaseError);
    EXPECT_FALSE(update.active());
}

// Conversions of one field value, with the library's Brazilian format settings.
struct Conversion {
    const char* name;
    Variant value;
    // Expected text uses the decimal comma: 1234.5 reads as "1234,5".
    std::string text;
    double number;
    // Expected integer is rounded, not cut off: 2.75 gives 3. The exact half in 1234.5 gives 1234,
    // so halves are not simply rounded up.
    std::int64_t integer;
};
void PrintTo(const Conversion& c, std::ostream* out) {
    *out << c.name;
}

class FieldConversion : public DbTest, public ::testing::WithParamInterface<Conversion> {};

// The value travels as a parameter through a SELECT on DUAL, so the conversions work on a fetched
// field and not on the Variant passed in.
TEST_P(FieldConversion, ReadsAsTextFloatAndInteger) {
    Query query(database, "SELECT :V V FROM DUAL");
    query.setParam("V", GetParam().value);
    query.open();
    const Field field = query.fieldByName("v");
    EXPECT_EQ(field.asString(), GetParam().text);
    EXPECT_DOUBLE_EQ(field.asFloat(), GetParam().number);
    EXPECT_EQ(field.asInteger(), GetParam().integer);
    // NULL reads as "", 0 and 0, so isNull() is what separates it from a real empty text or zero.
    EXPECT_EQ(field.isNull(), GetParam().value.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Values, FieldConversion,
    ::testing::Values(Conversion{"Null", Variant(), "", 0, 0},
                      Conversion{"Integer", Variant(1234), "1234", 1234, 1234},
                      Conversion{"Decimal", Variant(1234.5), "1234,5", 1234.5, 1234},
                      Conversion{"DecimalRoundsUp", Variant(2.75), "2,75", 2.75, 3},
                      Conversion{"NumericText", Variant("12,25"), "12,25", 12.25, 12},
                      Conversion{"IntegerText", Variant("77"), "77", 77, 77}),
    [](const auto& info) { return std::string(info.param.name); });

// The three rows cover the three forms: midnight prints the date alone, 08:30 adds the time, and a
// NULL date reads as DateTime(0).
TEST_F(DbTest, DatesReadAsDateTimeAndAsTextInTheShortDateFormat) {
    Query query(database, "SELECT DATA_CADASTRO FROM KORVA.TESTE_ITEM ORDER BY CODIGO");
    query.open();
    EXPECT_EQ(query.fieldByName("DATA_CADASTRO").asDateTime(), DateTime::fromDate(2024, 3, 15));
    EXPECT_EQ(query.fieldByName("DATA_CADASTRO").asString(), "15/03/2024");
    query.next();
    EXPECT_EQ(query.fieldByName("DATA_CADASTRO").asString(), "16/03/2024 08:30:00");
    query.next();
    EXPECT_EQ(query.fieldByName("DATA_CADASTRO").asDateTime(), DateTime(0));
}

// The text is 'Arroz': a failed conversion throws and does not quietly return 0.
TEST_F(DbTest, TextThatIsNoNumberFailsAsFloat) {
    Query query(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = 1");
    query.open();
    EXPECT_THROW(query.fieldByName("NOME").asFloat(), DatabaseError);
    EXPECT_THROW(query.fieldByName("NOME").asInteger(), DatabaseError);
    EXPECT_THROW(query.fieldByName("NOME").asDateTime(), DatabaseError);
}

// Both columns name the same day, but only the TO_DATE result becomes a date; the plain literal
// without a time part must stay text.
TEST_F(DbTest, ExpressionColumnsInTheDateFormReadAsDates) {
    Query query(database, "SELECT TO_DATE('05/01/2024', 'DD/MM/YYYY') D, "
                          "'2024-01-05' T FROM DUAL");
    query.open();
    EXPECT_TRUE(query.fieldByName("D").isDate());
    EXPECT_EQ(query.fieldByName("D").value(), Variant(DateTime::fromDate(2024, 1, 5)));
    EXPECT_FALSE(query.fieldByName("T").isDate());
    EXPECT_EQ(query.fieldByName("T").value(), Variant("2024-01-05"));
}

} // namespace
} // namespace korva::db::test
