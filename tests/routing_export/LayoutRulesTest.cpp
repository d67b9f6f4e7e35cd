// The layout's effects on the routing window: visibility after each opening of the parameters,
// the caption and button texts at show time, and the tabs of "Carga Inicial".
#include "routing_export/LayoutRules.h"

#include <gtest/gtest.h>

#include <string>

namespace korva::routing_export {
namespace {

// One layout code together with everything the test expects from it. The visibility is compared
// with layoutVisibility(), the remaining fields with the step that layoutShowStep() returns.
struct LayoutCase {
    const char* name;
    int layout;
    LayoutVisibility visibility;
    const char* caption;
    const char* gerar;
    const char* cargaVeiculos;
    bool hideProdutosAndClientes;
    bool showIdRavex;
};

// Codes 1 to 5 each have a caption of their own, while 9, 0 and 6 share one fallback row: nothing
// visible and the caption "Integração Roteirização". Code 1 shows as little as the fallback but
// keeps its own caption. Code 4 is the row that differs in the buttons ("Enviar" twice) and in
// both flags.
const LayoutCase kLayouts[] = {
    {"Generic",
     1,
     {false, false, false},
     "Integração Pedidos Roteirizador",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
    {"Visilog",
     2,
     {true, true, false},
     "Integração Pedidos - Visilog",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
    {"PathFind",
     3,
     {true, true, true},
     "Integração Pedidos Pathfind",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
    {"Ravex",
     4,
     {true, true, true},
     "Integração Pedidos Ravex 2.0",
     "Enviar",
     "Enviar",
     true,
     true},
    {"Roadnet",
     5,
     {true, true, true},
     "Integração Pedidos Roadnet",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
    {"OtherLayout",
     9,
     {false, false, false},
     "Integração Roteirização",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
    {"NoLayout",
     0,
     {false, false, false},
     "Integração Roteirização",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
    {"Six",
     6,
     {false, false, false},
     "Integração Roteirização",
     "&Gerar",
     "Gerar Carga",
     false,
     false},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PagesButtonsAndCaptionsFollowTheLayout) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(layoutVisibility(c.layout), c.visibility);
    const LayoutShowStep step = layoutShowStep(c.layout);
    EXPECT_EQ(step.caption, c.caption);
    EXPECT_EQ(step.gerarCaption, c.gerar);
    EXPECT_EQ(step.cargaVeiculosCaption, c.cargaVeiculos);
    EXPECT_EQ(step.hideProdutosAndClientes, c.hideProdutosAndClientes);
    EXPECT_EQ(step.showIdRavex, c.showIdRavex);
}

// The row's name becomes the suffix of the test name, as in Layouts/LayoutTest.…/Visilog.
// GoogleTest accepts only unique names without blanks or punctuation here, so a new row needs such
// a name.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// A number counts as a layout only when it is whole: 4.0 gives 4, but 4.5 gives 0 instead of being
// rounded. Null, text and a number too large for a 32-bit int give 0 as well, and 0 takes the
// fallback row of kLayouts.
TEST(LayoutCodeTest, ParameterValuesBecomeLayoutCodes) {
    struct Case {
        Variant value;
        int code;
    } cases[] = {
        {Variant(3), 3},
        {Variant(std::int64_t{5}), 5},
        {Variant(4.0), 4},
        {Variant(4.5), 0}, // not a layout
        {Variant(), 0},    // no parameter row or no layout
        {Variant("3"), 0}, // text is no layout number
        {Variant(std::int64_t{1} << 40), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(layoutCode(c.value), c.code);
    }
}

// For layout 5 the result does not depend on the tabs passed in: both starting states end as
// {true, false, true}. For 3 and 4 the input comes back unchanged.
TEST(CargaInicialTabsTest, RoadnetShowsProductsAndClientsOnEntering) {
    const CargaInicialTabs all{true, true, true};
    const CargaInicialTabs vehiclesOnly{false, true, false};
    EXPECT_EQ(tabsOnEnteringCargaInicial(5, all), (CargaInicialTabs{true, false, true}));
    EXPECT_EQ(tabsOnEnteringCargaInicial(5, vehiclesOnly), (CargaInicialTabs{true, false, true}));
    // Other layouts leave the tabs as the show step (or an earlier company) left them.
    EXPECT_EQ(tabsOnEnteringCargaInicial(3, vehiclesOnly), vehiclesOnly);
    EXPECT_EQ(tabsOnEnteringCargaInicial(4, all), all);
}

} // namespace
} // namespace korva::routing_export
