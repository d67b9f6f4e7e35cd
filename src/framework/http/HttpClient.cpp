/*
 * Sends HTTP requests through Qt and blocks the caller in a nested event loop until the answer is
 * whole or has failed. The address is built from the base address, path and query, then send()
 * makes one pass for each hop, following redirects itself. Within a pass, signal handlers collect
 * the body and abort the reply when it grows too large or the overall deadline runs out; the code
 * after the wait sorts the outcome into an HttpError, a redirect or a Response. Authentication and
 * extra certificates are kept in the client and applied to later requests.
 */
#include "http/HttpClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace korva::http {

namespace {

// A process without an application object (a command-line front end) gets one for the process,
// created on the first request and destroyed at exit.
void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // These are static because QCoreApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "korva";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> application =
        std::make_unique<QCoreApplication>(argc, argv);
}

bool startsWithScheme(std::string_view text) {
    auto lower = std::string(text.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://");
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (what.empty())
        return text;
    // The search goes on after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// What Qt's network thread reads ahead of the caller (bytes).
constexpr qint64 kReadBufferSize = 256 * 1024;

// Redirects followed at most, as browsers do.
constexpr int kMaxRedirects = 10;

// A missing port counts as the scheme's default, so an https address without a port and the same
// host with :443 are one origin. Scheme and host are compared without regard to case.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme().toLower() == "https" ? 443 : 80);
    };
    return a.scheme().toLower() == b.scheme().toLower() &&
           a.host().toLower() == b.host().toLower() && port(a) == port(b);
}

// Headers that carry credentials: never sent to another origin after a redirect.
bool isCredentialHeader(const std::string& name) {
    QByteArray lower = QByteArray::fromStdString(name).toLower();
    return lower == "authorization" || lower == "cookie" || lower == "proxy-authorization";
}

// Why the client aborted a reply itself.
enum class Abort { None, Deadline, TooLarge };

// Errors that Qt reports after the status line when the body did not arrive whole. The errors
// Qt derives from an error status (404, 500 ...) are not among them: those answers came whole.
bool cutShort(QNetworkReply::NetworkError error) {
    // The tests lean on the order of Qt's enum, where network errors and proxy errors each form a
    // block closed by its "Unknown" value. Time-outs and cancellations lie in the first block too,
    // which is why send() deals with them before calling this.
    return (error >= QNetworkReply::ConnectionRefusedError &&
            error <= QNetworkReply::UnknownNetworkError) ||
           (error >= QNetworkReply::ProxyConnectionRefusedError &&
            error <= QNetworkReply::UnknownProxyError) ||
           error == QNetworkReply::ProtocolFailure;
}

// A size for a message: "8 MB", "512 KB", "100 bytes".
std::string sizeText(std::size_t bytes) {
    // A larger unit is used only when it divides evenly: 2048 gives "2 KB", 1572864 gives "1536
    // KB" and 1500 stays "1500 bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

struct ReplyDeleter {
    // Deletes at once; deleteLater() would wait for an event loop, which a command-line caller may
    // not be running. The handlers in send() refer to locals of the same pass, so the reply must
    // not outlive it.
    void operator()(QNetworkReply* reply) const { delete reply; }
};

} // namespace

const char* methodName(Method method) {
    switch (method) {
    case Method::Get:
        return "GET";
    case Method::Post:
        return "POST";
    case Method::Put:
        return "PUT";
    case Method::Patch:
        return "PATCH";
    case Method::Delete:
        return "DELETE";
    }
    return "GET";
}

// Header names match without regard to case, and the first match wins. An absent header and one
// with an empty value both give an empty string.
std::string Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The length test comes first because std::equal reads as many characters from name as key
        // has.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](unsigned char a, unsigned char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return value;
    }
    return {};
}

// Letters, digits and "-._~" pass unchanged, and each other byte becomes % and two hex digits. A
// space gives "%20", a slash "%2F", and a two-byte UTF-8 character two such groups.
std::string percentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits choose the first digit and the low four the second: 0x2F gives
            // '2' and then 'F'.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

HttpClient::HttpClient(std::string baseAddress) : baseAddress_(std::move(baseAddress)) {}

HttpClient::~HttpClient() = default;

void HttpClient::setBasicAuthentication(std::string user, std::string password) {
    authentication_ = Authentication::Basic;
    user_ = std::move(user);
    secret_ = std::move(password);
}

void HttpClient::setBearerToken(std::string token) {
    authentication_ = Authentication::Bearer;
    // The token lives in the same field as the Basic password, so the user name left from an
    // earlier setting is dropped.
    user_.clear();
    secret_ = std::move(token);
}

void HttpClient::clearAuthentication() {
    authentication_ = Authentication::None;
    user_.clear();
    secret_.clear();
}

void HttpClient::addCaCertificates(const std::string& pem) {
    // The text is only stored here; send() parses it for each https hop and adds the certificates
    // to Qt's default authorities.
    caCertificates_.push_back(pem);
}

std::string HttpClient::address(const Request& request) const {
    std::string result;
    if (startsWithScheme(request.path)) {
        result = request.path;
    } else {
        result = baseAddress_;
        while (!result.empty() && result.back() == '/')
            result.pop_back();
        if (!request.path.empty() && request.path.front() != '/')
            result += '/';
        result += request.path;
    }
    // A path may bring its own query: after "list?a=1" the first added pair is joined with '&'
    // instead of '?'.
    char separator = result.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : request.query) {
        result += separator;
        result += percentEncode(name);
        result += '=';
        result += percentEncode(value);
        separator = '&';
    }
    return result;
}

Response HttpClient::get(const std::string& path, const NameValues& query,
                         const NameValues& headers) {
    Request request;
    request.path = path;
    request.query = query;
    request.headers = headers;
    return send(request);
}

Response HttpClient::post(const std::string& path, std::string body, const NameValues& headers,
                          std::string contentType) {
    Request request;
    request.method = Method::Post;
    request.path = path;
    request.body = std::move(body);
    request.headers = headers;
    request.contentType = std::move(contentType);
    return send(request);
}

// Returns a Response for each complete answer that is not a followed redirect, so a 404 or 500
// comes back as a status and is not thrown. Transport failures, exceeded limits and refused
// redirects throw HttpError.
Response HttpClient::send(const Request& request) {
    const std::string target = address(request);
    // In strict mode a malformed address stays invalid instead of being corrected, and the check
    // below then refuses it.
    QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    // What error texts show: never the user information of the address.
    const std::string shown = std::string(methodName(request.method)) + " " +
                              url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
    // Computed whatever the authentication mode, since it serves both the Authorization header and
    // the masking of error texts.
    const std::string basic =
        QByteArray::fromStdString(user_ + ":" + secret_).toBase64().toStdString();
    // Builds the exception and leaves the throw to the caller. Server-supplied text and addresses
    // can end up in a message, so the password or token and its Basic form are replaced by "***"
    // first.
    auto fail = [&](HttpError::Kind kind, const std::string& text) -> HttpError {
        std::string message = replaceAll(text, basic, "***");
        if (!secret_.empty())
            message = replaceAll(std::move(message), secret_, "***");
        return HttpError(kind, message);
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        throw fail(HttpError::Kind::Address,
                   "Endereço inválido para " + std::string(methodName(request.method)) + ": " +
                       url.toDisplayString(QUrl::RemoveUserInfo).toStdString());

    ensureApplication();
    // Created on the first request, after the application object that Qt's network classes need,
    // and then kept so that later requests can reuse open connections.
    if (!manager_)
        manager_ = std::make_unique<QNetworkAccessManager>();

    // Redirects are followed here, not by Qt, so that the credentials and the body never follow
    // one to another origin (scheme, host and port) and https is never left for http.
    std::string method = methodName(request.method);
    QByteArray body = QByteArray::fromStdString(request.body);
    bool withCredentials = true;
    // Started once for all hops: with a deadline of 30000 ms, a first hop that took 12000 ms
    // leaves 18000 ms for the rest. The transfer time-out set below is a different limit, which
    // starts afresh with each hop and runs while no data moves.
    const QDeadlineTimer deadline(deadline_.count());
    for (int hop = 0;; ++hop) {
        const std::string hopShown =
            method + " " + url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
        QNetworkRequest networkRequest(url);
        networkRequest.setTransferTimeout(static_cast<int>(timeout_.count()));
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::ManualRedirectPolicy);
        // The caller's headers go in first. Setting a raw header replaces an earlier one of the
        // same name, so the Accept-Encoding and Authorization set afterwards win over the
        // caller's.
        for (const auto& [name, value] : request.headers) {
            if (!withCredentials && isCredentialHeader(name))
                continue;
            networkRequest.setRawHeader(QByteArray::fromStdString(name),
                                        QByteArray::fromStdString(value));
        }
        // Answers come unencoded: they are small, the size cap then counts what arrives, and no
        // decompression can fail unseen (Qt drops an undecodable body without an error).
        networkRequest.setRawHeader("Accept-Encoding", "identity");
        if (withCredentials && authentication_ == Authentication::Basic)
            networkRequest.setRawHeader("Authorization",
                                        QByteArray::fromStdString("Basic " + basic));
        else if (withCredentials && authentication_ == Authentication::Bearer)
            networkRequest.setRawHeader("Authorization",
                                        QByteArray::fromStdString("Bearer " + secret_));
        // POST, PUT and PATCH carry a content type even with an empty body. After a redirect has
        // turned the request into a GET, the body is empty and the header is left out.
        if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                     QString::fromStdString(request.contentType.empty()
                                                                ? std::string("application/json")
                                                                : request.contentType));
        if (url.scheme().toLower() == "https") {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            // One stored text may hold several certificates, and fromData() returns them all.
            for (const auto& pem : caCertificates_)
                tls.addCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(pem)));
            networkRequest.setSslConfiguration(tls);
        }

        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
            manager_->sendCustomRequest(networkRequest, QByteArray::fromStdString(method), body));
        // Without a limit Qt's network thread reads a fast endless answer into memory without
        // handing any of it over; with one it hands over each piece and waits for it to be read.
        reply->setReadBufferSize(kReadBufferSize);
        // Gathers the reasons for a failed certificate check, which say more than Qt's general
        // handshake message. The errors are never ignored, so the reply still fails.
        std::string tlsErrors;
        QObject::connect(reply.get(), &QNetworkReply::sslErrors,
                         [&](const QList<QSslError>& errors) {
                             for (const auto& error : errors) {
                                 if (!tlsErrors.empty())
                                     tlsErrors += "; ";
                                 tlsErrors += error.errorString().toStdString();
                             }
                         });
        // The answer is read as it arrives, so that the size cap holds while it downloads.
        QByteArray received;
        Abort aborted = Abort::None;
        const auto abortWith = [&](Abort why) {
            // Only the first reason is kept. abort() emits signals before it returns, and the
            // handlers they reach must find the reason already set.
            if (aborted == Abort::None) {
                aborted = why;
                reply->abort();
            }
        };
        const auto declaredTooLarge = [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // An answer without a declared length passes this test; the count of bytes received
            // limits it instead.
            return length.isValid() && length.toULongLong() > maxResponseSize_;
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
            if (declaredTooLarge())
                abortWith(Abort::TooLarge);
        });
        // Qt's network thread reports what it has read before the caller sees it: a fast answer
        // is stopped there, before Qt buffers more of it.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, [&](qint64 bytes, qint64) {
            if (bytes > 0 && static_cast<std::size_t>(bytes) > maxResponseSize_)
                abortWith(Abort::TooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
            // An abort closes the reply, and reading from a closed device fails, so late signals
            // are ignored.
            if (aborted != Abort::None || !reply->isOpen())
                return;
            // Reads at most one byte past the limit. With a limit of 1000 bytes and 900 received,
            // up to 101 are taken: a total of 1000 is accepted, and 1001 proves the answer too
            // large without storing more.
            received += reply->read(static_cast<qint64>(maxResponseSize_) + 1 - received.size());
            if (static_cast<std::size_t>(received.size()) > maxResponseSize_)
                abortWith(Abort::TooLarge);
        });
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] { abortWith(Abort::Deadline); });
        if (!reply->isFinished()) {
            if (deadline.hasExpired()) {
                abortWith(Abort::Deadline);
            } else {
                // At least 1 ms is asked for, since the remaining time can drop to 0 after the
                // check above.
                timer.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
                // The loop's quit is connected before the reply is checked again, so a reply that
                // finishes in between is not waited for. User input is held back during the wait,
                // which keeps a window from starting another action meanwhile.
                QEventLoop loop;
                QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
                if (!reply->isFinished())
                    loop.exec(QEventLoop::ExcludeUserInputEvents);
            }
        }
        timer.stop();
        // A finished reply can still hold bytes that no readyRead signal announced, so the rest is
        // read here and both size checks are made once more.
        if (aborted == Abort::None) {
            if (declaredTooLarge())
                aborted = Abort::TooLarge;
            else if (reply->isOpen())
                received +=
                    reply->read(static_cast<qint64>(maxResponseSize_) + 1 - received.size());
            if (static_cast<std::size_t>(received.size()) > maxResponseSize_)
                aborted = Abort::TooLarge;
        }

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A status code means that at least the status line arrived. It separates a server that
        // could not be reached from an answer that broke off.
        const bool answered = status.isValid() && status.toInt() != 0;
        const auto error = reply->error();
        // The client's own aborts are sorted out first: Qt reports them as OperationCanceledError,
        // which the checks further down would take for the transfer time-out.
        if (aborted == Abort::Deadline)
            throw fail(HttpError::Kind::Timeout,
                       "Tempo limite da requisição esgotado (" + std::to_string(deadline_.count()) +
                           " ms)" +
                           (answered ? ", a resposta não chegou inteira" : ", sem resposta") +
                           ": " + hopShown);
        if (aborted == Abort::TooLarge)
            throw fail(HttpError::Kind::TooLarge, "Resposta grande demais (mais de " +
                                                      sizeText(maxResponseSize_) +
                                                      "): " + hopShown);
        if (!answered) {
            switch (error) {
            // Qt ends a reply whose transfer time-out ran out by cancelling it, so both codes are
            // reported as a time-out.
            case QNetworkReply::OperationCanceledError:
            case QNetworkReply::TimeoutError:
                throw fail(HttpError::Kind::Timeout, "Tempo de espera esgotado (" +
                                                         std::to_string(timeout_.count()) +
                                                         " ms): " + hopShown);
            case QNetworkReply::SslHandshakeFailedError:
                throw fail(
                    HttpError::Kind::Tls,
                    "Falha na conexão segura (TLS): " + hopShown + ": " +
                        (tlsErrors.empty() ? reply->errorString().toStdString() : tlsErrors));
            case QNetworkReply::RemoteHostClosedError:
                throw fail(HttpError::Kind::Connection,
                           "O servidor fechou a conexão sem responder: " + hopShown);
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::UnknownNetworkError:
                throw fail(HttpError::Kind::Connection,
                           "Não foi possível conectar ao servidor: " + hopShown + ": " +
                               reply->errorString().toStdString());
            default:
                throw fail(HttpError::Kind::Other, "Falha na requisição " + hopShown + ": " +
                                                       reply->errorString().toStdString());
            }
        }

        const int code = status.toInt();
        // An answer that did not arrive whole is no answer: a transport failure after the status
        // line (reset, close before the end, time-out, failed decompression), or fewer bytes
        // than the declared length of an answer that was not compressed.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            throw fail(HttpError::Kind::Timeout,
                       "Tempo de espera esgotado (" + std::to_string(timeout_.count()) +
                           " ms), a resposta não chegou inteira: " + hopShown);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Catches an answer that ended early without Qt reporting an error: 400 bytes received of
        // a declared 1000 give "400 bytes recebidos de 1000" in the message.
        const bool shortOfLength =
            length.isValid() && static_cast<qint64>(received.size()) < length.toLongLong();
        if (cutShort(error) || shortOfLength) {
            std::string detail = std::to_string(received.size()) + " bytes recebidos";
            if (length.isValid())
                detail += " de " + std::to_string(length.toLongLong());
            throw fail(HttpError::Kind::Truncated,
                       "Resposta incompleta (HTTP " + std::to_string(code) + ", " + detail +
                           "): " + hopShown +
                           (error != QNetworkReply::NoError
                                ? ": " + reply->errorString().toStdString()
                                : std::string()));
        }

        // Only "identity" was asked for. A server that compresses anyway would deliver a body the
        // caller cannot read as text, so the answer is refused.
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            throw fail(HttpError::Kind::Other, "Resposta com codificação não pedida (" +
                                                   encoding.toStdString() + "): " + hopShown);

        const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        // One of these codes without a Location header is no redirect and goes back to the caller
        // like any other answer.
        const bool redirect =
            (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) &&
            location.isValid();
        if (!redirect) {
            Response response;
            response.status = code;
            response.body = received.toStdString();
            for (const auto& [name, value] : reply->rawHeaderPairs())
                response.headers.emplace_back(name.toStdString(), value.toStdString());
            return response;
        }
        // Location may be relative, so it is resolved against the address of this hop and not
        // against that of the first request.
        const QUrl next = url.resolved(location.toUrl());
        const std::string nextShown = next.toDisplayString(QUrl::RemoveUserInfo).toStdString();
        // hop starts at 0, so hops 0 to 9 may each follow a redirect, ten in all, and an eleventh
        // one fails here. The message names the first request, where the chain began.
        if (hop >= kMaxRedirects)
            throw fail(HttpError::Kind::Redirect,
                       "Redirecionamentos demais (mais de " + std::to_string(kMaxRedirects) +
                           ", provável ciclo de redirecionamento): " + shown);
        const QString nextScheme = next.scheme().toLower();
        if (!next.isValid() || (nextScheme != "http" && nextScheme != "https"))
            throw fail(HttpError::Kind::Redirect,
                       "Redirecionamento para um endereço inválido recusado (HTTP " +
                           std::to_string(code) + "): " + hopShown + " -> " + nextShown);
        // Only the step down from https is refused. Going from http to https is allowed, but it
        // changes the origin, so the credentials are dropped below.
        if (url.scheme().toLower() == "https" && nextScheme != "https")
            throw fail(HttpError::Kind::Redirect,
                       "Redirecionamento de https para http recusado (HTTP " +
                           std::to_string(code) + "): " + hopShown + " -> " + nextShown);
        // 303, and 301/302 after anything but GET or HEAD, go on as GET without a body.
        if (code == 303 || ((code == 301 || code == 302) && method != "GET" && method != "HEAD")) {
            // 307 and 308 do not come here and repeat the same method and body. Clearing the body
            // before the origin check lets a POST answered with 303 go on to another origin, since
            // nothing of it is sent there.
            method = "GET";
            body.clear();
        }
        if (!sameOrigin(url, next)) {
            if (!body.isEmpty())
                throw fail(HttpError::Kind::Redirect,
                           "Redirecionamento para outra origem recusado: o corpo da requisição "
                           "não é reenviado (HTTP " +
                               std::to_string(code) + "): " + hopShown + " -> " + nextShown);
            // Origins are compared hop by hop, and nothing sets the flag back: once a redirect has
            // left an origin, later hops go without credentials even if they return to the first
            // one.
            withCredentials = false;
        }
        url = next;
    }
}

} // namespace korva::http
