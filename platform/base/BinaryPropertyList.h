// The binary property-list reader ("bplist00"). Files come from outside (a defaults file left
// by an older version, a damaged disk, a shared theme), so every offset, count and reference is
// checked against the bytes present before it is followed, nesting stops at kMaxValueDepth,
// and what the values take in memory is bounded by the file's size: any input gives a value
// or an error, quickly. Dictionary keys holding U+0000 are refused (keys must survive being
// written out again as C strings); bytes of a text that form no UTF-8 character read as U+FFFD,
// so that whatever reads is written back the same.
// Called by PropertyList; a pure function, safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base::plist {

// Whether `bytes` start with the binary property-list signature.
bool looksBinary(std::span<const std::uint8_t> bytes);

Result<Value> parseBinary(std::span<const std::uint8_t> bytes);

// `text` with every byte that starts no well-formed UTF-8 character (stray continuation bytes,
// overlong forms, surrogates, code points above U+10FFFF, a cut sequence) replaced by U+FFFD.
// The XML reader passes its texts through it too.
std::string validUtf8(std::string_view text);

}  // namespace base::plist
