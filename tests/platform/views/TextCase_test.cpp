// Capitals of user text: whole-text Unicode rules, not letter by letter.
#include <gtest/gtest.h>

#include <string>

#include "platform/views/TextCase.h"

namespace {

struct CaseRow {
    const char* sentence;
    std::string text;
    std::string locale;
    std::string upper;
};

TEST(TextCase, UppercasedFollowsTheLocaleRules) {
    const CaseRow rows[] = {
        {"Cyrillic and Latin letters both become capitals, punctuation stays",
         "Привет, tessaline!", "", "ПРИВЕТ, TESSALINE!"},
        {"a sharp s becomes two letters", "straße", "de_DE", "STRASSE"},
        {"a Turkish i keeps its dot", "istanbul", "tr_TR", "İSTANBUL"},
        {"an English i has none", "istanbul", "en_US", "ISTANBUL"},
        {"digits, emoji and capitals are left alone", "ABC 123 🎉", "", "ABC 123 🎉"},
        {"the empty text stays empty", "", "", ""},
    };
    for (const CaseRow& row : rows)
        EXPECT_EQ(views::uppercased(row.text, row.locale), row.upper) << row.sentence;
}

}  // namespace
