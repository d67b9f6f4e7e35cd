// Feeds arbitrary answers to the registry answer reader: the query's reading, then the decision
// (111 / 112 walk / other), with a town lookup and a client registration taken from the input.
#include "registry_lookups/LeitorCadastroSefaz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    using namespace korva::registry;
    const BuscaCidade cidade = [](const std::string& code, const std::string& uf) {
        return code.size() % 2 ? uf + "&amp;" + code : std::string();
    };
    const TXMLCadastro consulta = LeRespostaConsulta(answer, cidade);
    TXMLCadastro destino;
    const int result = AvaliaConsulta(
        consulta, destino, [&] { return GetValueTag("IE", answer); }, cidade);
    if (result < -1 || result > 1)
        std::abort();
    // The decision keeps the query's answer and status.
    if (destino.XML != answer || destino.SituacaoRetorno != consulta.SituacaoRetorno)
        std::abort();
    (void)FormataCep(SomenteDigitos(answer));
    (void)MensagemExcecao(answer);
    return 0;
}
