#include "engine/net/https_request.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

namespace {

// Header lines are not part of the body cap; keep them bounded too.
constexpr std::size_t HEADER_LIMIT = 65536;

std::atomic<int> g_live_workers{0};
std::atomic<bool> g_exiting{false};

// Detached workers may still be in a handshake when the process ends, and the
// exit handlers and library destructors free OpenSSL's locks under them. At
// exit every worker is told to stop, and the exit waits a little for them.
void stop_workers_at_exit() {
    g_exiting.store(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (g_live_workers.load() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit(stop_workers_at_exit);
    });
}

bool is_https_url(const std::string& url) {
    static constexpr char scheme[] = "https://";
    if (url.size() <= sizeof(scheme) - 1) return false;
    for (std::size_t i = 0; i < sizeof(scheme) - 1; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

struct HttpsRequest::Shared {
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    // Written by the worker before `done`, read by the main loop after it.
    HttpResult result = HttpResult::RequestFailed;
    int status = 0;
    std::vector<std::string> headers;
    std::size_t header_bytes = 0;
    // The blank line that ends the last header block arrived: without it the
    // reply was cut off, whatever the transport says.
    bool headers_ended = false;
    std::string body;
    std::size_t body_limit = 0;
    bool over_limit = false;
};

namespace {

using Shared = HttpsRequest::Shared;

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Shared*>(user);
    const size_t n = size * count;
    if (s->body.size() + n > s->body_limit) {
        s->over_limit = true;
        return 0;  // aborts the transfer
    }
    s->body.append(data, n);
    return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Shared*>(user);
    const size_t n = size * count;
    s->header_bytes += n;
    if (s->header_bytes > HEADER_LIMIT) return 0;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) s->headers_ended = false;  // a new block (after a 1xx) begins
    if (line.empty()) s->headers_ended = true;
    else s->headers.push_back(std::move(line));
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Shared*>(user)->abort.load(std::memory_order_relaxed) || g_exiting.load() ? 1 : 0;
}

HttpResult map_code(CURLcode code, const Shared& s) {
    switch (code) {
        case CURLE_OK: return HttpResult::Success;
        case CURLE_OPERATION_TIMEDOUT: return HttpResult::Timeout;
        case CURLE_FILESIZE_EXCEEDED: return HttpResult::BodySizeLimitExceeded;
        case CURLE_WRITE_ERROR:
            return s.over_limit ? HttpResult::BodySizeLimitExceeded : HttpResult::RequestFailed;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return HttpResult::CantConnect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpResult::TlsError;
        default: return HttpResult::RequestFailed;
    }
}

void run_request(Shared* s, const std::string& url, double timeout, const std::string& ca_file) {
    CURL* c = curl_easy_init();
    if (!c) {
        s->result = HttpResult::RequestFailed;
        return;
    }
    const long timeout_ms = static_cast<long>(std::ceil(timeout * 1000.0));
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // No proxy from the environment: the peer must be the one named.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s->body_limit));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, s);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, s);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, s);
#if LIBCURL_VERSION_NUM >= 0x075700
    // The time-out ends a resolve too; the handle's cleanup then leaves the
    // resolver thread behind instead of waiting for getaddrinfo.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
#endif

    const CURLcode code = curl_easy_perform(c);
    s->result = map_code(code, *s);
    if (s->result == HttpResult::Success && !s->headers_ended) s->result = HttpResult::RequestFailed;
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) s->status = static_cast<int>(status);
    if (s->result != HttpResult::Success) s->body.clear();
    curl_easy_cleanup(c);
}

}  // namespace

HttpsRequest::HttpsRequest() { set_process_mode(ProcessMode::Always); }

HttpsRequest::~HttpsRequest() { cancel(); }

int HttpsRequest::live_workers() { return g_live_workers.load(); }

bool HttpsRequest::request(const std::string& url) {
    if (busy_ || !is_https_url(url)) return false;
    // Each abandoned worker ends by its own time-out; never more than a few.
    if (g_live_workers.fetch_add(1) >= MAX_WORKERS) {
        g_live_workers.fetch_sub(1);
        return false;
    }
    init_curl_once();
    auto shared = std::make_shared<Shared>();
    shared->body_limit = body_limit_;
    try {
        // Detached: the worker owns what it touches, and nobody ever joins it.
        std::thread([shared, url, timeout = timeout_, ca = ca_file_] {
            run_request(shared.get(), url, timeout, ca);
            shared->done.store(true, std::memory_order_release);
            // OpenSSL's per-thread state goes now, not in a thread-exit
            // destructor that could run as the process ends.
            OPENSSL_thread_stop();
            g_live_workers.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        g_live_workers.fetch_sub(1);
        return false;
    }
    shared_ = std::move(shared);
    busy_ = true;
    has_deadline_ = std::isfinite(timeout_) && timeout_ > 0.0;
    if (has_deadline_)
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(std::min(timeout_, 86400.0)));
    return true;
}

void HttpsRequest::cancel() {
    if (shared_) shared_->abort.store(true, std::memory_order_relaxed);
    busy_ = false;
    shared_.reset();  // whatever it still delivers is not ours any more
}

void HttpsRequest::process(double) {
    if (!busy_ || !shared_) return;
    if (!shared_->done.load(std::memory_order_acquire)) {
        if (!has_deadline_ || std::chrono::steady_clock::now() < deadline_) return;
        // The worker is stuck where curl cannot time it out: give up on it here.
        cancel();
        const std::vector<std::string> no_headers;
        request_completed.emit(HttpResult::Timeout, 0, no_headers, std::string());
        return;
    }
    busy_ = false;
    std::shared_ptr<Shared> s = std::move(shared_);
    request_completed.emit(s->result, s->status, s->headers, s->body);
}

void HttpsRequest::exit_tree() { cancel(); }

}  // namespace engine
