/* The host contract of the routing integration plug-in: the three functions the host calls, in
 * this order:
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

/* The exports' types, for a host that resolves them by name. */
typedef void(KORVA_CALL* DBSyncFunction)(void*, const HostConnection*, void*);
typedef void(KORVA_CALL* Ex_F_IntegracaoPedidosRoteirizacaoFunction)(void*, unsigned char);
typedef void(KORVA_CALL* LibExitFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* KORVA_ROTEIRIZACAO_H */
