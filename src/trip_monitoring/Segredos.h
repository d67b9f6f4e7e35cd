#pragma once
// The secrets of the monitoring conversations (login passwords, the Pathfind uuid, every bearer
// token) and their masking; the Visilog client masks its login's password with it too. Every text
// that leaves the service client for the progress log, a message, the failure record or
// KORVA_MAT.INTEGRACAO_LOG goes through mascarar(): each secret is replaced by "***" in its plain
// form and in the forms it takes inside a request (JSON string escaping, form or address
// percent-encoding, XML escaping, base64 of a basic login), and the values of JSON members and form
// fields named like a secret ("password", "senha", "uuid", "token", "access_token",
// "refresh_token", "AUT_SENHA", ...) are masked even when their value was never seen before. JSON
// texts are walked at any depth without recursion.
#include <set>
#include <string>
#include <string_view>

namespace korva::trip_monitoring {

inline constexpr const char* kMascara = "***";

class Segredos {
public:
    // Remembers a secret (an empty one is ignored).
    void adiciona(const std::string& segredo);
    // Remembers a basic login, so that its base64 form is masked too.
    void adicionaLoginBasico(const std::string& usuario, const std::string& senha);

    std::string mascarar(std::string_view texto) const;

private:
    std::set<std::string> formas_;
};

// Whether a member or field name names a secret.
bool nomeSecreto(std::string_view nome);

} // namespace korva::trip_monitoring
