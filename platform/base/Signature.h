// Ed25519 signature checks (OpenSSL), for the update feed and the archives it names. Only
// checking lives here: the signing key never ships with the application. Any thread.
#pragma once

#include <string_view>

#include "platform/base/Value.h"

namespace base {

inline constexpr std::size_t kEd25519PublicKeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

// True only when `signature` is a valid Ed25519 signature of exactly `message` under
// `publicKey`; a key or signature of the wrong length is no match.
bool ed25519Verify(const Bytes& publicKey, std::string_view message, const Bytes& signature);

}  // namespace base
