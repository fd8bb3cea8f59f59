// The menu titles the menu-width estimate knows: the menus of common applications by language
// ("*": any language), the Russian translations of standard titles and the translations of
// the ten commonest titles into seven more languages. Constant data.
#pragma once

#include <string>
#include <vector>

namespace tessaline::menu_tables {

struct KnownMenus {
    std::string bundleIdentifier;
    std::string key;  // a two-letter language code, or "*"
    std::vector<std::string> titles;
};

struct MenuWord {
    std::string english;
    std::string translated;
};

struct LanguageWords {
    std::string language;
    std::vector<MenuWord> words;
};

const std::vector<KnownMenus>& knownMenus();
const std::vector<MenuWord>& ruMenu();
// "uk", "de", "fr", "es", "it", "pt" and "pl" (Russian is ruMenu).
const std::vector<LanguageWords>& otherMenuWords();

}  // namespace tessaline::menu_tables
