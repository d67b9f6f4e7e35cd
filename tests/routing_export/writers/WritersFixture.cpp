/*
 * Sets up the surroundings in which the writer tests run and puts them back afterwards. The
 * constructor joins the database object to the demo data's SQLite handle, fixes the session clock,
 * adds the test rows and swaps the application's dialogs for recording ones. Tests then choose
 * records through setKey, run a writer and compare its output by way of bytes, files and the
 * dialog log. Since raw SQL and the writers' queries share one connection, a row changed by a test
 * is at once visible to the writer.
 */
#include "WritersFixture.h"

#include <oracle/Runtime.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korva::routing_export::test {
namespace {

// The rows the writers' expected files are built from. Company 3 (PathFind) and 5 (Roadnet)
// exist in the demo data; everything else here is the tests' own.
constexpr const char* kTestRows = R"SQL(
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, ENDERECO, NUMERO,
    BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SITUACAO, ID_TIPO_CADASTRO) VALUES
    (701, 'Mercearia São Ê & Cia', 'Mercearia', '12.345.678/0001-95', 'RUA DAS FLORES', '12',
        'Centro', 'São Paulo', 'SP', '01310-100', '-23.5505', '-46.6333', 'A', 1),
    (702, 'Distribuidora Horizonte Azul SA', 'Horizonte', NULL, 'Rua Sete', '7', 'Bela Vista',
        'São Paulo', 'SP', '01301-000', '-23.5', '-46.6', 'I', 2),
    (703, 'Importadora Río Paraná', 'Río Paraná', NULL, 'Avenida San Blas', '455',
        'Microcentro', 'Ciudad del Este', 'EX', NULL, NULL, NULL, 'A', NULL);
INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, DESCRICAO,
    ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES
    (7021, 702, 'Matriz', 'Avenida Engenheiro Luís Carlos Berrini Prolongamento Sul', '1500',
        'Cidade Monções', 'São Paulo', 'SP', '04571-010', '-23.6090123456', '-46.6961'),
    (7022, 702, 'Depósito', 'Rua Ângelo Vieira', NULL, NULL, 'Osasco', 'sp', NULL, NULL, NULL);
INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (71, 'Teste A'), (72, 'Teste B');
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES
    (71, 1, 'A1', 1), (71, 2, 'A2', 1), (72, 1, 'B1', 1), (72, 2, 'B2', 1);
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES
    (7101, 'Queijo', 71, 1), (7102, 'Presunto', 72, 2), (7103, 'Suco', 72, 1),
    (7104, 'Refrigerante', 71, 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO,
    SEQUENCIAL_LINHA, QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA,
    CODIGO_UNIDADE_PESO, TIPO_CLASSIFICACAO, SITUACAO) VALUES
    (7101, 'QMF250', 7101, 'Queijo Minas Frescal 250g', 10, 12, 0.27, 0.25, 'UN', NULL, NULL, 0),
    (7102, 'PRC-KG', 7102, 'Presunto Cozido Defumado Extra Premium kg', 30, 10, 1.55, 1.5, 'KG',
        'KG', 'CCO', 0),
    (7103, 'SUC-UVA', 7103, 'Suco de Uva Integral 1L', 40, 6, 1.1, 1, 'UN', NULL, NULL, 0),
    (7104, 'REF-GUA', 7104, 'Refrigerante Guaraná 2L', 40, 6, 2.1, 2, 'UN', NULL, NULL, 1);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,
    SEQUENCIAL_LOCAL_ENTREGA, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, FECHADO, SITUACAO,
    DATA_EMISSAO, DATA_ENTREGA) VALUES
    (7001, 37001, 3, 701, NULL, NULL, 1, 1, 'L', '2026-12-10 09:00:00', '2026-12-15 00:00:00'),
    (7002, 37002, 3, 702, 7021, 1, 1, 1, 'L', '2026-12-10 09:00:00', '2026-12-14 00:00:00'),
    (7003, 37003, 3, 702, 7022, 2, 1, 1, 'L', '2026-12-11 09:00:00', NULL),
    (7004, 37004, 3, 703, NULL, 3, 1, 1, 'L', '2026-12-12 09:00:00', '2026-12-20 00:00:00');
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,
    QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, EXPEDIDO, MODO_EMBARQUE)
    VALUES
    (70011, 7001, 7101, 1, 10.5, 'U', NULL, 0, 'N'),
    (70012, 7001, 7102, 12.5, 40, 'P', 1.05, 0, 'N'),
    (70021, 7002, 7102, 0.75, 40, 'P', 1.05, 0, 'N'),
    (70031, 7003, 7101, 24, 10.5, 'U', NULL, 0, 'N'),
    (70032, 7003, 7103, 12, 11.9, 'U', NULL, 0, 'N'),
    (70033, 7003, 7104, 6, 7.5, 'U', NULL, 0, 'N'),
    (70041, 7004, 7102, 1234.5, 2, 'P', 1.05, 0, 'N');
INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, ATIVO_INATIVO,
    CODIGO_MODELO, CODIGO_DENOMINACAO, CAPACIDADE_CARGA, CAPACIDADE_M3) VALUES
    (7201, 'TST 1A23', 'SP', 'A', 1, 1, 12000, 45.5),
    (7202, 'TST-9Z99', 'SP', 'A', NULL, NULL, NULL, 0.5),
    (7203, 'TST-0000', 'SP', 'I', 1, 1, 6000, 30);
)SQL";

} // namespace

// Runs before the constructors of the derived fixtures, which rely on it: they call setKey and
// update rows such as client 701, so the connection and the rows must already be there.
WritersFixture::WritersFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    // The expected file names depend on this date: 2026-12-13 gives
    // REMESSA_CLIENTE-13-12-2026.txt. Changing it means changing those names in the tests.
    oracle::sessionOf(demo.handle()).fixClock("2026-12-13 10:00:00");
    rawExec(kTestRows);
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move because ownership goes to setDialogs. It stays
    // usable for reading the log until the destructor installs the previous dialogs again.
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
    // Only composes the path, without creating the directory; a test that puts a file there before
    // any writer has run creates it first.
    folder = output.path() / "remessa";
}

// The dialogs are global to the process, so the earlier ones must return or the next test would
// save this test's object as the previous one. Then the database lets go of the handle it got from
// demo, before the members are destroyed.
WritersFixture::~WritersFixture() {
    setDialogs(std::move(previousDialogs_));
    database.detach();
}

// Goes straight to the demo connection, past the query class the writers use. One call may hold
// several statements separated by ';', as kTestRows does.
void WritersFixture::rawExec(const std::string& sql) const {
    demo.exec(sql);
}

std::vector<std::string> WritersFixture::rawColumn(const std::string& sql) const {
    return demo.column(sql);
}

// Replaces the whole list of one key and leaves the other keys alone. After setKey(1, {7001, 7002,
// 7003, 7004}), a call setKey(1, {7005}) leaves 7005 as the only order. An empty list leaves the
// key without rows.
void WritersFixture::setKey(int chave, std::initializer_list<long long> numeros) const {
    rawExec("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = " + std::to_string(chave));
    for (long long numero : numeros)
        rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (" + std::to_string(chave) +
                ", " + std::to_string(numero) + ")");
}

// Returns the raw Windows-1252 content, not UTF-8, so expected letters are written as bytes, for
// example \xCA for 'Ê'.
std::string WritersFixture::bytes(const std::filesystem::path& file) {
    // Binary mode keeps CR LF as two characters; in text mode Windows would turn them into a
    // single \n and the comparisons would fail.
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened marks the test as failed but does not stop it; the result is
    // then an empty string.
    EXPECT_TRUE(in.good()) << "cannot read " << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> WritersFixture::files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // A missing folder gives an empty list; without this test directory_iterator would throw.
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    // The directory is read in no defined order, so the names are sorted to be comparable. The
    // order is by character code: '.' comes before '_', which puts Pedido-13-12-2026.txt ahead of
    // Pedido-13-12-2026_1.txt.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace korva::routing_export::test
