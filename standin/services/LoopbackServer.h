#pragma once
// An HTTP server (cpp-httplib) listening on a loopback port in a thread of its own, for the
// stand-ins' tests and for korva-services. Port 0 takes a free port. The destructor stops the
// server and joins the thread.
//
// Answers go out at once (TCP_NODELAY): the server writes an answer's headers and body apart,
// and with Nagle's algorithm the body would wait for the client's delayed acknowledgement of the
// headers (tens of milliseconds per call on a kept-alive connection). A client keeps its
// connection for as many requests as it sends while it is not idle for longer than the
// keep-alive time-out.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>

namespace korva::services {

class LoopbackServer {
public:
    // Requests served on one connection before the server closes it.
    static constexpr std::size_t kKeepAliveMaxCount = 100000;

    explicit LoopbackServer(httplib::Server& server, const std::string& host = "127.0.0.1",
                            int port = 0)
        : server_(server), host_(host) {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(kKeepAliveMaxCount);
        port_ = port == 0 ? server_.bind_to_any_port(host_)
                          : (server_.bind_to_port(host_, port) ? port : -1);
        if (port_ <= 0)
            throw std::runtime_error("Não foi possível escutar em " + host_ + ":" +
                                     std::to_string(port));
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The socket listens from the bind on, but stop() only reaches a server whose accept
        // loop runs: wait for it, so that a server stopped at once still ends its thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    const std::string& host() const { return host_; }
    std::string address() const { return "http://" + host_ + ":" + std::to_string(port_); }

private:
    httplib::Server& server_;
    std::string host_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace korva::services
