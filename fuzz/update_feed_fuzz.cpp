// Fuzzing target: any bytes as an update feed. First as they arrive (nearly always refused by
// the signature check, which must then read nothing), then as a feed correctly signed under a
// key made for the run, so the reader and the release checks see every input. The promise: the
// release the updater would take is newer than the running version, at an https address, and
// of a length it accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "main/settings/UpdateFeed.h"
#include "platform/base/Base64.h"
#include "tests/support/SigningKey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    static const testing_support::TestSigningKey signer;
    static const base::Bytes key = *base::base64Decode(signer.publicKeyBase64());
    const std::string_view text = fuzzing::text(data, size);
    (void)UpdateChecks::readSignedFeed(text, key);
    auto feed = UpdateChecks::readSignedFeed(signer.sign(text) + "\n" + std::string(text), key);
    if (!feed) return 0;
    constexpr std::string_view kRunning = "1.2.0";
    const auto release = UpdateChecks::newestAbove(*feed, kRunning);
    if (!release) return 0;
    if (UpdateChecks::compareVersions(release->version, kRunning).value_or(0) <= 0)
        fuzzing::broken("update_feed", "an older or equal version was offered");
    if (!UpdateChecks::isHttpsURL(release->url))
        fuzzing::broken("update_feed", "a release at an address other than https was offered");
    if (release->length <= 0 || release->length > UpdateChecks::kMaxArchiveBytes)
        fuzzing::broken("update_feed", "a release of an impossible length was offered");
    (void)UpdateChecks::checkArchive(text, *release, key);
    return 0;
}
