// Requests for links that come from outside: a public address only, and a capped answer.
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/Http.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ReceivedRequest;
using testing_support::TestServer;

class HttpGuardTest : public testing_support::ManualTimeTest {
  protected:
    // Runs the main loop until the completion fills the local, then returns it. The 20 seconds
    // exceed the 5-second timeout these tests set, so a request that times out still comes back as
    // a response with status 0, and an empty optional means the completion never ran.
    std::optional<base::HttpResponse> send(base::HttpRequest request) {
        std::optional<base::HttpResponse> response;
        base::httpSend(std::move(request), [&](base::HttpResponse r) { response = std::move(r); });
        base::RunLoop::main().runUntil([&] { return response.has_value(); }, 20);
        return response;
    }
};

TEST_F(HttpGuardTest, APublicOnlyRequestNeverReachesThisMachine) {
    // The server is up and would answer 200, so the refusal can't be mistaken for a dead port. Its
    // empty request list at the end shows that the address was judged before the request went out.
    TestServer server([](const ReceivedRequest&) { return TestServer::reply(200, "OK", "art"); });
    const auto response =
        send({.url = server.url("/a.png"), .timeout = 5, .publicHostsOnly = true});
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    EXPECT_EQ(response->error, "refused: not a public address");
    EXPECT_TRUE(server.requests().empty());
}

// The counterpart of the test above: same server and path without publicHostsOnly, which shows
// that the flag alone causes the refusal.
TEST_F(HttpGuardTest, AnOrdinaryRequestStillReachesTheLocalServer) {
    TestServer server([](const ReceivedRequest&) { return TestServer::reply(200, "OK", "art"); });
    const auto response = send({.url = server.url("/a.png"), .timeout = 5});
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "art");
}

TEST_F(HttpGuardTest, AnAnswerLargerThanTheCapFails) {
    TestServer server([](const ReceivedRequest&) {
        return TestServer::reply(200, "OK", std::string(5000, 'x'));
    });
    // The cap is inclusive: 5000 bytes fail against 4096 but pass against exactly 5000. A body
    // over the cap is dropped whole, not handed over cut short.
    const auto big = send({.url = server.url("/big"), .timeout = 5, .maxBytes = 4096});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 0);
    EXPECT_EQ(big->error, "answer too large: larger than 4096 bytes");
    EXPECT_TRUE(big->body.empty());
    const auto fits = send({.url = server.url("/big"), .timeout = 5, .maxBytes = 5000});
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->status, 200);
    EXPECT_EQ(fits->body.size(), 5000u);
}

struct AddressCase {
    const char* address;
    bool isPublic;
};

TEST(PublicAddress, OnlyAddressesOnTheOpenInternetArePublic) {
    const AddressCase cases[] = {
        {"93.184.216.34", true},   {"2606:2800:220:1::1", true}, {"127.0.0.1", false},
        {"127.8.9.10", false},     {"10.1.2.3", false},          {"172.16.0.1", false},
        {"172.31.255.255", false}, {"172.32.0.1", true},         {"192.168.1.1", false},
        {"169.254.169.254", false}, {"100.64.0.1", false},       {"0.0.0.0", false},
        {"224.0.0.1", false},      {"255.255.255.255", false},   {"::1", false},
        {"::", false},             {"fe80::1", false},           {"fd00::1", false},
        {"ff02::1", false},        {"::ffff:127.0.0.1", false},  {"::ffff:8.8.8.8", true},
        {"not an address", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::isPublicAddress(c.address), c.isPublic) << c.address;
    }
}

}  // namespace
