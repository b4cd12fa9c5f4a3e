#pragma once

#include <atomic>
#include <string>
#include <thread>

// A loopback HTTPS server for the request tests, with a certificate authority
// of its own made at start-up. Each mode answers every connection one way.
class TlsTestServer {
public:
    enum class Mode { Reply, Redirect, Stall, DelayedReply, HeadersCut };
    // How a HeadersCut reply ends: close_notify, a bare FIN, or a reset.
    enum class Cut { CloseNotify, Fin, Reset };
    enum class Certificate { Trusted, OtherAuthority, OtherHost };

    struct Options {
        Mode mode = Mode::Reply;
        Certificate certificate = Certificate::Trusted;
        std::string body = "{}";
        bool content_length = true;
        int delay_ms = 300;  // DelayedReply
        Cut cut = Cut::CloseNotify;  // HeadersCut
    };

    // Writes the trusted authority's PEM to `ca_path`.
    TlsTestServer(Options options, const std::string& ca_path);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool ok() const { return listen_fd_ >= 0 && ctx_ != nullptr; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/?fields=success,latitude,longitude") const;
    int requests() const { return requests_.load(); }
    std::string last_request_line() const;

private:
    void serve();
    // False when the connection must end without close_notify.
    bool answer(void* ssl);

    Options options_;
    int listen_fd_ = -1;
    int port_ = 0;
    void* ctx_ = nullptr;  // SSL_CTX
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::atomic<std::string*> last_line_{nullptr};
    std::thread thread_;
};
