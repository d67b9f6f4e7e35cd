#include "ErrorTranslation.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "db/Query.h"

#include <exception>

namespace korva {
namespace {

std::string semRetornoDeCarro(std::string text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // "\r\n" and a lone "\r" both end a line.
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

void executa(db::Database& database, const char* sql) {
    db::Query query(database, sql);
    query.execSql();
}

} // namespace

bool ErroContabilizacao(std::string_view message) {
    return message.find(kMarcadorContabilizacao) != std::string_view::npos;
}

std::optional<std::string> MensagemErro(db::Database& database, const std::string& mensagem) {
    db::Query query(database, kMensagemErro);
    query.setText("1", mensagem);
    query.open();
    if (query.eof())
        return std::nullopt;
    const db::Field field = query.fieldByName("MENSAGEM");
    if (field.isNull())
        return std::nullopt;
    return field.asString();
}

std::string TraduzMensagem(db::Database& database, const std::string& mensagem) noexcept {
    try {
        // Without the host's session the library would log in by itself just to word a message.
        if (!database.attached())
            return mensagem;
        const std::string texto = semRetornoDeCarro(MensagemErro(database, mensagem).value_or(""));
        // A message the catalogue does not know (the library's own refusals among them) is shown
        // as it is rather than as an empty dialog.
        return Trim(texto).empty() ? mensagem : texto;
    } catch (...) {
        try {
            return mensagem;
        } catch (...) {
            return {};
        }
    }
}

std::string InformacoesTecnicas(const std::string& mensagemExibida,
                                const std::string& mensagemTecnica) {
    return "****** Mensagem Exibida ******\n" + mensagemExibida + "\n\n" +
           "****** Mensagem Técnica ******\n" + mensagemTecnica;
}

void ProcessaInconsistenciaContabil(db::Database& database,
                                    const std::function<void()>& mostraInconsistencias) {
    try {
        executa(database, kGravaInconsistencia);
        mostraInconsistencias();
    } catch (...) {
        try {
            executa(database, kZeraInconsistencia);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    executa(database, kZeraInconsistencia);
}

CabecalhoContabil CabecalhoInconsistencias(db::Database& database) {
    const Variant empresa = EmpresaCorrente(database);
    const std::string hoje = formatDateTime("dd/mm/yyyy", DataHoraServidor(database));
    return {NomeEmpresa(database, empresa.number().value_or(0)), hoje + " a " + hoje};
}

} // namespace korva
