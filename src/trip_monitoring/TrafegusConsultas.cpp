/*
 * Holds the SQL behind the trip registration and builds from it the JSON document that inserts a
 * trip. documentoViagem opens six queries for a company and load and walks them: the trip row
 * gives the outer fields, and vehicles, drivers, origin, delivery places and last place fill the
 * rest. Transport documents are queried anew for each place and invoices anew for each transport
 * document, so the same query objects are closed, rebound through vincula and reopened many times.
 * The origin and the delivery places share one writer, local, which a ColunasLocal tells what
 * columns to read.
 */
#include "TrafegusConsultas.h"

#include "JsonMonitoramento.h"

#include "TextRoutines.h"
#include "db/Query.h"

#include <cstdio>
#include <ctime>

namespace korva::trip_monitoring::trafegus {

// The outer joins keep the load's row even when carrier, driver or assistant is missing; the
// columns of the missing one are then null. possui_entregador is 0 only when both assistant codes
// of the load are null, otherwise 1.
const char* const kBuscaAjudanteRomaneio =
    "select t.razao_social, motorista.nome motorista_nome,"
    " (select entidade.id_entidade from korva_ven.entidade entidade"
    " where entidade.id_entidade = entregador.id_entidade) id_entidade_entregador,"
    " (select entidade.cpf_cnpj from korva_ven.entidade entidade"
    " where entidade.id_entidade = entregador.id_entidade) cpf_cnpj_entregador,"
    " entregador.nome entregador_nome,"
    " (select entidade.id_entidade from korva_ven.entidade entidade"
    " where entidade.id_entidade = entregador2.id_entidade) id_entidade_entregador2,"
    " (select entidade.cpf_cnpj from korva_ven.entidade entidade"
    " where entidade.id_entidade = entregador2.id_entidade) cpf_cnpj_entregador2,"
    " entregador2.nome entregador_nome2,"
    " substr(korva_fro.descricao_equipamento(r.codigo_veiculo),1,100) veiculo_descricao,"
    " case when (r.codigo_entregador is null) and (r.codigo_entregador2 is null) then 0 else 1"
    " end possui_entregador"
    " from korva_ven.romaneio r, korva_ven.transportadora t, korva_rh.funcionario motorista,"
    " korva_rh.funcionario entregador, korva_rh.funcionario entregador2"
    " where r.sequencial_transportadora = t.sequencial_transportadora(+)"
    " and r.codigo_motorista = motorista.codigo_funcionario(+)"
    " and r.codigo_entregador = entregador.codigo_funcionario(+)"
    " and r.codigo_entregador2 = entregador2.codigo_funcionario(+)"
    " and r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio";

// The join with the invoices means that a load without any gives no row. The GROUP BY folds the
// rows that join repeats, so three invoices still give one trip, and the value is summed in a
// subquery of its own, where the repetition cannot multiply it. viag_ttra_codigo is '1' when no
// invoice has a destination state different from its own state and '2' when at least one has.
// Company 0 accepts the load of any company, and loads in situation 'C' are left out.
const char* const kInserirViagemTrafegus =
    "SELECT nf.sequencial_romaneio viag_codigo_externo,"
    " (select decode(count(1),0,'1','2') from KORVA_MAT.NOTA_SAIDA Ns"
    " where ns.sequencial_romaneio = nf.sequencial_romaneio and ns.uf_dest <> ns.uf)"
    " viag_ttra_codigo,"
    " NF.CODIGO_PGR_PADRAO viag_pgpg_codigo, NF.CGC DOCUMENTO_TRANSPORTADOR, NF.RAZAO_SOCIAL,"
    " NF.id_entidade,"
    " CAST((select SUM(NVL(VALOR_TOTAL,0)) from KORVA_MAT.NOTA_SAIDA NS"
    " where ns.sequencial_romaneio = nf.sequencial_romaneio) as number(38,2)) viag_valor_carga"
    " FROM (SELECT R.Sequencial_Romaneio, pa.CODIGO_PGR_PADRAO, T.id_entidade, T.CGC,"
    " T.RAZAO_SOCIAL"
    " FROM KORVA_MAT.NOTA_SAIDA N, KORVA_VEN.ROMANEIO R, KORVA_VEN.PARAMETROS PA,"
    " KORVA_VEN.TRANSPORTADORA T"
    " WHERE T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
    " AND N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = PA.CODIGO_EMPRESA(+)"
    " AND R.SITUACAO <> 'C' AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
    " AND R.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,R.CODIGO_EMPRESA,:CODIGO_EMPRESA)"
    " GROUP BY R.Sequencial_Romaneio, pa.CODIGO_PGR_PADRAO, T.id_entidade, T.CGC,"
    " T.RAZAO_SOCIAL) NF";

namespace {

// The load has a single vehicle code, matched by an inner join: without a vehicle there is no row
// and the document gets an empty "veiculos" array.
const char* const kVeiculo =
    "SELECT E.NUMERO_PLACA placa, E.UF_PLACA FROM KORVA_VEN.ROMANEIO R, KORVA_FRO.EQUIPAMENTO E"
    " WHERE E.CODIGO_EQUIPAMENTO IS NOT NULL AND E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
    " AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

// The CPF comes from the entity linked to the employee, not from the employee row, so a driver
// without an entity gives no row.
const char* const kMotorista =
    "select m.nome motorista_nome, e.cpf_cnpj cpf_moto from korva_ven.romaneio r,"
    " korva_rh.funcionario m, korva_ven.entidade e where e.id_entidade = m.id_entidade"
    " and m.codigo_funcionario = r.codigo_motorista and r.codigo_empresa = :codigo_empresa"
    " and r.sequencial_romaneio = :sequencial_romaneio";

// The origin is the company of the load. Its coordinates are taken from the client registered with
// the same CGC; the outer join keeps the address, with null coordinates, when there is no such
// client.
const char* const kOrigem =
    "select r.sequencial_romaneio, e.nome_fantasia, e.endereco, e.cep, e.numero, e.bairro,"
    " e.cidade, e.uf, c.latitude refe_latitude, c.longitude refe_longitude, c.codigo_cliente"
    " from korva_ven.romaneio r, korva_fis.empresa e, korva_fin.cliente c"
    " where c.cgc(+) = e.cgc and e.codigo_empresa = r.codigo_empresa"
    " and r.sequencial_romaneio = :sequencial_romaneio and r.codigo_empresa = :codigo_empresa";

// A column of the order's delivery place when it has one, else of the client.
#define KORVA_LOCAL(coluna) "DECODE(L.SEQUENCIAL_LOCAL_ENTREGA,NULL,C." coluna ",L." coluna ")"
// Replaces just these three capital letters, so CONCEIÇÃO becomes CONCEICAO while other accented
// letters and lower case pass unchanged. The argument must be a string literal or a macro that
// expands to literals, since the pieces are joined by literal concatenation.
#define KORVA_SEM_CEDILHA(texto) "REPLACE(REPLACE(REPLACE(" texto ",'Ç','C'),'Ã','A'),'Õ','O')"

// The columns of a delivery place, one row per client and loading order.
#define KORVA_COLUNAS_LOCAL                                                                                                                                                                                                   \
    "C.CODIGO_CLIENTE, P.ORDEM_CARREGAMENTO,"                                                                                                                                                                                 \
    " SUBSTR(" KORVA_SEM_CEDILHA(                                                                                                                                                                                             \
        "C.NOME_FANTAZIA") ",1,30) NOME_FANTASIA,"                                                                                                                                                                            \
                           " " KORVA_SEM_CEDILHA(KORVA_LOCAL(                                                                                                                                                                 \
                               "ENDERECO")) " ENDERECO,"                                                                                                                                                                      \
                                            " " KORVA_LOCAL(                                                                                                                                                                  \
                                                "NUMERO") " NUMERO,"                                                                                                                                                          \
                                                          " SUBSTR(" KORVA_LOCAL(                                                                                                                                             \
                                                              "CIDADE") ",1,30) MUNICIPIO,"                                                                                                                                   \
                                                                        " SUBSTR(" KORVA_LOCAL(                                                                                                                               \
                                                                            "BAIRRO") ",1,30) "                                                                                                                               \
                                                                                      "BAIRRO,"                                                                                                                               \
                                                                                      " " KORVA_LOCAL(                                                                                                                        \
                                                                                          "UF") " ESTADO,"                                                                                                                    \
                                                                                                " KORVA.SO_NUMERO(" KORVA_LOCAL(                                                                                              \
                                                                                                    "CEP") ") CEP,"                                                                                                           \
                                                                                                           " SUBSTR(" KORVA_LOCAL(                                                                                            \
                                                                                                               "LATITUDE") ",1,10) LATITUDE,"                                                                                 \
                                                                                                                           " SUBSTR(" KORVA_LOCAL(                                                                            \
                                                                                                                               "LONGITUDE") ",1,10) LONGITUDE,"                                                               \
                                                                                                                                            " SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC,'.',NULL),'/',NULL),'-',NULL),1,14) CNPJ," \
                                                                                                                                            " (SELECT CD.CODIGO_MUNICIPIO_IBGE FROM KORVA_FIN.CIDADE CD"                      \
                                                                                                                                            " WHERE CD.ID_CIDADE = " KORVA_LOCAL(                                             \
                                                                                                                                                "CODIGO_CIDADE") ") CODIGO_MUNICIPIO_IBGE"

// Starts right after a WHERE or an AND that the query itself supplies, and needs the aliases C, P,
// L and R in its FROM. The remittance client wins over the order's own: an order of client 10 with
// remittance client 20 is delivered at a place of 20. Places in state 'EX' are left out, and so is
// a place whose state is null, because the comparison is then not true.
#define KORVA_CONDICOES_LOCAL                                                                      \
    " NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) = C.CODIGO_CLIENTE"                          \
    " AND P.SEQUENCIAL_LOCAL_ENTREGA = L.SEQUENCIAL_LOCAL_ENTREGA(+)"                              \
    " AND UPPER(" KORVA_LOCAL("UF") ") <> 'EX'"                                                    \
                                    " AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND "      \
                                    "R.CODIGO_EMPRESA = :CODIGO_EMPRESA"                           \
                                    " AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"

// Street, comma and number in 50 characters at most, the street giving way.
const char* const kLocalEntrega =
    "SELECT T.CODIGO_CLIENTE, T.NOME_FANTASIA,"
    " CASE WHEN ((LENGTH(TRIM(T.ENDERECO))+LENGTH(','||TRIM(T.NUMERO))) > 50)"
    " THEN SUBSTR(TRIM(T.ENDERECO),1,(LENGTH(SUBSTR(TRIM(T.ENDERECO),1,49))"
    "-LENGTH(TRIM(T.NUMERO))))||TRIM(','||T.NUMERO)"
    " ELSE TRIM(T.ENDERECO)||TRIM(','||T.NUMERO) END ENDERECO,"
    " T.NUMERO, T.MUNICIPIO, T.BAIRRO, T.ESTADO, T.CEP, T.LATITUDE, T.LONGITUDE, T.CNPJ,"
    " T.CODIGO_MUNICIPIO_IBGE"
    " FROM (SELECT DISTINCT " KORVA_COLUNAS_LOCAL
    " FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C,"
    " KORVA_FIN.LOCAL_ENTREGA L, KORVA_FIN.TIPO_CADASTRO TP"
    " WHERE C.ID_TIPO_CADASTRO = TP.ID_TIPO_CADASTRO(+) AND" KORVA_CONDICOES_LOCAL ") T"
    " ORDER BY T.ORDEM_CARREGAMENTO";

// The place of the order with the lowest loading order: delivered last.
const char* const kClienteUltimaEntrega =
    "SELECT * FROM (SELECT " KORVA_COLUNAS_LOCAL
    " FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C,"
    " KORVA_FIN.LOCAL_ENTREGA L WHERE" KORVA_CONDICOES_LOCAL " ORDER BY P.ORDEM_CARREGAMENTO)"
    " WHERE ROWNUM = 1";

#undef KORVA_CONDICOES_LOCAL
#undef KORVA_COLUNAS_LOCAL
#undef KORVA_SEM_CEDILHA
#undef KORVA_LOCAL

// The transport documents of one client in the load, reached through the invoices they carry; only
// those in situation 'A' count. CODIGO_CLIENTE is bound in addition to the two parameters that
// vincula sets.
const char* const kConhecimentos =
    "SELECT C.NUMERO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL, C.ID_CTE"
    " FROM KORVA_VEN.ROMANEIO R, KORVA_FIS.CTE C, KORVA_FIS.CTE_VIAGEM V,"
    " KORVA_FIS.CTE_VIAGEM_PEDIDO P, KORVA_MAT.NOTA_SAIDA NS"
    " WHERE V.ID_CTE_VIAGEM = P.ID_CTE_VIAGEM AND P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO"
    " AND P.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND C.SITUACAO = 'A'"
    " AND NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    " AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND NS.CODIGO_CLIENTE = :CODIGO_CLIENTE";

// The invoices of one transport document within the load. ID_CTE is the extra parameter, bound by
// conhecimentos for the row it stands on; an invoice without a linked NOTA_FISCAL row drops out
// through the inner join.
const char* const kNFeConhecimentos =
    "SELECT NFE.NUMERO_DOCUMENTO vnfi_numero, NS.SEQUENCIAL_PEDIDO vnfi_pedido,"
    " NFE.VALOR_TOTAL vnfi_valor"
    " FROM KORVA_FIS.CTE C, KORVA_FIS.CTE_VIAGEM V, KORVA_FIS.CTE_VIAGEM_PEDIDO P,"
    " KORVA_MAT.NOTA_SAIDA NS, KORVA_NFE.NOTA_FISCAL NFE"
    " WHERE NFE.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL AND V.ID_CTE_VIAGEM = P.ID_CTE_VIAGEM"
    " AND P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO"
    " AND P.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND C.SITUACAO = 'A'"
    " AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    " AND C.ID_CTE = :ID_CTE";

// At most one transport document, the one whose order has the lowest loading order. The sort must
// stay in the inner select: Oracle numbers rows before it orders them, so ROWNUM = 1 beside the
// ORDER BY would keep an arbitrary row. The columns carry the names used in kConhecimentos, which
// lets conhecimentos read either result.
const char* const kConhecimentoUltimaEntrega =
    "SELECT * FROM (SELECT C.NUMERO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL, C.ID_CTE"
    " FROM KORVA_FIS.CTE C, KORVA_FIS.CTE_VIAGEM V, KORVA_FIS.CTE_VIAGEM_PEDIDO P,"
    " KORVA_MAT.NOTA_SAIDA NS, KORVA_NFE.NOTA_FISCAL NFE, KORVA_VEN.PEDIDO PD"
    " WHERE PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND NFE.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
    " AND V.ID_CTE_VIAGEM = P.ID_CTE_VIAGEM AND P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO"
    " AND P.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND C.SITUACAO = 'A'"
    " AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    " ORDER BY PD.ORDEM_CARREGAMENTO) T WHERE ROWNUM = 1";

// Does not test for a row or trim, unlike campo in Trafegus.cpp; callers make sure that the query
// stands on a row.
std::string texto(const db::Query& query, const char* campo) {
    return query.fieldByName(campo).asString();
}

// Closes first, so that a query already run can take new values, and leaves it closed: the caller
// binds whatever else the statement needs and then opens it.
void vincula(db::Query& query, int empresa, double romaneio) {
    query.close();
    query.setInteger("CODIGO_EMPRESA", empresa);
    query.setFloat("SEQUENCIAL_ROMANEIO", romaneio);
}

// The "conhecimentos" of a place: one per transport document, each with its invoices.
nlohmann::ordered_json conhecimentos(db::Query& ctes, db::Query& notas, int empresa,
                                     double romaneio) {
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    // Goes on from the current row without rewinding, so ctes must come freshly opened. It is left
    // at its end, and the caller has to open it again before another use.
    for (; !ctes.eof(); ctes.next()) {
        nlohmann::ordered_json cte;
        cte["vlco_numero"] = texto(ctes, "NUMERO_DOCUMENTO");
        cte["vlco_valor"] = decimalPonto(texto(ctes, "VALOR_PRESTACAO_SERVICO_TOTAL"));
        // One query object serves all the transport documents: it is closed and bound to the
        // current ID_CTE before each run, otherwise the invoices of the previous document would be
        // read.
        vincula(notas, empresa, romaneio);
        notas.setFloat("ID_CTE", ctes.fieldByName("ID_CTE").asFloat());
        notas.open();
        nlohmann::ordered_json notasFiscais = nlohmann::ordered_json::array();
        // A transport document without invoices keeps an empty "notas_fiscais" array rather than
        // losing the member.
        for (; !notas.eof(); notas.next())
            notasFiscais.push_back({{"vnfi_numero", texto(notas, "vnfi_numero")},
                                    {"vnfi_pedido", texto(notas, "vnfi_pedido")},
                                    {"vnfi_valor", decimalPonto(texto(notas, "vnfi_valor"))}});
        cte["notas_fiscais"] = std::move(notasFiscais);
        lista.push_back(std::move(cte));
    }
    return lista;
}

// The columns a place's city, state and coordinates come from: the delivery places' query and
// the origin's query name them differently.
struct ColunasLocal {
    // Only these four names vary; the remaining columns that local reads must have the same names
    // in the queries of the origin and of the delivery places.
    const char* cidade;
    const char* estado;
    const char* latitude;
    const char* longitude;
};
// A delivery place: "cida_descricao_ibge" is the IBGE code.
constexpr ColunasLocal kColunasEntrega{"CODIGO_MUNICIPIO_IBGE", "ESTADO", "LATITUDE", "LONGITUDE"};
// For the origin, "cida_descricao_ibge" is filled from the company's cidade column instead of the
// municipality code.
constexpr ColunasLocal kColunasOrigem{"cidade", "uf", "refe_latitude", "refe_longitude"};

// A place's members.
nlohmann::ordered_json local(const db::Query& query, const ColunasLocal& colunas) {
    // ordered_json keeps the members in the order they are assigned, so the order of these lines
    // is the order of the text sent. complemento and pais have no column behind them and go out
    // empty. The query must stand on a row.
    nlohmann::ordered_json objeto;
    objeto["vloc_descricao"] = texto(query, "NOME_FANTASIA");
    objeto["logradouro"] = texto(query, "ENDERECO");
    objeto["complemento"] = "";
    objeto["cep"] = texto(query, "CEP");
    objeto["numero"] = texto(query, "NUMERO");
    objeto["bairro"] = texto(query, "BAIRRO");
    objeto["cida_descricao_ibge"] = texto(query, colunas.cidade);
    objeto["sigla_estado"] = texto(query, colunas.estado);
    objeto["pais"] = "";
    objeto["refe_latitude"] = texto(query, colunas.latitude);
    objeto["refe_longitude"] = texto(query, colunas.longitude);
    return objeto;
}

} // namespace

// Writes a date as ISO 8601 text with milliseconds and a UTC offset. The date and time digits are
// those of valor, unconverted; the offset is added from the machine's time zone as it stands at
// the moment of the call.
std::string dataIso(DateTime valor) {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's structure, where localtime would share a static one between
    // threads.
    localtime_r(&agora, &local);
    // tm_gmtoff is in seconds east of UTC, so this is in minutes: -10800 gives -180, written below
    // as -03:00.
    const long deslocamento = local.tm_gmtoff / 60;
    const CivilDateTime c = valor.civil();
    // A date with a four-digit year takes 29 characters, well within the buffer, and snprintf
    // would cut a longer text instead of overrunning it.
    char data[48];
    // The sign is printed separately and both parts of the offset use the absolute value, because
    // division and remainder of a negative number would each bring their own minus: 330 minutes
    // gives +05:30 and -180 gives -03:00.
    std::snprintf(data, sizeof data, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", c.year,
                  c.month, c.day, c.hour, c.minute, c.second, c.millisecond,
                  deslocamento < 0 ? '-' : '+', std::labs(deslocamento) / 60,
                  std::labs(deslocamento) % 60);
    return data;
}

// Returns {"viagem":[...]} with one element per trip row, normally a single one. The database is
// only read. Missing data does not raise an error here: absent lists come out empty, an absent
// origin or destination comes out null, and it is left to the service to judge the document.
nlohmann::ordered_json documentoViagem(db::Database& database, int empresa, double romaneio,
                                       const std::string& polyline, DateTime agora) {
    db::Query viagem(database, kInserirViagemTrafegus);
    db::Query veiculos(database, kVeiculo);
    db::Query motoristas(database, kMotorista);
    db::Query origem(database, kOrigem);
    db::Query locais(database, kLocalEntrega);
    db::Query ultima(database, kClienteUltimaEntrega);
    db::Query ctes(database, kConhecimentos);
    db::Query notas(database, kNFeConhecimentos);
    db::Query cteUltima(database, kConhecimentoUltimaEntrega);
    // These six need nothing beyond company and load, so they are opened together. ctes, notas and
    // cteUltima are opened later, when the place or transport document they belong to is known.
    for (db::Query* query : {&viagem, &veiculos, &motoristas, &origem, &locais, &ultima})
        vincula(*query, empresa, romaneio), query->open();

    nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
    // When the load gives no trip row the loop does not run and "viagem" is sent as an empty
    // array.
    for (; !viagem.eof(); viagem.next()) {
        nlohmann::ordered_json linha;
        linha["viag_codigo_externo"] = texto(viagem, "viag_codigo_externo");
        linha["viag_ttra_codigo"] = texto(viagem, "viag_ttra_codigo");
        linha["viag_pgpg_codigo"] = texto(viagem, "viag_pgpg_codigo");
        linha["documento_transportador"] = texto(viagem, "DOCUMENTO_TRANSPORTADOR");
        linha["viag_valor_carga"] = decimalPonto(texto(viagem, "viag_valor_carga"));
        linha["veiculos"] = nlohmann::ordered_json::array();
        // Rewound for each trip row, since the previous pass left the query at its end; the
        // drivers and the delivery places are rewound for the same reason.
        for (veiculos.first(); !veiculos.eof(); veiculos.next())
            linha["veiculos"].push_back({{"placa", texto(veiculos, "placa")}});
        linha["motoristas"] = nlohmann::ordered_json::array();
        for (motoristas.first(); !motoristas.eof(); motoristas.next())
            linha["motoristas"].push_back({{"cpf_moto", texto(motoristas, "cpf_moto")}});
        // DateTime counts in days, so 600 seconds over the 86400 of a day puts the planned start
        // ten minutes after agora. The planned end is a whole day after agora, not after the
        // start.
        linha["viag_previsao_inicio"] = dataIso(DateTime(agora.days() + 600.0 / 86400));
        linha["viag_previsao_fim"] = dataIso(DateTime(agora.days() + 1));
        linha["coordenadas"] = polyline;

        nlohmann::ordered_json partida;
        // Without an origin row partida stays a JSON null, and "origem" is sent as null rather
        // than left out.
        if (!origem.eof())
            partida = local(origem, kColunasOrigem);
        linha["origem"] = std::move(partida);

        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        // A client whose orders have different loading orders appears once for each of them,
        // because the loading order takes part in the DISTINCT of the query.
        for (locais.first(); !locais.eof(); locais.next()) {
            nlohmann::ordered_json entrega = local(locais, kColunasEntrega);
            // The place's client is the extra key, so the transport documents are queried again
            // for every place; a client listed twice gets the same documents both times.
            vincula(ctes, empresa, romaneio);
            ctes.setFloat("CODIGO_CLIENTE", locais.fieldByName("CODIGO_CLIENTE").asFloat());
            ctes.open();
            // A place without transport documents has no "conhecimentos" member at all, instead of
            // an empty array.
            if (!ctes.eof())
                entrega["conhecimentos"] = conhecimentos(ctes, notas, empresa, romaneio);
            lista.push_back(std::move(entrega));
        }
        linha["locais"] = std::move(lista);

        nlohmann::ordered_json destino;
        // The destination is the delivery with the lowest loading order. It repeats a place
        // already in "locais", since both queries select under the same conditions, and stays null
        // when the load has no delivery place.
        if (!ultima.eof()) {
            ultima.first();
            destino = local(ultima, kColunasEntrega);
            // Opened only when there is a destination to attach it to; with at most one row,
            // "conhecimentos" has a single element here.
            vincula(cteUltima, empresa, romaneio);
            cteUltima.open();
            if (!cteUltima.eof())
                destino["conhecimentos"] = conhecimentos(cteUltima, notas, empresa, romaneio);
        }
        linha["destino"] = std::move(destino);
        linhas.push_back(std::move(linha));
    }
    // The same envelope as the other creations use: the object's name over an array.
    nlohmann::ordered_json documento;
    documento["viagem"] = std::move(linhas);
    return documento;
}

} // namespace korva::trip_monitoring::trafegus
