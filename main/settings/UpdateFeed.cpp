/*
 * Turns the text of the signing key and of the feed into checked values, picks a release and
 * checks its archive. Data moves in one order: signingKey yields the key, readSignedFeed verifies
 * the raw bytes and then parses them, newestAbove picks a record, and checkArchive holds the
 * download against it. The functions share no state. A refusal comes back as a failed Result or
 * Status, an empty optional or false, so callers must test it before they use a value.
 */
#include "main/settings/UpdateFeed.h"

#include <algorithm>
#include <charconv>

#include "platform/base/Base64.h"
#include "platform/base/JsonReader.h"
#include "platform/base/Signature.h"

namespace tessaline::UpdateChecks {

namespace {

// Base64 writes 3 bytes as 4 characters, so 32 bytes take 11 groups: 11 × 4 = 44, with padding at
// the end.
constexpr std::size_t kKeyTextLength = 44;

base::Result<UpdateRelease> readRelease(base::JsonReader& r) {
    UpdateRelease release;
    std::string signature;
    r.require("version", release.version);
    r.require("url", release.url);
    r.require("length", release.length);
    r.require("signature", signature);
    r.read("notes", release.notes);
    if (auto status = r.status(); !status) return base::fail(status.error());
    if (!versionNumbers(release.version)) return base::fail(r.path() + ".version: not a version");
    if (!isHttpsURL(release.url)) return base::fail(r.path() + ".url: not an https address");
    // The length later becomes the size_t byte limit of the download, so a negative value must not
    // get through.
    if (release.length <= 0 || release.length > kMaxArchiveBytes)
        return base::fail(r.path() + ".length: out of range");
    auto bytes = base::base64Decode(signature);
    // This settles the size alone; whether the signature fits is known once checkArchive has the
    // archive.
    if (!bytes || bytes->size() != base::kEd25519SignatureBytes)
        return base::fail(r.path() + ".signature: not a Base64 signature of 64 bytes");
    release.signature = std::move(*bytes);
    return release;
}

}  // namespace

base::Result<base::Bytes> signingKey(std::string_view text) {
    if (text.size() != kKeyTextLength)
        return base::fail("is " + std::to_string(text.size()) + " characters, not 44");
    if (text.starts_with("__")) return base::fail("is a placeholder");
    auto bytes = base::base64Decode(text);
    // 44 characters without padding would decode to 33 bytes, so the decoded size is checked too.
    if (!bytes || bytes->size() != base::kEd25519PublicKeyBytes)
        return base::fail("does not decode to 32 bytes");
    return std::move(*bytes);
}

base::Result<UpdateFeed> readSignedFeed(std::string_view body, const base::Bytes& key) {
    const auto lineEnd = body.find('\n');
    if (lineEnd == std::string_view::npos) return base::fail("the feed has no signature line");
    std::string_view signatureText = body.substr(0, lineEnd);
    // A carriage return here belongs to the line ending. The feed bytes stay untouched, as the
    // signature covers them exactly.
    if (signatureText.ends_with('\r')) signatureText.remove_suffix(1);
    const std::string_view feedBytes = body.substr(lineEnd + 1);
    const auto signature = base::base64Decode(signatureText);
    if (!signature || !base::ed25519Verify(key, feedBytes, *signature))
        return base::fail("the feed's signature does not match");
    auto json = base::readJson(feedBytes);
    if (!json) return base::fail("the feed: " + json.error());
    base::JsonReader reader(*json, {}, "feed");
    if (!reader.has("releases")) return base::fail("feed.releases: missing");
    UpdateFeed feed;
    for (base::JsonReader& entry : reader.objects("releases")) {
        auto release = readRelease(entry);
        // One bad record rejects the whole feed, so callers do not see a partial list.
        if (!release) return base::fail(release.error());
        feed.releases.push_back(std::move(*release));
    }
    if (auto status = reader.status(); !status) return base::fail(status.error());
    return feed;
}

// Cuts at the dots and needs from_chars to consume the whole part. "1.4.0" gives 1, 4, 0; "1..2",
// "1.", "1.4b" and a part too large for 64 bits give none.
std::optional<std::vector<std::int64_t>> versionNumbers(std::string_view text) {
    std::vector<std::int64_t> numbers;
    if (text.empty() || text.size() > 64) return std::nullopt;
    while (true) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
            return std::nullopt;
        numbers.push_back(value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return numbers;
}

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
    auto x = versionNumbers(a);
    auto y = versionNumbers(b);
    if (!x || !y) return std::nullopt;
    const std::size_t n = std::max(x->size(), y->size());
    // Without the zeros, 1.4 would sort below 1.4.0. Parts compare as numbers, so 1.10 is above
    // 1.9.
    x->resize(n, 0);
    y->resize(n, 0);
    if (*x < *y) return -1;
    return *x == *y ? 0 : 1;
}

std::optional<UpdateRelease> newestAbove(const UpdateFeed& feed, std::string_view current) {
    std::optional<UpdateRelease> best;
    for (const auto& release : feed.releases) {
        // Versions that cannot be compared count as equal and are skipped, so an unreadable
        // `current` yields no release.
        if (compareVersions(release.version, current).value_or(0) <= 0) continue;
        // Strictly greater, so of two equal versions the earlier record stays.
        if (!best || compareVersions(release.version, best->version).value_or(0) > 0)
            best = release;
    }
    return best;
}

base::Status checkArchive(std::string_view archive, const UpdateRelease& release,
                          const base::Bytes& key) {
    if (static_cast<std::int64_t>(archive.size()) != release.length)
        return base::fail("the archive is " + std::to_string(archive.size()) + " bytes, not " +
                          std::to_string(release.length));
    if (!base::ed25519Verify(key, archive, release.signature))
        return base::fail("the archive's signature does not match");
    return {};
}

bool isHttpsURL(std::string_view text) {
    if (!text.starts_with("https://") || text.size() <= 8) return false;
    const auto hostEnd = text.find_first_of("/?#", 8);
    const auto authority = text.substr(8, hostEnd == std::string_view::npos ? text.npos : hostEnd - 8);
    // An '@' would put user information before the real host, and a leading ':' means a port
    // without a host.
    if (authority.empty() || authority.starts_with(':') || authority.find('@') != text.npos)
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '\\';
    });
}

base::Status usableAnswer(const base::HttpResponse& response) {
    if (response.status == 200) return {};
    // Status 0 means that no HTTP answer came, so the transport's own error is reported.
    if (response.status != 0) return base::fail("HTTP " + std::to_string(response.status));
    return base::fail(response.error.empty() ? "no answer" : response.error);
}

}  // namespace tessaline::UpdateChecks
