// Base64 (RFC 4648, padded) and Base64url without padding, as theme links use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace base {

std::string base64Encode(std::string_view bytes);
std::string base64Encode(const Bytes& bytes);
// Accepts padded or unpadded input; empty on a character outside the alphabet.
std::optional<Bytes> base64Decode(std::string_view text);

std::string base64UrlEncode(std::string_view bytes);
std::optional<Bytes> base64UrlDecode(std::string_view text);

}  // namespace base
