// The routing window's return actions: "Processar Retorno", the routed loads' details and the
// undoing of a return.
#include "U_IntegracaoPedidosRoteirizacao.h"

void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick() {}

void TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick() {}

void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick() {}
