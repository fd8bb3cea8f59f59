// The report of Cyrillic fonts ("fontsCyr"): which character sets earn the "CYR" mark, the order
// and form of "fonts.txt" with families of our own, the installed fonts of this machine, and the
// control file's key writing the file into the developer directory without a log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "main/dev/CyrillicFonts.h"
#include "platform/text/Font.h"
#include "platform/text/Unicode.h"
#include "tests/main/dev/DevFixture.h"

namespace tessaline::testing {
namespace {

namespace fs = std::filesystem;

// A character set holding exactly the letters of a text.
CyrillicFonts::CharacterSet lettersOf(std::string_view utf8) {
    const std::u32string letters = text::codePoints(utf8);
    return [letters](char32_t c) { return letters.find(c) != std::u32string::npos; };
}

// Families with character sets given as texts; a family without a text cannot be opened.
CyrillicFonts::Source familiesOf(const std::map<std::string, std::optional<std::string>>& fonts) {
    return CyrillicFonts::Source{
        .families =
            [fonts] {
                std::vector<std::string> names;
                for (auto it = fonts.rbegin(); it != fonts.rend(); ++it) names.push_back(it->first);
                return names;  // handed over in descending order: the report sorts them
            },
        .characters =
            [fonts](const std::string& family) -> std::optional<CyrillicFonts::CharacterSet> {
            const auto& letters = fonts.at(family);
            if (!letters) return std::nullopt;
            return lettersOf(*letters);
        },
    };
}

std::string readFontsFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CyrillicFontsMark, OnlyASetWithAllTenLettersIsCyrillic) {
    const std::string all = "ЖжЁёЇїЄєҐґ";
    EXPECT_EQ(CyrillicFonts::mark(lettersOf(all)), "CYR");
    EXPECT_EQ(CyrillicFonts::mark(lettersOf("AZaz09 " + all + "ЩщЪъ")), "CYR") << "more is fine";
    // Without any one of the ten the mark is "---".
    const std::u32string letters = text::codePoints(all);
    for (std::size_t missing = 0; missing < letters.size(); ++missing) {
        std::u32string rest = letters;
        rest.erase(missing, 1);
        const CyrillicFonts::CharacterSet set = [rest](char32_t c) {
            return rest.find(c) != std::u32string::npos;
        };
        EXPECT_EQ(CyrillicFonts::mark(set), "---") << "without letter " << missing;
    }
    const std::pair<const char*, const char*> others[] = {
        {"the Russian alphabet alone",
         "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        {"Latin letters alone", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
        {"an empty set", ""},
    };
    for (const auto& [what, set] : others)
        EXPECT_EQ(CyrillicFonts::mark(lettersOf(set)), "---") << what;
}

TEST(CyrillicFontsReport, FamiliesAreSortedByTextAndThoseThatCannotBeOpenedLeftOut) {
    const CyrillicFonts::Source source = familiesOf({
        {"Zeta Sans", "ЖжЁёЇїЄєҐґ"},
        {"Arial Cyr", "ЖжЁёЇїЄєҐґ"},
        {"apple mono", "ЖжЁёЄє"},  // no Ukrainian Ї and Ґ
        {"Broken Face", std::nullopt},
        {"Ёлка", "ЖжЁёЇїЄєҐґ"},
        {"Arial", "abc"},
    });
    // Text order: upper-case Latin before lower-case, Cyrillic after both; no line feed at the end.
    EXPECT_EQ(CyrillicFonts::report(source),
              "--- Arial\nCYR Arial Cyr\nCYR Zeta Sans\n--- apple mono\nCYR Ёлка");
    EXPECT_EQ(CyrillicFonts::report(familiesOf({})), "") << "no fonts, an empty file";
    EXPECT_EQ(CyrillicFonts::report(familiesOf({{"Only", std::nullopt}})), "");
}

class CyrillicFontsTest : public DevTest {};

TEST_F(CyrillicFontsTest, TheFileIsWrittenIntoTheFolderAndAFailedWriteSaysWhy) {
    const CyrillicFonts::Source source = familiesOf({{"B", "ЖжЁёЇїЄєҐґ"}, {"A", "Ж"}});
    ASSERT_TRUE(CyrillicFonts::write(devDir(), source).ok());
    EXPECT_EQ(readFontsFile(devDir() / "fonts.txt"), "--- A\nCYR B");
    // Written again, the file is replaced, not appended to.
    ASSERT_TRUE(CyrillicFonts::write(devDir(), familiesOf({{"C", "Ж"}})).ok());
    EXPECT_EQ(readFontsFile(devDir() / "fonts.txt"), "--- C");
    const fs::path blocked = home() / "blocked";
    fs::create_directories(blocked / "fonts.txt");  // a folder in the way
    EXPECT_FALSE(CyrillicFonts::write(blocked, source).ok());
}

TEST_F(CyrillicFontsTest, TheInstalledFontsAreMarkedByWhatTheyHold) {
    const std::string report = CyrillicFonts::report(CyrillicFonts::installed());
    std::vector<std::string> lines;
    std::stringstream in(report);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.substr(4) < b.substr(4);
    }));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The interface font (the menu bar's) and DejaVu set Russian and Ukrainian; the CJK fallback
    // has no Cyrillic at all. All three come with the machine's setup.
    const std::string menuFamily = text::Font::system(13).familyName();
    EXPECT_EQ(menuFamily, "Inter");
    EXPECT_TRUE(has("CYR " + menuFamily)) << report;
    EXPECT_TRUE(has("CYR DejaVu Sans")) << report;
    EXPECT_TRUE(has("--- Droid Sans Fallback")) << report;
    EXPECT_FALSE(has("CYR Inter Light") || has("--- Inter Light"))
        << "a family under one name, not also under its styles' names";
}

TEST_F(CyrillicFontsTest, TheControlKeyWritesTheReportWithoutALogLine) {
    apply({{"fontsCyr", false}});
    EXPECT_FALSE(fs::exists(devDir() / "fonts.txt")) << "false asks for nothing";
    control().start();
    advance(1.0);
    writeControl(R"({"fontsCyr": true})");
    const std::size_t before = logLines().size();
    advance(1.0);
    ASSERT_TRUE(fs::exists(devDir() / "fonts.txt"));
    EXPECT_EQ(readFontsFile(devDir() / "fonts.txt"),
              CyrillicFonts::report(CyrillicFonts::installed()));
    EXPECT_EQ(linesSince(before), std::vector<std::string>{R"(control applied: {"fontsCyr":true})"})
        << "the report itself logs nothing";
}

TEST_F(CyrillicFontsTest, AReportThatCannotBeWrittenIsLeftSilently) {
    fs::create_directories(devDir() / "fonts.txt");  // a folder in the way
    const std::size_t before = logLines().size();
    apply({{"fontsCyr", true}});
    EXPECT_TRUE(fs::is_directory(devDir() / "fonts.txt"));
    EXPECT_TRUE(linesSince(before).empty());
}

}  // namespace
}  // namespace tessaline::testing
