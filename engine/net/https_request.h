#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/node.h"

namespace engine {

enum class HttpResult {
    Success,               // a whole reply arrived (any status code)
    CantConnect,           // resolve or connect failed
    TlsError,              // handshake, certificate or host name refused
    BodySizeLimitExceeded, // the reply grew past the limit; the transfer was aborted
    Timeout,
    RequestFailed,         // anything else the transport reported
};

// One HTTPS GET at a time, run on a worker thread and completed on the main
// loop (the node polls in process(), also while the tree is paused). The main
// loop never waits for the worker: a cancelled or timed-out worker is left to
// wind down on its own, and the time-out is kept here too, so it holds even
// while the worker is stuck resolving the host name.
// Only https:// is spoken, the peer's certificate and host name are checked
// against the system store, redirects are never followed, and the body is
// capped while it is received.
class HttpsRequest : public Node {
public:
    HttpsRequest();
    ~HttpsRequest() override;

    void set_timeout(double seconds) { timeout_ = seconds; }
    double get_timeout() const { return timeout_; }
    void set_body_size_limit(std::size_t bytes) { body_limit_ = bytes; }
    std::size_t get_body_size_limit() const { return body_limit_; }
    // Trust this PEM bundle instead of the system store (tests with their own CA).
    void set_ca_file(std::string path) { ca_file_ = std::move(path); }

    // Starts a GET of `url`. False, and nothing started, while a request is
    // under way, for a URL that is not https:// or has control characters or
    // spaces, or when the worker cannot be started (also while too many
    // abandoned workers are still winding down).
    bool request(const std::string& url);
    // Aborts the request under way; its reply, if it still comes, is dropped.
    void cancel();
    bool is_busy() const { return busy_; }

    // result, HTTP status (0 without a reply), header lines, body.
    Signal<HttpResult, int, const std::vector<std::string>&, const std::string&> request_completed;

    struct Shared;

    // Workers of this process still running, abandoned ones included.
    static int live_workers();
    static constexpr int MAX_WORKERS = 16;

protected:
    void process(double delta) override;
    void exit_tree() override;

private:
    double timeout_ = 12.0;
    std::size_t body_limit_ = 16384;
    std::string ca_file_;
    bool busy_ = false;
    std::shared_ptr<Shared> shared_;
    std::chrono::steady_clock::time_point deadline_{};
    bool has_deadline_ = false;
};

}  // namespace engine
