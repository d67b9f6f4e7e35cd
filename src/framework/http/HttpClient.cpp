#include "http/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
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
    if (what.empty())
        return text;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Redirects followed at most, as browsers do.
constexpr int kMaxRedirects = 10;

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

struct ReplyDeleter {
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

std::string Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](unsigned char a, unsigned char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return value;
    }
    return {};
}

std::string percentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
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
    user_.clear();
    secret_ = std::move(token);
}

void HttpClient::clearAuthentication() {
    authentication_ = Authentication::None;
    user_.clear();
    secret_.clear();
}

void HttpClient::addCaCertificates(const std::string& pem) {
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

Response HttpClient::send(const Request& request) {
    const std::string target = address(request);
    QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    // What error texts show: never the user information of the address.
    const std::string shown = std::string(methodName(request.method)) + " " +
                              url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
    const std::string basic =
        QByteArray::fromStdString(user_ + ":" + secret_).toBase64().toStdString();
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
    if (!manager_)
        manager_ = std::make_unique<QNetworkAccessManager>();

    // Redirects are followed here, not by Qt, so that the credentials never follow one to
    // another origin (scheme, host and port) and https is never left for http.
    std::string method = methodName(request.method);
    QByteArray body = QByteArray::fromStdString(request.body);
    bool withCredentials = true;
    for (int hop = 0;; ++hop) {
        QNetworkRequest networkRequest(url);
        networkRequest.setTransferTimeout(static_cast<int>(timeout_.count()));
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : request.headers) {
            if (!withCredentials && isCredentialHeader(name))
                continue;
            networkRequest.setRawHeader(QByteArray::fromStdString(name),
                                        QByteArray::fromStdString(value));
        }
        if (withCredentials && authentication_ == Authentication::Basic)
            networkRequest.setRawHeader("Authorization",
                                        QByteArray::fromStdString("Basic " + basic));
        else if (withCredentials && authentication_ == Authentication::Bearer)
            networkRequest.setRawHeader("Authorization",
                                        QByteArray::fromStdString("Bearer " + secret_));
        if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                     QString::fromStdString(request.contentType.empty()
                                                                ? std::string("application/json")
                                                                : request.contentType));
        if (url.scheme().toLower() == "https") {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            for (const auto& pem : caCertificates_)
                tls.addCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(pem)));
            networkRequest.setSslConfiguration(tls);
        }

        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
            manager_->sendCustomRequest(networkRequest, QByteArray::fromStdString(method), body));
        std::string tlsErrors;
        QObject::connect(reply.get(), &QNetworkReply::sslErrors,
                         [&](const QList<QSslError>& errors) {
                             for (const auto& error : errors) {
                                 if (!tlsErrors.empty())
                                     tlsErrors += "; ";
                                 tlsErrors += error.errorString().toStdString();
                             }
                         });
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto error = reply->error();
        if (!status.isValid() || status.toInt() == 0) {
            switch (error) {
            case QNetworkReply::OperationCanceledError:
            case QNetworkReply::TimeoutError:
                throw fail(HttpError::Kind::Timeout, "Tempo de espera esgotado (" +
                                                         std::to_string(timeout_.count()) +
                                                         " ms): " + shown);
            case QNetworkReply::SslHandshakeFailedError:
                throw fail(
                    HttpError::Kind::Tls,
                    "Falha na conexão segura (TLS): " + shown + ": " +
                        (tlsErrors.empty() ? reply->errorString().toStdString() : tlsErrors));
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::UnknownNetworkError:
                throw fail(HttpError::Kind::Connection,
                           "Não foi possível conectar ao servidor: " + shown + ": " +
                               reply->errorString().toStdString());
            default:
                throw fail(HttpError::Kind::Other, "Falha na requisição " + shown + ": " +
                                                       reply->errorString().toStdString());
            }
        }

        const int code = status.toInt();
        const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        const bool redirect =
            (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) &&
            location.isValid() && hop < kMaxRedirects;
        const QUrl next = redirect ? url.resolved(location.toUrl()) : QUrl();
        const bool downgrade =
            url.scheme().toLower() == "https" && next.scheme().toLower() != "https";
        if (!redirect || !next.isValid() || downgrade ||
            (next.scheme().toLower() != "http" && next.scheme().toLower() != "https")) {
            Response response;
            response.status = code;
            response.body = reply->readAll().toStdString();
            for (const auto& [name, value] : reply->rawHeaderPairs())
                response.headers.emplace_back(name.toStdString(), value.toStdString());
            return response;
        }
        if (!sameOrigin(url, next))
            withCredentials = false;
        // 303, and 301/302 after anything but GET or HEAD, go on as GET without a body.
        if (code == 303 || ((code == 301 || code == 302) && method != "GET" && method != "HEAD")) {
            method = "GET";
            body.clear();
        }
        url = next;
    }
}

} // namespace korva::http
