// Grouping by capacity, nearest-neighbour order and the geography behind it.
#include "Errors.h"
#include "Geografia.h"
#include "Planejamento.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korva::planner {
namespace {

// The tests plan small sets of orders with planejar and compare the routes with results worked out
// by hand. The helpers build clients, orders and options; numbers reduces a route to its order
// numbers in visiting sequence, which most comparisons use. Clients sit on the equator, so a
// distance is a count of degrees times 111.195 km and the nearest stop can be read off the
// longitudes. An order finds its client by code, and through it the position that decides its
// place in the route.
Cliente cliente(const std::string& code, double latitude, double longitude) {
    Cliente c;
    c.codigo = code;
    c.latitudeTexto = std::to_string(latitude);
    c.longitudeTexto = std::to_string(longitude);
    c.posicao = Coordenada{latitude, longitude};
    return c;
}

Pedido pedido(std::int64_t number, const std::string& client, double weight) {
    Pedido p;
    p.numero = number;
    p.cliente = client;
    p.peso = weight;
    return p;
}

std::vector<std::int64_t> numbers(const Rota& route) {
    std::vector<std::int64_t> result;
    for (const auto& stop : route.paradas)
        result.push_back(stop.pedido.numero);
    return result;
}

// Clients on the equator, one degree apart eastwards from the origin (0, 0).
std::vector<Cliente> clientsInALine() {
    // The codes are out of step with the longitudes (client 1 at 3, 2 at 1, 3 at 4, 4 at 2), so a
    // route that merely kept the input order would not pass for a nearest-neighbour one.
    return {cliente("1", 0, 3), cliente("2", 0, 1), cliente("3", 0, 4), cliente("4", 0, 2)};
}

OpcoesPlanejamento fromOrigin() {
    OpcoesPlanejamento options;
    // Fixes the start of the route; left unset, planejar works out a centre of its own and the
    // expected distances no longer hold.
    options.origem = Coordenada{0, 0};
    return options;
}

TEST(PlannerGeography, KnownDistancesAndPolyline) {
    // One degree on a sphere of radius 6371 km: 6371 * pi / 180 = 111.195.
    EXPECT_NEAR(distanciaKm({0, 0}, {0, 1}), 111.195, 0.001);
    EXPECT_NEAR(distanciaKm({0, 0}, {90, 0}), 10007.543, 0.001); // a quarter meridian
    // The encoded polyline algorithm's own example.
    EXPECT_EQ(codificarPolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    // Blanks around the number are dropped and a decimal comma is read as a point. The second
    // argument is the largest magnitude allowed, which is why 91 fails below.
    EXPECT_EQ(lerGrau(" -23,5 ", 90), -23.5);
    EXPECT_FALSE(lerGrau("91", 90));
    EXPECT_FALSE(lerGrau("1.2.3", 90));
}

TEST(PlannerPlanning, StopsFollowTheNearestNeighbourFromTheOrigin) {
    const auto routes =
        planejar({pedido(10, "1", 1), pedido(20, "2", 1), pedido(30, "3", 1), pedido(40, "4", 1)},
                 clientsInALine(), {{7, "ABC-1234", 100}}, fromOrigin());
    ASSERT_EQ(routes.size(), 1u);
    // From longitude 0 the nearest clients are 2, 4, 1 and 3, at 1, 2, 3 and 4 degrees, which
    // gives orders 20, 40, 10, 30.
    EXPECT_EQ(numbers(routes[0]), (std::vector<std::int64_t>{20, 40, 10, 30}));
    EXPECT_EQ(routes[0].numero, 1);
    EXPECT_DOUBLE_EQ(routes[0].peso, 4);
    // Out to longitude 4 and back.
    EXPECT_NEAR(routes[0].distanciaKm, 8 * 111.195, 0.01);
    // The origin, the four stops and the origin again.
    EXPECT_EQ(routes[0].trajeto.size(), 6u);
}

TEST(PlannerPlanning, LargestVehicleFirstAndTheNextOneTakesWhatDoesNotFit) {
    const auto routes = planejar(
        {pedido(10, "1", 450), pedido(20, "2", 500), pedido(30, "3", 300), pedido(40, "4", 200)},
        clientsInALine(), {{1, "SMALL", 500}, {2, "BIG", 1000}, {3, "NOCAP", 0}}, fromOrigin());
    // The vehicle without capacity gets no route. BIG goes first although it is listed second.
    ASSERT_EQ(routes.size(), 2u);
    // 20 (500) then 40 (200); 10 (450) would pass the capacity; 30 (300) fills it exactly.
    EXPECT_EQ(routes[0].veiculo.placa, "BIG");
    EXPECT_EQ(numbers(routes[0]), (std::vector<std::int64_t>{20, 40, 30}));
    EXPECT_DOUBLE_EQ(routes[0].peso, 1000);
    EXPECT_EQ(routes[1].veiculo.placa, "SMALL");
    EXPECT_EQ(numbers(routes[1]), (std::vector<std::int64_t>{10}));
    EXPECT_EQ(routes[1].numero, 2);
}

TEST(PlannerPlanning, VehiclesMakeFurtherTripsAndAnOverweightOrderGoesAlone) {
    const auto routes = planejar(
        {pedido(10, "1", 600), pedido(20, "2", 500), pedido(30, "3", 400), pedido(40, "4", 2500)},
        clientsInALine(), {{1, "SMALL", 500}, {2, "BIG", 1000}}, fromOrigin());
    // BIG takes 20 and 30 (900 of 1000). SMALL can carry neither the 600 nor the 2500 left over,
    // so it gets no route and BIG goes again, once for each.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].veiculo.placa, "BIG");
    EXPECT_EQ(numbers(routes[0]), (std::vector<std::int64_t>{20, 30}));
    EXPECT_EQ(routes[1].veiculo.placa, "BIG") << "a second trip";
    EXPECT_EQ(numbers(routes[1]), (std::vector<std::int64_t>{10}));
    EXPECT_FALSE(routes[1].excedeCapacidade);
    EXPECT_EQ(routes[2].veiculo.placa, "BIG");
    EXPECT_EQ(numbers(routes[2]), (std::vector<std::int64_t>{40}));
    EXPECT_TRUE(routes[2].excedeCapacidade);
}

TEST(PlannerPlanning, OrdersWithoutAPositionCloseTheFirstRouteWithRoom) {
    auto clients = clientsInALine();
    clients.push_back(cliente("5", 0, 0));
    clients.back().posicao.reset();
    clients.back().latitudeTexto.clear();
    const auto routes =
        planejar({pedido(50, "5", 10), pedido(60, "unknown", 10), pedido(10, "1", 10)}, clients,
                 {{1, "ABC-1234", 100}}, fromOrigin());
    ASSERT_EQ(routes.size(), 1u);
    // Order 10 has a position and goes first although it is given last; 50 and 60 follow in the
    // order they were given.
    EXPECT_EQ(numbers(routes[0]), (std::vector<std::int64_t>{10, 50, 60}));
    EXPECT_TRUE(routes[0].paradas[1].latitudeTexto.empty());
    EXPECT_FALSE(routes[0].paradas[2].posicao);
    // Only the stop with a position is travelled to.
    EXPECT_NEAR(routes[0].distanciaKm, 6 * 111.195, 0.01);
}

TEST(PlannerPlanning, TheFirstLineOfAClientGivesItsAddressAndTheOriginDefaultsToTheCentre) {
    auto clients = clientsInALine();
    clients.push_back(cliente("1", 10, 10)); // a second address of client 1
    const auto routes =
        planejar({pedido(10, "1", 1), pedido(30, "3", 1)}, clients, {{1, "ABC-1234", 100}});
    ASSERT_EQ(routes.size(), 1u);
    // The second line of client 1 would put this stop at longitude 10. Longitudes 3 and 4 are
    // equally far from the centre, so the check also relies on client 1 being visited first.
    EXPECT_DOUBLE_EQ(routes[0].paradas[0].posicao->longitude, 3);
    // Centre of longitudes 3 and 4: 3.5.
    EXPECT_DOUBLE_EQ(routes[0].trajeto.front().longitude, 3.5);
}

TEST(PlannerPlanning, AtMostTheGivenNumberOfStopsARoute) {
    OpcoesPlanejamento options = fromOrigin();
    options.maximoParadas = 2;
    const auto routes = planejar({pedido(10, "1", 1), pedido(20, "2", 1), pedido(30, "3", 1)},
                                 clientsInALine(), {{1, "ABC-1234", 100}}, options);
    // All three orders fit by weight; the limit of two stops alone sends the same vehicle out
    // again.
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(numbers(routes[0]), (std::vector<std::int64_t>{20, 10}));
    EXPECT_EQ(numbers(routes[1]), (std::vector<std::int64_t>{30}));
}

TEST(PlannerPlanning, NothingToPlanOrNoVehicleIsAnError) {
    EXPECT_THROW(planejar({}, clientsInALine(), {{1, "ABC-1234", 100}}), Error);
    // A vehicle with capacity 0 counts as no vehicle.
    EXPECT_THROW(planejar({pedido(10, "1", 1)}, clientsInALine(), {{1, "ABC-1234", 0}}), Error);
    EXPECT_THROW(planejar({pedido(10, "1", 1)}, clientsInALine(), {}), Error);
}

} // namespace
} // namespace korva::planner
