/*
 * Runs a small HTTPS server on a loopback port, with certificates generated on construction, and
 * answers requests in the way the options select. The constructor issues the certificates, writes
 * the trusted authority's PEM, builds the TLS context and opens the listener before it starts the
 * thread; if the context or the listener fails, no thread starts and ok() is false. The thread
 * runs serve, which takes one connection at a time and hands it to answer, whose result decides
 * how the connection ends.
 */
#include "tests/support/tls/tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

namespace {

// A key and its certificate as raw OpenSSL pointers. Copies share them, so release must run once
// for each issued pair.
struct Issued {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

void add_ext(X509* issuer, X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    // Without an issuer the certificate stands as its own issuer, as a self-signed one must.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext) {
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

// A self-signed authority when `issuer` is null, else a server certificate for `san`.
Issued issue(const char* cn, const Issued* issuer, const char* san, long serial) {
    Issued out;
    out.key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    out.cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
    // Valid from an hour ago until a day ahead, in seconds from now; a server object kept longer
    // than that would present an expired certificate.
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 86400);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // A self-signed certificate takes its own subject as issuer, so the CN must already be in
    // place.
    X509_set_issuer_name(out.cert, issuer ? X509_get_subject_name(issuer->cert) : name);
    if (!issuer) {
        add_ext(nullptr, out.cert, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(nullptr, out.cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_ext(issuer->cert, out.cert, NID_basic_constraints, "CA:FALSE");
        add_ext(issuer->cert, out.cert, NID_subject_alt_name, san);
    }
    // The signature covers the fields and extensions set above, so any change after this would
    // invalidate it.
    X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256());
    return out;
}

void release(Issued& i) {
    X509_free(i.cert);
    EVP_PKEY_free(i.key);
}

bool write_pem(const std::string& path, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    std::fclose(f);
    return ok;
}

}  // namespace

TlsTestServer::TlsTestServer(Options options, const std::string& ca_path) : options_(std::move(options)) {
    // A client that refuses the certificate closes mid-write.
    std::signal(SIGPIPE, SIG_IGN);
    // Only this authority's PEM reaches ca_path. A server certificate signed by the other one
    // therefore fails to verify for a client that trusts just that file.
    Issued trusted = issue("Autoridad de prueba", nullptr, nullptr, 1);
    Issued other = issue("Otra autoridad", nullptr, nullptr, 2);
    const bool other_authority = options_.certificate == Certificate::OtherAuthority;
    const char* san = options_.certificate == Certificate::OtherHost ? "DNS:otro.example" : "IP:127.0.0.1,DNS:localhost";
    Issued server = issue("servidor", other_authority ? &other : &trusted, san, 3);
    const bool pem_ok = write_pem(ca_path, trusted.cert);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (pem_ok && ctx && SSL_CTX_use_certificate(ctx, server.cert) == 1 && SSL_CTX_use_PrivateKey(ctx, server.key) == 1) {
        ctx_ = ctx;
    } else if (ctx) {
        SSL_CTX_free(ctx);
    }
    // The context keeps its own references to the server's certificate and key, so the local ones
    // can go.
    release(server);
    release(other);
    release(trusted);
    if (!ctx_) return;

    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listen_fd_, 8) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (listen_fd_ >= 0) ::close(listen_fd_);
        listen_fd_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because serve reads the context and the listening socket without any lock.
    thread_ = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer() {
    stop_ = true;
    // The join comes before the socket and context are freed, since serve uses both until it sees
    // the stop flag.
    if (thread_.joinable()) thread_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
    delete last_line_.load();
}

std::string TlsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TlsTestServer::last_request_line() const {
    std::string* line = last_line_.load();
    return line ? *line : std::string();
}

void TlsTestServer::serve() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 20 ms timeout lets an idle server notice the stop flag; a plain blocking accept
        // would not return for it.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(ssl, fd);
        // A failed handshake short-circuits, so answer runs only on an established session. When
        // answer returns false, the shutdown is skipped and the client sees the connection end
        // without close_notify.
        if (SSL_accept(ssl) != 1 || answer(ssl)) SSL_shutdown(ssl);
        SSL_free(ssl);
        ::close(fd);
    }
}

bool TlsTestServer::answer(void* handle) {
    SSL* ssl = static_cast<SSL*>(handle);
    std::string request;
    char buf[1024];
    // Reads up to the blank line that ends the headers, or until 16384 bytes have come without
    // one. A client that leaves earlier is not counted as a request.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        const int n = SSL_read(ssl, buf, sizeof(buf));
        if (n <= 0) return true;
        request.append(buf, static_cast<size_t>(n));
    }
    ++requests_;
    delete last_line_.exchange(new std::string(request.substr(0, request.find("\r\n"))));

    std::string reply;
    switch (options_.mode) {
        case Mode::Stall: {
            const int fd = SSL_get_fd(ssl);
            // Short waits keep checking the stop flag, so a client that waits on does not block
            // the destructor's join.
            while (!stop_) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) return true;  // the client gave up
            }
            return true;
        }
        case Mode::HeadersCut: {
            // A status line and one header, then the end before the blank line.
            const std::string cut = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            SSL_write(ssl, cut.data(), static_cast<int>(cut.size()));
            if (options_.cut == Cut::Reset) {
                linger l{1, 0};  // close() then sends a reset
                ::setsockopt(SSL_get_fd(ssl), SOL_SOCKET, SO_LINGER, &l, sizeof(l));
            }
            // For Fin and Reset this is false, which makes serve close the socket with no TLS
            // ending; the linger option set above is what turns that close into a reset.
            return options_.cut == Cut::CloseNotify;
        }
        case Mode::Redirect:
            reply = "HTTP/1.1 302 Found\r\nLocation: " + url("/otra") + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            break;
        case Mode::DelayedReply:
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.delay_ms));
            [[fallthrough]];
        case Mode::Reply:
            reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
            // Without this header the client can tell the end of the body only from the connection
            // closing.
            if (options_.content_length) reply += "Content-Length: " + std::to_string(options_.body.size()) + "\r\n";
            reply += "\r\n" + options_.body;
            break;
    }
    size_t sent = 0;
    while (sent < reply.size()) {
        const int n = SSL_write(ssl, reply.data() + sent, static_cast<int>(reply.size() - sent));
        if (n <= 0) return true;
        sent += static_cast<size_t>(n);
    }
    return true;
}
