#pragma once
// "Processar Retorno" and the undo of a return, without a window: which importer a company's
// parameters choose, how a file importer is run for them, and the undo of a stored return with
// its closing messages. The routing window and the batch front end share it.
//
// Usage (batch):
//
//   const auto parametros = ParametrosRetorno::ler(Q_Parametros); // the company's row
//   switch (importacaoDoLayout(parametros)) {
//   case ImportacaoRetorno::PathFind:
//   case ImportacaoRetorno::PathFind14_6: {
//       ImportacaoPathFindRotas importador(database, progress);
//       const double resultado =
//           processaRetornoPathFind(importador, parametros, caminho, codigoEmpresa);
//       // resultado 0: importador.qryInconsistencias holds the run's inconsistencies
//       break;
//   }
//   ...
//   }
//
//   // Undo: question, the Ravex refusal, the database's undo and its closing message, all
//   // through korva::dialogs().
//   const ResultadoDesfazer r = desfazerRetorno(database, idRetorno, parametros.layout);
#include "Variant.h"
#include "db/Database.h"
#include "db/Query.h"

#include <functional>
#include <string>

namespace korva::route_import {

class ImportacaoPathFindRotas;
class ImportacaoRoadnetRotas;

// The system's texts of "Processar Retorno".
inline constexpr const char* kPerguntaProcessarRetorno = "Deseja Confirmar o Processo de Retorno?";
inline constexpr const char* kSelecioneEmpresa =
    "Atenção! Selecione a empresa que deseja fazer a importação.";
inline constexpr const char* kFiltroArquivoRetorno = "Arquivos de Texto (*.txt)|*.TXT";
inline constexpr const char* kTituloArquivoRetorno = "Arquivo de Retorno";

// The fields of the company's sales parameters that the return processing reads.
struct ParametrosRetorno {
    int layout = 0;                     // LAYOUT_EXPORTACAO_DADOS (0: none or not a number)
    Variant idTipoDespesaPedagio;       // ID_TIPO_DESPESA_PEDAGIO
    Variant utilizaMonitoramentoViagem; // UTILIZA_MONITORAMENTO_VIAGEM
    Variant layoutIntegracao;           // LAYOUT_INTEGRACAO
    Variant roteirizacaoCrossDocking;   // ROTEIRIZACAO_CROSSDOCKING

    // The current row of an open parameters query (KORVA_VEN.PARAMETROS P.*); an empty or
    // closed query gives the defaults (no layout).
    static ParametrosRetorno ler(const db::Query& parametros);
    // The row of one company, read from KORVA_VEN.PARAMETROS.
    static ParametrosRetorno daEmpresa(db::Database& database, double codigoEmpresa);
};

// The importer that "Processar Retorno" runs for the parameters.
enum class ImportacaoRetorno {
    Nenhuma,      // layout 1 (generic route planner) or any other value: no return import
    Visilog,      // layout 2: the Visilog web service
    PathFind,     // layout 3
    PathFind14_6, // layout 3 with the trip monitoring through PathFind
    Ravex,        // layout 4: the trip-monitoring window's return processing
    Roadnet,      // layout 5
};
ImportacaoRetorno importacaoDoLayout(const ParametrosRetorno& parametros);

// The expense type of the tolls as the importers take it: Null becomes 0.
Variant tipoDespesaPedagio(const Variant& idTipoDespesaPedagio);

// Runs a file importer as "Processar Retorno" does: copies the toll expense type, chooses the
// PathFind variant (monitoring through PathFind: processaRetorno14_6) and returns the importer's
// result code (> 0 id of the return, 0 inconsistencies in importador.qryInconsistencias, -1
// failure already told to the user). The importer's own errors are its own (a Roadnet file that
// cannot be read raises).
double processaRetornoPathFind(ImportacaoPathFindRotas& importador,
                               const ParametrosRetorno& parametros, const std::string& caminho,
                               int codigoEmpresa);
double processaRetornoRoadnet(ImportacaoRoadnetRotas& importador,
                              const ParametrosRetorno& parametros, const std::string& caminho,
                              int codigoEmpresa);

// ---- Undo of a return ----

inline constexpr const char* kPerguntaDesfazer = "Deseja desfazer a rota importada pelo sistema?";
inline constexpr const char* kDesfazerRavexNaoPermitido =
    "Processo desfazer rota Ravex não permitido.";
inline constexpr const char* kDesfazerRecusado =
    "A rota não pode ser desfeita, verifique o motivo no campo inconsistências.";
inline constexpr const char* kDesfazerConcluido = "Processo desfazer rota concluído.";

enum class ResultadoDesfazer {
    Cancelado,    // the user answered No
    NaoPermitido, // layout 4 (Ravex 2.0): returns are not undone here
    Recusado,     // the return is still there (the reason is in its INCONSISTENCIAS)
    Desfeito,     // the return is gone
};

// Runs the database's undo of the return (korva_ven.pkg_romaneio.desfazer_roteirizados); an
// error of that call is swallowed, since the database keeps its reason in INCONSISTENCIAS.
// Returns true when the return no longer exists afterwards.
bool desfazer_roteirizados(db::Database& database, double idRetorno);

// Whether a return row with this id exists.
bool retornoExiste(db::Database& database, double idRetorno);

// The whole undo action: the question, the refusal under layout 4 (no database call), the undo
// and the closing message of its outcome, through korva::dialogs(). aposDesfazer runs after the
// database's undo and before the closing message (a window refreshes its return list there).
ResultadoDesfazer desfazerRetorno(db::Database& database, double idRetorno, int layout,
                                  const std::function<void()>& aposDesfazer = {});

} // namespace korva::route_import
