#pragma once
// The actions of korva-rotas, one file each. Every action runs the core code that the routing
// window's handler runs, with the same messages (through the dialogs service), files and
// database effects, and returns the exit code: 0 success, 1 an error, a refusal or
// inconsistencies.
#include "DialogosLinha.h"
#include "OpcoesRotas.h"
#include "SessaoRotas.h"

#include <ostream>
#include <string>

namespace korva::batch {

inline constexpr int kSucesso = 0;
inline constexpr int kFalha = 1;
inline constexpr int kUsoInvalido = 2;

struct ContextoAcao {
    const OpcoesRotas& opcoes;
    SessaoRotas& sessao;
    DialogosLinha& dialogos;
    std::ostream& saida; // lists and results
    std::ostream& erros; // what korva-rotas itself has to say (not the system's messages)
};

int acaoListar(ContextoAcao& contexto);
int acaoGerar(ContextoAcao& contexto);
int acaoRetorno(ContextoAcao& contexto);
int acaoDesfazer(ContextoAcao& contexto);
int acaoDetalhes(ContextoAcao& contexto);
int acaoCrossDocking(ContextoAcao& contexto);
int acaoCargaInicial(ContextoAcao& contexto);
int acaoMonitoramento(ContextoAcao& contexto);

// The order list of a name of the command line (pendentes, inconsistentes, enviados,
// roteirizados).
routing_export::OrderList listaPeloNome(const std::string& nome);

// Ticks (SELECIONADO = 1) the rows of the list whose key field holds one of the keys, or every
// row; a key that is not in the list is reported on erros and nothing is ticked (false).
bool selecionarLinhas(ContextoAcao& contexto, db::Query& lista, const char* campoChave,
                      const char* nomeLista);

} // namespace korva::batch
