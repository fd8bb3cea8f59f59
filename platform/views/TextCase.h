// Letter case of user text by the Unicode rules of a locale (ß becomes SS, a Turkish i gets its
// dot), the way the platform's string upper-casing does it, and the order of user texts that
// ignores letter case, the way the platform's localised case-insensitive comparison does it.
// ICU stays inside views; the banner asks for its capitals here, the icons list for its order.
// Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace views {

// The text in capitals for `locale` (an ICU locale id such as "tr_TR"); the empty id is the
// process's current locale. Invalid UTF-8 reads as U+FFFD. Should ICU refuse, the text comes
// back unchanged.
std::string uppercased(std::string_view utf8, const std::string& locale = {});

// Compares two texts as a reader of `locale` orders them: a letter with an accent next to the
// plain letter, Cyrillic in its alphabet's order (Ё beside Е), capitals and small letters
// alike; accents still tell texts apart. Negative when `a` comes first, 0 when the two rank
// equal, positive otherwise. The empty id is the process's current locale, the POSIX locale
// reading as the common order of all languages. Invalid UTF-8 reads as U+FFFD. Should ICU
// refuse, the texts are compared lower-cased, code point by code point.
int compareCaseInsensitive(std::string_view a, std::string_view b, const std::string& locale = {});

}  // namespace views
