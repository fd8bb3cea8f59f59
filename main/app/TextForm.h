// Outside text made safe for one line of the run log. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

// At most `limit` characters (UTF-8 code points) of `text`, after control characters (line
// breaks, tabs, escapes, DEL, the C1 controls, U+2028 and U+2029) are removed. Bytes that are
// not UTF-8 are dropped too.
std::string cleanPrefix(std::string_view text, std::size_t limit);

}  // namespace tessaline
