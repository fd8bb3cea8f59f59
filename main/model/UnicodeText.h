// Small UTF-8 text helpers the model needs for texts the user typed (banner text, theme names).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

// `text` without white space and line breaks at either end (Unicode white space, not only
// ASCII); inner white space stays.
std::string trimmedWhitespaceAndNewlines(std::string_view text);

// The first `count` user-perceived characters of `text`: a letter keeps the combining marks,
// variation selectors, skin tones and joined emoji that belong to it.
std::string prefixCharacters(std::string_view text, std::size_t count);

}  // namespace tessaline
