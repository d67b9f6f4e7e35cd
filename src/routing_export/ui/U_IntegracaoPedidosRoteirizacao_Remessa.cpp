// The routing window's export actions: "Gerar" / "Enviar" and "Gerar Carga" of the initial load.
#include "U_IntegracaoPedidosRoteirizacao.h"

void TF_IntegracaoPedidosRoteirizacao::B_GerarClick() {}

void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() {}

void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() {}

void TF_IntegracaoPedidosRoteirizacao::btnCargaClientesClick() {}
