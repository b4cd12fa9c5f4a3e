// The HTTPS request against a loopback server with its own authority: what is
// accepted, what is refused, and that a cancelled reply never arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/https_request.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/tls/tls_test_server.h"

using engine::HttpResult;
using engine::HttpsRequest;

namespace {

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
    EXPECT_EQ(outcome.status, c.status);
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
        Refusal{"ServidorParado", {.mode = TlsTestServer::Mode::Stall}, 0.5, HttpResult::Timeout, 0}),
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

TEST_F(HttpsRequestTest, LeavingTheTreeCancels) {
    TlsTestServer server({.mode = TlsTestServer::Mode::Stall}, ca_path());
    ASSERT_TRUE(server.ok());
    HttpsRequest* req = make_request();
    ASSERT_TRUE(req->request(server.url()));
    req->queue_free();
    pump(0.3, false);
    EXPECT_EQ(outcome.calls, 0);
}

}  // namespace
