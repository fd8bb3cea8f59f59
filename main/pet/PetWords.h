// PetWords: what a banner text is about, for the pet that reads it. Twenty-one word lists in
// many languages (greetings, the pet kinds, the New Year, fire, food, sleep, music ...) are
// searched in a fixed order; the first list with a matching entry decides. An entry is matched
// as a phrase (a substring of the text: multi-word names, emoji, Japanese and Chinese), as a
// prefix of a word ("привет*") or as a whole word. Constant tables; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

// In search order; `none` when no list matches.
enum class PetTopic {
    greetings,
    cat,
    capybara,
    duck,
    santa,
    fox,
    dragon,
    mouse,
    gift,
    sleep,
    party,
    food,
    love,
    music,
    robot,
    alien,
    work,
    rumpel,
    krampus,
    gold,
    bell,
    none
};

namespace PetWords {

// The text in lower case with "ё" read as "е", and its words: the pieces between characters
// that are neither letters nor decimal digits.
std::string normalised(std::string_view text);
std::vector<std::string> tokens(std::string_view normalisedText);
// Whether one entry of a list matches the normalised text and its tokens.
bool matches(std::string_view entry, std::string_view normalisedText,
             const std::vector<std::string>& tokens);
// The entries of a topic's list, in list order (empty for `none`).
const std::vector<std::string_view>& list(PetTopic topic);
// The topic that decides the reaction to a text.
PetTopic topic(std::string_view text);
// The word the extra characters' handlers receive for a topic ("hello", "cat", "capy" ...,
// "other" for `none`); empty for the topics whose reaction is the same for every kind.
std::string category(PetTopic topic);

}  // namespace PetWords

}  // namespace tessaline
