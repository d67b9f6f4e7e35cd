/* The host contract of the routing integration plug-in: the three functions the host calls, in
 * this order (and Ex_F_PesquisaGlobal5, a lookup dialog, and Ex_F_MonitoramentoViagens, the trip
 * monitoring window of one load, which the host may open between DBSync and LibExit):
 *
 *   1. load the library (its start-up runs: data module, format settings, dialogs service);
 *   2. DBSync(..., &connection, ...) once, after writing its "*BDE*" parameter rows into
 *      KORVA.KORVA_SESSION; may be repeated with a new connection;
 *   3. Ex_F_IntegracaoPedidosRoteirizacao(..., modal) each time the user opens the routing window;
 *   4. LibExit() once, then unload the library.
 *
 * All calls come from the host's user-interface thread. No C++ exception ever leaves these
 * functions: a failure (a refused connection, a database error) is shown to the user through
 * the library's exception handler and the call returns. A call the library's state does not
 * allow changes nothing: LibExit while a modal window runs is refused with a message box, any
 * call after LibExit with a message on the standard error stream.
 *
 * On 32-bit x86 the functions use the register convention of the host (the first three
 * arguments in EAX, EDX and ECX); elsewhere the platform's C convention.
 */
#ifndef KORVA_ROTEIRIZACAO_H
#define KORVA_ROTEIRIZACAO_H

#include <stdint.h>

#if defined(__i386__)
#define KORVA_CALL __attribute__((regparm(3)))
#else
#define KORVA_CALL
#endif

/* The library is built with hidden visibility; only what carries this macro is exported. */
#define KORVA_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Which kind of handle the host passes. */
enum {
    KORVA_HANDLE_SQLITE = 1, /* an open sqlite3* of the stand-in database */
    KORVA_HANDLE_ODBC = 2    /* an ODBC connection handle (SQLHDBC) to the host's database */
};

/* The host's open database connection. The library attaches to it and never opens or closes
 * it; the host keeps it open until after LibExit. */
typedef struct HostConnection {
    int32_t kind; /* KORVA_HANDLE_SQLITE or KORVA_HANDLE_ODBC */
    void* handle;
} HostConnection;

/* Hands the host's session over: the library's database attaches to connection, consumes the
 * session's "*BDE*" parameter rows and takes the host's language. The first and third
 * arguments are ignored. */
KORVA_EXPORT void KORVA_CALL DBSync(void* reserved1, const HostConnection* connection,
                                    void* reserved2);

/* Opens a new routing integration window. modal is a byte: non-zero shows the window modally
 * (after checking the server's clock against the local one) and returns when it closes; zero
 * shows it and returns at once (the window lives until LibExit). The first argument is
 * ignored. */
KORVA_EXPORT void KORVA_CALL Ex_F_IntegracaoPedidosRoteirizacao(void* reserved,
                                                                unsigned char modal);

/* Frees the library-wide objects and every window the library still holds. Only unloading may
 * follow. */
KORVA_EXPORT void KORVA_CALL LibExit(void);

/* Styles of the lookup dialog: a grid only, or a grid with the search panel. */
enum { KORVA_PG_SINGLE = 0, KORVA_PG_WORD_SEARCH = 1 };

/* What the host asks of the lookup dialog F_PesquisaGlobal5. Texts are UTF-8. */
typedef struct PesquisaGlobal5Params {
    const char* sql;         /* the host's SELECT, in the database's dialect (required) */
    int32_t resultField;     /* 1-based column whose value is returned */
    const char* orderField;  /* column name to order by at first; NULL or "" for none */
    int32_t style;           /* KORVA_PG_SINGLE or KORVA_PG_WORD_SEARCH */
    int32_t defaultOperator; /* 1-based: 1 "Iniciado", 2 "Finalizado", 3 "Contendo", 4 "=",
                                5 "<", 6 "<=", 7 ">", 8 ">=", 9 "<>" */
    int32_t defaultField;    /* 1-based column preselected for the search */
} PesquisaGlobal5Params;

/* Opens the lookup dialog F_PesquisaGlobal5 modally over the host's query, in the session handed
 * over by DBSync: the user narrows the rows down by a column, an operator, a case mode and a
 * typed value (always sent as a bound parameter, never as SQL text), reorders them by clicking a
 * column title and picks one. A search that finds exactly one row picks it at once.
 *
 * Returns 1 when a row was chosen and its value (as text, in the library's format settings) fits
 * into result with its terminating zero; 2 when it was chosen but had to be cut to
 * resultSize - 1 bytes (at a character boundary); 0 when the user cancelled or the chosen value
 * is null (result is then ""); -1 when the dialog could not run (bad parameters, a failing
 * statement, a call before the library is ready or after LibExit): the failure was shown to the
 * user. result may be NULL only when resultSize is 0. */
KORVA_EXPORT int32_t KORVA_CALL Ex_F_PesquisaGlobal5(const PesquisaGlobal5Params* params,
                                                     char* result, int32_t resultSize);

/* Opens the trip monitoring window "Integração Monitoramento de Viagens" modally for one
 * delivery load (romaneio) of the company, in the session handed over by DBSync. The company's
 * monitoring layout (sales parameter LAYOUT_INTEGRACAO: Pathfind, Trafegus or Ravex) decides
 * what its buttons "Envia", "Resolve" and "Cancela" do; the user reads the progress log and
 * closes the window. context is NULL or "" for none, or "Faturamento" when the host's invoicing
 * opens it (under Ravex the load is then shown too). Texts are UTF-8.
 *
 * Returns 1 when the window was shown (and closed by the user); -1 when it could not run (a
 * load that is not the company's, an unknown context, a call before the library is ready or
 * after LibExit): the failure was shown to the user. */
KORVA_EXPORT int32_t KORVA_CALL Ex_F_MonitoramentoViagens(int32_t company, double load,
                                                          const char* context);

/* The exports' types, for a host that resolves them by name. */
typedef void(KORVA_CALL* DBSyncFunction)(void*, const HostConnection*, void*);
typedef void(KORVA_CALL* Ex_F_IntegracaoPedidosRoteirizacaoFunction)(void*, unsigned char);
typedef void(KORVA_CALL* LibExitFunction)(void);
typedef int32_t(KORVA_CALL* Ex_F_PesquisaGlobal5Function)(const PesquisaGlobal5Params*, char*,
                                                          int32_t);
typedef int32_t(KORVA_CALL* Ex_F_MonitoramentoViagensFunction)(int32_t, double, const char*);

#ifdef __cplusplus
}
#endif

#endif /* KORVA_ROTEIRIZACAO_H */
