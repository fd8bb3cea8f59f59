// The family list: the installed families each once under one name, in order, every one of them
// a family Font::family opens, and the families of files registered for the process joining it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/Font.h"
#include "platform/text/FontFamilies.h"
#include "tests/support/TestSupport.h"

namespace {

bool familyListed(const std::vector<std::string>& families, const std::string& name) {
    return std::find(families.begin(), families.end(), name) != families.end();
}

TEST(FontFamilies, TheInstalledFamiliesAreListedOnceEachInOrder) {
    const std::vector<std::string> families = text::installedFontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end()) << "repeated";
    EXPECT_FALSE(familyListed(families, ""));
    // The machine's setup installs these.
    for (const char* name : {"Inter", "DejaVu Sans", "DejaVu Sans Mono", "Droid Sans Fallback"}) {
        EXPECT_TRUE(familyListed(families, name)) << name;
        const auto font = text::Font::family(name, 14);
        ASSERT_TRUE(font) << name << " is listed but does not open";
        EXPECT_EQ(font->familyName(), name);
    }
    // Inter's light faces name themselves "Inter" and "Inter Light": only the first counts.
    EXPECT_FALSE(familyListed(families, "Inter Light"));
}

TEST(FontFamilies, ARegisteredFileJoinsTheList) {
    const auto file = testing_support::buildDir() / "Resources" / "Fonts" / "TessHand.ttf";
    const auto font = text::Font::fromFile(file, 14);
    ASSERT_TRUE(font) << file;
    const std::string family = font->familyName();
    ASSERT_FALSE(family.empty());
    ASSERT_TRUE(text::Font::registerFontFile(file));
    ASSERT_TRUE(text::Font::registerFontFile(file));
    const std::vector<std::string> registered = text::registeredFontFamilies();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), family), 1) << "registered twice";
    const std::vector<std::string> families = text::installedFontFamilies();
    EXPECT_TRUE(familyListed(families, family)) << family;
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}

}  // namespace
