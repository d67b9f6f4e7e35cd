// The library's own statements translate and prepare against the host database's schema:
// every table, column and routine they name resolves, and every construct is accepted.
#include "TestSupport.h"
#include "oracle/Translator.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

// Each element is one statement, often split over several literals that the compiler joins. The
// comma alone separates elements: without it two statements would silently become one, and a piece
// without its space at the join would fuse two words. The spelling is deliberately uneven, with
// mixed case, ")VALUES" and "=:empresa" without spaces, and a comment after SELECT, so that the
// translator meets such text too. A new statement needs only a new element here, provided the host
// schema has the objects it names.
const char* const kStatements[] = {
    "select * from korva.korva_session where name like '*BDE*%' order by n_value",
    "delete korva.korva_session where name like '*BDE*%'",
    "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual",
    "SELECT SYSDATE \"Data\" FROM DUAL",
    "SELECT KORVA_VEN.SQ_ROMANEIO.NEXTVAL SEQUENCIAL FROM DUAL",
    "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO )VALUES ( :CHAVE , :DADOS )",
    "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave",
    "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
    "select user \"USER\" from dual",
    "select uid \"CODIGO_USER\" from dual",
    "BEGIN KORVA.SET_NLS_PARAMETERS; END;",
    "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
    "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
    "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
    "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
    "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
    "SELECT /*PRG #9009*/ * FROM (SELECT CODIGO_EMPRESA, TO_CHAR(CODIGO_EMPRESA,'09')||' - "
    "'||RAZAO_SOCIAL RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE "
    "KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1) ORDER BY RAZAO_SOCIAL",
    "SELECT P.* FROM KORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "SELECT R.ID_INCONSISTENCIA, R.SEQUENCIAL_PEDIDO, R.PLACA, R.DESCRICAO_INCONSISTENCIA FROM "
    "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS R WHERE R.ID_INCONSISTENCIA IN (SELECT NUMERO FROM "
    "KORVA.CLAUSULA_IN WHERE CHAVE = 1) ORDER BY R.SEQUENCIAL_PEDIDO",
    "begin korva_ven.pkg_romaneio.desfazer_roteirizados(p_id_retorno_roteirizador => "
    ":p_id_retorno_roteirizador); end;",
    "SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P WHERE "
    "R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
    "P.CODIGO_EMPRESA=:CODIGO_EMPRESA",
    "BEGIN DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_PEDIDO "
    "=:SEQUENCIAL_PEDIDO; END;",
    "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FIS.BEM B, KORVA_FRO.MODELO "
    "M WHERE E.ID_BEM = B.ID_BEM (+) AND E.CODIGO_MODELO = M.CODIGO_MODELO (+) AND "
    "REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = REPLACE(TRIM(:placa),'-', ' ') AND E.ATIVO_INATIVO "
    "= 'A'",
    "begin for reg in(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) loop "
    "korva_ven.pkg_romaneio.ajusta_sequencia_pedidos(reg.numero); end loop; END;",
    "UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO WHERE ID_RETORNO_ROTEIRIZADOR "
    "= :ID_RETORNO_ROTEIRIZADOR",
    "UPDATE KORVA_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = :POLYLINE_ROTEIRIZADOR WHERE "
    "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
    "INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
    "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, "
    "KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) VALUES "
    "(KORVA_FRO.SQ_LANCAMENTO_DESPESA.NEXTVAL, :CODIGO_EQUIPAMENTO, :CODIGO_PROPRIETARIO, "
    ":DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, :KM_INICIAL, :KM_FINAL, "
    ":SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)",
    "BEGIN UPDATE KORVA_FRO.ITEM_LANCAMENTO_DESPESA ILD SET ILD.DATA_OCORRENCIA = "
    ":DATA_OCORRENCIA, ILD.VALOR_DESPESA = :VALOR_DESPESA, ILD.ID_GRUPO_DESPESA = "
    ":ID_GRUPO_DESPESA, ILD.ORIGEM = :ORIGEM, ILD.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, "
    "ILD.SITUACAO_APROVACAO = :SITUACAO_APROVACAO, ILD.DATA_CRIACAO = SYSDATE, "
    "ILD.USUARIO_CRIACAO = USER WHERE ILD.SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE AND "
    "ILD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA; IF SQL%NOTFOUND THEN INSERT INTO "
    "KORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
    "SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, "
    "CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) VALUES "
    "(KORVA_FRO.SQ_ITEM_LANCAMENTO_DESPESA.NEXTVAL, :SEQUENCIAL_CONTROLE, "
    ":SEQUENCIAL_TIPO_DESPESA, :DATA_OCORRENCIA, :VALOR_DESPESA, :ID_GRUPO_DESPESA, :ORIGEM, "
    ":CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, SYSDATE, USER); END IF; END;",
    "SELECT p.sequencial_pedido, p.data_emissao, c.razao_social, p.valor, p.ordem_carregamento, "
    "p.sequencial_romaneio, p.id_integracao_ravex FROM korva_ven.retorno_roteirizador_pedido r, "
    "korva_ven.pedido p, korva_fin.cliente c WHERE r.id_retorno_roteirizador = "
    ":id_retorno_roteirizador AND r.sequencial_pedido = p.sequencial_pedido AND "
    "p.codigo_cliente = c.codigo_cliente ORDER BY p.sequencial_romaneio, p.ordem_carregamento, "
    "p.SEQUENCIAL_PEDIDO",
    "select api.nome integracao, recurso_api.nome_recurso, trim(api.token) token, "
    "recurso_api.ponteiro_integracao ponteiro, to_char(to_date(recurso_api.ponteiro_integracao, "
    "'dd/mm/yyyy hh24:mi:ss') + (interval '120' minute), 'dd/mm/yyyy hh24:mi:ss') "
    "validade_token, recurso_api.frequencia from korva_mat.integracao_recurso recurso_api, "
    "korva_mat.integracao_api api where recurso_api.id_integracao_api = api.id_integracao_api "
    "and upper(recurso_api.nome_recurso) = upper(:nome_recurso) and api.id_integracao_api = "
    ":id_integracao_api",
    "select korva.so_numero(c.inscricao_estadual) inscricao_estadual from korva_fin.cliente c "
    "where korva.so_numero(c.cgc) = korva.so_numero(:CNPJ)",
    "select xml from KORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= "
    "(sysdate - 1)",
    "UPDATE KORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO WHERE SEQUENCIAL_PEDIDO = "
    ":PEDIDO",
};

// Lets a unique_ptr own a prepared statement, which must be released with sqlite3_finalize and not
// with delete.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Each statement goes through translate, then by its kind either to PreparedBlock or to
// sqlite3_prepare_v2. No bind values are supplied and no plain statement is stepped, so the
// DELETE, INSERT and UPDATE among them change no data. What is tested is that they compile, not
// what they return.
TEST(HostStatements, TranslateAndPrepareOnTheHostSchema) {
    korva::test::DemoDatabase db(false);
    // The catalog works on the connection of db, so it is declared after it and destroyed before
    // it. Names are looked up in the same database in which the statements are then prepared.
    SqliteCatalog catalog(db.handle());
    for (const char* oracleSql : kStatements) {
        // Adds the Oracle text to every failure reported in this pass of the loop, including the
        // one from the catch below, whose message alone would not tell which statement it was.
        SCOPED_TRACE(oracleSql);
        // The try is inside the loop so that one statement that fails to translate is recorded and
        // the remaining ones are still checked.
        try {
            const Translation translation = translate(oracleSql, catalog);
            // A PL/SQL block, such as "BEGIN KORVA.SET_NLS_PARAMETERS; END;", is carried in
            // translation.block and not as one SQL text, so it cannot go to sqlite3_prepare_v2.
            if (translation.kind == StatementKind::Block) {
                // Constructing the object is the whole check: there is no EXPECT here, so a block
                // fails the test only by throwing. The object is released before the next
                // statement.
                PreparedBlock block(db.handle(), translation.block);
                continue;
            }
            // Stays null when preparing fails, since SQLite then hands back no statement; the
            // deleter is not called for null.
            sqlite3_stmt* raw = nullptr;
            // The translated text passes through storageSql before SQLite sees it. The temporary
            // string lives until the end of this full expression, long enough for the call to read
            // it. The length -1 means up to the terminating zero. The last argument is null, so
            // text after a first complete statement would go unnoticed.
            const int code = sqlite3_prepare_v2(
                db.handle(), oracle::storageSql(translation.sql).c_str(), -1, &raw, nullptr);
            // Ownership is taken before the result is checked, so the statement is finalized at
            // the end of each pass, while db is still open.
            std::unique_ptr<sqlite3_stmt, StatementDeleter> statement(raw);
            // An EXPECT and not an ASSERT, so the loop goes on after a failure. The error text
            // belongs to the connection's latest call, so no other SQLite call on this handle
            // should come between the prepare and this line.
            EXPECT_EQ(code, SQLITE_OK) << sqlite3_errmsg(db.handle()) << "\n" << translation.sql;
        } catch (const Error& error) {
            // Errors from translate and from PreparedBlock both end here as a failure that does
            // not stop the loop. An exception of a type not derived from Error would leave the
            // loop and the statements after it would not be checked.
            ADD_FAILURE() << error.what();
        }
    }
}

} // namespace
} // namespace oracle::testing
