// HTTPS against a server whose authority the request names, and the request's own limits:
// https only (redirects included) and the largest body taken.
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/Http.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Signature.h"
#include "platform/base/Base64.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TlsTestServer.h"

namespace {

using base::HttpResponse;
using testing_support::ReceivedRequest;
using testing_support::TestServer;
using testing_support::TlsTestServer;

class HttpsVerifyTest : public testing_support::ManualTimeTest {
  protected:
    // Returns a plain response so that tests can check fields directly; if nothing arrives in 20
    // seconds the result says "no answer". The check on the wait is EXPECT rather than ASSERT
    // because a fatal GoogleTest assertion can only be used in a function that returns void.
    HttpResponse fetch(base::HttpRequest request) {
        std::optional<HttpResponse> response;
        base::httpSend(std::move(request), [&](HttpResponse r) { response = std::move(r); });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return response.has_value(); }, 20));
        return response.value_or(HttpResponse{.error = "no answer"});
    }
    // Must stay above authority: members are initialised in order of declaration, and the
    // authority is built from this directory's path. Destruction runs the other way round, so the
    // directory outlives it too.
    testing_support::TempDir dir;
    testing_support::TestAuthority authority{dir.path()};
};

TEST_F(HttpsVerifyTest, TrustsTheNamedAuthorityAndNothingElse) {
    ASSERT_TRUE(authority.ok());
    TlsTestServer server(authority, [](const ReceivedRequest& r) {
        return TestServer::reply(200, "OK", "secure " + r.path);
    });
    // The control case: with the right caFile the same server and path give 200, so the two
    // refusals below come from trust and not from a broken server.
    const auto trusted = fetch({.url = server.url("/feed"), .caFile = authority.caFile().string(),
                                .httpsOnly = true});
    EXPECT_EQ(trusted.status, 200) << trusted.error;
    EXPECT_EQ(trusted.body, "secure /feed");

    // Another authority of the same name vouches for nothing this server shows (its key
    // does not match the signature), and neither do the system's roots.
    testing_support::TempDir other;
    testing_support::TestAuthority stranger(other.path());
    // Naming a caFile is not enough; it has to hold the authority that signed this server's
    // certificate.
    const auto refused = fetch({.url = server.url("/feed"), .caFile = stranger.caFile().string()});
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_TRUE(refused.body.empty());
    // Without a caFile the system's roots decide, and they don't know an authority made for this
    // test.
    const auto system = fetch({.url = server.url("/feed")});
    EXPECT_EQ(system.status, 0);
    EXPECT_NE(system.error.find("certificate"), std::string::npos) << system.error;
    // The refused connections end during the TLS handshake, before any HTTP request is sent, so
    // the server has counted only the first fetch.
    EXPECT_EQ(server.requests().size(), 1u) << "only the trusted request got through";
}

TEST_F(HttpsVerifyTest, HttpsOnlyRefusesPlainHttpAndRedirectsToIt) {
    // Declared before the TLS server, whose handler refers to it for the redirect target, so it is
    // destroyed after it.
    TestServer plain([](const ReceivedRequest&) { return TestServer::reply(200, "OK", "plain"); });
    TlsTestServer server(authority, [&](const ReceivedRequest&) {
        return TestServer::reply(302, "Found", "", "Location: " + plain.url("/moved") + "\r\n");
    });
    // Refused by its scheme alone: the plain server is running and would have answered 200.
    const auto direct = fetch({.url = plain.url("/"), .httpsOnly = true});
    EXPECT_EQ(direct.status, 0);
    // The named authority lets the first, encrypted step succeed, so the failure comes from the
    // redirect to plain http. Without caFile the request would already fail at the certificate and
    // prove nothing about redirects.
    const auto redirected = fetch({.url = server.url("/feed"),
                                   .caFile = authority.caFile().string(), .httpsOnly = true});
    EXPECT_EQ(redirected.status, 0);
    EXPECT_NE(redirected.body, "plain");
    // Counts for both fetches: neither the direct request nor the redirected one may arrive.
    EXPECT_TRUE(plain.requests().empty()) << "the plain server was reached";
}

TEST_F(HttpsVerifyTest, ABodyLongerThanTheLimitFails) {
    TlsTestServer server(authority, [](const ReceivedRequest&) {
        return TestServer::reply(200, "OK", std::string(5000, 'x'));
    });
    const auto ca = authority.caFile().string();
    // One byte under the body's 5000, while the second fetch allows exactly 5000. The pair pins
    // the limit as inclusive: a body fails only when it is longer than maxBytes.
    const auto over = fetch({.url = server.url("/"), .caFile = ca, .maxBytes = 4999});
    EXPECT_EQ(over.status, 0);
    EXPECT_NE(over.error.find("larger than 4999 bytes"), std::string::npos) << over.error;
    const auto exact = fetch({.url = server.url("/"), .caFile = ca, .maxBytes = 5000});
    EXPECT_EQ(exact.status, 200) << exact.error;
    EXPECT_EQ(exact.body.size(), 5000u);
}

TEST(Ed25519, AcceptsOnlyTheExactMessageUnderItsOwnKey) {
    // Two independent keys, so that one signature can be checked against its own public key and
    // against a foreign one.
    testing_support::TestSigningKey key;
    testing_support::TestSigningKey other;
    const auto publicKey = *base::base64Decode(key.publicKeyBase64());
    const auto otherKey = *base::base64Decode(other.publicKeyBase64());
    const auto signature = *base::base64Decode(key.sign("the feed"));
    // Public keys are 32 raw bytes and signatures 64. The last two checks cut one byte off each,
    // so these sizes must hold for them to test what they say.
    ASSERT_EQ(publicKey.size(), 32u);
    ASSERT_EQ(signature.size(), 64u);
    EXPECT_TRUE(base::ed25519Verify(publicKey, "the feed", signature));
    EXPECT_FALSE(base::ed25519Verify(publicKey, "the feeD", signature)) << "altered message";
    EXPECT_FALSE(base::ed25519Verify(publicKey, "the feed ", signature)) << "longer message";
    EXPECT_FALSE(base::ed25519Verify(otherKey, "the feed", signature)) << "another key";
    auto flipped = signature;
    // Changes a single bit, leaving the length right, so the refusal has to come from the
    // signature check itself.
    flipped[10] ^= 1;
    EXPECT_FALSE(base::ed25519Verify(publicKey, "the feed", flipped)) << "altered signature";
    // A key of 31 bytes gives false like any other mismatch. Callers can therefore pass decoded
    // input of any length and need only look at the result.
    EXPECT_FALSE(base::ed25519Verify(base::Bytes(publicKey.begin(), publicKey.end() - 1),
                                     "the feed", signature))
        << "short key";
    EXPECT_FALSE(base::ed25519Verify(publicKey, "the feed",
                                     base::Bytes(signature.begin(), signature.begin() + 63)))
        << "short signature";
}

}  // namespace
