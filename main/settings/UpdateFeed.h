// The signed update feed and the checks on what it names: the signing key's text, the feed's
// envelope and records, version order and the archive's length and signature. Pure functions
// of their inputs; any thread.
//
// A feed body is one line holding the Base64 Ed25519 signature of everything after that line,
// a line feed, then the feed itself, a JSON object:
//     {"releases": [{"version": "1.4.0", "url": "https://…/tessaline-1.4.0.tar",
//                    "length": 5242880, "signature": "<Base64 Ed25519 of the archive>",
//                    "notes": "What is new"}]}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Http.h"
#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace tessaline {

struct UpdateRelease {
    std::string version;  // dotted whole numbers: "1.4.0"
    std::string url;      // https only
    std::int64_t length = 0;
    base::Bytes signature;  // Ed25519 of the archive's exact bytes
    std::string notes;
};

struct UpdateFeed {
    std::vector<UpdateRelease> releases;
};

namespace UpdateChecks {

// The largest feed and archive the updater takes.
inline constexpr std::size_t kMaxFeedBytes = 1 << 20;
inline constexpr std::int64_t kMaxArchiveBytes = std::int64_t{1} << 30;

// The public signing key as the information dictionary holds it: Base64 of exactly 44
// characters, not a "__" placeholder, decoding to exactly 32 bytes.
base::Result<base::Bytes> signingKey(std::string_view text);

// Checks the envelope's signature over the exact feed bytes under `key`, then reads the feed.
// Nothing of an unsigned or altered body is read.
base::Result<UpdateFeed> readSignedFeed(std::string_view body, const base::Bytes& key);

// The numbers of a dotted version ("15.0" → 15, 0); none for anything else.
std::optional<std::vector<std::int64_t>> versionNumbers(std::string_view text);
// <0, 0, >0 as a is older than, the same as or newer than b; missing numbers count as 0.
// None when either is no version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

// The newest release that is newer than `current`; none when there is none (no downgrades).
std::optional<UpdateRelease> newestAbove(const UpdateFeed& feed, std::string_view current);

// The downloaded archive has the announced length and is signed under `key`.
base::Status checkArchive(std::string_view archive, const UpdateRelease& release,
                          const base::Bytes& key);

// An absolute https address with a host and no spaces or control characters.
bool isHttpsURL(std::string_view text);

// Whether the update server's answer (the feed or an archive) can be read: a 200 answer; else
// why not, the transport's error or "HTTP <status>".
base::Status usableAnswer(const base::HttpResponse& response);

}  // namespace UpdateChecks

}  // namespace tessaline
