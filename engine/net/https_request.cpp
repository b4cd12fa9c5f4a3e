#include "engine/net/https_request.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

// Header lines are not part of the body cap; keep them bounded too.
constexpr std::size_t HEADER_LIMIT = 65536;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    std::string body;
    std::size_t body_limit = 0;
    bool over_limit = false;
};

struct HttpsRequest::Worker {
    std::thread thread;
    std::shared_ptr<Shared> shared;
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
    if (!line.empty()) s->headers.push_back(std::move(line));
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Shared*>(user)->abort.load(std::memory_order_relaxed) ? 1 : 0;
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

    const CURLcode code = curl_easy_perform(c);
    s->result = map_code(code, *s);
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) s->status = static_cast<int>(status);
    if (s->result != HttpResult::Success) s->body.clear();
    curl_easy_cleanup(c);
}

}  // namespace

HttpsRequest::HttpsRequest() { set_process_mode(ProcessMode::Always); }

HttpsRequest::~HttpsRequest() {
    cancel();
    join_worker();
}

bool HttpsRequest::request(const std::string& url) {
    if (busy_ || !is_https_url(url)) return false;
    join_worker();  // a cancelled transfer still winding down
    init_curl_once();
    auto shared = std::make_shared<Shared>();
    shared->body_limit = body_limit_;
    auto worker = std::make_unique<Worker>();
    worker->shared = shared;
    try {
        worker->thread = std::thread([shared, url, timeout = timeout_, ca = ca_file_] {
            run_request(shared.get(), url, timeout, ca);
            shared->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return false;
    }
    worker_ = std::move(worker);
    shared_ = std::move(shared);
    busy_ = true;
    return true;
}

void HttpsRequest::cancel() {
    if (worker_) worker_->shared->abort.store(true, std::memory_order_relaxed);
    busy_ = false;
    shared_.reset();  // whatever it still delivers is not ours any more
}

void HttpsRequest::join_worker() {
    if (worker_ && worker_->thread.joinable()) worker_->thread.join();
    worker_.reset();
}

void HttpsRequest::process(double) {
    if (!worker_ || !worker_->shared->done.load(std::memory_order_acquire)) return;
    join_worker();
    if (!busy_ || !shared_) return;  // cancelled: dropped
    busy_ = false;
    std::shared_ptr<Shared> s = std::move(shared_);
    request_completed.emit(s->result, s->status, s->headers, s->body);
}

void HttpsRequest::exit_tree() { cancel(); }

}  // namespace engine
