// Random identifiers in the canonical text form: 8-4-4-4-12 upper-case hexadecimal digits,
// version 4. Custom themes and saved looks are named by them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

// A fresh random identifier, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string randomUUID();

// The canonical (upper-case) text of an identifier written in either case; none for any
// other text.
std::optional<std::string> canonicalUUID(std::string_view text);

}  // namespace tessaline
