// The names and one-sentence descriptions of the decoration kinds as the interface lists them:
// the Russian source texts and their translations ("decor.<id>" and "decor.<id>.hint").
// The kinds themselves (BarDecor) belong to the settings model. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "main/model/BarDecor.h"

namespace tessaline {

std::string_view titleRU(BarDecor kind);
// Empty for `none`.
std::string_view hintRU(BarDecor kind);
// The localised name.
std::string title(BarDecor kind);
// The localised description; `none` has none and looks nothing up.
std::string hint(BarDecor kind);

}  // namespace tessaline
