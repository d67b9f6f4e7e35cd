// Statements of the shared database routines, the data module's after-connect steps and the
// error dialog.
#include "StatementCase.h"

namespace korva::test {
namespace {

// The same constant goes into the SET ROLE statement and into the role table, so the two cannot
// drift apart. It is put into the SQL without quotes and must therefore stay a plain identifier
// that starts with a letter; a blank or a punctuation mark would change the statement.
constexpr const char* kRolePassword = "KORVAROLE2024ABCDEFGHIJKLMNO"; // 29 capitals and digits

// Builds the row for one sequence. The statement is run a second time inside the check, because a
// single value could not show that the sequence moves on.
StatementCase nextValue(const std::string& sequence) {
    // Takes the part after the schema: "KORVA_VEN.SQ_ROMANEIO" gives "SQ_ROMANEIO". Without a dot,
    // find() returns npos, adding 1 wraps it to 0, and the whole name is kept.
    std::string name = sequence.substr(sequence.find('.') + 1);
    return {"ProximoValorSequence_" + name, "SELECT " + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL",
            Run::Open, [](StatementContext&) {},
            [](StatementContext& c) {
                expectRecordCount(c.query, 1);
                expectColumn(c.query, "SEQUENCIAL");
                // Must be copied before the query is opened again, since the field then shows the
                // new value.
                const double first = c.query.fieldByName("SEQUENCIAL").asFloat();
                EXPECT_GT(first, 0);
                ASSERT_TRUE(opens(c.query));
                // Asks for a greater number and not for exactly one more, so gaps in the sequence
                // are allowed.
                EXPECT_GT(c.query.fieldByName("SEQUENCIAL").asFloat(), first)
                    << "a second NEXTVAL must give a new number";
            }};
}

} // namespace

// Collects the rows without running them. Where a row needs no preparation or no check, that place
// is left as {}; a sixth entry lists the error codes with which the statement is expected to fail.
std::vector<StatementCase> sharedRoutineStatements() {
    std::vector<StatementCase> rows;

    rows.push_back({"EmpresaCorrente", "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual",
                    Run::Open,
                    [](StatementContext& c) {
                        c.company = c.env.company(5);
                        // The company is put into the session directly and not through
                        // SET_EMPRESA, so this row depends on the reading function alone. The
                        // setter has its own row among the after-connect steps.
                        c.env.session().company = c.company;
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectColumn(c.query, "EMPRESA");
                        expectNumber(c.query, "EMPRESA", static_cast<double>(c.company));
                    }});

    rows.push_back({"DataHoraServidor", "SELECT SYSDATE \"Data\" FROM DUAL", Run::Open,
                    [](StatementContext& c) { c.env.session().fixClock("2024-03-15 10:20:30"); },
                    [](StatementContext& c) {
                        // The alias stands in double quotes, so it keeps its mixed case; without
                        // them Oracle would report DATA.
                        expectColumn(c.query, "Data");
                        // Compared as a whole value, so both the date type and the time of day
                        // must be right. describe() shows what arrived when they differ.
                        const auto value = c.query.fieldByName("Data").value();
                        EXPECT_EQ(value, Variant(dateOf(2024, 3, 15, 10, 20, 30)))
                            << describe(value);
                    }});

    // One row per sequence, each named after its sequence, so a missing one is reported by name
    // and does not hide the others.
    for (const char* sequence :
         {"KORVA_VEN.SQ_ROMANEIO", "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR",
          "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"})
        rows.push_back(nextValue(sequence));

    // The routine replaces this failure by its own message; the statement itself must fail.
    rows.push_back({"ProximoValorSequence_UnknownSequenceFails",
                    "SELECT KORVA_VEN.SQ_NAO_EXISTE.NEXTVAL SEQUENCIAL FROM DUAL",
                    Run::Open,
                    {},
                    {},
                    {"ORA-02289"}});

    // InsereClausulaIn: the value travels as text in the library's format and the database
    // converts it into the column's type.
    rows.push_back({"InsereClausulaIn_Numero",
                    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.query.setInteger("CHAVE", 1);
                        // A decimal comma, as the session's number format expects. The database
                        // has to read "1234,5" as 1234.5; with a point as decimal character the
                        // conversion would not give this value.
                        c.query.setText("DADOS", "1234,5");
                    },
                    [](StatementContext& c) {
                        // The IN-list table has a column for each kind of value, and an insert
                        // fills one of them. The condition picks the entry whose number was
                        // filled.
                        EXPECT_EQ(c.env.rawValue("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE "
                                                 "= 1 AND NUMERO IS NOT NULL"),
                                  "1234.5");
                    }});
    rows.push_back({"InsereClausulaIn_Data",
                    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , DATA )VALUES ( :CHAVE , :DADOS )",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.query.setInteger("CHAVE", 2);
                        // Day first, then month. As 15 cannot be a month, a mix-up of the two
                        // cannot pass unnoticed, and the missing time becomes midnight.
                        c.query.setText("DADOS", "15/03/2024");
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawValue("SELECT DATA FROM KORVA.CLAUSULA_IN WHERE CHAVE "
                                                 "= 2 AND DATA IS NOT NULL"),
                                  "2024-03-15 00:00:00");
                    }});
    rows.push_back(
        {"InsereClausulaIn_Caracter",
         "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )", Run::Exec,
         [](StatementContext& c) {
             c.query.setInteger("CHAVE", 3);
             // This column is text, so nothing is converted, but the accented letters must come
             // back unchanged.
             c.query.setText("DADOS", "São João");
         },
         [](StatementContext& c) {
             EXPECT_EQ(c.env.rawValue("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3"),
                       "São João");
         }});

    // Oracle accepts DELETE without FROM, and the statement keeps that form.
    rows.push_back({"ExcluiClausulaIn", "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave", Run::Exec,
                    [](StatementContext& c) {
                        // Two entries under the key to be cleared and one under another key. The
                        // first count shows that the whole list goes, the second that a
                        // neighbouring list stays: 2 becomes 0 and 1 remains 1.
                        c.env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, "
                                      "10), (1, 11), (2, 12)");
                        c.query.setInteger("Chave", 1);
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE "
                                                 "CHAVE = 1"),
                                  0);
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE "
                                                 "CHAVE = 2"),
                                  1);
                    }});

    // BuscaValorCampo as the toll posting calls it: the key value travels as text.
    rows.push_back({"BuscaValorCampo_ProprietarioDoVeiculo",
                    "SELECT CODIGO_PROPRIETARIO FROM KORVA_FRO.EQUIPAMENTO WHERE "
                    "CODIGO_EQUIPAMENTO = :1",
                    Run::Open,
                    [](StatementContext& c) {
                        const auto vehicle = c.env.activeVehicle();
                        c.number = vehicle.owner;
                        // The parameter is named "1", after :1 in the statement. The code is sent
                        // as text although it is a number, so the database has to convert it for
                        // the comparison.
                        c.query.setText("1", std::to_string(vehicle.code));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectNumber(c.query, "CODIGO_PROPRIETARIO", static_cast<double>(c.number));
                    }});
    // The extra condition follows on a new line, after a carriage return and line feed inside the
    // SQL, so the statement must also be accepted with that line break. The vehicle is an active
    // one because the condition asks for 'A'.
    rows.push_back({"BuscaValorCampo_WithExtraCondition",
                    "SELECT NUMERO_PLACA FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = "
                    ":1\r\nAND (ATIVO_INATIVO = 'A')",
                    Run::Open,
                    [](StatementContext& c) {
                        const auto vehicle = c.env.activeVehicle();
                        // The plate is kept in the context so that the check can compare it with
                        // what the query finds.
                        c.text = vehicle.plate;
                        c.query.setText("1", std::to_string(vehicle.code));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectText(c.query, "NUMERO_PLACA", c.text);
                    }});
    // An unknown key gives an empty result and not a row holding NULL; a caller has to test for
    // the end of the data before reading the field.
    rows.push_back({"BuscaValorCampo_NoRowForUnknownKey",
                    "SELECT CODIGO_PROPRIETARIO FROM KORVA_FRO.EQUIPAMENTO WHERE "
                    "CODIGO_EQUIPAMENTO = :1",
                    Run::Open, [](StatementContext& c) { c.query.setText("1", "-1"); },
                    [](StatementContext& c) { expectRecordCount(c.query, 0); }});

    rows.push_back({"ValorConfiguracao_CodigoPaisEmpresa",
                    "SELECT CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA",
                    Run::Open,
                    {},
                    [](StatementContext& c) {
                        // The table is read without a WHERE clause, and the value depends on the
                        // configuration, so the check asks for a row and the column but not for a
                        // certain country code.
                        expectSomeRows(c.query);
                        expectColumn(c.query, "CODIGO_PAIS_EMPRESA");
                    }});

    rows.push_back({"NomeEmpresa",
                    "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE "
                    "Codigo_Empresa=:empresa",
                    Run::Open,
                    [](StatementContext& c) {
                        c.query.setFloat("empresa", static_cast<double>(c.env.company(3)));
                    },
                    [](StatementContext& c) {
                        expectRecordCount(c.query, 1);
                        expectColumn(c.query, "NOME");
                        // Keeps the field from being read when no row came back; the record count
                        // above already reports that case.
                        if (!c.query.eof()) {
                            EXPECT_FALSE(c.query.fieldByName("NOME").isNull());
                        }
                    }});

    // USER is a reserved word in Oracle, so as a column alias it needs the double quotes. The
    // value must be the name of the connected user held by the session.
    rows.push_back(
        {"UsuarioBanco", "select user \"USER\" from dual", Run::Open, {}, [](StatementContext& c) {
             expectColumn(c.query, "USER");
             expectText(c.query, "USER", c.env.session().user);
         }});
    rows.push_back({"CodigoUsuarioBanco",
                    "select uid \"CODIGO_USER\" from dual",
                    Run::Open,
                    {},
                    [](StatementContext& c) {
                        expectColumn(c.query, "CODIGO_USER");
                        // The uid pseudo-column must agree with the same session that supplies the
                        // user name in the row before.
                        expectNumber(c.query, "CODIGO_USER",
                                     static_cast<double>(c.env.session().uid));
                    }});

    // After-connect steps of the data module.
    rows.push_back({"AfterConnect_SetRole",
                    std::string("SET ROLE KORVA_USER IDENTIFIED BY ") + kRolePassword,
                    Run::Exec,
                    [](StatementContext& c) {
                        // INSERT OR REPLACE is SQLite's form: it sets the known password whether
                        // or not the role is already there. SET ROLE returns nothing to compare,
                        // so this row passes by running without an error.
                        c.env.rawExec("INSERT OR REPLACE INTO ORA_ROLES (ROLE, PASSWORD) VALUES "
                                      "('KORVA_USER', ?)",
                                      {std::string(kRolePassword)});
                    },
                    {}});
    rows.push_back({"AfterConnect_SetRoleWithWrongPasswordFails",
                    "SET ROLE KORVA_USER IDENTIFIED BY SENHAERRADA0000000000000000000",
                    Run::Exec,
                    [](StatementContext& c) {
                        // The role is registered here as well, so that the failure comes from the
                        // password and not from an unknown role. ORA-01979 is Oracle's code for a
                        // missing or invalid role password.
                        c.env.rawExec("INSERT OR REPLACE INTO ORA_ROLES (ROLE, PASSWORD) VALUES "
                                      "('KORVA_USER', ?)",
                                      {std::string(kRolePassword)});
                    },
                    {},
                    {"ORA-01979"}});
    rows.push_back({"AfterConnect_SetNlsParameters", "BEGIN KORVA.SET_NLS_PARAMETERS; END;",
                    Run::Exec,
                    [](StatementContext& c) {
                        // The separators are first set to the opposite of what the procedure must
                        // leave. Otherwise the check could pass on values the session already had.
                        c.env.session().decimalChar = '.';
                        c.env.session().groupChar = ',';
                    },
                    [](StatementContext& c) {
                        // Comma for decimals and point for groups, the format in which
                        // InsereClausulaIn sends "1234,5".
                        EXPECT_EQ(c.env.session().decimalChar, ',');
                        EXPECT_EQ(c.env.session().groupChar, '.');
                    }});
    rows.push_back({"AfterConnect_SetEmpresa", "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
                    Run::Exec,
                    [](StatementContext& c) {
                        c.company = c.env.company(5);
                        // The session starts in company 3 and the procedure is given company 5, so
                        // the check proves a change and not a value that was there before.
                        c.env.session().company = c.env.company(3);
                        c.query.setFloat("empresa", static_cast<double>(c.company));
                    },
                    [](StatementContext& c) { EXPECT_EQ(c.env.session().company, c.company); }});

    // Error dialog.
    rows.push_back(
        {"ErrorDialog_TranslateMessage",
         "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual", Run::Open,
         [](StatementContext& c) { c.query.setText("1", "ORA-01476: divisor is equal to zero"); },
         [](StatementContext& c) {
             expectRecordCount(c.query, 1);
             expectColumn(c.query, "MENSAGEM");
             // Guards the read of the field against an empty result. The exact wording is left
             // open; it must just not be NULL.
             if (!c.query.eof()) {
                 EXPECT_FALSE(c.query.fieldByName("MENSAGEM").isNull())
                     << "a known error gets the ERP's wording";
             }
         }});
    // The function is selected from dual, so an unknown message still gives a row, with NULL in
    // it. NULL is thus the sign that there is no translation.
    rows.push_back(
        {"ErrorDialog_TranslateUnknownMessageGivesNull",
         "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual", Run::Open,
         [](StatementContext& c) { c.query.setText("1", "mensagem sem tradução conhecida"); },
         [](StatementContext& c) { expectNull(c.query, "MENSAGEM"); }});
    // The procedure takes no parameters and returns nothing, so the row checks that the block runs
    // without an error.
    rows.push_back({"ErrorDialog_GravaInconsistenciaContabil",
                    "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
                    Run::Exec,
                    {},
                    {}});
    // One block does two things in order: the procedure call and then a DELETE on the table,
    // written without FROM. Both must be accepted within the same BEGIN and END.
    rows.push_back({"ErrorDialog_ZeraInconsistenciaContabil",
                    "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                    "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
                    Run::Exec,
                    {},
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM "
                                                 "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
                                  0);
                    }});
    // Combines all columns of the table with a computed one, so the select list must accept i.*
    // next to an expression. The list may be empty: the check looks at the columns and not at the
    // number of rows.
    rows.push_back({"ErrorDialog_ListaInconsistenciaContabil",
                    "select i.*, substr(i.descricao_erro, 1, 250) descricao from "
                    "korva_fis.inconsistencia_contabilizacao i order by i.data, i.especie",
                    Run::Open,
                    {},
                    [](StatementContext& c) {
                        // The shortened text has its own alias, DESCRICAO, next to the full
                        // DESCRICAO_ERRO that comes with i.*.
                        expectColumn(c.query, "DESCRICAO");
                        // Columns that come from i.* must be found by name as well; findField()
                        // gives an optional, so a missing one shows up as a failed expectation.
                        EXPECT_TRUE(c.query.findField("CODIGO_EMPRESA").has_value());
                        EXPECT_TRUE(c.query.findField("ESPECIE").has_value());
                    }});
    return rows;
}

} // namespace korva::test
