// korva-rotas --picture as a separate process: detalhes and retorno --preview write one PNG per
// load that a PNG reader opens, print their paths and the notes on wrong data, keep standard
// output one JSON document under --format json, refuse the option elsewhere, and say when a
// picture cannot be written.
#include "RotasProcesso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace korva::batch::test {
namespace {

::testing::AssertionResult contem(const std::string& texto, const std::string& parte) {
    // An empty parte is found at position 0 and so passes. On a miss the whole text goes into the
    // message, because the output of a separate process can't be inspected afterwards.
    if (texto.find(parte) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << parte << "\" not in:\n" << texto;
}

::testing::AssertionResult pngLegivel(const std::string& caminho) {
    QImage imagem;
    // The image has to decode, so a missing, empty or garbled file fails even when its name is the
    // expected one.
    if (!imagem.load(QString::fromStdString(caminho), "PNG"))
        return ::testing::AssertionFailure() << caminho << " is no PNG a reader opens";
    // The size is read from the decoded image, which makes the 1200x800 canvas part of what each
    // picture test checks.
    if (imagem.size() != QSize(1200, 800))
        return ::testing::AssertionFailure()
               << caminho << " is " << imagem.width() << "x" << imagem.height();
    return ::testing::AssertionSuccess();
}

// Joins GoogleTest's fixture with RotasFixture, whose dir(), rotas() and coluna() the tests use to
// place files, run the program and read the database around each run.
class ImagensRotas : public ::testing::Test, public RotasFixture {
protected:
    // One PathFind route: 3001 where its client is, 3002 with latitude and longitude swapped
    // (the company takes the planner's coordinates into its clients), and the planner's line.
    std::string arquivo() const {
        const std::string caminho = dir().file("rotas.txt");
        // Binary mode keeps each "\r\n" as written; text mode on Windows would turn it into
        // "\r\r\n".
        std::ofstream saida(caminho, std::ios::binary);
        char linha[160];
        // The fields are placed by width alone, with empty strings printed as padding: "HEADER"
        // fills 7 columns, the plate 8, then 9 blanks, "02" for the two deliveries, 49 blanks and
        // "   38.40". Changing one width shifts every field after it.
        std::snprintf(linha, sizeof linha, "%-7s%-8s%9s%02d%49s%8.2f%7.2f\r\n", "HEADER",
                      "ABC-1234", "", 2, "", 38.4, 0.0);
        saida << linha;
        // The client comes before the order, both zero-padded to 15 digits: 101 gives
        // 000000000000101 and 3001 gives 000000000003001. The coordinates are passed as text and
        // padded on the right to 10 columns.
        std::snprintf(linha, sizeof linha, "%7s%-8s %03d%015d%9s%015d%3s%-10s %-10s\r\n", "",
                      "ABC-1234", 1, 101, "", 3001, "", "-23.5891", "-46.6346");
        saida << linha;
        std::snprintf(linha, sizeof linha, "%7s%-8s %03d%015d%9s%015d%3s%-10s %-10s\r\n", "",
                      "ABC-1234", 2, 102, "", 3002, "", "-46.6094", "-23.5869");
        saida << linha;
        saida << "POLYLINE        zf~nCfis{G_Ion@\r\n";
        // The stream is closed, and so flushed, when the function returns; the process started
        // later by the caller reads a complete file.
        return caminho;
    }
    // Only names the path. No test creates the folder, so a successful run has to make it, and a
    // refused run can be checked by its absence.
    std::string pastaImagens() const { return dir().file("imagens"); }
};

TEST_F(ImagensRotas, DetalhesWritesOnePicturePerLoadAndPrintsItsPathAndNotes) {
    const auto r = rotas({"--company", "3", "detalhes", "1", "--picture", pastaImagens()});
    // Fatal, because the checks below mean nothing if the run failed; the process's error text
    // becomes the message.
    ASSERT_EQ(r.codigo, 0) << r.erros;
    const std::string primeira = pastaImagens() + "/romaneio-301.png";
    const std::string segunda = pastaImagens() + "/romaneio-302.png";
    // After the lists: each file, then its notes.
    EXPECT_TRUE(contem(r.saida, "\nimagem: " + primeira +
                                    "\n  nota: Parada 1 (pedido 3017) a 43,8 km da linha do "
                                    "roteirizador.\n"));
    EXPECT_TRUE(contem(r.saida, "imagem: " + segunda + "\n  nota: Romaneio com uma só parada.\n"));
    // If the list's closing line were missing, find would return npos, the largest value, and the
    // comparison would fail too.
    EXPECT_LT(r.saida.find("(3 linhas)"), r.saida.find("imagem: "));
    EXPECT_TRUE(pngLegivel(primeira));
    EXPECT_TRUE(pngLegivel(segunda));
    // Counts the folder's direct entries: exactly the two pictures, with no temporary or extra
    // file left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pastaImagens()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(ImagensRotas, ThePreviewsPicturesSayWhatIsWrongAndWriteNothingElse) {
    const std::string rota = arquivo();
    const auto antes = coluna("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO");
    // A count of loads would not notice a row updated in place, so a stored coordinate is kept for
    // comparison as well.
    const auto latitude = coluna(
        "SELECT LATITUDE FROM KORVA_FIN.LOCAL_ENTREGA WHERE SEQUENCIAL_LOCAL_ENTREGA = 1021");
    const auto r =
        rotas({"--company", "3", "retorno", rota, "--preview", "--picture", pastaImagens()});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    // Preview pictures are named rota-1, not romaneio-301 as in detalhes.
    const std::string caminho = pastaImagens() + "/rota-1.png";
    EXPECT_TRUE(contem(r.saida, "imagem: " + caminho + "\n"));
    // The pair is quoted in the order the file gives it, -46.6094 first, which is the swap that
    // arquivo() writes for order 3002.
    EXPECT_TRUE(contem(r.saida, "  nota: Parada 2 (pedido 3002) fora do mapa: latitude e "
                                "longitude trocadas? (-46.6094; -23.5869) cairia fora do "
                                "Brasil.\n"));
    EXPECT_TRUE(pngLegivel(caminho));
    // Nothing of the run stays.
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO"), antes);
    EXPECT_EQ(coluna("SELECT LATITUDE FROM KORVA_FIN.LOCAL_ENTREGA WHERE "
                     "SEQUENCIAL_LOCAL_ENTREGA = 1021"),
              latitude);

    // JSON: standard output stays one document; the pictures' lines go to standard error.
    std::filesystem::remove_all(pastaImagens());
    // The folder was removed just before, so the picture checked at the end can only come from
    // this run and not from the table run above.
    const auto json = rotas({"--company", "3", "retorno", rota, "--preview", "--format", "json",
                             "--picture", pastaImagens()});
    ASSERT_EQ(json.codigo, 0) << json.erros;
    // parse throws on anything but whitespace after the document, so a picture line on standard
    // output would fail here. Both deliveries share one header, hence one load.
    EXPECT_EQ(nlohmann::json::parse(json.saida).at("romaneios").size(), 1u);
    EXPECT_TRUE(contem(json.erros, "imagem: " + caminho + "\n  nota: Parada 2 (pedido 3002)"));
    EXPECT_TRUE(pngLegivel(caminho));
}

TEST_F(ImagensRotas, PictureAppliesToThePreviewAndTheDetailsOnly) {
    // Three refusals: retorno without --preview, a command that has no pictures, and --picture as
    // the last argument with no folder after it.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--company", "3", "retorno", arquivo(), "--picture", pastaImagens()},
             {"--company", "3", "list", "pendentes", "--picture", pastaImagens()},
             {"--company", "3", "detalhes", "1", "--picture"}}) {
        const auto r = rotas(args);
        // Element 2 is the command name in each list, so a failure tells which case broke.
        EXPECT_EQ(r.codigo, 2) << args.at(2);
        EXPECT_FALSE(std::filesystem::exists(pastaImagens()));
    }
    // An empty folder name is an argument that is present but unusable, unlike the missing one
    // above; here the message is checked.
    EXPECT_TRUE(contem(rotas({"--company", "3", "detalhes", "1", "--picture", ""}).erros,
                       "--picture precisa de uma PASTA"));
}

TEST_F(ImagensRotas, APictureThatCannotBeWrittenIsSaidAfterTheList) {
    // A file where the folder should be.
    std::ofstream(pastaImagens()) << "x";
    // The temporary stream above is closed at the end of its statement, so the file already
    // occupies the path when the process starts. A file in the way stops the folder from being
    // made whatever the user's permissions.
    const auto r = rotas({"--company", "3", "detalhes", "1", "--picture", pastaImagens()});
    // 1 marks a run that failed while working, apart from the 2 of a refused command line.
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(contem(r.saida, "(3 linhas)")) << "the details are printed all the same";
    EXPECT_TRUE(contem(r.erros, "korva-rotas: Não foi possível"));
    // No path may be announced for a picture that was not written.
    EXPECT_EQ(r.saida.find("imagem: "), std::string::npos);
}

} // namespace
} // namespace korva::batch::test
