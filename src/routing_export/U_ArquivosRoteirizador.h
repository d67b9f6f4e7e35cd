#pragma once
// The generic route planner's text files (kind 0 orders, 1 clients) and the Visilog workbooks
// (kind 2 orders, 3 clients), written from the record lists of an export run. The kind follows
// from the list's record class. nomeArquivo receives the bare file name (without folder); it is
// left unchanged when the user declines to overwrite a workbook. Returns whether the file was
// written (false: a workbook the user chose not to replace, or one that could not be saved).
// Throws ExecucaoAbortada when the run must end after a message (empty export folder, a text file
// that cannot be written).
#include "ContextoRemessa.h"
#include "RegistrosRemessa.h"

#include <string>

namespace korva::routing_export {

bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TPedidoRoteirizador>& lista,
                               std::string& nomeArquivo);
bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TClienteRoteirizador>& lista,
                               std::string& nomeArquivo);
bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TPedidoRastreador>& lista,
                               std::string& nomeArquivo);
bool GravarArquivoRoteirizador(ContextoRemessa& contexto, const std::string& pasta,
                               const ListaRegistros<TClienteRastreador>& lista,
                               std::string& nomeArquivo);

} // namespace korva::routing_export
