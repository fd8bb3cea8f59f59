// FontFamilies: the names of the font families this process can find: the installed fonts that
// Fontconfig lists and the font files registered for the process (Font::registerFontFile). For
// listings of the installed fonts (the developer's font report); a family of the list is opened
// with Font::family. Callable from any thread; nothing is cached, the list is read anew.
#pragma once

#include <string>
#include <vector>

namespace text {

// Every family once, sorted in ascending byte (code point) order. A font that names its family
// in several languages counts under its first name, the one Fontconfig gives as the default.
std::vector<std::string> installedFontFamilies();

// The families of the font files registered for the process, in registration order, each once.
// Defined with the registry in Font.cpp.
std::vector<std::string> registeredFontFamilies();

}  // namespace text
