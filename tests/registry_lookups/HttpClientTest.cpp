// The library's HTTP client against a loopback server: what goes out (method, address, headers,
// authentication, body) and what comes back, and how failures are reported.
#include "http/HttpClient.h"
#include "LoopbackServer.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <mutex>
#include <set>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::http {
namespace {

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        auto echo = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            last = request;
            connections.insert(request.remote_port);
            response.status = request.path == "/missing" ? 404 : 200;
            response.set_header("X-Echo", request.method);
            response.set_content("body:" + request.body, "text/plain");
        };
        // Before the catch-all: handlers are matched in order.
        server.Get("/slow.*", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            response.set_content("late", "text/plain");
        });
        server.Get(".*", echo);
        server.Post(".*", echo);
        server.Put(".*", echo);
        server.Delete(".*", echo);
        listening = std::make_unique<services::LoopbackServer>(server);
        client.setBaseAddress(listening->address() + "/");
    }

    httplib::Request lastRequest() {
        std::lock_guard lock(mutex);
        return last;
    }

    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
    std::mutex mutex;
    httplib::Request last;
    // The client ports the requests came from: one per connection.
    std::set<int> connections;
    HttpClient client;
};

TEST_F(HttpClientTest, GetWithEncodedQueryHeadersAndBasicAuthentication) {
    client.setBasicAuthentication("edoc", "s3nh@");
    const auto response =
        client.get("/api/conscad", {{"cnpj", "08.245.317/0001-08"}, {"nome", "São João & Cia"}},
                   {{"encode", "true"}});
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.header("x-echo"), "GET");
    const auto request = lastRequest();
    EXPECT_EQ(request.path, "/api/conscad");
    EXPECT_EQ(request.get_param_value("cnpj"), "08.245.317/0001-08");
    EXPECT_EQ(request.get_param_value("nome"), "São João & Cia");
    EXPECT_EQ(request.get_header_value("encode"), "true");
    EXPECT_EQ(request.get_header_value("Authorization"), "Basic ZWRvYzpzM25oQA==");
}

TEST_F(HttpClientTest, BodiesMethodsAndBearerToken) {
    client.setBearerToken("tok-123");
    auto response = client.post("/pedidos", R"({"a":1})");
    EXPECT_EQ(response.body, R"(body:{"a":1})");
    auto request = lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(request.get_header_value("Authorization"), "Bearer tok-123");

    Request put;
    put.method = Method::Put;
    put.path = "/pedidos/1";
    put.body = "x=1";
    put.contentType = "application/x-www-form-urlencoded";
    EXPECT_EQ(client.send(put).header("X-Echo"), "PUT");
    EXPECT_EQ(lastRequest().get_header_value("Content-Type"), "application/x-www-form-urlencoded");

    client.clearAuthentication();
    Request remove;
    remove.method = Method::Delete;
    remove.path = listening->address() + "/pedidos/1"; // a whole address ignores the base
    EXPECT_EQ(client.send(remove).status, 200);
    EXPECT_FALSE(lastRequest().has_header("Authorization"));
}

// An operation of many calls to two services keeps one connection to each for all of them,
// however many requests it sends (GET and POST, with and without a body).
TEST_F(HttpClientTest, ManyCallsKeepOneConnectionPerService) {
    std::mutex otherMutex;
    std::set<int> otherConnections;
    int otherCalls = 0;
    httplib::Server otherServer;
    otherServer.Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(otherMutex);
        otherConnections.insert(request.remote_port);
        ++otherCalls;
        response.set_content("{}", "application/json");
    });
    services::LoopbackServer otherListening(otherServer);
    HttpClient other(otherListening.address());

    constexpr int kCalls = 40;
    for (int i = 0; i < kCalls; ++i) {
        SCOPED_TRACE(i);
        const auto answer = i % 2 == 0
                                ? client.get("/pedidos", {{"n", std::to_string(i)}})
                                : client.post("/pedidos", R"({"n":)" + std::to_string(i) + "}");
        ASSERT_EQ(answer.status, 200);
        ASSERT_EQ(other.post("/rotas", std::string(100 * i, 'x')).status, 200);
    }
    std::lock_guard lock(mutex);
    std::lock_guard otherLock(otherMutex);
    EXPECT_EQ(otherCalls, kCalls);
    EXPECT_EQ(connections.size(), 1u);
    EXPECT_EQ(otherConnections.size(), 1u);
}

TEST_F(HttpClientTest, ErrorStatusIsAnAnswerNotAnError) {
    const auto response = client.get("/missing");
    EXPECT_EQ(response.status, 404);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.body, "body:");
}

TEST_F(HttpClientTest, FailuresNameTheKindAndNeverTheCredentials) {
    client.setBasicAuthentication("usuario", "Segredo-42");
    int closedPort = 0;
    {
        httplib::Server gone;
        services::LoopbackServer once(gone);
        closedPort = once.port();
    }
    struct Case {
        const char* name;
        std::string base; // the client's base address; the request's path is "/x"
        std::chrono::milliseconds timeout;
        HttpError::Kind kind;
        const char* text;
    } cases[] = {
        {"time-out", listening->address() + "/slow", std::chrono::milliseconds(200),
         HttpError::Kind::Timeout, "Tempo de espera esgotado (200 ms): GET http://127.0.0.1:"},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort),
         std::chrono::milliseconds(2000), HttpError::Kind::Connection,
         "Não foi possível conectar ao servidor"},
        {"TLS handshake with a plain server",
         "https://127.0.0.1:" + std::to_string(listening->port()), std::chrono::milliseconds(2000),
         HttpError::Kind::Tls, "TLS"},
        {"not http", "ftp://usuario:Segredo-42@host", std::chrono::milliseconds(2000),
         HttpError::Kind::Address, "Endereço inválido"},
        {"no host", "http://", std::chrono::milliseconds(2000), HttpError::Kind::Address,
         "Endereço inválido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.setTimeout(c.timeout);
        try {
            client.setBaseAddress(c.base);
            client.get("/x");
            ADD_FAILURE() << "no error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_THAT(error.what(), HasSubstr(c.text));
            EXPECT_THAT(error.what(), Not(HasSubstr("Segredo-42")));
            EXPECT_THAT(error.what(), Not(HasSubstr("dXN1YXJpbzpTZWdyZWRvLTQy")));
        }
    }
}

TEST(PercentEncode, KeepsUnreservedCharactersOnly) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode("08.245.317/0001-08"), "08.245.317%2F0001-08");
    EXPECT_EQ(percentEncode("a b&c=d?é"), "a%20b%26c%3Dd%3F%C3%A9");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(HttpAddress, JoinsBasePathAndQuery) {
    HttpClient client("http://h:1/base/");
    Request request;
    request.path = "x";
    request.query = {{"a", "1 2"}};
    EXPECT_EQ(client.address(request), "http://h:1/base/x?a=1%202");
    request.path = "/x?k=v";
    EXPECT_EQ(client.address(request), "http://h:1/base/x?k=v&a=1%202");
    request.path = "HTTPS://other/y";
    request.query.clear();
    EXPECT_EQ(client.address(request), "HTTPS://other/y");
}

TEST_F(HttpClientTest, RedirectsKeepTheCredentialsOnTheirOrigin) {
    // Another origin: the same host on another port.
    httplib::Server other;
    std::mutex otherMutex;
    httplib::Request otherLast;
    other.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(otherMutex);
        otherLast = request;
        response.set_content("other", "text/plain");
    });
    other.set_keep_alive_timeout(1);
    services::LoopbackServer otherListening(other);
    httplib::Server origin;
    httplib::Request originLast;
    origin.Post("/elsewhere", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(otherListening.address() + "/landing", 302);
    });
    origin.Post("/here", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/echo-here", 307);
    });
    origin.Post("/echo-here", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(otherMutex);
        originLast = request;
        response.set_content("body:" + request.body, "text/plain");
    });
    origin.set_keep_alive_timeout(1);
    services::LoopbackServer originListening(origin);
    client.setBaseAddress(originListening.address());

    client.setBearerToken("tok-secreto");
    // 307 on the same origin: method, body and credentials go on.
    auto response = client.post("/here", R"({"a":1})");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"(body:{"a":1})");
    {
        std::lock_guard lock(otherMutex);
        EXPECT_EQ(originLast.method, "POST");
        EXPECT_EQ(originLast.get_header_value("Authorization"), "Bearer tok-secreto");
    }

    // 302 to another origin: followed as GET, without the Authorization or Cookie header.
    Request post;
    post.method = Method::Post;
    post.path = "/elsewhere";
    post.body = "x";
    post.headers = {{"Cookie", "sessao=1"}, {"X-Outro", "fica"}};
    response = client.send(post);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "other");
    std::lock_guard lock(otherMutex);
    EXPECT_EQ(otherLast.path, "/landing");
    EXPECT_EQ(otherLast.method, "GET");
    EXPECT_FALSE(otherLast.has_header("Authorization"));
    EXPECT_FALSE(otherLast.has_header("Cookie"));
    EXPECT_EQ(otherLast.get_header_value("X-Outro"), "fica");
}

} // namespace
} // namespace korva::http
