// Property lists, XML and binary. Binary files are read by our own bounded reader
// (BinaryPropertyList.h); XML files are read, and both formats written, through libplist.
// Dictionaries keep their key order. Readers refuse nesting deeper than kMaxValueDepth.
// Pure functions, safe on any thread.
#pragma once

#include <string>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base::plist {

// Reads either format (detected from the bytes).
Result<Value> parse(const Bytes& bytes);
Result<Value> parse(const std::string& bytes);

Bytes toXml(const Value& value);
Bytes toBinary(const Value& value);

}  // namespace base::plist
