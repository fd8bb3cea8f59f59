// Letter case of user text by the Unicode rules of a locale (ß becomes SS, a Turkish i gets its
// dot), the way the platform's string upper-casing does it. ICU stays inside views; the banner
// asks for its capitals here. Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace views {

// The text in capitals for `locale` (an ICU locale id such as "tr_TR"); the empty id is the
// process's current locale. Invalid UTF-8 reads as U+FFFD. Should ICU refuse, the text comes
// back unchanged.
std::string uppercased(std::string_view utf8, const std::string& locale = {});

}  // namespace views
