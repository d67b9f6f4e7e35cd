// Cached edits: append/edit + setField + post send one INSERT or UPDATE naming exactly the fields
// set (UPDATE keyed only by the key fields' old values) and keep the cache in step.
#include "DbFixture.h"

namespace korva::db::test {
namespace {

class CachedEditsTest : public DbTest {
protected:
    CachedEditsTest() {
        // Two rows that differ only in their key: the UPDATE must touch one of them.
        execRaw(demo.handle(), "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, GRUPO) "
                               "VALUES (7, 'Gêmeo', 1, 9), (8, 'Gêmeo', 1, 9)");
        items.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO"});
        items.open();
    }

    Variant stored(int code, const std::string& column) {
        Query query(database, "SELECT " + column + " FROM KORVA.TESTE_ITEM WHERE CODIGO = :c");
        query.setInteger("c", code);
        query.open();
        EXPECT_EQ(query.recordCount(), 1) << "item " << code;
        return query.field(0).value();
    }

    Query items{database, "SELECT CODIGO, NOME, VALOR, ORIGEM, GRUPO FROM KORVA.TESTE_ITEM "
                          "WHERE GRUPO = 9 ORDER BY CODIGO"};
};

TEST_F(CachedEditsTest, AppendInsertsOnlyTheFieldsSet) {
    items.append();
    items.setField("codigo", 9);
    items.setField("NOME", "Novo");
    items.setField("GRUPO", 9);
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Novo"); // pending values read back
    items.post();
    EXPECT_EQ(items.rowsAffected(), 1);

    EXPECT_EQ(stored(9, "NOME"), Variant("Novo"));
    EXPECT_EQ(stored(9, "ORIGEM"), Variant("PADRAO")); // not named: the default applied
    EXPECT_TRUE(stored(9, "VALOR").isNull());

    ASSERT_EQ(items.recordCount(), 3);
    EXPECT_EQ(items.recNo(), 2);
    EXPECT_EQ(items.fieldByName("CODIGO").asInteger(), 9);
    EXPECT_TRUE(items.fieldByName("ORIGEM").isNull()); // the cache holds what was sent
}

TEST_F(CachedEditsTest, EditUpdatesOnlyTheFieldsSetOfTheKeyedRow) {
    execRaw(demo.handle(), "UPDATE KORVA.TESTE_ITEM SET ORIGEM = 'OUTRA' WHERE CODIGO = 7");
    ASSERT_TRUE(items.locate("CODIGO", 7));
    items.edit();
    items.setField("VALOR", 2.5);
    items.setField("NOME", "Alterado");
    items.post();
    EXPECT_EQ(items.rowsAffected(), 1);

    EXPECT_EQ(stored(7, "NOME"), Variant("Alterado"));
    EXPECT_EQ(stored(7, "VALOR"), Variant(2.5));
    EXPECT_EQ(stored(7, "ORIGEM"), Variant("OUTRA")); // changed elsewhere, not overwritten
    EXPECT_EQ(stored(8, "NOME"), Variant("Gêmeo"));   // same values, other key: untouched
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Alterado");
}

// Edits posted one after another with other fields, in another order, with a NULL key, then
// with another update table: each sends its own statement (the last one's is reused only for
// the same shape).
TEST_F(CachedEditsTest, EachShapeOfEditSendsItsOwnStatement) {
    execRaw(demo.handle(), "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, GRUPO) "
                           "VALUES (10, 'Dez', 10, 9)");
    items.close();
    items.open();
    const auto edit = [&](int code, std::vector<std::pair<std::string, Variant>> fields) {
        ASSERT_TRUE(items.locate("CODIGO", code));
        items.edit();
        for (const auto& [name, value] : fields)
            items.setField(name, value);
        items.post();
        EXPECT_EQ(items.rowsAffected(), 1);
    };
    edit(7, {{"NOME", Variant("A")}, {"VALOR", Variant(1.5)}});
    edit(8, {{"NOME", Variant("B")}, {"VALOR", Variant(2.5)}});  // same shape
    edit(10, {{"VALOR", Variant(3.5)}, {"NOME", Variant("C")}}); // other order
    edit(7, {{"ORIGEM", Variant("X")}});                         // other field
    EXPECT_EQ(stored(7, "NOME"), Variant("A"));
    EXPECT_EQ(stored(7, "VALOR"), Variant(1.5));
    EXPECT_EQ(stored(7, "ORIGEM"), Variant("X"));
    EXPECT_EQ(stored(8, "NOME"), Variant("B"));
    EXPECT_EQ(stored(8, "VALOR"), Variant(2.5));
    EXPECT_EQ(stored(10, "NOME"), Variant("C"));
    EXPECT_EQ(stored(10, "VALOR"), Variant(3.5));

    // Keyed by a column that is NULL in one row: "IS NULL" instead of a parameter.
    Query byValue(database, "SELECT CODIGO, NOME, VALOR FROM KORVA.TESTE_ITEM "
                            "WHERE GRUPO = 9 ORDER BY CODIGO");
    execRaw(demo.handle(), "UPDATE KORVA.TESTE_ITEM SET VALOR = NULL WHERE CODIGO = 8");
    byValue.setUpdateTable("KORVA.TESTE_ITEM", {"VALOR"});
    byValue.open();
    ASSERT_TRUE(byValue.locate("CODIGO", 10));
    byValue.edit();
    byValue.setField("NOME", "Com valor");
    byValue.post();
    ASSERT_TRUE(byValue.locate("CODIGO", 8));
    byValue.edit();
    byValue.setField("NOME", "Sem valor");
    byValue.post();
    EXPECT_EQ(stored(10, "NOME"), Variant("Com valor"));
    EXPECT_EQ(stored(8, "NOME"), Variant("Sem valor"));
    EXPECT_EQ(stored(7, "NOME"), Variant("A"));

    // Another key for the same query: the statement follows it.
    byValue.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO"});
    ASSERT_TRUE(byValue.locate("CODIGO", 7));
    byValue.edit();
    byValue.setField("NOME", "Pela chave");
    byValue.post();
    EXPECT_EQ(stored(7, "NOME"), Variant("Pela chave"));
    EXPECT_EQ(stored(10, "NOME"), Variant("Com valor"));
}

TEST_F(CachedEditsTest, EditOfTheKeyUsesTheOldKeyValue) {
    items.edit(); // first row, code 7
    items.setField("CODIGO", 70);
    items.post();
    EXPECT_EQ(stored(70, "NOME"), Variant("Gêmeo"));
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 7"),
              Variant(std::int64_t{0}));
    EXPECT_EQ(items.fieldByName("CODIGO").asInteger(), 70);
}

TEST_F(CachedEditsTest, FailedPostLeavesCacheAndTableUnchanged) {
    items.append();
    items.setField("CODIGO", 8); // duplicate key
    items.setField("NOME", "Duplicado");
    EXPECT_THROW(items.post(), DatabaseError);
    items.cancel();
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(stored(8, "NOME"), Variant("Gêmeo"));

    items.last();
    items.edit();
    items.setField("GRUPO", Variant()); // NOT NULL
    EXPECT_THROW(items.post(), DatabaseError);
    items.cancel();
    EXPECT_EQ(items.fieldByName("GRUPO").asInteger(), 9);
    EXPECT_EQ(stored(8, "GRUPO"), Variant(std::int64_t{9}));

    // the query still works after the failures
    items.edit();
    items.setField("NOME", "Depois");
    items.post();
    EXPECT_EQ(stored(8, "NOME"), Variant("Depois"));
}

TEST_F(CachedEditsTest, LocalAppendStaysInTheCache) {
    const int before = items.recordCount();
    items.appendLocal({{"codigo", 50}, {"NOME", "Só na memória"}});
    EXPECT_EQ(items.recordCount(), before + 1);
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Só na memória"); // the new row is current
    EXPECT_TRUE(items.fieldByName("VALOR").isNull());
    Query count(database, "SELECT COUNT(*) FROM KORVA.TESTE_ITEM WHERE CODIGO = 50");
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 0); // nothing reached the table

    EXPECT_THROW(items.appendLocal({{"NAO_EXISTE", 1}}), DatabaseError);
    EXPECT_EQ(items.recordCount(), before + 1);
    items.close();
    EXPECT_THROW(items.appendLocal({{"CODIGO", 51}}), DatabaseError);
}

TEST_F(CachedEditsTest, UpdateOfARowGoneFromTheTableFails) {
    execRaw(demo.handle(), "DELETE FROM KORVA.TESTE_ITEM WHERE CODIGO = 7");
    items.edit();
    items.setField("NOME", "Fantasma");
    EXPECT_THROW(items.post(), DatabaseError);
    items.cancel();
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Gêmeo");
}

TEST_F(CachedEditsTest, UnsafeNamesAreRefusedBeforeAnythingIsSent) {
    const char* tables[] = {
        "KORVA.TESTE_ITEM; DROP TABLE X", "KORVA.", "1TABELA", "A.B.C", "TESTE ITEM", ""};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        EXPECT_THROW(items.setUpdateTable(table, {"CODIGO"}), DatabaseError);
    }
    EXPECT_THROW(items.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO = 1 OR 1"}), DatabaseError);
    EXPECT_NO_THROW(items.setUpdateTable("korva.Teste_Item", {"CODIGO", "A$B#"}));

    Query expression(database, "SELECT CODIGO, NOME || 'x' FROM KORVA.TESTE_ITEM");
    expression.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO"});
    expression.open();
    expression.edit();
    EXPECT_THROW(expression.setField(expression.field(1).name(), "y"), DatabaseError);
    expression.cancel();

    // The check follows the query's columns: another statement in the same query, then the first
    // one again.
    const std::string sqlExpressao = expression.sql();
    expression.setSql("SELECT CODIGO, NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = 7");
    expression.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO"});
    expression.open();
    expression.edit();
    EXPECT_NO_THROW(expression.setField(expression.field(1).name(), "y"));
    expression.cancel();
    expression.setSql(sqlExpressao);
    expression.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO"});
    expression.open();
    expression.edit();
    EXPECT_THROW(expression.setField(expression.field(1).name(), "y"), DatabaseError);
}

TEST_F(CachedEditsTest, ValuesTravelAsParameters) {
    items.edit();
    items.setField("NOME", "x' WHERE 1=1 --");
    items.post();
    EXPECT_EQ(stored(7, "NOME"), Variant("x' WHERE 1=1 --"));
    EXPECT_EQ(stored(8, "NOME"), Variant("Gêmeo"));
}

TEST_F(CachedEditsTest, EditsNeedAnOpenQueryATableAndEditMode) {
    EXPECT_THROW(items.setField("NOME", "x"), DatabaseError); // browsing
    EXPECT_THROW(items.post(), DatabaseError);

    items.append();
    EXPECT_THROW(items.setField("INEXISTENTE", 1), DatabaseError);
    EXPECT_THROW(items.post(), DatabaseError); // nothing to insert
    items.cancel();

    items.edit();
    items.post(); // nothing changed: nothing sent
    EXPECT_EQ(items.recordCount(), 2);

    Query closed(database, "SELECT CODIGO FROM KORVA.TESTE_ITEM");
    closed.setUpdateTable("KORVA.TESTE_ITEM", {"CODIGO"});
    EXPECT_THROW(closed.append(), DatabaseError);

    Query withoutTable(database, "SELECT CODIGO FROM KORVA.TESTE_ITEM");
    withoutTable.open();
    EXPECT_THROW(withoutTable.append(), DatabaseError);
}

} // namespace
} // namespace korva::db::test
