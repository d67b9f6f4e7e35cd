#pragma once
// The record classes of an export run and the two string-keyed lists that hold them. Each
// selected row of the order grid becomes one order record of the layout's class; each client
// gets one client record, from the first selected order that names it. Texts are UTF-8.
#include "DateTime.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korva::routing_export {

// Layouts 1 and 3, and the generic order text file.
struct TPedidoRoteirizador {
    std::string IdCliente;     // CODIGO_CLIENTE left-padded to 15
    std::string NumeroPedido;  // SEQUENCIAL_PEDIDO left-padded to 15
    std::string PedidoInativo; // PEDIDO_INATIVO right-padded to 1
    std::string Peso;          // TOTAL_PESO, "000000000.000000"
    std::string Volume;        // TOTAL_QTDE, "000000000.000000"
    std::string SituacaoPedido;
    std::string SituacaoIntegracao; // "E"
};

// Layout 5; only the order number and the two situations are read after the walk.
struct TPedidoRoadnet {
    std::string NumeroPedido;
    std::string CodigoCliente;
    std::string CodigoRepresentante;
    std::string NomeRepresentante;
    std::string Peso;
    std::string Quantidade;
    std::string Valor;
    std::string DataEntrega;
    std::string SituacaoPedido;
    std::string SituacaoIntegracao;
};

// Layout 1, the generic client text file.
struct TClienteRoteirizador {
    std::string Id;
    std::string Nome;
    std::string Endereco;
    std::string Cidade;
    std::string Estado;
    std::string Cep;
    std::string Telefone;
    std::string Fax;
};

// Layout 2, the Visilog order workbook (24 columns in this order, then the two situations).
struct TPedidoRastreador {
    std::string Documento;
    std::string CNPJCliente;
    std::string Nome;
    std::string DTRegistro;
    DateTime DTPrevistaOperacao; // 0 when the order has no delivery date
    double Peso = 0;
    double Volume = 0;
    double Valor = 0;
    double TempoServico = 0;
    double InicioJanela = 0;
    double FimJanela = 0;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string EstadoUF;
    std::string CEP;
    std::string Complemento;
    std::string Referencia;
    double Longitude = 0;
    double Latitude = 0;
    std::string Obs;
    std::string TipoTrans;
    std::string TipoOperacao;
    std::string SituacaoPedido;
    std::string SituacaoIntegracao;
};

// Layout 2, the Visilog client workbook (36 columns in this order, then the situation).
struct TClienteRastreador {
    std::string IDEntrada; // 'I' inclusion, 'A' alteration
    std::string CNPJ;      // the client code
    std::string Nome;
    std::string Endereco;
    std::string Numero;
    std::string Referencia;
    std::string Bairro;
    std::string Cidade;
    std::string EstadoUF;
    std::string CEP;
    std::string Interface;
    std::string Complemento;
    double Latitude = 0;
    double Longitude = 0;
    std::string TipoTransp;
    std::string DTRegistro;
    double InicioJanela = 0;
    double FimJanela = 0;
    double TempoServico = 0;
    std::string CodSetor;
    std::string DescSetor;
    std::string CodSubSetor;
    std::string DescSubSetor;
    std::string CodRegiao;
    std::string DescRegiao;
    std::string Obs;
    std::string EnderecoTransp;
    std::string NumTransp;
    std::string CepTransp;
    std::string BairroTransp;
    std::string CidadeTransp;
    std::string EstadoUFTransp;
    std::string ComplemTransp;
    std::string NomeTransp;
    double LatitudeTransp = 0;
    double LongitudeTransp = 0;
    std::string SituacaoIntegracao;
};

// A list of records under string keys, in the order they were added (keys are not sorted). The
// list owns its records.
template <class Record> class ListaRegistros {
public:
    // Adds a record under the key (a key may repeat, as in the lists this replaces).
    Record& add(std::string key, Record record) {
        items_.emplace_back(std::move(key), std::make_unique<Record>(std::move(record)));
        return *items_.back().second;
    }
    // The first record under the key, or nullptr.
    const Record* find(const std::string& key) const {
        for (const auto& [k, r] : items_)
            if (k == key)
                return r.get();
        return nullptr;
    }
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& key(std::size_t index) const { return items_[index].first; }
    const Record& operator[](std::size_t index) const { return *items_[index].second; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<Record>>> items_;
};

} // namespace korva::routing_export
