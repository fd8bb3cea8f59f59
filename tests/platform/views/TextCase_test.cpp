// Capitals of user text: whole-text Unicode rules, not letter by letter. The order of user
// texts as a reader expects it: accents beside their letter, Cyrillic in its own order, letter
// case ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/views/TextCase.h"

namespace {

struct CaseRow {
    const char* sentence;
    std::string text;
    std::string locale;
    // A whole string rather than a letter-by-letter mapping, since the length can change: the 6
    // letters of "straße" become the 7 of "STRASSE".
    std::string upper;
};

// The two "istanbul" rows differ in nothing but the locale, which shows that the argument decides
// the result.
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

struct OrderRow {
    const char* sentence;
    std::string first;
    std::string second;
    std::string locale;
    // Compared for equality, not by sign, so the function has to return exactly -1, 0 or 1.
    int order;  // of first against second
};

TEST(TextCase, CompareCaseInsensitiveOrdersAsAReaderOfTheLocale) {
    const OrderRow rows[] = {
        {"capitals and small letters rank equal", "Dropbox", "dropbox", "en", 0},
        {"capitals and small letters rank equal in Cyrillic too", "ЯНДЕКС", "яндекс", "ru", 0},
        {"an accented capital stands beside its letter, not after z", "Éclair", "zoom", "en", -1},
        {"the accent still tells two texts apart", "Eclair", "Éclair", "en", -1},
        {"Ё stands between Е and Ж, not before А", "Ёлка", "Банк", "ru", 1},
        {"Ё before Ж", "Ёлка", "жук", "ru", -1},
        {"a capital Я after a small ж", "Яндекс", "жук", "ru", 1},
        {"Latin before Cyrillic in English", "Zoom", "Банк", "en", -1},
        {"Cyrillic before Latin in Russian", "Zoom", "Банк", "ru", 1},
        {"digits before letters", "1Password", "Alfred", "en", -1},
        {"the empty text comes first", "", "a", "en", -1},
        {"invalid UTF-8 does not stop the comparison", "\xff", "\xff", "en", 0},
    };
    for (const OrderRow& row : rows) {
        // Names the row in a failure of either comparison below.
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(views::compareCaseInsensitive(row.first, row.second, row.locale), row.order);
        // The swapped call must give the opposite sign, or 0 again for equal texts. A sort relies
        // on this symmetry.
        EXPECT_EQ(views::compareCaseInsensitive(row.second, row.first, row.locale), -row.order);
    }
}

// Calls the comparison without a locale, so which alphabet leads depends on where the test runs.
TEST(TextCase, TheProcesssOwnOrderSortsAccentsAndCyrillicWithinTheirAlphabets) {
    std::vector<std::string> names{"Яндекс", "Zoom", "Ёлка", "Éclair", "жук", "bartender",
                                   "Банк", "Alfred"};
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Strictly less than zero: sorting needs a comparison that is false for equal texts, and
        // `<= 0` would break that.
        return views::compareCaseInsensitive(a, b) < 0;
    });
    // Compares positions in the sorted list. Both names have to be in it, because a missing one
    // would count as standing at the end.
    const auto before = [&](const char* a, const char* b) {
        return std::find(names.begin(), names.end(), a) < std::find(names.begin(), names.end(), b);
    };
    // Whichever alphabet the locale puts first, each keeps its own order.
    for (const auto& [a, b] : {std::pair{"Alfred", "bartender"}, {"bartender", "Éclair"},
                               {"Éclair", "Zoom"}, {"Банк", "Ёлка"}, {"Ёлка", "жук"},
                               {"жук", "Яндекс"}})
        EXPECT_TRUE(before(a, b)) << a << " before " << b;
}

}  // namespace
