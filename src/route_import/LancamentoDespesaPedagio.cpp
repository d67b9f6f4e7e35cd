// The toll of a PathFind route posted as a trip expense of its load: the trip expense record
// (one per load, updated when it exists) and under it the item of the toll's expense type
// (updated when it exists), with the company itself as supplier.
#include "FormatSettings.h"
#include "ImportacaoPathFindRotas.h"
#include "LeitorLinhas.h"
#include "RotinasBanco.h"

namespace korva::route_import {
namespace {

const std::string kCategoriaViagem = "SELECT p.id_categoria_viagem FROM korva_ven.parametros p "
                                     "WHERE p.codigo_empresa = :codigo_empresa";

const std::string kTipoDespesa =
    "SELECT TD.SEQUENCIAL_TIPO_DESPESA, TD.ID_GRUPO_DESPESA, TD.NECESSITA_APROVACAO FROM "
    "KORVA_FRO.TIPO_DESPESA TD WHERE TD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA";

// Rewrites the vehicle, distances, end date and delivery count of the load's record; the owner,
// DATA_VIAGEM and the trip category stay as stored.
const std::string kAtualizaLancamento =
    "UPDATE KORVA_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO, "
    "KM_INICIAL = :KM_INICIAL, KM_FINAL = :KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL_VIAGEM, "
    "QUANTIDADE_ENTREGA = :QUANTIDADE_ENTREGA WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

// SEQUENCIAL_CONTROLE comes from the sequence inside the statement, so the caller has to read the
// record back to learn it.
const std::string kInsereLancamento =
    "INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
    "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, "
    "KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) VALUES "
    "(KORVA_FRO.SQ_LANCAMENTO_DESPESA.NEXTVAL, :CODIGO_EQUIPAMENTO, :CODIGO_PROPRIETARIO, "
    ":DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, :KM_INICIAL, :KM_FINAL, "
    ":SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)";

// The company's own supplier record is found through the entity whose cpf_cnpj equals the
// company's cgc; the two must be equal as stored.
const std::string kFornecedorEmpresa =
    "SELECT f.codigo_fornecedor FROM korva_fis.empresa emp, korva_ven.entidade et, "
    "korva_mat.fornecedor f WHERE f.id_entidade = et.id_entidade AND et.cpf_cnpj = emp.cgc AND "
    "emp.codigo_empresa = :codigo_empresa";

// Updates first and inserts when SQL%NOTFOUND says that the update touched no row, so posting the
// same load again changes its toll item instead of adding a second one. The key is the trip record
// plus the expense type: items of other types under the record are left alone. SYSDATE and USER
// are rewritten on an update too.
const std::string kItemLancamento =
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
    ":CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, SYSDATE, USER); END IF; END;";

const std::string kSemCategoria =
    "Não foi configurado a Categoria de Viagem no Parametros de Vendas.";
const std::string kSemFornecedor = "Não Existe nenhuma Fornecedor vinculados a Empresa.";

} // namespace

// The trip record is settled before the item, because the item needs its SEQUENCIAL_CONTROLE. A
// recorded problem does not stop the posting: the remaining steps run with 0 in place of the
// missing value, so one run can report several problems, and the raised count makes the import
// roll back. An owner code that does not convert is different and leaves by ErroCampo.
void ImportacaoPathFindRotas::lancaDespesaPedagio(const std::string& placa, int& inconsistencias,
                                                  double romaneio, double codigoVeiculo,
                                                  double empresa, double kmInicial, double kmFinal,
                                                  double quantidadeEntregas, double valorPedagio,
                                                  DateTime dataViagem, DateTime dataFinalViagem) {
    const double tipoDespesa = idTipoDespesaPedagio.number().value_or(0);
    // A type of 0 or less means no toll posting: nothing is read, written or counted.
    if (tipoDespesa <= 0)
        return;
    // Order 0 marks a problem of the route as a whole; the counter belongs to the caller and is
    // raised together with the record.
    const auto registra = [&](const std::string& descricao) {
        registraInconsistencia(0, romaneio, empresa, placa, descricao);
        ++inconsistencias;
    };

    double categoria = 0;
    {
        db::Query query(database_, kCategoriaViagem);
        query.setFloat("codigo_empresa", empresa);
        query.open();
        if (query.recordCount() > 0 && !query.field(0).isNull())
            categoria = query.field(0).asFloat();
        else
            registra(kSemCategoria);
    }

    // Both stay 0 when the type has no row, and the item is then written with group 0 and
    // SITUACAO_APROVACAO "A".
    double grupoDespesa = 0;
    double necessitaAprovacao = 0;
    {
        db::Query query(database_, kTipoDespesa);
        query.setFloat("SEQUENCIAL_TIPO_DESPESA", tipoDespesa);
        query.open();
        if (query.recordCount() > 0) {
            grupoDespesa = query.fieldByName("ID_GRUPO_DESPESA").asFloat();
            necessitaAprovacao = query.fieldByName("NECESSITA_APROVACAO").asFloat();
        }
    }

    // The query outlives this call, so it is closed before this route's load is bound. Its open
    // result is read again further down for SEQUENCIAL_CONTROLE.
    Q_VerificaLancamento.close();
    Q_VerificaLancamento.setFloat("SEQUENCIAL_ROMANEIO", romaneio);
    Q_VerificaLancamento.open();
    if (Q_VerificaLancamento.recordCount() > 0) {
        db::Query query(database_, kAtualizaLancamento);
        query.setFloat("CODIGO_EQUIPAMENTO", codigoVeiculo);
        query.setFloat("KM_INICIAL", kmInicial);
        query.setFloat("KM_FINAL", kmFinal);
        query.setDateTime("DATA_FINAL_VIAGEM", dataFinalViagem);
        query.setFloat("QUANTIDADE_ENTREGA", quantidadeEntregas);
        query.setFloat("SEQUENCIAL_ROMANEIO", romaneio);
        query.execSql();
    } else {
        // A vehicle without a readable owner (an unregistered plate among them) does not
        // convert: that ends the import, with the header's line and what the posting needs.
        const std::string dono =
            variantToStr(BuscaValorCampo(database_, "KORVA_FRO.EQUIPAMENTO", "CODIGO_PROPRIETARIO",
                                         "CODIGO_EQUIPAMENTO", Variant(codigoVeiculo)));
        double proprietario = 0;
        try {
            proprietario = strToFloat(dono);
        } catch (const Error& erro) {
            // The field, expectation and content travel along for mensagemCampo; whoever catches
            // this adds the line number. A blank owner reads "Linha 12: O proprietário do veículo
            // da placa ABC1234 em branco; esperado um veículo cadastrado...".
            throw ErroCampo(erro.what(), "O proprietário do veículo da placa " + placa,
                            "um veículo cadastrado com o código do seu proprietário, em nome de "
                            "quem o pedágio é lançado",
                            dono);
        }
        // A refused insert is recorded with the database's own message and the posting goes on.
        try {
            db::Query query(database_, kInsereLancamento);
            query.setFloat("CODIGO_EQUIPAMENTO", codigoVeiculo);
            query.setFloat("CODIGO_PROPRIETARIO", proprietario);
            query.setDateTime("DATA_VIAGEM", dataViagem);
            query.setDateTime("DATA_FINAL_VIAGEM", dataFinalViagem);
            query.setFloat("QUANTIDADE_ENTREGA", quantidadeEntregas);
            query.setFloat("KM_INICIAL", kmInicial);
            query.setFloat("KM_FINAL", kmFinal);
            query.setFloat("SEQUENCIAL_ROMANEIO", romaneio);
            query.setFloat("ID_CATEGORIA_VIAGEM", categoria);
            query.execSql();
        } catch (const db::DatabaseError& erro) {
            registra(erro.what());
        }
        // The first read found no row, so the query runs again for the same load to fetch the
        // generated SEQUENCIAL_CONTROLE. After a failed insert it is empty again and the item gets
        // 0.
        Q_VerificaLancamento.close();
        Q_VerificaLancamento.open();
    }

    // Stays 0 when no supplier matches; with several matches the first row returned is used.
    double fornecedor = 0;
    {
        db::Query query(database_, kFornecedorEmpresa);
        query.setFloat("codigo_empresa", empresa);
        query.open();
        if (query.recordCount() > 0)
            fornecedor = query.field(0).asFloat();
        else
            registra(kSemFornecedor);
    }

    try {
        const double controle =
            Q_VerificaLancamento.recordCount() > 0
                ? Q_VerificaLancamento.fieldByName("SEQUENCIAL_CONTROLE").asFloat()
                : 0;
        db::Query query(database_, kItemLancamento);
        query.setFloat("SEQUENCIAL_CONTROLE", controle);
        query.setFloat("SEQUENCIAL_TIPO_DESPESA", tipoDespesa);
        // The server's date without the time, not the trip's date.
        query.setDateTime("DATA_OCORRENCIA", DataHoraServidor(database_).date());
        query.setFloat("VALOR_DESPESA", valorPedagio);
        query.setText("ORIGEM", "A");
        query.setFloat("CODIGO_FORNECEDOR", fornecedor);
        // Exactly 1 in NECESSITA_APROVACAO gives "P", any other value "A".
        query.setText("SITUACAO_APROVACAO", necessitaAprovacao == 1 ? "P" : "A");
        query.setFloat("ID_GRUPO_DESPESA", grupoDespesa);
        query.execSql();
    } catch (const db::DatabaseError& erro) {
        registra(erro.what());
    }
}

} // namespace korva::route_import
