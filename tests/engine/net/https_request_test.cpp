// The HTTPS request against a loopback server with its own authority: what is
// accepted, what is refused, and that a cancelled reply never arrives.
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/https_request.h"
#include "tests/support/child_process.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/tls/tls_test_server.h"

using engine::HttpResult;
using engine::HttpsRequest;

namespace {

// Times each call it runs and keeps the longest: what the main loop waited.
struct LongestCall {
    double longest = 0.0;
    template <class F>
    void operator()(F&& fn) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
};

struct Outcome {
    int calls = 0;
    HttpResult result = HttpResult::RequestFailed;
    int status = 0;
    std::string body;
};

class HttpsRequestTest : public juego_test::TreeFixture {
protected:
    HttpsRequest* make_request() {
        auto* req = add<HttpsRequest>();
        req->set_ca_file(ca_path());
        req->request_completed.connect(
            [this](HttpResult r, int status, const std::vector<std::string>&, const std::string& body) {
                ++outcome.calls;
                outcome.result = r;
                outcome.status = status;
                outcome.body = body;
            });
        return req;
    }
    std::string ca_path() const { return folder.file("ca.pem"); }
    // Real time has to pass for the socket; frames are stepped meanwhile.
    void pump(double seconds, bool until_answer = true) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            step_frames(1);
            if (until_answer && outcome.calls > 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    juego_test::TempUserFolder folder;
    Outcome outcome;
};

TEST_F(HttpsRequestTest, TrustedReplyArrivesOnTheMainLoopWithItsQuery) {
    TlsTestServer server({.body = R"({"success":true,"latitude":40.4,"longitude":-3.7})"}, ca_path());
    ASSERT_TRUE(server.ok());
    HttpsRequest* req = make_request();
    ASSERT_TRUE(req->request(server.url()));
    EXPECT_TRUE(req->is_busy());
    EXPECT_FALSE(req->request(server.url())) << "one request at a time";
    pump(10);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, HttpResult::Success);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, R"({"success":true,"latitude":40.4,"longitude":-3.7})");
    EXPECT_EQ(server.last_request_line(), "GET /?fields=success,latitude,longitude HTTP/1.1");
    EXPECT_EQ(server.requests(), 1);
    EXPECT_FALSE(req->is_busy());
}

struct Refusal {
    const char* name;
    TlsTestServer::Options server;
    double timeout;
    HttpResult expected;
    int status;
};

class HttpsRefusalTest : public HttpsRequestTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HttpsRefusalTest, IsReportedWithoutABody) {
    const Refusal& c = GetParam();
    TlsTestServer server(c.server, ca_path());
    ASSERT_TRUE(server.ok());
    HttpsRequest* req = make_request();
    req->set_timeout(c.timeout);
    ASSERT_TRUE(req->request(server.url()));
    pump(10);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, c.expected);
    if (c.status >= 0) {  // -1: a reset may come before the status is read
        EXPECT_EQ(outcome.status, c.status);
    }
    if (c.expected != HttpResult::Success) {
        EXPECT_TRUE(outcome.body.empty());
    }
    EXPECT_LE(server.requests(), 1) << "nothing is retried or followed";
}

const std::string kBig(20000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Casos, HttpsRefusalTest,
    ::testing::Values(
        Refusal{"OtraAutoridad", {.certificate = TlsTestServer::Certificate::OtherAuthority}, 5, HttpResult::TlsError, 0},
        Refusal{"OtroHost", {.certificate = TlsTestServer::Certificate::OtherHost}, 5, HttpResult::TlsError, 0},
        // A redirect is handed back as it is, never followed.
        Refusal{"Redireccion", {.mode = TlsTestServer::Mode::Redirect}, 5, HttpResult::Success, 302},
        Refusal{"CuerpoGrandeDeclarado", {.body = kBig}, 5, HttpResult::BodySizeLimitExceeded, 200},
        Refusal{"CuerpoGrandeSinLongitud", {.body = kBig, .content_length = false}, 5,
                HttpResult::BodySizeLimitExceeded, 200},
        Refusal{"ServidorParado", {.mode = TlsTestServer::Mode::Stall}, 0.5, HttpResult::Timeout, 0},
        // A reply cut off before the blank line that ends its headers is no reply.
        Refusal{"CabecerasCortadasCloseNotify",
                {.mode = TlsTestServer::Mode::HeadersCut, .cut = TlsTestServer::Cut::CloseNotify}, 5,
                HttpResult::RequestFailed, 200},
        Refusal{"CabecerasCortadasFin", {.mode = TlsTestServer::Mode::HeadersCut, .cut = TlsTestServer::Cut::Fin}, 5,
                HttpResult::RequestFailed, 200},
        Refusal{"CabecerasCortadasReset",
                {.mode = TlsTestServer::Mode::HeadersCut, .cut = TlsTestServer::Cut::Reset}, 5,
                HttpResult::RequestFailed, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpsRequestTest, ThePlainLimitsAreTheLocationQueryOnes) {
    HttpsRequest req;
    EXPECT_DOUBLE_EQ(req.get_timeout(), 12.0);
    EXPECT_EQ(req.get_body_size_limit(), 16384u);
}

TEST_F(HttpsRequestTest, OnlyHttpsUrlsWithoutControlCharactersStart) {
    HttpsRequest* req = make_request();
    for (const char* url : {"http://127.0.0.1/", "ftp://127.0.0.1/", "file:///etc/passwd", "https://", "",
                            "https://a b/", "https://host/\r\nX: y", "//127.0.0.1/"}) {
        EXPECT_FALSE(req->request(url)) << url;
        EXPECT_FALSE(req->is_busy());
    }
}

TEST_F(HttpsRequestTest, ACancelledReplyIsDroppedAndANewRequestStarts) {
    TlsTestServer server({.mode = TlsTestServer::Mode::DelayedReply, .body = "{}", .delay_ms = 300}, ca_path());
    ASSERT_TRUE(server.ok());
    HttpsRequest* req = make_request();
    ASSERT_TRUE(req->request(server.url()));
    req->cancel();
    EXPECT_FALSE(req->is_busy());
    pump(1.0, false);
    EXPECT_EQ(outcome.calls, 0);

    ASSERT_TRUE(req->request(server.url()));
    pump(10);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, HttpResult::Success);
}

// Cancelling, asking again and dropping the node against a server that never
// answers: the main loop never waits for a worker that is still in the socket.
TEST_F(HttpsRequestTest, TheMainLoopNeverWaitsForAStuckWorker) {
    TlsTestServer server({.mode = TlsTestServer::Mode::Stall}, ca_path());
    ASSERT_TRUE(server.ok());
    LongestCall timed;
    HttpsRequest* req = make_request();
    for (int i = 0; i < 3; ++i) {
        timed([&] { ASSERT_TRUE(req->request(server.url())); });
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
        while (std::chrono::steady_clock::now() < end) {
            timed([&] { step_frames(1); });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        timed([&] { req->cancel(); });
    }
    timed([&] { ASSERT_TRUE(req->request(server.url())); });
    pump(0.35, false);
    timed([&] { req->free_now(); });
    EXPECT_EQ(outcome.calls, 0);
    std::printf("longest main-thread block: %.1f ms\n", timed.longest * 1000.0);
    EXPECT_LT(timed.longest, 0.1);
}

TEST_F(HttpsRequestTest, AbandonedWorkersAreCapped) {
    TlsTestServer server({.mode = TlsTestServer::Mode::Stall}, ca_path());
    ASSERT_TRUE(server.ok());
    HttpsRequest* req = make_request();
    req->set_timeout(1.0);
    // Asking and cancelling in a burst: never more workers than the cap,
    // however quickly the abandoned ones end.
    for (int i = 0; i < HttpsRequest::MAX_WORKERS + 8; ++i) {
        const bool started = req->request(server.url());
        EXPECT_LE(HttpsRequest::live_workers(), HttpsRequest::MAX_WORKERS);
        if (!started) {
            EXPECT_FALSE(req->is_busy());
        }
        req->cancel();
    }
    // Each ends by its own time-out; then a request starts again.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (HttpsRequest::live_workers() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(HttpsRequest::live_workers(), 0);
    EXPECT_TRUE(req->request(server.url()));
}

TEST_F(HttpsRequestTest, LeavingTheTreeCancels) {
    TlsTestServer server({.mode = TlsTestServer::Mode::Stall}, ca_path());
    ASSERT_TRUE(server.ok());
    HttpsRequest* req = make_request();
    ASSERT_TRUE(req->request(server.url()));
    req->queue_free();
    pump(0.3, false);
    EXPECT_EQ(outcome.calls, 0);
}

// The part run in a mount and network namespace of its own (see below): a
// name server that takes every question and never answers, so getaddrinfo
// blocks far past the time-out. Skipped when run on its own.
constexpr const char* kResolverChild = "JUEGO_PRUEBA_RESOLUTOR_MUDO";

TEST_F(HttpsRequestTest, ResolverChild) {
    if (!std::getenv(kResolverChild)) GTEST_SKIP() << "run by SilentResolver inside its namespace";
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::snprintf(lo.ifr_name, sizeof(lo.ifr_name), "lo");
    ASSERT_EQ(::ioctl(s, SIOCGIFFLAGS, &lo), 0);
    lo.ifr_flags |= IFF_UP;
    ASSERT_EQ(::ioctl(s, SIOCSIFFLAGS, &lo), 0);
    sockaddr_in dns{};
    dns.sin_family = AF_INET;
    dns.sin_port = htons(53);
    dns.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&dns), sizeof(dns)), 0);  // never read
    const std::string conf = folder.file("resolv.conf");
    std::ofstream(conf) << "nameserver 127.0.0.1\noptions timeout:30 attempts:3\n";
    ASSERT_EQ(::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0);

    LongestCall timed;
    HttpsRequest* req = make_request();
    req->set_timeout(1.0);
    const auto t0 = std::chrono::steady_clock::now();
    timed([&] { ASSERT_TRUE(req->request("https://nadie.juego.test/?fields=success")); });
    const auto end = t0 + std::chrono::seconds(6);
    while (outcome.calls == 0 && std::chrono::steady_clock::now() < end) {
        timed([&] { step_frames(1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    timed([&] { ASSERT_TRUE(req->request("https://nadie.juego.test/")); });
    timed([&] { req->free_now(); });
    std::printf("RESOLUTOR total=%.3f bloqueo=%.4f llamadas=%d resultado=%d\n", total, timed.longest, outcome.calls,
                static_cast<int>(outcome.result));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, HttpResult::Timeout);
    EXPECT_LT(total, 1.5);
    EXPECT_LT(timed.longest, 0.1);
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);  // the resolver threads stay blocked
}

// The part run as a process of its own by the test below: it starts as many
// requests as it may and leaves through exit() while they are in flight, as
// the game does when the player quits during a request.
constexpr const char* kExitChildUrl = "JUEGO_PRUEBA_SALIDA_URL";
constexpr const char* kExitChildCa = "JUEGO_PRUEBA_SALIDA_CA";

TEST_F(HttpsRequestTest, ExitChild) {
    const char* url = std::getenv(kExitChildUrl);
    const char* ca = std::getenv(kExitChildCa);
    if (!url || !ca) GTEST_SKIP() << "run by EndingTheProcessWithRequestsInFlightIsClean";
    for (int i = 0; i < HttpsRequest::MAX_WORKERS; ++i) {
        auto* req = add<HttpsRequest>();
        req->set_ca_file(ca);
        ASSERT_TRUE(req->request(url));
    }
    std::fflush(stdout);
    std::exit(0);
}

// Workers still talking TLS when the process ends must not meet a library
// already torn down by the exit handlers.
TEST(HttpsExit, EndingTheProcessWithRequestsInFlightIsClean) {
    juego_test::TempUserFolder folder;
    const std::string ca = folder.file("ca.pem");
    TlsTestServer server({.body = R"({"success":true})"}, ca);
    ASSERT_TRUE(server.ok());
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    // Several at once: the exit races the workers more often on a busy machine.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<juego_test::ChildProcess>> children;
        for (int i = 0; i < 8; ++i) {
            children.push_back(std::make_unique<juego_test::ChildProcess>(
                self, std::vector<std::string>{"--gtest_filter=HttpsRequestTest.ExitChild"},
                juego_test::ChildProcess::Environment{{kExitChildUrl, server.url()}, {kExitChildCa, ca}}));
            ASSERT_TRUE(children.back()->started());
        }
        for (auto& child : children) {
            const std::optional<int> code = child->wait(std::chrono::seconds(30));
            EXPECT_EQ(code, std::optional<int>(0)) << "round " << round << "\n" << child->output() << child->errors();
        }
    }
}

// A name server that never answers: the time-out still holds, and the main
// loop never waits for the worker stuck in getaddrinfo.
TEST(HttpsResolver, SilentResolverStillTimesOutWithoutBlocking) {
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    juego_test::ChildProcess child(
        "/usr/bin/unshare", {"-mn", self, "--gtest_filter=HttpsRequestTest.ResolverChild"}, {{kResolverChild, "1"}});
    if (!child.started()) GTEST_SKIP() << "unshare is not available";
    const std::optional<int> code = child.wait(std::chrono::seconds(30));
    if (code && *code != 0 && child.output().find("RESOLUTOR") == std::string::npos &&
        child.errors().find("unshare") != std::string::npos)
        GTEST_SKIP() << "no namespaces here: " << child.errors();
    const size_t at = child.output().find("RESOLUTOR");
    if (at != std::string::npos) std::printf("%s", child.output().substr(at, child.output().find('\n', at) - at + 1).c_str());
    EXPECT_EQ(code, std::optional<int>(0)) << child.output() << child.errors();
}

}  // namespace
