// Stand-in until the theme editor lands with the themes: the theme being edited in the
// application window. The bar modules hand one over to open the editor; the window only holds
// it and hands it back to the editor. Plain value.
#pragma once

#include <string>

namespace tessaline {

struct ThemeDraft {
    std::string name;  // the theme's name as the editor starts with it
    friend bool operator==(const ThemeDraft&, const ThemeDraft&) = default;
};

}  // namespace tessaline
