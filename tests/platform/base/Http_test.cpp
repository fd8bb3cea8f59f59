/*
 * Sends real HTTP and HTTPS requests to servers on the loopback address and checks what the
 * completion receives. A test starts a server, passes completion() to a send call, then calls
 * wait(), which runs the main loop until the response has been stored in the fixture. An HTTP
 * answer keeps its status, even 503, with an empty error; a request that fails gives status 0 and
 * a reason in error. The last two tests need no server: they check URL encoding and the parsing of
 * header lines directly.
 */
#include "platform/base/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/Process.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

namespace {

using base::HttpResponse;
using testing_support::ReceivedRequest;
using testing_support::TestServer;

// completion() writes the response and wait() reads it, so they share one slot. The callback holds
// a pointer to the fixture, which must therefore outlive the request.
class HttpTest : public testing_support::ManualTimeTest {
  protected:
    // Sends and waits (real time) for the completion on the main queue.
    std::optional<HttpResponse> wait(double seconds = 20) {
        // The stored response is never cleared, so a second wait() in the same test would return
        // the first response at once. Tests that send more than one request use their own callback
        // for the others.
        base::RunLoop::main().runUntil([this] { return response_.has_value(); }, seconds);
        return response_;
    }
    std::function<void(HttpResponse)> completion() {
        return [this](HttpResponse r) {
            // Noted inside the callback, because only there can the delivering thread be seen.
            completedOnMain_ = base::RunLoop::main().isMainThread();
            response_ = std::move(r);
        };
    }
    bool completedOnMain_ = false;

  private:
    std::optional<HttpResponse> response_;
};

TEST_F(HttpTest, GetReturnsStatusHeadersAndBodyOnTheMainThread) {
    TestServer server([](const ReceivedRequest& r) {
        // Echoing the path, query included, lets the test see the URL exactly as it arrived.
        return TestServer::reply(200, "OK", "hello " + r.path, "X-Test-Header: Yes\r\n");
    });
    base::HttpRequest request;
    // Only the value is encoded. Left raw, the & in "a b&c" would start a second query parameter;
    // encoded, the value travels as a%20b%26c.
    request.url = server.url("/feed?q=" + base::urlEncode("a b&c"));
    request.headers = {{"X-Client", "tessaline"}, {"Accept", "text/plain"}};
    base::httpSend(request, completion());
    const auto response = wait();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "hello /feed?q=a%20b%26c");
    // Response header names are stored in lower case, so the lookup uses x-test-header although
    // the server sent X-Test-Header. The value keeps its case.
    EXPECT_EQ(response->headers.at("x-test-header"), "Yes");
    EXPECT_TRUE(response->error.empty());
    EXPECT_TRUE(completedOnMain_);

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_NE(received[0].head.find("X-Client: tessaline"), std::string::npos);
}

TEST_F(HttpTest, PostJsonSendsTheBodyWithItsContentType) {
    TestServer server(
        [](const ReceivedRequest& r) { return TestServer::reply(200, "OK", "echo:" + r.body); });
    // Each of the four Cyrillic letters takes two bytes in UTF-8, so a body length counted in
    // characters would cut the JSON short.
    const std::string json = R"({"day":"2025-06-01","themes":["aiglow","city"],"ru":"тема"})";
    base::httpPostJson(server.url("/usage"), json, completion());
    const auto response = wait();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "echo:" + json);
    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_NE(received[0].head.find("Content-Type: application/json"), std::string::npos);
    EXPECT_EQ(received[0].body, json);
}

TEST_F(HttpTest, ServerErrorsKeepTheirStatusAndBody) {
    TestServer server([](const ReceivedRequest&) {
        return TestServer::reply(503, "Service Unavailable", "busy");
    });
    base::httpGet(server.url(), completion());
    const auto response = wait();
    ASSERT_TRUE(response);
    // A 503 is a complete HTTP answer, so error stays empty. Callers have to look at status to
    // notice it; error alone reports only requests that failed to get an answer.
    EXPECT_EQ(response->status, 503);
    EXPECT_EQ(response->body, "busy");
    EXPECT_TRUE(response->error.empty());
}

TEST_F(HttpTest, RefusedConnectionGivesStatusZeroWithTheReason) {
    int port = 0;
    {
        // A port that was free a moment ago and has no listener now.
        TestServer gone([](const ReceivedRequest&) { return std::nullopt; });
        port = std::stoi(gone.url().substr(17));
    }
    base::httpGet("http://127.0.0.1:" + std::to_string(port) + "/", completion());
    const auto response = wait();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    EXPECT_FALSE(response->error.empty());
}

TEST_F(HttpTest, AServerThatNeverAnswersTimesOut) {
    // A handler that returns nullopt sends no reply: the connection is accepted but stays silent,
    // so only the request's own timeout can end it.
    TestServer server([](const ReceivedRequest&) { return std::nullopt; });
    const auto started = std::chrono::steady_clock::now();
    base::httpGet(server.url(), completion(), 0.5);
    const auto response = wait();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    EXPECT_NE(response->error.find("timed out"), std::string::npos) << response->error;
    // Far above the 0.5-second timeout to allow for a slow machine, yet below the 20 seconds
    // wait() would spend, so the bound still shows that the timeout took effect.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(HttpTest, AHeaderWithALineBreakIsRefusedBeforeAnythingIsSent) {
    TestServer server([](const ReceivedRequest&) { return TestServer::reply(200, "OK", ""); });
    base::HttpRequest request;
    request.url = server.url();
    // Written out as it stands, the line break would end X-Name and turn the rest into a header of
    // its own. The request has to fail as a whole, hence the check that the server received
    // nothing.
    request.headers = {{"X-Name", "value\r\nX-Injected: 1"}};
    base::httpSend(request, completion());
    const auto response = wait();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    EXPECT_FALSE(response->error.empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
    // A file URL needs no network and could otherwise succeed, so the empty body matters as much
    // as the error: no file content may come through.
    base::httpGet("file:///etc/hostname", completion());
    const auto response = wait();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    EXPECT_TRUE(response->body.empty());
    EXPECT_FALSE(response->error.empty());
}

TEST_F(HttpTest, ACancelledTaskNeverCompletes) {
    TestServer server([](const ReceivedRequest&) { return TestServer::reply(200, "OK", "x"); });
    auto task = base::httpGet(server.url(), completion());
    // The main loop has not run since the request was sent, so the completion can't have been
    // delivered yet, however fast the server answers.
    task.cancel();
    EXPECT_TRUE(task.cancelled());
    // A second request shows the worker went on; the cancelled one stays silent.
    bool second = false;
    base::httpGet(server.url(), [&](HttpResponse) { second = true; });
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return second; }, 20));
    // The condition is never true, so this simply runs the loop for 0.3 seconds and gives a late
    // completion the chance to show itself. wait(0) then just looks at the stored response.
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(wait(0).has_value());
}

// A port with no listener, free at the moment of asking.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialised, so the port is 0, which asks the system to pick a free one. getsockname
    // then writes the chosen port back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is held in network byte order and has to be converted before it can be put into a
    // URL.
    return ntohs(addr.sin_port);
}

TEST_F(HttpTest, HttpsRefusesACertificateNobodyVouchesFor) {
    testing_support::TempDir dir;
    const std::string key = (dir / "key.pem").string();
    const std::string cert = (dir / "cert.pem").string();
    base::ProcessOptions make;
    make.executable = "openssl";
    make.arguments = {"req",
                      "-x509",
                      "-newkey",
                      "ec",
                      "-pkeyopt",
                      "ec_paramgen_curve:prime256v1",
                      "-nodes",
                      "-keyout",
                      key,
                      "-out",
                      cert,
                      "-days",
                      "1",
                      "-subj",
                      "/CN=127.0.0.1",
                      "-addext",
                      "subjectAltName=IP:127.0.0.1"};
    base::ProcessExit made;
    ASSERT_TRUE(base::runAndCapture(make, &made)) << "openssl is needed (scripts/setup)";
    ASSERT_EQ(made.status, 0);

    const int port = freePort();
    base::ProcessOptions serve;
    serve.executable = "openssl";
    serve.arguments = {"s_server", "-accept", "127.0.0.1:" + std::to_string(port),
                       "-cert",    cert,      "-key",
                       key,        "-www",    "-quiet"};
    serve.pipeStdin = true;  // s_server ends when its input closes
    base::Process server(serve);
    ASSERT_TRUE(server.start());
    // Until it listens the request is refused, which says nothing about certificates: retry.
    std::optional<HttpResponse> response;
    // Up to 50 attempts with a 0.1-second pause after each failed connection. The loop ends at the
    // first response that is not a connection failure, including a success, which the checks below
    // would then reject.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Needed besides response, which still holds the previous attempt's result from the second
        // round on.
        bool done = false;
        base::httpGet(
            "https://127.0.0.1:" + std::to_string(port) + "/",
            [&](HttpResponse r) {
                response = std::move(r);
                done = true;
            },
            5);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 10));
        // The missing first letter lets the search match both "Connect" and "connect".
        if (response->error.find("onnect") == std::string::npos) break;
        base::RunLoop::main().runUntil([] { return false; }, 0.1);
    }
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    // Status 0 alone would also fit a server that never came up; the word in the reason ties the
    // failure to the certificate.
    EXPECT_NE(response->error.find("certificate"), std::string::npos) << response->error;
    server.terminate(1);
}

TEST(UrlEncode, KeepsUnreservedCharactersAndEncodesEverythingElse) {
    EXPECT_EQ(base::urlEncode("AZaz09-._~"), "AZaz09-._~");
    // The slash, question mark and ampersand are encoded too, so the function suits a single
    // component such as a query value. Applied to a whole URL it would destroy the separators.
    EXPECT_EQ(base::urlEncode("a b&c=d/e?f#g+h%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
    // Encoding works on UTF-8 bytes, not on characters: ё is the two bytes D1 91 and becomes
    // %D1%91.
    EXPECT_EQ(base::urlEncode("ёж"), "%D1%91%D0%B6");
    EXPECT_EQ(base::urlEncode(""), "");
}

// Header lines as libcurl hands them over, one call each with its line end.
TEST(HttpHeaderLines, NamesAreLowerCaseAndBothSidesTrimmed) {
    HttpResponse response;
    // The lines go into one response in turn, as in a redirected request. The second status line
    // clears what the 301 left behind, X-Empty is kept with an empty value, and neither the line
    // without a colon nor the closing blank line adds or removes a header.
    for (const char* line : {"HTTP/1.1 301 Moved\r\n", "Location: https://a.example:8443/x\r\n",
                             "HTTP/1.1 200 OK\r\n", "  Content-Type :\t image/png  \r\n",
                             "X-Empty:\r\n", "no colon at all\r\n", "\r\n"}) {
        base::readHeaderLine(line, response);
    }
    // The redirect's headers went with its status line; a colon in a value stays.
    const std::map<std::string, std::string> expected{{"content-type", "image/png"},
                                                      {"x-empty", ""}};
    EXPECT_EQ(response.headers, expected);
    // A bare line feed is trimmed as well as CR LF. The name ends at the first colon, so those in
    // https: and :8443 remain part of the value.
    base::readHeaderLine("Location: https://a.example:8443/x\n", response);
    EXPECT_EQ(response.headers["location"], "https://a.example:8443/x");
}

}  // namespace
