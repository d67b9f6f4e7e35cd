// The Roadnet order files written side by side: Pedido (one ';'-separated line per order) and
// Produto (one line per item, numbered across the whole run).
#include "EscritaRemessa.h"
#include "U_ExportacaoRemessa.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {
namespace {

std::string texto(const db::Query& query, const char* campo) {
    return CampoDelimitado(query, campo);
}

// Seven fields with no ';' after the last. PESO_CCO is read as a number and goes through
// FormataMilhar, while the two totals are taken as field text and go through ComVirgula.
std::string LinhaPedido(const db::Query& pedido) {
    return texto(pedido, "SEQUENCIAL_PEDIDO") + ";" + texto(pedido, "CODIGO_CLIENTE") + ";" +
           texto(pedido, "CODIGO_REPRESENTANTE") + ";" + texto(pedido, "NOME_REPRESENTANTE") + ";" +
           ComVirgula(texto(pedido, "TOTAL_PESO")) + ";" +
           FormataMilhar(pedido.fieldByName("PESO_CCO").asFloat()) + ";" +
           ComVirgula(texto(pedido, "TOTAL_QTDE"));
}

std::string LinhaProduto(const db::Query& item, long long numero) {
    return texto(item, "SEQUENCIAL_PEDIDO") + ";" + texto(item, "CODIGO_PRODUTO") + ";" +
           ComVirgula(texto(item, "PESO_BRUTO")) + ";" +
           FormataMilhar(item.fieldByName("PESO_CCO").asFloat()) + ";" +
           ComVirgula(texto(item, "QUANTIDADE_CAIXA")) + ";" + std::to_string(numero);
}

} // namespace

bool GerarRemessaPedidosRoadnet(ContextoRemessa& contexto, const std::string& pasta,
                                int codigoEmpresa, db::Query& qryPedido, std::string& arquivoSaida,
                                db::Query& qryItens) {
    std::string caminho;
    bool gerado = false;
    {
        EscritaRemessa escrita(contexto, "pedidos", {&qryPedido, &qryItens});
        gerado = escrita.executa([&] {
            EscritaRemessa::abre(qryPedido, codigoEmpresa);
            ExportFileWriter& pedidos = escrita.criaArquivo(pasta, "\\Pedido");
            // The caller gets the path of Pedido, not of Produto. It is taken before the second
            // file is created, so it is still returned when that creation fails.
            caminho = pedidos.path().string();
            // The reference to the first writer is used after this call, so criaArquivo must not
            // move the writers it has already handed out.
            ExportFileWriter& produtos = escrita.criaArquivo(pasta, "\\Produto");
            escrita.iniciaProgresso(qryPedido.recordCount(), pedidos.path());
            // Declared outside the order loop so that the numbering does not restart: with two
            // items in the first order and three in the second, the Produto lines end in 1, 2 and
            // then 3, 4, 5.
            long long item = 1;
            int gravados = 0;
            for (qryPedido.first(); !qryPedido.eof(); qryPedido.next()) {
                escrita.avanca(gravados++);
                // Written before the items are read, so an order without items still has its
                // Pedido line and adds nothing to Produto.
                pedidos.writeLine(LinhaPedido(qryPedido));
                qryItens.close();
                qryItens.setInteger("CODIGO_EMPRESA", codigoEmpresa);
                qryItens.setInteger("SEQUENCIAL_PEDIDO",
                                    qryPedido.fieldByName("SEQUENCIAL_PEDIDO").asInteger());
                qryItens.open();
                for (qryItens.first(); !qryItens.eof(); qryItens.next())
                    produtos.writeLine(LinhaProduto(qryItens, item++));
                contexto.progress.processEvents();
            }
            escrita.fechaArquivos();
            contexto.progress.hidePanel();
            dialogs().message(MessageKind::Information, "Arquivos gerados com sucesso!");
        });
    }
    arquivoSaida = caminho;
    return gerado;
}

} // namespace korva::routing_export
