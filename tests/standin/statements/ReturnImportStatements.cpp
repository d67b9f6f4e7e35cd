// Statements of the route return processing: the return list, the undo, the inconsistency
// windows, the order checks, the vehicle look-ups and the load building of the importers.
#include "StatementCase.h"

namespace korva::test {
namespace {

using Env = StatementEnv;

// Used as it stands by two rows and extended by the cancelled check, which appends " AND
// P.SITUACAO ..." to it. It must therefore end inside the WHERE clause, with no ORDER BY or
// semicolon. It selects the constant 1, so the answer lies in the record count: one row when the
// order belongs to the company, none otherwise.
const std::string kCompanyCheck = "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE "
                                  "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
                                  "P.CODIGO_EMPRESA=:CODIGO_EMPRESA";

// Ends in "AND ", so the caller has to append a condition at once; on its own the text is not a
// complete statement. The (+) marks are Oracle outer joins: a vehicle without a row in BEM or
// MODELO is still found.
const std::string kVehicleLookup = "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, "
                                   "KORVA_FIS.BEM B, KORVA_FRO.MODELO M WHERE E.ID_BEM = B.ID_BEM "
                                   "(+) AND E.CODIGO_MODELO = M.CODIGO_MODELO (+) AND ";

// Drops hyphens and blanks wherever they stand and keeps the other characters and their case:
// "ABC-1234" and "ABC 1234" both give "ABC1234". An empty plate gives an empty text.
std::string withoutHyphensAndBlanks(std::string plate) {
    std::string out;
    for (char ch : plate)
        if (ch != '-' && ch != ' ')
            out += ch;
    return out;
}

// An inconsistency of the current run: the row and its id under key 1 of the IN-list table.
void insertRunInconsistency(const Env& env, std::int64_t order) {
    // The ids are fixed and just the order number varies, so a row calls this once; a second call
    // in the same environment would repeat id 900001. The raw calls take "?" placeholders filled
    // from the list in order, unlike the named parameters of the statements under test.
    env.rawExec("INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
                "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, "
                "CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA) VALUES (900001, 900001, ?, 'O pedido "
                "está cancelado ou reprovado.', 1, '2024-03-15 09:00:00', 'ABC-1234')",
                {order});
    // The window statements find the inconsistency through this entry. Without it, or with another
    // key, their IN subselect would be empty and they would return no row.
    env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 900001)");
}

// Builds the row for one importer's look-up. The condition must compare E.NUMERO_PLACA with a
// parameter named :placa, and plateAsSent turns the stored plate into the spelling that importer
// sends. The row passes when the differently spelled plate still leads back to the same vehicle.
StatementCase vehicleLookup(const std::string& name, const std::string& plateCondition,
                            std::function<std::string(const std::string&)> plateAsSent) {
    // The lambda captures plateAsSent by value because the row outlives this call: it is stored in
    // the list and its functions run later. The active filter is added here, after the plate
    // condition, so the three importers share it.
    return {name, kVehicleLookup + plateCondition + " AND E.ATIVO_INATIVO = 'A'", Run::Open,
            [plateAsSent](StatementContext& c) {
                const auto vehicle = c.env.activeVehicle();
                // The vehicle code is kept in the context because the check runs after the
                // statement and has no other way to know which vehicle was chosen.
                c.number = vehicle.code;
                c.query.setText("placa", plateAsSent(vehicle.plate));
            },
            [](StatementContext& c) {
                // Exactly one record is required, so the chosen plate, once normalised, must not
                // match a second active vehicle.
                expectRecordCount(c.query, 1);
                expectNumber(c.query, "CODIGO_EQUIPAMENTO", static_cast<double>(c.number));
            }};
}

// Both sides are trimmed and their hyphens become blanks, so "ABC-1234" and " ABC 1234 " meet as
// "ABC 1234". The separator itself still counts: "ABC1234" would not match either of them. Kept as
// a constant because the look-up of the inactive vehicle uses it too.
const std::string kPathFindPlate =
    "REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = REPLACE(TRIM(:placa),'-', ' ')";

} // namespace

// Collects the rows and runs nothing itself. A row holds its name, the SQL, whether it is opened
// or executed, a function that prepares data and parameters, and one that checks the outcome. What
// the check needs from the preparation travels in the context, in fields such as company, orders
// and number.
std::vector<StatementCase> returnImportStatements() {
    std::vector<StatementCase> rows;

    // The tab "Roteirizados".
    rows.push_back(
        {"Roteirizados_qryRetorno",
         "select r.codigo_empresa, r.id_retorno_roteirizador, r.data_importacao, "
         "DECODE(r.situacao, 'P', 'Pendente', 'F', 'Finalizado') situacaoDesc, r.situacao, "
         "r.arquivo, r.nome_arquivo, r.inconsistencias from korva_ven.retorno_roteirizador r "
         "where trunc(r.data_importacao) BETWEEN trunc(:data_inicial) AND trunc(:data_final) AND "
         "r.codigo_empresa = :codigo_empresa ORDER BY ID_RETORNO_ROTEIRIZADOR",
         Run::Open,
         [](StatementContext& c) {
             c.company = c.env.company(3);
             c.env.insertReturn(Env::kReturn, c.company, "2024-03-15 23:59:59");
             // The two returns lie one second apart on either side of midnight. With the range 14
             // to 15 March, trunc() brings 23:59:59 on the 15th down to the 15th and keeps it,
             // while 00:00:00 on the 16th falls outside. Comparing without trunc() would lose the
             // first one, since the end date carries no time.
             c.env.insertReturn(Env::kReturn + 1, c.company, "2024-03-16 00:00:00");
             c.query.setFloat("codigo_empresa", static_cast<double>(c.company));
             // The statement spells these parameters in lower case, so this also relies on
             // parameter names being matched without regard to case.
             c.query.setDateTime("DATA_INICIAL", dateOf(2024, 3, 14));
             c.query.setDateTime("DATA_FINAL", dateOf(2024, 3, 15));
         },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             // The alias is written situacaoDesc without quotes, and Oracle folds such names to
             // capitals; the column must be reported that way.
             expectColumn(c.query, "SITUACAODESC");
             expectNumber(c.query, "ID_RETORNO_ROTEIRIZADOR", static_cast<double>(Env::kReturn));
             // DECODE turns 'F' into this text and 'P' into "Pendente"; another situation would
             // give NULL.
             expectText(c.query, "SITUACAODESC", "Finalizado");
             // The column must arrive typed as a date and not as text that merely looks like one.
             EXPECT_TRUE(c.query.fieldByName("DATA_IMPORTACAO").isDate());
         }});

    rows.push_back({"Roteirizados_DesfazerRoteirizados",
                    "begin korva_ven.pkg_romaneio.desfazer_roteirizados(p_id_retorno_roteirizador "
                    "=> :p_id_retorno_roteirizador); end;",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.orders = c.env.freeOrders(c.company, 2);
                        // Each list has one entry per order, so its length must follow the number
                        // of orders fetched above.
                        c.env.insertRoutedReturn(c.company, c.orders, {1, 2}, {2, 1});
                        c.query.setFloat("p_id_retorno_roteirizador",
                                         static_cast<double>(Env::kReturn));
                    },
                    [](StatementContext& c) {
                        // The outcome is counted straight in the tables, because the block returns
                        // no rows to look at. First the return itself must be gone.
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM "
                                                 "KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                                                 "ID_RETORNO_ROTEIRIZADOR = ?",
                                                 {Env::kReturn}),
                                  0)
                            << "the return of a load not yet loaded is undone";
                        // Then no order may still point to the load, which leaves the orders free
                        // for another routing.
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE "
                                                 "SEQUENCIAL_ROMANEIO = ?",
                                                 {Env::kLoad}),
                                  0);
                    }});

    // Inconsistency windows.
    rows.push_back({"Inconsistencias_PathFindRoadnet",
                    "SELECT ID_INCONSISTENCIA, SEQUENCIAL_PEDIDO, PLACA, "
                    "substr(DESCRICAO_INCONSISTENCIA,1,250) DESCRICAO_INCONSISTENCIA, "
                    "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA FROM "
                    "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE ID_INCONSISTENCIA IN (SELECT "
                    "NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)",
                    Run::Open, [](StatementContext& c) { insertRunInconsistency(c.env, 123); },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        // The statement selects PLACA twice, as third and as last column. Both
                        // must be kept, which makes eight; dropping the duplicate would give seven
                        // and shift the column positions.
                        EXPECT_EQ(c.query.fieldCount(), 8);
                        // substr() cuts the description at 250 characters and the alias gives the
                        // result its original column name back. This text is shorter, so it must
                        // arrive whole, accented letter included.
                        expectText(c.query, "DESCRICAO_INCONSISTENCIA",
                                   "O pedido está cancelado ou reprovado.");
                        // The name fits two columns, but both come from the same field of the same
                        // row, so either one gives this value.
                        expectText(c.query, "PLACA", "ABC-1234");
                    }});
    // Reads the same IN-list key as the window above, but takes the description uncut and sorts by
    // order number.
    rows.push_back({"Inconsistencias_Visilog",
                    "SELECT R.ID_INCONSISTENCIA, R.SEQUENCIAL_PEDIDO, R.PLACA, "
                    "R.DESCRICAO_INCONSISTENCIA FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS R "
                    "WHERE R.ID_INCONSISTENCIA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE "
                    "CHAVE = 1) ORDER BY R.SEQUENCIAL_PEDIDO",
                    Run::Open, [](StatementContext& c) { insertRunInconsistency(c.env, 123); },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "SEQUENCIAL_PEDIDO", 123);
                    }});

    // Order checks.
    rows.push_back({"OrderCheck_Company", kCompanyCheck, Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        // Order and company numbers are sent as floating point. A double holds
                        // whole numbers exactly up to 2^53, so ids below that lose nothing.
                        c.query.setFloat("SEQUENCIAL_PEDIDO",
                                         static_cast<double>(c.env.freeOrder(c.company)));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) { expectRecordCount(c.query, 1); }});
    // The order exists, but it is asked for under company 5 while it belongs to company 3. No row
    // is the expected answer, not an error.
    rows.push_back({"OrderCheck_CompanyOfAnotherCompanyGivesNoRow", kCompanyCheck, Run::Open,
                    [](StatementContext& c) {
                        c.query.setFloat("SEQUENCIAL_PEDIDO",
                                         static_cast<double>(c.env.freeOrder(c.env.company(3))));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.env.company(5)));
                    },
                    [](StatementContext& c) { expectRecordCount(c.query, 0); }});
    // This is an inner join, so a row comes back just when the order points to an existing load.
    // An order without a load gives no row at all, unlike the combined read further down.
    rows.push_back({"OrderCheck_AlreadyInLoad",
                    "SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P "
                    "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND "
                    "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA",
                    Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.orders = c.env.freeOrders(c.company, 1);
                        // Puts the free order into Env::kLoad first; otherwise the join would have
                        // nothing to find.
                        c.env.insertRoutedReturn(c.company, c.orders, {1}, {1});
                        c.query.setFloat("SEQUENCIAL_PEDIDO", static_cast<double>(c.orders[0]));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "SEQUENCIAL_ROMANEIO",
                                     static_cast<double>(Env::kLoad));
                    }});
    // Adds the situation filter to the company check, so a row means both that the order is of
    // this company and that its situation is 'C' or 'R'.
    rows.push_back({"OrderCheck_Cancelled", kCompanyCheck + " AND P.SITUACAO IN ('C','R')",
                    Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.query.setFloat("SEQUENCIAL_PEDIDO",
                                         static_cast<double>(c.env.cancelledOrder(c.company)));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) { expectRecordCount(c.query, 1); }});
    // The importer's one read of the order for the three checks: no row when the order is of
    // another company, its load when it has one, its situation.
    const std::string orderChecked =
        "SELECT P.SITUACAO, R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R "
        "WHERE R.SEQUENCIAL_ROMANEIO (+) = P.SEQUENCIAL_ROMANEIO AND "
        "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA";
    // The (+) stands on the load's side, so an order without a load keeps its row and shows NULL
    // as load number. That is how the reader tells "no load" from "not of this company", which
    // gives no row.
    rows.push_back({"OrderChecked_FreeOrderWithoutLoad", orderChecked, Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.query.setFloat("SEQUENCIAL_PEDIDO",
                                         static_cast<double>(c.env.freeOrder(c.company)));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNull(c.query, "SEQUENCIAL_ROMANEIO");
                        const std::string situacao = c.query.fieldByName("SITUACAO").asString();
                        // The situation is printed on failure, since the condition alone would not
                        // show which value came back.
                        EXPECT_TRUE(situacao != "C" && situacao != "R") << situacao;
                    }});
    // The outer join excuses a missing load but not a wrong company: the condition on
    // CODIGO_EMPRESA is on the order itself and still removes the row.
    rows.push_back({"OrderChecked_OfAnotherCompanyGivesNoRow", orderChecked, Run::Open,
                    [](StatementContext& c) {
                        c.query.setFloat("SEQUENCIAL_PEDIDO",
                                         static_cast<double>(c.env.freeOrder(c.env.company(3))));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.env.company(5)));
                    },
                    [](StatementContext& c) { expectRecordCount(c.query, 0); }});
    // Same preparation as for OrderCheck_AlreadyInLoad, so the combined read must give the same
    // load number as the separate statement.
    rows.push_back({"OrderChecked_InLoadGivesTheLoad", orderChecked, Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.orders = c.env.freeOrders(c.company, 1);
                        c.env.insertRoutedReturn(c.company, c.orders, {1}, {1});
                        c.query.setFloat("SEQUENCIAL_PEDIDO", static_cast<double>(c.orders[0]));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "SEQUENCIAL_ROMANEIO",
                                     static_cast<double>(Env::kLoad));
                    }});
    // Here the situation is returned and not filtered, so a cancelled order still gives one row
    // and the reader has to look at SITUACAO. Either 'C' or 'R' is accepted, the same pair as in
    // the separate check.
    rows.push_back({"OrderChecked_CancelledGivesItsSituation", orderChecked, Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.query.setFloat("SEQUENCIAL_PEDIDO",
                                         static_cast<double>(c.env.cancelledOrder(c.company)));
                        c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        const std::string situacao = c.query.fieldByName("SITUACAO").asString();
                        EXPECT_TRUE(situacao == "C" || situacao == "R") << situacao;
                    }});
    // Deletes by order number alone, with no condition on company or run, so older inconsistencies
    // of the same order go as well.
    rows.push_back({"OrderCheck_LimpaInconsistenciaPedido",
                    "BEGIN DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                    "SEQUENCIAL_PEDIDO =:SEQUENCIAL_PEDIDO; END;",
                    Run::Exec,
                    [](StatementContext& c) {
                        // The number here, the parameter and the literal in the count below must
                        // stay the same, or the count of 0 would prove nothing.
                        insertRunInconsistency(c.env, 4321);
                        c.query.setFloat("SEQUENCIAL_PEDIDO", 4321);
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM "
                                                 "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                                                 "SEQUENCIAL_PEDIDO = 4321"),
                                  0);
                    }});

    // Vehicle look-ups; each importer normalises the plate its own way.
    rows.push_back(vehicleLookup("CodigoVeiculo_PathFindAndRavex", kPathFindPlate,
                                 [](const std::string& plate) {
                                     // Sends the plate with blanks for hyphens and extra blanks
                                     // around it: "ABC-1234" goes out as "  ABC 1234 ". The
                                     // statement trims it and turns the stored hyphen into a
                                     // blank, so both sides become "ABC 1234".
                                     std::string sent = plate;
                                     for (auto& ch : sent)
                                         if (ch == '-')
                                             ch = ' ';
                                     return "  " + sent + " ";
                                 }));
    // Removes hyphens and inner blanks on both sides, so the separator does not matter here,
    // unlike in the condition before.
    rows.push_back(vehicleLookup("CodigoVeiculo_Roadnet",
                                 "REPLACE(REPLACE(TRIM(E.NUMERO_PLACA),'-', ''),' ','') = "
                                 "REPLACE(REPLACE(TRIM(:placa),'-', ''),' ','')",
                                 [](const std::string& plate) {
                                     // The plate is first stripped and then split after the third
                                     // character: "ABC-1234" becomes "ABC1234" and goes out as
                                     // "ABC - 1234". A bare plate shorter than three characters
                                     // would make substr(3) throw.
                                     const auto bare = withoutHyphensAndBlanks(plate);
                                     return bare.substr(0, 3) + " - " + bare.substr(3);
                                 }));
    // Works without TRIM because the inner REPLACE and the outer one already remove every hyphen
    // and blank, those at the ends included. The plate is sent bare, as "ABC1234".
    rows.push_back(vehicleLookup(
        "CodigoVeiculo_Visilog",
        "REPLACE( REPLACE(E.NUMERO_PLACA,'-', ''), ' ', '') = REPLACE( REPLACE(:placa,'-', ''), "
        "' ' , '')",
        [](const std::string& plate) { return withoutHyphensAndBlanks(plate); }));
    // Written out instead of using vehicleLookup(), whose check demands one record for an active
    // vehicle. The plate is sent as stored, so the condition on ATIVO_INATIVO is what must keep
    // the row away.
    rows.push_back({"CodigoVeiculo_InactiveVehicleNotFound",
                    kVehicleLookup + kPathFindPlate + " AND E.ATIVO_INATIVO = 'A'", Run::Open,
                    [](StatementContext& c) { c.query.setText("placa", c.env.inactivePlate()); },
                    [](StatementContext& c) { expectRecordCount(c.query, 0); }});

    // Recording an inconsistency (Visilog stores it).
    rows.push_back(
        {"Inconsistencia_VisilogStored",
         "BEGIN INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
         "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, "
         "DATA_IMPORTACAO, PLACA) VALUES (:ID_INCONSISTENCIA, :SEQUENCIAL_ROMANEIO, "
         ":SEQUENCIAL_PEDIDO, :DESCRICAO_INCONSISTENCIA, :CODIGO_EMPRESA, :DATA_IMPORTACAO, "
         ":PLACA); END;",
         Run::Exec,
         [](StatementContext& c) {
             // A different id from the 900001 of insertRunInconsistency(), and the one the check
             // below searches for.
             c.query.setFloat("ID_INCONSISTENCIA", 900002);
             c.query.setFloat("SEQUENCIAL_ROMANEIO", 900001);
             // Zero is stored as a real order number and not as NULL; the check reads back "0".
             c.query.setFloat("SEQUENCIAL_PEDIDO", 0);
             c.query.setText("DESCRICAO_INCONSISTENCIA", "Placa não Cadastrada para a Rota: 17");
             c.query.setFloat("CODIGO_EMPRESA", static_cast<double>(c.env.company(2)));
             // A date without a time must be stored as midnight, which is what the check expects.
             c.query.setDateTime("DATA_IMPORTACAO", dateOf(2024, 3, 15));
             c.query.setText("PLACA", "");
         },
         [](StatementContext& c) {
             // The raw read gives each value as optional text, in the order of the select list:
             // description, date, plate, order number.
             auto rows = c.env.rawRows("SELECT DESCRICAO_INCONSISTENCIA, DATA_IMPORTACAO, PLACA, "
                                       "SEQUENCIAL_PEDIDO FROM "
                                       "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE "
                                       "ID_INCONSISTENCIA = 900002");
             // Stops the check here when the row is missing, because the lines below index
             // rows[0].
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][0], "Placa não Cadastrada para a Rota: 17");
             EXPECT_EQ(rows[0][1], "2024-03-15 00:00:00");
             EXPECT_EQ(rows[0][2], std::nullopt) << "'' is NULL";
             EXPECT_EQ(rows[0][3], "0");
         }});

    // After a successful file import.
    rows.push_back({"FileImport_StoreFile",
                    "UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO WHERE "
                    "ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR",
                    Run::Exec,
                    [](StatementContext& c) {
                        // The statement is an UPDATE, so the return must exist beforehand;
                        // otherwise no row would be affected.
                        c.env.insertReturn(Env::kReturn, c.env.company(3), "2024-03-15 09:00:00");
                        // The bytes are chosen to break any handling as text: a zero in the
                        // middle, two values above 0x7F and a line end. The file must be stored
                        // byte for byte, neither cut at the zero nor converted.
                        c.query.setBlob("ARQUIVO", Blob{'H', 0x00, 0xE7, 0xFF, '\r', '\n'});
                        c.query.setFloat("ID_RETORNO_ROTEIRIZADOR",
                                         static_cast<double>(Env::kReturn));
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.query.rowsAffected(), 1);
                        // Compared as hexadecimal text so that unprintable bytes show up too: 'H'
                        // is 48, then 00, E7, FF, and the line end is 0D0A.
                        EXPECT_EQ(c.env.rawValue("SELECT hex(ARQUIVO) FROM "
                                                 "KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                                                 "ID_RETORNO_ROTEIRIZADOR = ?",
                                                 {Env::kReturn}),
                                  "4800E7FF0D0A");
                    }});
    // The loads to renumber are passed through the IN-list table under key 2, apart from the
    // inconsistencies under key 1. The loop calls the procedure once for each listed load.
    rows.push_back({"FileImport_AjustaOrdemPedidos",
                    "begin for reg in(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) loop "
                    "korva_ven.pkg_romaneio.ajusta_sequencia_pedidos(reg.numero); end loop; END;",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.company = c.env.company(3);
                        c.orders = c.env.freeOrders(c.company, 2);
                        c.env.insertRoutedReturn(c.company, c.orders, {5, 9}, {1, 2});
                        // Without this entry the loop would have no turns and the block would
                        // succeed without changing an order.
                        c.env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, ?)",
                                      {Env::kLoad});
                    },
                    [](StatementContext& c) {
                        // Sorted by order number, so rows[0] is the order with the lower number
                        // and the comparison does not depend on storage order.
                        auto rows = c.env.rawRows("SELECT ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO "
                                                  "WHERE SEQUENCIAL_ROMANEIO = ? ORDER BY "
                                                  "SEQUENCIAL_PEDIDO",
                                                  {Env::kLoad});
                        ASSERT_EQ(rows.size(), 2u);
                        // The loading positions must come out consecutive from 1, although the
                        // load was built with the gapped values 5 and 9.
                        EXPECT_EQ(rows[0][0], "1");
                        EXPECT_EQ(rows[1][0], "2");
                    }});
    return rows;
}

} // namespace korva::test
