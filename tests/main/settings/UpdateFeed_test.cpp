/*
 * Exercises the plain functions behind an update check without a server or a desktop: the key text
 * is decoded, a signed feed is read with that key, a newer release is picked from it, and an
 * archive is held against the release that announced it. Tests about signatures make their own key
 * pair, so the signing side and the public key come from one object. The wording of a refusal is
 * compared as well as the refusal, because the update log repeats such texts.
 */
#include "main/settings/UpdateFeed.h"

#include <gtest/gtest.h>

#include "platform/base/Base64.h"
#include "tests/support/TlsTestServer.h"

namespace tessaline {

namespace {

using namespace UpdateChecks;

// Wraps the fields as the one record of a feed, so a case spells out just what it varies. They are
// pasted in as they are and must already be valid JSON members.
std::string release(const std::string& fields) {
    return R"({"releases": [{)" + fields + "}]}";
}

// 64 bytes take 88 characters: 84 for the first 63 bytes, then "AA==" for the last one. Reading a
// feed checks the form of this value; whether it fits an archive is left to checkArchive().
const std::string kSignature = std::string(86, 'A') + "==";  // 64 bytes of zeros
const std::string kFields = R"("version": "1.4.0", "url": "https://example.com/t-1.4.0.tar", )"
                            R"("length": 12, "signature": ")" + kSignature + R"(")";

TEST(UpdateFeed, ReadsASignedFeedWithEveryReleaseField) {
    testing_support::TestSigningKey key;
    const auto publicKey = *signingKey(key.publicKeyBase64());
    const std::string json = release(kFields + R"(, "notes": "New looks")");
    // The first line is the signature, and everything after the line break is the exact text it
    // covers.
    const auto feed = readSignedFeed(key.sign(json) + "\n" + json, publicKey);
    ASSERT_TRUE(feed) << feed.error();
    ASSERT_EQ(feed->releases.size(), 1u);
    const auto& r = feed->releases[0];
    EXPECT_EQ(r.version, "1.4.0");
    EXPECT_EQ(r.url, "https://example.com/t-1.4.0.tar");
    EXPECT_EQ(r.length, 12);
    EXPECT_EQ(r.signature, base::Bytes(64, 0));
    EXPECT_EQ(r.notes, "New looks");
    // A signature line ended with CR LF reads the same.
    EXPECT_TRUE(readSignedFeed(key.sign(json) + "\r\n" + json, publicKey));
}

// A properly signed feed whose content is wrong is still refused, naming the key path.
TEST(UpdateFeed, RefusesSignedFeedsWithBadRecords) {
    // The matching key signs every case, so the signature check passes and the refusal has to come
    // from the content.
    testing_support::TestSigningKey key;
    const auto publicKey = *signingKey(key.publicKeyBase64());
    const struct {
        std::string json;
        // A fragment that the message must contain. Some cases give the path from the top of the
        // feed, others just its last part.
        const char* error;
    } cases[] = {
        {"[]", "feed.releases: missing"},
        {"{}", "feed.releases: missing"},
        {"{", "the feed:"},
        {release(R"("url": "https://e.com/a", "length": 1, "signature": ")" + kSignature + "\""),
         "feed.releases[0].version: missing"},
        {release(R"("version": "1.x", "url": "https://e.com/a", "length": 1, "signature": ")" +
                 kSignature + "\""),
         ".version: not a version"},
        {release(R"("version": "2", "url": "http://e.com/a", "length": 1, "signature": ")" +
                 kSignature + "\""),
         ".url: not an https address"},
        {release(R"("version": "2", "url": "https://e.com/a", "length": 0, "signature": ")" +
                 kSignature + "\""),
         ".length: out of range"},
        {release(R"("version": "2", "url": "https://e.com/a", "length": "5", "signature": ")" +
                 kSignature + "\""),
         ".length: expected"},
        {release(R"("version": "2", "url": "https://e.com/a", "length": 5, "signature": "AAAA")"),
         ".signature: not a Base64 signature of 64 bytes"},
    };
    for (const auto& c : cases) {
        const auto feed = readSignedFeed(key.sign(c.json) + "\n" + c.json, publicKey);
        ASSERT_FALSE(feed) << c.json;
        EXPECT_NE(feed.error().find(c.error), std::string::npos) << c.json << " → " << feed.error();
    }
}

TEST(UpdateFeed, TheSigningKeyMustBe44CharactersOf32Bytes) {
    testing_support::TestSigningKey key;
    const std::string good = key.publicKeyBase64();
    EXPECT_TRUE(signingKey(good));
    EXPECT_EQ(signingKey(good.substr(0, 43)).error(), "is 43 characters, not 44");
    EXPECT_EQ(signingKey(good + "=").error(), "is 45 characters, not 44");
    // Two characters are swapped for two underscores, so the length stays 44 and the length check
    // cannot be what refuses it.
    EXPECT_EQ(signingKey("__" + good.substr(2)).error(), "is a placeholder");
    // Without padding, 44 characters are 11 groups of 3 bytes, which makes 33. A 32-byte key ends
    // in one "=".
    EXPECT_EQ(signingKey(std::string(44, 'A')).error(), "does not decode to 32 bytes");
    EXPECT_EQ(signingKey("").error(), "is 0 characters, not 44");
}

TEST(UpdateFeed, VersionsCompareNumberByNumber) {
    const struct {
        const char* a;
        const char* b;
        // 1 when a is newer, -1 when it is older, 0 when they are equal; numbers left out at the
        // end count as zero, so "1.2" equals "1.2.0". There is no value when a is not a version,
        // as with an empty number in "1..2" or a sign in "-1".
        std::optional<int> order;
    } cases[] = {
        {"1.10.0", "1.9.9", 1}, {"1.2", "1.2.0", 0},  {"1.2.0", "1.2.1", -1},
        {"2", "1.99", 1},       {"15.0", "15", 0},    {"1.2.x", "1.2", std::nullopt},
        {"1..2", "1", std::nullopt}, {"-1", "1", std::nullopt}, {"", "1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(UpdateFeed, OffersOnlyTheNewestReleaseAboveTheRunningOne) {
    // The newest release stands between older ones, so taking the first or the last record would
    // fail here.
    UpdateFeed feed{.releases = {{.version = "1.3.0"}, {.version = "1.5.0"}, {.version = "1.4.2"},
                                 {.version = "0.9"}}};
    EXPECT_EQ(newestAbove(feed, "1.2.0")->version, "1.5.0");
    EXPECT_EQ(newestAbove(feed, "1.4.9")->version, "1.5.0");
    EXPECT_FALSE(newestAbove(feed, "1.5.0")) << "the same version is no update";
    EXPECT_FALSE(newestAbove(feed, "2.0")) << "no downgrade";
}

TEST(UpdateFeed, AnArchiveMustHaveItsAnnouncedLengthAndSignature) {
    testing_support::TestSigningKey key;
    const auto publicKey = *signingKey(key.publicKeyBase64());
    const std::string bytes = "archive bytes";
    // A release holds its signature as raw bytes, while the key hands out Base64 text, hence the
    // decoding.
    const UpdateRelease release{.version = "2.0",
                                .length = static_cast<std::int64_t>(bytes.size()),
                                .signature = *base::base64Decode(key.sign(bytes))};
    EXPECT_TRUE(checkArchive(bytes, release, publicKey));
    // The extra byte breaks the signature too, yet the length is what gets reported: 14 against
    // 13.
    EXPECT_EQ(checkArchive(bytes + "!", release, publicKey).error(),
              "the archive is 14 bytes, not 13");
    // Still 13 bytes, so the length agrees and the signature alone has to reveal the change.
    EXPECT_EQ(checkArchive("archive byteZ", release, publicKey).error(),
              "the archive's signature does not match");
}

TEST(UpdateFeed, OnlyAbsoluteHttpsAddressesAreTaken) {
    EXPECT_TRUE(isHttpsURL("https://example.com/appcast"));
    EXPECT_TRUE(isHttpsURL("https://127.0.0.1:8443"));
    // Besides other schemes, these have no host (even with a port or path behind it), a user name
    // before the host, or a blank or line break inside.
    for (const char* bad : {"http://example.com/a", "https://", "https:///a", "https://:80/a",
                            "https://user@example.com/a", "https://e.com/a b", "ftp://e.com",
                            "https://e.com/\na", "file:///etc/passwd"})
        EXPECT_FALSE(isHttpsURL(bad)) << bad;
}

}  // namespace

TEST(UpdateFeed, OnlyA200AnswerIsRead) {
    EXPECT_TRUE(usableAnswer({.status = 200}));
    // Status 0 stands for no HTTP answer at all; the transport's error is then passed on, or "no
    // answer" if it left none. 206 is refused although it is a success code, since it announces
    // just a part of the content.
    const struct {
        base::HttpResponse answer;
        const char* why;
    } refused[] = {
        {{.status = 404, .body = "not here"}, "HTTP 404"},
        {{.status = 206}, "HTTP 206"},
        {{.status = 0, .error = "Could not resolve host"}, "Could not resolve host"},
        {{.status = 0}, "no answer"},  // a failure always says why
    };
    for (const auto& r : refused) {
        const auto usable = usableAnswer(r.answer);
        ASSERT_FALSE(usable) << r.why;
        EXPECT_EQ(usable.error(), r.why);
    }
}

}  // namespace tessaline
