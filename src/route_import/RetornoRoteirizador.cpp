/*
 * Chooses the return importer from a company's sales parameters and carries out the undo of a
 * stored return. A parameters row is copied into a ParametrosRetorno, whose layout, monitoring
 * flag and integration layout then select the importer. The undo asks the user, turns down layout
 * 4, calls the database package and then queries the return row, because the row's absence is what
 * counts as success.
 */
#include "RetornoRoteirizador.h"

#include "dialogs/Dialogs.h"
#include "routing_export/LayoutRules.h"

#include <cmath>

namespace korva::route_import {
namespace {

const std::string kParametrosEmpresa =
    "SELECT P.* FROM KORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

const std::string kDesfazerRoteirizados =
    "begin korva_ven.pkg_romaneio.desfazer_roteirizados(p_id_retorno_roteirizador => "
    ":p_id_retorno_roteirizador); end;";

const std::string kRetornoExiste = "SELECT R.ID_RETORNO_ROTEIRIZADOR FROM "
                                   "KORVA_VEN.RETORNO_ROTEIRIZADOR R WHERE "
                                   "R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR";

// A parameters query without the column reads as Null, so a narrower SELECT is accepted too.
Variant fieldOrNull(const db::Query& query, const char* name) {
    const auto column = query.findField(name);
    return column ? query.field(*column).value() : Variant();
}

// The type test comes first, so Null or a number compares as false before a string is taken from
// it.
bool isText(const Variant& value, const char* text) {
    return value.type() == Variant::Type::String && value.get<std::string>() == text;
}

} // namespace

ParametrosRetorno ParametrosRetorno::ler(const db::Query& parametros) {
    ParametrosRetorno result;
    if (!parametros.active() || parametros.eof())
        return result;
    result.layout = routing_export::layoutCode(fieldOrNull(parametros, "LAYOUT_EXPORTACAO_DADOS"));
    result.idTipoDespesaPedagio = fieldOrNull(parametros, "ID_TIPO_DESPESA_PEDAGIO");
    result.utilizaMonitoramentoViagem = fieldOrNull(parametros, "UTILIZA_MONITORAMENTO_VIAGEM");
    result.layoutIntegracao = fieldOrNull(parametros, "LAYOUT_INTEGRACAO");
    result.roteirizacaoCrossDocking = fieldOrNull(parametros, "ROTEIRIZACAO_CROSSDOCKING");
    return result;
}

ParametrosRetorno ParametrosRetorno::daEmpresa(db::Database& database, double codigoEmpresa) {
    db::Query query(database, kParametrosEmpresa);
    query.setFloat("CODIGO_EMPRESA", codigoEmpresa);
    query.open();
    // A company without a row leaves the query at its end, and ler then returns the defaults,
    // layout 0.
    return ler(query);
}

ImportacaoRetorno importacaoDoLayout(const ParametrosRetorno& parametros) {
    switch (parametros.layout) {
    case 2:
        return ImportacaoRetorno::Visilog;
    case 3: {
        // Both parts must hold: flag 1 with "P" gives PathFind14_6, while flag 1 with Null, or
        // flag 0 with "P", stays PathFind.
        const bool monitoramentoPathFind = parametros.utilizaMonitoramentoViagem.number() == 1.0 &&
                                           isText(parametros.layoutIntegracao, "P");
        return monitoramentoPathFind ? ImportacaoRetorno::PathFind14_6
                                     : ImportacaoRetorno::PathFind;
    }
    case 4:
        return ImportacaoRetorno::Ravex;
    case 5:
        return ImportacaoRetorno::Roadnet;
    default:
        return ImportacaoRetorno::Nenhuma;
    }
}

Variant tipoDespesaPedagio(const Variant& idTipoDespesaPedagio) {
    return idTipoDespesaPedagio.isNull() ? Variant(0) : idTipoDespesaPedagio;
}

bool retornoExiste(db::Database& database, double idRetorno) {
    db::Query query(database, kRetornoExiste);
    query.setFloat("ID_RETORNO_ROTEIRIZADOR", idRetorno);
    query.open();
    return query.recordCount() > 0;
}

bool desfazer_roteirizados(db::Database& database, double idRetorno) {
    try {
        db::Query call(database, kDesfazerRoteirizados);
        call.setFloat("p_id_retorno_roteirizador", idRetorno);
        call.execSql();
    } catch (const std::exception&) {
        // The database keeps the reason of a refusal in the return's INCONSISTENCIAS; the
        // outcome is judged by whether the return is still there.
    }
    // Runs outside the try, so a failing check raises instead of passing for a result. An id that
    // had no row to begin with also returns true.
    return !retornoExiste(database, idRetorno);
}

ResultadoDesfazer desfazerRetorno(db::Database& database, double idRetorno, int layout,
                                  const std::function<void()>& aposDesfazer) {
    if (!dialogs().question(kPerguntaDesfazer))
        return ResultadoDesfazer::Cancelado;
    // Tested after the question, so answering No under layout 4 gives Cancelado, not NaoPermitido.
    if (layout == 4) {
        dialogs().message(MessageKind::Information, kDesfazerRavexNaoPermitido);
        return ResultadoDesfazer::NaoPermitido;
    }
    const bool desfeito = desfazer_roteirizados(database, idRetorno);
    // Runs after a refusal too, when the return's INCONSISTENCIAS may have changed. The test is
    // needed because calling an empty std::function throws.
    if (aposDesfazer)
        aposDesfazer();
    if (desfeito) {
        dialogs().message(MessageKind::Information, kDesfazerConcluido);
        return ResultadoDesfazer::Desfeito;
    }
    dialogs().message(MessageKind::Information, kDesfazerRecusado);
    return ResultadoDesfazer::Recusado;
}

} // namespace korva::route_import
