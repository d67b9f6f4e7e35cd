// The PathFind order file REMESSA_PEDIDO: one line per order, a fixed-width header followed by
// one block per item of the order.
#include "EscritaRemessa.h"
#include "TextRoutines.h"
#include "U_ExportacaoRemessa.h"
#include "dialogs/Dialogs.h"

namespace korva::routing_export {
namespace {

// 118 characters.
std::string CabecalhoPedido(const db::Query& pedido) {
    // Each field keeps its width, so positions are fixed: 19 blanks, client code in columns 20 to
    // 34, order number in 44 to 58, total value in 110 to 118. A changed width shifts the fields
    // after it and the first item block, which starts at column 119.
    std::string linha = Espacos(15 + 1 + 3);
    linha += CampoFixo(pedido, "CODIGO_CLIENTE", 'A', 15);
    linha += CampoFixo(pedido, "TIPO_ENTREGA", 'A', 1);
    linha += CampoFixo(pedido, "ANO", 'N', 4);
    linha += CampoFixo(pedido, "MES", 'N', 2);
    linha += CampoFixo(pedido, "DIA", 'N', 2);
    linha += CampoFixo(pedido, "SEQUENCIAL_PEDIDO", 'N', 15);
    linha += Espacos(3);
    linha += CampoFixo(pedido, "CODIGO_REPRESENTANTE", 'N', 8);
    linha += CampoFixo(pedido, "NOME_REPRESENTANTE", 'A', 40);
    linha += CampoFixo(pedido, "VALOR_TOTAL", 'N', 9);
    return linha;
}

// 68 characters.
std::string BlocoItem(const db::Query& item) {
    // Blocks are appended without a separator, so a reader finds item n by arithmetic: its block
    // starts at column 119 + 68 * (n - 1), and an order with two items makes a line of 118 + 136 =
    // 254 characters.
    std::string bloco = CampoFixo(item, "CODIGO_PRODUTO", 'A', 15);
    bloco += CampoFixo(item, "PESO_BRUTO", 'N', 15);
    bloco += CampoFixo(item, "VOLUME", 'N', 15);
    bloco += FormataCampo("", 'N', 16);
    bloco += CampoFixo(item, "QUANTIDADE_CAIXA", 'N', 7);
    return bloco;
}

} // namespace

bool GerarRemessaPedidos(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                         db::Query& qryPedido, std::string& arquivoSaida, db::Query& qryItens) {
    std::string caminho;
    bool gerado = false;
    {
        EscritaRemessa escrita(contexto, "pedidos", {&qryPedido, &qryItens});
        gerado = escrita.executa([&] {
            EscritaRemessa::abre(qryPedido, codigoEmpresa);
            ExportFileWriter& arquivo = escrita.criaArquivo(pasta, "\\REMESSA_PEDIDO");
            // Kept as soon as the file exists, so that a failure in a later step still hands the
            // caller this path, with false as the result.
            caminho = arquivo.path().string();
            escrita.iniciaProgresso(qryPedido.recordCount(), arquivo.path());
            int gravados = 0;
            for (qryPedido.first(); !qryPedido.eof(); qryPedido.next()) {
                escrita.avanca(gravados++);
                std::string linha = CabecalhoPedido(qryPedido);
                // One item query serves the whole run: it is closed, given the order's key and
                // opened again for each order row.
                qryItens.close();
                qryItens.setInteger("CODIGO_EMPRESA", codigoEmpresa);
                qryItens.setInteger("SEQUENCIAL_PEDIDO",
                                    qryPedido.fieldByName("SEQUENCIAL_PEDIDO").asInteger());
                qryItens.open();
                for (qryItens.first(); !qryItens.eof(); qryItens.next())
                    linha += BlocoItem(qryItens);
                // The line ends after the last item's block (after the header when the order
                // has no item, so that the next order starts a line of its own).
                arquivo.writeLine(linha);
                contexto.progress.processEvents();
            }
            // The files are closed before the success message, so an exception while writing or
            // closing skips the message.
            escrita.fechaArquivos();
            contexto.progress.hidePanel();
            dialogs().message(MessageKind::Information, "Arquivos gerados com sucesso!");
        });
    }
    arquivoSaida = caminho;
    return gerado;
}

} // namespace korva::routing_export
