// MenuLogoCatalog: which menu-logo identifiers exist. The logo catalog itself belongs to the
// menu-bar subsystem, which installs its lookup at launch; the settings model only asks whether
// an identifier is known (to claim it, and to show only a known logo). Until a lookup is
// installed no identifier is known. Main thread only.
#pragma once

#include <functional>
#include <string_view>

namespace tessaline::MenuLogoCatalog {

void install(std::function<bool(std::string_view id)> knows);
bool knows(std::string_view id);

}  // namespace tessaline::MenuLogoCatalog
