#pragma once
// The library's one HTTP client (Qt Network). Synchronous from the caller's view: the request
// runs in a local event loop that lets paint and timer events through but holds user input back,
// so a window repaints while it waits and its buttons cannot start a second action meanwhile.
//
//   korva::http::HttpClient client("http://127.0.0.1:8790");
//   client.setBasicAuthentication(user, password);
//   client.setTimeout(std::chrono::milliseconds(12000));
//   auto response = client.get("/ManagerAPIWeb/nfe/conscad", {{"grupo", "1"}}, {{"encode",
//   "true"}});
//
// send() returns every whole answer the server gave, whatever its status (the caller decides
// what a status means) and throws HttpError when no whole answer came: unreachable host,
// time-out, TLS failure, malformed address, an answer cut short (the connection reset or closed
// before the Content-Length or the chunked end, a time-out after the status line), an answer
// larger than the size cap, an answer in a content encoding (answers are asked for unencoded,
// "Accept-Encoding: identity", so no decompression can fail unseen), a refused redirect. One cut
// it cannot always see: a chunked answer whose connection closes right after a whole part, before
// the last one, is reported whole or cut depending on which Qt's HTTP layer reads first; callers
// whose documents have an end check it (the registry query checks its XML). Error
// texts name the method and the address (without user information) and never contain the
// credentials. https addresses use TLS with verification of the server's certificate against the
// system's trusted authorities (plus those added with addCaCertificates).
//
// Two clocks bound a request: the time-out counts from the last data that moved (a read
// time-out), and the deadline counts from the start of send(), redirects included, so a server
// that drips one byte a second is cut off too. The size cap is checked while the answer
// arrives: a declared Content-Length over it, or the bytes received passing it, abort the
// download at once; the answer is never buffered beyond the cap.
//
// Redirects (301, 302, 303, 307, 308) are followed, at most 10 in a row (more fail the call as a
// redirect loop); 303, and 301/302 after anything but GET, go on as GET without a body. The
// credentials (the authentication's Authorization header and any Authorization or Cookie header
// given) and the body go only to the origin (scheme, host, port) of the request: a redirect to
// another origin is followed without the credentials, and one that would re-send a body there
// (307, 308) fails the call. A redirect from https to http fails the call.
//
// Needs a Qt application object; when the process has none (a command-line front end) the
// client creates a QCoreApplication for the process the first time it sends.
#include "Errors.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace korva::http {

using NameValues = std::vector<std::pair<std::string, std::string>>;

enum class Method { Get, Post, Put, Patch, Delete };
const char* methodName(Method method);

class HttpError : public korva::Error {
public:
    enum class Kind { Address, Connection, Timeout, Tls, Truncated, TooLarge, Redirect, Other };
    HttpError(Kind kind, const std::string& message) : korva::Error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct Request {
    Method method = Method::Get;
    // Relative to the base address ("/path"), or a whole address ("https://host/path").
    std::string path;
    // Query values, percent-encoded into the address in this order.
    NameValues query;
    NameValues headers;
    std::string body;
    std::string contentType; // sent with a body; "application/json" when empty and a body is set
};

struct Response {
    int status = 0;
    std::string body;
    NameValues headers;
    // The first header of that name (case-insensitive); empty when missing.
    std::string header(std::string_view name) const;
    bool ok() const { return status >= 200 && status < 300; }
};

class HttpClient {
public:
    explicit HttpClient(std::string baseAddress = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};
    static constexpr std::chrono::milliseconds kDefaultDeadline{10000};
    // The answers of the JSON services are small; a few MB leave room for a day's routes.
    static constexpr std::size_t kDefaultMaxResponseSize = 8 * 1024 * 1024;

    void setBaseAddress(std::string baseAddress) { baseAddress_ = std::move(baseAddress); }
    const std::string& baseAddress() const { return baseAddress_; }
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    // The overall deadline of one send(), redirects included.
    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    std::chrono::milliseconds deadline() const { return deadline_; }
    // The largest answer body accepted (bytes, after decompression).
    void setMaxResponseSize(std::size_t bytes) { maxResponseSize_ = bytes; }
    std::size_t maxResponseSize() const { return maxResponseSize_; }

    void setBasicAuthentication(std::string user, std::string password);
    void setBearerToken(std::string token);
    void clearAuthentication();

    // Extra certificate authorities (PEM) trusted for https besides the system's.
    void addCaCertificates(const std::string& pem);

    Response send(const Request& request);
    Response get(const std::string& path, const NameValues& query = {},
                 const NameValues& headers = {});
    Response post(const std::string& path, std::string body, const NameValues& headers = {},
                  std::string contentType = {});

    // The address a request goes to: base + path + "?" + the percent-encoded query.
    std::string address(const Request& request) const;

private:
    enum class Authentication { None, Basic, Bearer };

    std::string baseAddress_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::chrono::milliseconds deadline_ = kDefaultDeadline;
    std::size_t maxResponseSize_ = kDefaultMaxResponseSize;
    Authentication authentication_ = Authentication::None;
    std::string user_;
    std::string secret_; // password or token
    std::vector<std::string> caCertificates_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

// RFC 3986 percent-encoding of a query value: everything but unreserved characters is encoded.
std::string percentEncode(std::string_view value);

} // namespace korva::http
