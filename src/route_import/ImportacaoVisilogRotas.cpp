/*
 * Imports routes that arrive as one JSON text from a web service, and fetches that text for a
 * period. As there are no file lines, processaRetorno runs the whole course itself: it resets the
 * state, validates the document, opens a transaction and calls importaRota for each route. A route
 * becomes a load, its accepted orders are attached, and a load left without orders is deleted
 * again. A preview reads the result back and rolls it back, while a normal run commits even with
 * inconsistencies. Errors undo the run and end in falhaImportacao.
 */
#include "ImportacaoVisilogRotas.h"

#include "Errors.h"
#include "JsonProfundidade.h"
#include "RoterizacaoVisilogWS.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "TransacaoImportacao.h"
#include "dialogs/Dialogs.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace korva::route_import {
namespace {

using Json = nlohmann::ordered_json;

// Lists the rows whose ids registraInconsistencia put under key 1. That key has to be cleared
// before each run, or rows of an earlier one would show up again.
const std::string kInconsistenciasVisilog =
    "SELECT R.ID_INCONSISTENCIA, R.SEQUENCIAL_PEDIDO, R.PLACA, R.DESCRICAO_INCONSISTENCIA FROM "
    "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS R WHERE R.ID_INCONSISTENCIA IN (SELECT NUMERO FROM "
    "KORVA.CLAUSULA_IN WHERE CHAVE = 1) ORDER BY R.SEQUENCIAL_PEDIDO";

// Vehicle owner and carrier have no common key here; they are matched by their tax number,
// CNPJ_CPF against CPF_CNPJ.
const std::string kBuscaProprietario =
    "select SEQUENCIAL_TRANSPORTADORA from korva_ven.transportadora t , korva_ven.entidade e , "
    "korva_fro.equipamento eq , korva_fro.proprietario p where e.id_entidade = t.id_entidade and "
    "eq.codigo_proprietario = p.codigo_proprietario and p.cnpj_cpf = e.cpf_cnpj and "
    "eq.codigo_equipamento = :codigo_equipamento";

const std::string kExcluiRomaneio =
    "DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

// Hyphens and every blank removed on both sides.
constexpr std::string_view kCondicaoPlaca = "REPLACE( REPLACE(E.NUMERO_PLACA,'-', ''), ' ', '') = "
                                            "REPLACE( REPLACE(:placa,'-', ''), ' ' , '')";

// The routes come without a file, so the return is stored under this fixed name.
constexpr const char* kNomeArquivo = "WSVisilog.txt";

// Where a member sits, for messages: "a rota 2" or "o pedido 3 da rota 2".
std::string naRota(std::size_t rota) {
    return "a rota " + std::to_string(rota);
}
std::string noPedido(std::size_t pedido, std::size_t rota) {
    return "o pedido " + std::to_string(pedido) + " da rota " + std::to_string(rota);
}

// The place text starts with its article so that a preposition can be joined to it: "n" and "a
// rota 2" give "na rota 2". The result refers into the document and is valid only while that
// lives. An absent member throws, but one holding null is returned, and each caller decides what
// null means.
const Json& membro(const Json& objeto, const char* nome, const std::string& onde) {
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        throw Error("Falta o membro " + std::string(nome) + " n" + onde + " do serviço Visilog.");
    return *it;
}

// A member read as text: strings as they are, numbers as written, Null as empty.
std::string texto(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& valor = membro(objeto, nome, onde);
    if (valor.is_string())
        return valor.get<std::string>();
    if (valor.is_number())
        return valor.dump();
    if (valor.is_null())
        return {};
    throw Error("O membro " + std::string(nome) + " d" + onde +
                " do serviço Visilog não é um "
                "texto: " +
                valor.dump());
}

// A member read as a number: a JSON number or a text that holds one (outer blanks ignored).
double numero(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& valor = membro(objeto, nome, onde);
    if (valor.is_number())
        return valor.get<double>();
    if (valor.is_string()) {
        const std::string_view digitos = Trim(valor.get_ref<const std::string&>());
        double resultado = 0;
        // from_chars takes a decimal point whatever the locale. The whole text must be used up, so
        // " 12.5 " gives 12.5 while "12,5" and "12kg" are refused. It also accepts "inf" and
        // "nan", hence the finite test.
        const auto [fim, erro] =
            std::from_chars(digitos.data(), digitos.data() + digitos.size(), resultado);
        if (!digitos.empty() && erro == std::errc() && fim == digitos.data() + digitos.size() &&
            std::isfinite(resultado))
            return resultado;
    }
    // Null ends here too: a number has no empty form, unlike texto, which turns null into an empty
    // text.
    throw Error("O membro " + std::string(nome) + " d" + onde +
                " do serviço Visilog não é um "
                "número: " +
                valor.dump());
}

} // namespace

ImportacaoVisilogRotas::ImportacaoVisilogRotas(db::Database& database, ProgressSink& progress)
    : ImportadorRotas(database, progress), qryBuscaProprietario(database, kBuscaProprietario) {
    qryInconsistencias.setSql(kInconsistenciasVisilog);
    defineColunasPedido({"ORDEM_CARREGAMENTO"}, {});
}

std::string_view ImportacaoVisilogRotas::condicaoPlaca() const {
    return kCondicaoPlaca;
}

void ImportacaoVisilogRotas::leLinhas(const std::vector<std::string_view>& /*linhas*/) {
    // processaRetorno walks the JSON itself and does not come here, so a call is a programming
    // error and not a problem of the data.
    throw std::logic_error("ImportacaoVisilogRotas: the routes come as JSON, not as file lines");
}

void ImportacaoVisilogRotas::registraInconsistencia(double pedido, double romaneio, double empresa,
                                                    const std::string& placa,
                                                    const std::string& descricao) {
    Inconsistencia inconsistencia = novaInconsistencia(pedido, romaneio, empresa, placa, descricao);
    // Stored with the date only.
    inconsistencia.dataImportacao = inconsistencia.dataImportacao.date();
    gravaInconsistencia(inconsistencia);
    // Without this entry the inconsistency would be stored but missing from the list shown after
    // the run.
    InsereClausulaIn(database_, 1, Variant(inconsistencia.id));
}

Variant ImportacaoVisilogRotas::transportadora(int codigoVeiculo) {
    // The query is kept between routes, so the result of the previous vehicle is closed before the
    // parameter changes. A vehicle without a matching carrier gives an empty value, and of several
    // matches the first is taken.
    qryBuscaProprietario.close();
    qryBuscaProprietario.setInteger("codigo_equipamento", codigoVeiculo);
    qryBuscaProprietario.open();
    if (qryBuscaProprietario.eof())
        return {};
    return qryBuscaProprietario.fieldByName("SEQUENCIAL_TRANSPORTADORA").value();
}

void ImportacaoVisilogRotas::excluiRomaneio() {
    db::Query query(database_, kExcluiRomaneio);
    query.setFloat("SEQUENCIAL_ROMANEIO", vSequencialRomaneio);
    query.execSql();
    // The preview must forget the load as well, since importaRota had already noted it there.
    previa_.esqueceRomaneio(vSequencialRomaneio);
}

double ImportacaoVisilogRotas::processaRetorno(const std::string& arquivoJSon, int codigo_empresa) {
    PainelProgresso painel(progress_);
    vCodigoEmpresa = codigo_empresa;
    vIdRetorno = 0;
    vInconsistencias = 0;
    vSequencialRomaneio = 0;
    vCodigoVeiculo = 0;
    // The list and preview of the previous run go first, so a run that fails early does not leave
    // old results on view.
    qryInconsistencias.close();
    previa_.limpa();
    try {
        ExcluiClausulaIn(database_, 1);
        // Refused before parsing: a document this deep could not be walked or shown safely.
        if (jsonProfundoDemais(arquivoJSon))
            throw Error(mensagemJsonProfundo("Visilog"));
        Json rotas;
        try {
            rotas = Json::parse(arquivoJSon);
        } catch (const Json::parse_error& erro) {
            // Said, not shown as an empty list: the user learns that the answer was unusable.
            throw Error("A resposta do serviço Visilog não é um JSON válido (posição " +
                        std::to_string(erro.byte) + ").");
        }
        // An empty list passes and produces a return without loads, reported as a success.
        if (!rotas.is_array())
            throw Error("A resposta do serviço Visilog não é uma lista de rotas.");

        // Opened only after the document has proved usable, so a bad answer creates no return. It
        // is local to the try block, and an exception therefore destroys it before the handler
        // runs.
        TransacaoImportacao transacao(database_);
        vFretePadrao = leFretePadrao();
        vUsuario = UsuarioBanco(database_);
        criaRetorno(kNomeArquivo);

        progress_.setLabel("Importando rotas Visilog...");
        progress_.setMaximum(static_cast<int>(rotas.size()));
        progress_.setPosition(0);
        for (std::size_t i = 0; i < rotas.size(); ++i) {
            importaRota(rotas[i], i + 1);
            progress_.setPosition(static_cast<int>(i + 1));
            progress_.processEvents();
        }
        if (vPrevia) {
            // Read back what the run built, then undo all of it.
            previa_.le(vIdRetorno, false);
            // Opened before the rollback, because the rows it lists were written inside this
            // transaction.
            if (vInconsistencias > 0)
                qryInconsistencias.open();
            transacao.rollback();
            // After the rollback no return with this number exists; in a preview it only says that
            // no inconsistency was found.
            return vInconsistencias == 0 ? vIdRetorno : kResultadoInconsistente;
        }
        // Inconsistencies do not stop the commit: the orders that could be attached stay attached.
        // The messages come afterwards, so no transaction is held open while the user reads them.
        transacao.commit();

        if (vInconsistencias == 0) {
            dialogs().message(MessageKind::Information, kMensagemSucesso);
            return vIdRetorno;
        }
        dialogs().message(MessageKind::Error, kMensagemInconsistencias);
        qryInconsistencias.open();
        return kResultadoInconsistente;
    } catch (const std::exception& erro) {
        // The transaction is rolled back by now.
        return falhaImportacao(erro);
    }
}

void ImportacaoVisilogRotas::importaRota(const Json& rota, std::size_t posicao) {
    const std::string onde = naRota(posicao);
    if (!rota.is_object())
        throw Error("A rota " + std::to_string(posicao) +
                    " da resposta do serviço Visilog não é um objeto.");
    const std::string placa = texto(rota, "ROT_PLACA", onde);
    // Taken before the plate is checked, so that an inconsistency of a route without plate can
    // carry a load number too. No load row is created for that number.
    vSequencialRomaneio = ProximoValorSequence(database_, "KORVA_VEN.SQ_ROMANEIO");
    // A null plate arrives here as an empty text and only costs this route, whereas a missing
    // ROT_PLACA member throws and ends the whole import.
    if (placa.empty()) {
        registraInconsistencia(0, vSequencialRomaneio, vCodigoEmpresa, placa,
                               "Placa não Cadastrada para a Rota: " +
                                   texto(rota, "ROT_CODROTA", onde));
        ++vInconsistencias;
        return;
    }

    const int veiculo = codigoVeiculo(placa, vCodigoEmpresa, vSequencialRomaneio);
    criaRomaneioVisilog(placa, veiculo, transportadora(veiculo));
    // The route code is optional at this point: a route without the member is noted with an empty
    // name.
    previa_.anotaRomaneio(vSequencialRomaneio,
                          rota.contains("ROT_CODROTA") ? texto(rota, "ROT_CODROTA", onde) : "",
                          placa);

    int vinculados = 0;
    // A route without the member is treated like one with an empty list, and its load is deleted
    // below. A member that is present but null is no list and throws.
    if (const auto lista = rota.find("ROT_LISTPED"); lista != rota.end()) {
        if (!lista->is_array())
            throw Error("O membro ROT_LISTPED d" + onde + " do serviço Visilog não é uma lista.");
        const double total = static_cast<double>(lista->size());
        for (std::size_t j = 0; j < lista->size(); ++j) {
            const Json& item = (*lista)[j];
            const std::string ondePedido = noPedido(j + 1, posicao);
            if (!item.is_object())
                throw Error("O pedido " + std::to_string(j + 1) + " da rota " +
                            std::to_string(posicao) +
                            " da resposta do serviço Visilog não é um objeto.");
            const double pedido = numero(item, "PED_DOC", ondePedido);
            const double sequencia = numero(item, "PED_ROTA_SEQ", ondePedido);
            const double codigoRota = numero(item, "PED_ROTA", ondePedido);
            // Loading runs opposite to delivery, so the last stop is loaded first: of 5 orders,
            // stop 1 gets loading order 5 and stop 5 gets 1. The total includes refused orders, so
            // refusals leave gaps without shifting the others.
            const double ordemCarregamento = total - sequencia + 1;
            if (pedidoRecusado(placa, vCodigoEmpresa, pedido, vSequencialRomaneio)) {
                ++vInconsistencias;
                continue;
            }
            vinculaPedido(placa, ordemCarregamento, pedido,
                          {{"ORDEM_CARREGAMENTO", Variant(ordemCarregamento)}}, codigoRota);
            ++vinculados;
        }
    }
    // The load has to exist before orders can be attached to it, so only here is it known whether
    // it stays empty. Refused orders do not keep it alive.
    if (vinculados == 0)
        excluiRomaneio();
}

RotasVisilog rotasVisilogDoPeriodo(const db::Query& parametros, const std::string& dataInicial,
                                   const std::string& dataFinal) {
    RotasVisilog rotas;
    try {
        // Reading the credentials and the configuration happens inside the try as well, so a
        // failure there is handled like a failed call. The result then goes back with situacao
        // untouched.
        rotas.json = buscaRotasVisilog(CredenciaisVisilog::ler(parametros), dataInicial, dataFinal,
                                       ConfiguracaoVisilog::doAmbiente());
    } catch (const std::exception& erro) {
        ImportadorRotas::falhaImportacao(erro);
        return rotas;
    }
    // The text is only compared with the service's answer for no routes. Whether anything else is
    // valid JSON is left to processaRetorno.
    if (rotas.json == kSemRotasVisilog) {
        dialogs().message(MessageKind::Warning, kMensagemSemRotasVisilog);
        rotas.situacao = RotasVisilog::Situacao::SemRotas;
        return rotas;
    }
    rotas.situacao = RotasVisilog::Situacao::Rotas;
    return rotas;
}

} // namespace korva::route_import
