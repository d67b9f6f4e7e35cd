#pragma once
// The export run behind "Gerar": the ticked orders of the pending list (GerarRemessa) or of the
// sent list (RegerarRemessa) become the layout's records, the layout's writers produce the
// files in the export folder, and every exported order (and, for Visilog, every exported
// client) is recorded as sent in KORVA_VEN.PEDIDO_INTEGRACAO / CLIENTE_INTEGRACAO.
//
// Usage (the window passes its grid's displayRows(); the batch front end all rows in order):
//
//   ContextoRemessa contexto{database, progress};          // NullProgress without a window
//   ConsultasRemessa consultas(database);
//   ExportacaoRemessa run(contexto, consultas);
//   run.localizarNovamente = [&] { /* reopen the list */ }; // optional, after recording
//   const auto parametros = ParametrosRemessa::ler(Q_Parametros, codigoEmpresa);
//   run.GerarRemessa(parametros, Q_Pedidos, rows); // RegerarRemessa: Q_PedidosEnviados
//
// Both runs ask for confirmation first and return false when the user declines. A refusal that
// has been shown (empty folder, nothing selected, a failed recording) throws ExecucaoAbortada
// after the progress panel was hidden; other database errors propagate unchanged. The status
// upserts of a run are one transaction; only what was written is recorded. Layout 4 never
// reaches this run.
#include "ContextoRemessa.h"
#include "RegistrosRemessa.h"
#include "U_ExportacaoRemessa.h"
#include "db/Query.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace korva::routing_export {

// The sales parameters and the company a run works with.
struct ParametrosRemessa {
    int layout = 0;    // LAYOUT_EXPORTACAO_DADOS (0 when not a whole number)
    std::string pasta; // CAMINHO_GRAVACAO_ARQUIVO_EXP
    int codigoEmpresa = 0;

    // From the open parameter row (no row: layout 0, no folder).
    static ParametrosRemessa ler(const db::Query& qParametros, int codigoEmpresa);
};

// The messages of the run.
inline constexpr const char* kConfirmaGerarRemessa =
    "Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?";
inline constexpr const char* kConfirmaRegerarRemessa =
    "Confima a geração dos Arquivos de Remessa para os pedidos selecionados?";
inline constexpr const char* kArquivoGerado = "Arquivo gerado com sucesso!";
inline constexpr const char* kPastaNaoConfigurada =
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
    "Parâmetros Venda aba \"Roteirização\". Por favor verifique.";
inline constexpr const char* kPedidosNaoRegistrados =
    "O arquivo de pedidos não foi gerado: nenhum pedido foi registrado como enviado.";
inline constexpr const char* kClientesNaoRegistrados =
    "A planilha de clientes não foi gravada: a situação dos clientes não foi alterada.";
inline constexpr const char* kRegistroNaoGravado =
    "Os arquivos gerados não foram registrados: nenhum pedido foi registrado como enviado e a "
    "situação dos clientes não foi alterada. Ocorreu o seguinte erro: ";
inline constexpr const char* kNenhumPedidoSelecionado =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.";

// The run's statements (the benchmark runs them directly as well).
// The upsert of an exported order's integration status.
inline constexpr const char* kAtualizaPedidoIntegracao =
    "BEGIN\n"
    "  UPDATE KORVA_VEN.PEDIDO_INTEGRACAO\n"
    "     SET SITUACAO_PEDIDO = :SITUACAO_PEDIDO,\n"
    "         SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO,\n"
    "         NOME_ARQUIVO = :NOME_ARQUIVO\n"
    "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
    "  IF SQL%NOTFOUND THEN\n"
    "    INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO\n"
    "      (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO,\n"
    "       NOME_ARQUIVO)\n"
    "    VALUES\n"
    "      (:ID_PEDIDO_INTEGRACAO, :SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO,\n"
    "       :NOME_ARQUIVO);\n"
    "  END IF;\n"
    "END;";

// The upsert of a client sent to Visilog.
inline constexpr const char* kAtualizaClienteIntegracao =
    "BEGIN\n"
    "  UPDATE KORVA_VEN.CLIENTE_INTEGRACAO\n"
    "     SET SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO,\n"
    "         NOME_ARQUIVO = :NOME_ARQUIVO\n"
    "   WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE;\n"
    "  IF SQL%NOTFOUND THEN\n"
    "    INSERT INTO KORVA_VEN.CLIENTE_INTEGRACAO\n"
    "      (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, SITUACAO_INTEGRACAO, NOME_ARQUIVO)\n"
    "    VALUES\n"
    "      (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE, :SITUACAO_INTEGRACAO, :NOME_ARQUIVO);\n"
    "  END IF;\n"
    "END;";

// Whether Visilog already knows the client, and in which state.
inline constexpr const char* kVerificaClienteIntegrado =
    "SELECT SITUACAO_INTEGRACAO FROM KORVA_VEN.CLIENTE_INTEGRACAO "
    "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE";

// Where the run reads one order row (a row of the pending or sent list): the columns are
// resolved once per run.
class LinhasPedido {
public:
    explicit LinhasPedido(const db::Query& query);
    const Variant& valor(int row, const char* field) const;
    std::string texto(int row, const char* field) const; // the value as text ("" for Null)
    double numero(int row, const char* field) const;     // Null as 0

private:
    int column(const char* field) const;

    const db::Query& query_;
    mutable std::unordered_map<std::string, int> columns_; // field name -> column
};

// The records of one row (the walk's building blocks; `regerar` cuts NUMERO to 15).
TPedidoRoteirizador pedidoRoteirizador(const LinhasPedido& linhas, int row);
TClienteRoteirizador clienteRoteirizador(const LinhasPedido& linhas, int row);
TPedidoRoadnet pedidoRoadnet(const LinhasPedido& linhas, int row);
TPedidoRastreador pedidoRastreador(const LinhasPedido& linhas, int row, bool regerar);
TClienteRastreador clienteRastreador(const LinhasPedido& linhas, int row, bool regerar,
                                     const std::string& idEntrada);

class ExportacaoRemessa {
public:
    ExportacaoRemessa(ContextoRemessa& contexto, ConsultasRemessa& consultas);

    // The form's search, run once the orders are recorded (also when recording failed or the
    // order file was not written).
    std::function<void()> localizarNovamente;

    // rows: the list's rows in display order (filter and sorting applied); a row is taken
    // when its SELECIONADO is 1. A ticked row that the grid does not show (a filter hides it) is
    // neither written nor recorded: the run exports what the user sees, in every layout.
    bool GerarRemessa(const ParametrosRemessa& parametros, db::Query& pedidos,
                      const std::vector<int>& rows);
    bool RegerarRemessa(const ParametrosRemessa& parametros, db::Query& pedidos,
                        const std::vector<int>& rows);

    // Upserts one PEDIDO_INTEGRACAO row per record, in list order.
    void RegistrarPedidosIntegrados(const ListaRegistros<TPedidoRoteirizador>& lista,
                                    const std::string& nomeArquivo);
    void RegistrarPedidosIntegrados(const ListaRegistros<TPedidoRoadnet>& lista,
                                    const std::string& nomeArquivo);
    void RegistrarPedidosIntegrados(const ListaRegistros<TPedidoRastreador>& lista,
                                    const std::string& nomeArquivo);
    // Upserts one CLIENTE_INTEGRACAO row per record (Visilog).
    void RegistrarClientesIntegrados(const ListaRegistros<TClienteRastreador>& lista,
                                     const std::string& nomeArquivo);

private:
    bool executar(bool regerar, const ParametrosRemessa& parametros, db::Query& pedidos,
                  const std::vector<int>& rows);
    void roteirizador(const ParametrosRemessa& parametros, const LinhasPedido& linhas,
                      const std::vector<int>& selecionadas);
    void visilog(bool regerar, const ParametrosRemessa& parametros, const LinhasPedido& linhas,
                 const std::vector<int>& selecionadas);
    void roadnet(const ParametrosRemessa& parametros, db::Query& pedidos,
                 const LinhasPedido& linhas, const std::vector<int>& selecionadas);
    void pathFind(const ParametrosRemessa& parametros, db::Query& pedidos,
                  const LinhasPedido& linhas, const std::vector<int>& selecionadas);
    // Folder and selection checks of the SQL-driven layouts (3 and 5).
    void exigirPasta(const ParametrosRemessa& parametros);
    void exigirSelecao(db::Query& pedidos, const std::vector<int>& selecionadas);
    // The order file was not written: nothing is recorded; the user is told so.
    void pedidosNaoGerados();
    // Runs the status upserts of the run in one transaction, then the search. A database error
    // records nothing: the user is told so and the run ends (ExecucaoAbortada).
    void registrar(const std::function<void()>& upserts);
    [[noreturn]] void recusar(const char* mensagem);
    void registrarPedido(double sequencialPedido, const std::string& situacaoPedido,
                         const std::string& situacaoIntegracao, const std::string& nomeArquivo);

    ContextoRemessa& contexto_;
    ConsultasRemessa& consultas_;
    db::Query qAtualizaPedidoIntegracao_;
    db::Query qAtualizaClienteIntegracao_;
    db::Query qVerificaClienteIntegrado_;
};

} // namespace korva::routing_export
