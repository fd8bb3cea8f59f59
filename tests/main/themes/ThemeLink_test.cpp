// Theme links and theme files: the import table, the colour texts, round trips and the caps on
// input from outside.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/Presets.h"
#include "main/themes/ThemeLink.h"
#include "platform/base/Base64.h"
#include "platform/base/Files.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

// Puts any text behind the current prefix, valid record or not, so the table can build links that
// ThemeStore::link would not write.
std::string linkOf(std::string_view json) {
    return std::string(ThemeStore::linkPrefix) + base::base64UrlEncode(json);
}

// A record with one field replaced by raw JSON text.
std::string record(const std::string& field = {}, const std::string& value = {}) {
    // The value goes in as it is, so a string has to bring its own quotes and a wrong type can be
    // put in just as easily. With no arguments no key matches and the record stays valid. It is
    // then 99 bytes long, a multiple of 3, which several cases in the table depend on.
    std::vector<std::pair<std::string, std::string>> fields{
        {"v", "1"},
        {"name", R"("Sea")"},
        {"style", R"("aurora")"},
        {"colors", R"(["#0A84FF","#30D158"])"},
        {"speed", "1.5"},
        {"effects", R"(["glow"])"},
    };
    std::string json = "{";
    for (auto& [key, text] : fields) {
        if (key == field) text = value;
        // Only the opening brace is there before the first field, so a length above 1 means that a
        // comma is due.
        if (json.size() > 1) json += ",";
        json += "\"" + key + "\":" + text;
    }
    return json + "}";
}

// Colour number i is "#00000" followed by i, so the sixth is "#000005". The text has six digits
// only while i is below 10, which limits count to 10.
std::string colours(int count) {
    std::string json = "[";
    for (int i = 0; i < count; ++i)
        json += std::string(i ? "," : "") + "\"#00000" + std::to_string(i) + "\"";
    return json + "]";
}

// The record with an extra key holding lists nested `depth` deep.
std::string withExtra(int depth) {
    std::string json = record();
    const auto n = static_cast<std::size_t>(depth);
    // The position size() - 1 is that of the closing brace, so the extra key becomes the last one
    // of the record.
    json.insert(json.size() - 1, ",\"extra\":" + std::string(n, '[') + std::string(n, ']'));
    return json;
}

// A record made exactly `size` bytes long by spaces before its closing brace.
std::string paddedRecord(std::size_t size) {
    std::string json = record();
    // The size must be at least that of the plain record, 99 bytes; below that the unsigned
    // subtraction would wrap round to a huge count.
    json.insert(json.size() - 1, std::string(size - json.size(), ' '));
    return json;
}

// A link whose payload is exactly `size` characters: the record padded, then encoded.
std::string linkWithPayload(std::size_t size) {
    // Base64 turns 3 bytes into 4 characters, so 400 characters need 300 bytes. The size has to be
    // a multiple of 4 for the payload to come out exact; the byte count is then a multiple of 3
    // and needs no padding.
    const std::size_t jsonSize = size / 4 * 3;
    return linkOf(paddedRecord(jsonSize));
}

TEST(ThemeLink, ImportTable) {
    struct Case {
        const char* what;
        std::string text;
        // An empty function converts to false, so the same field says whether the text should
        // parse and what to look at if it does.
        std::function<void(const Preset&)> check;  // empty: rejected
    };
    // Lengths matter in some rows. The plain record's 99 bytes give 132 characters, so one more
    // "A" makes 133, which is 1 mod 4. With the name "Se" the record has 98 bytes, so base64Encode
    // has to end it with a padding sign. The oversized payload is longer by one whole group of 4,
    // which leaves it well-formed, so its size is the only reason to refuse it.
    const std::vector<Case> cases{
        {"a speed of 10 comes in as 3", linkOf(record("speed", "10")),
         [](const Preset& p) { EXPECT_EQ(p.speed, 3); }},
        {"a speed of 0 comes in as 0.2", linkOf(record("speed", "0")),
         [](const Preset& p) { EXPECT_EQ(p.speed, 0.2); }},
        {"clouds comes in as fogForest", linkOf(record("style", R"("clouds")")),
         [](const Preset& p) { EXPECT_EQ(p.style, RenderStyle::fogForest); }},
        {"chrome comes in as silk", linkOf(record("style", R"("chrome")")),
         [](const Preset& p) { EXPECT_EQ(p.style, RenderStyle::silk); }},
        {"Aurora with a capital is no style", linkOf(record("style", R"("Aurora")")), {}},
        {"eight colours come in as the first six", linkOf(record("colors", colours(8))),
         [](const Preset& p) {
             ASSERT_EQ(p.colors.size(), 6u);
             EXPECT_EQ(p.colors[5], RGB::fromHex(0x000005));
         }},
        {"a name of 50 characters keeps its first 40",
         linkOf(record("name", "\"" + std::string(50, 'x') + "\"")),
         [](const Preset& p) { EXPECT_EQ(p.name, std::string(40, 'x')); }},
        {"a name of three spaces comes in as Моя тема", linkOf(record("name", R"("   ")")),
         [](const Preset& p) { EXPECT_EQ(p.name, L("Моя тема")); }},
        {"the prefix in capitals is not a link",
         "TESSALINE://theme/" + base::base64UrlEncode(record()),
         {}},
        {"a payload of length 1 mod 4 is impossible base64", linkOf(record()) + "A", {}},
        {"a payload just under the cap reads", linkWithPayload(ThemeStore::kMaxLinkPayload),
         [](const Preset& p) { EXPECT_EQ(p.name, "Sea"); }},
        {"an oversized payload is refused before decoding",
         linkWithPayload(ThemeStore::kMaxLinkPayload + 4),
         {}},
        {"a link surrounded by blank lines reads", "\n\n  " + linkOf(record()) + "  \n",
         [](const Preset& p) { EXPECT_EQ(p.name, "Sea"); }},
        {"words before the link are fine", "Смотри: " + linkOf(record()),
         [](const Preset& p) { EXPECT_EQ(p.style, RenderStyle::aurora); }},
        {"words after the link join the payload", linkOf(record()) + " nice", {}},
        {"the earlier prefix reads",
         std::string(ThemeStore::legacyLinkPrefix) + base::base64UrlEncode(record()),
         [](const Preset& p) { EXPECT_EQ(p.name, "Sea"); }},
        {"with both prefixes the current one is used",
         std::string(ThemeStore::legacyLinkPrefix) + "garbage " + linkOf(record()),
         [](const Preset& p) { EXPECT_EQ(p.name, "Sea"); }},
        {"a payload still carrying its padding reads",
         std::string(ThemeStore::linkPrefix) + base::base64Encode(record("name", R"("Se")")),
         [](const Preset& p) { EXPECT_EQ(p.name, "Se"); }},
        {"a record without effects is rejected",
         linkOf(R"({"name":"a","style":"aurora","colors":["#000000"],"speed":1})"),
         {}},
        {"a record whose v is 7 reads", linkOf(record("v", "7")),
         [](const Preset& p) { EXPECT_EQ(p.name, "Sea"); }},
        {"a record whose v is text is rejected", linkOf(record("v", R"("1")")), {}},
        {"only unreadable colours: rejected", linkOf(record("colors", R"(["#GGGGGG"])")), {}},
        {"repeated and unknown effects collapse",
         linkOf(record("effects", R"(["glow","glow","nope"])")),
         [](const Preset& p) { EXPECT_EQ(p.effects, EffectSet{Effect::glow}); }},
        {"a style the editor does not offer is accepted", linkOf(record("style", R"("todValley")")),
         [](const Preset& p) { EXPECT_EQ(p.style, RenderStyle::todValley); }},
        {"an ignored extra key nested a little reads", linkOf(withExtra(8)),
         [](const Preset& p) { EXPECT_EQ(p.name, "Sea"); }},
        {"an extra key nested deeper than a record can be is refused", linkOf(withExtra(40)), {}},
        {"no link at all", "just words", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto theme = ThemeStore::parse(c.text);
        // Asserted, because going on with a mismatch would either read a missing theme or call an
        // empty function.
        ASSERT_EQ(theme.has_value(), static_cast<bool>(c.check));
        if (!theme) continue;
        EXPECT_TRUE(theme->custom);
        EXPECT_EQ(theme->id.rfind("custom-", 0), 0u);
        // The 7 characters of "custom-" and 36 more, the length of a UUID in text form.
        EXPECT_EQ(theme->id.size(), 43u);
        c.check(*theme);
    }
}

TEST(ThemeLink, ColourTexts) {
    struct Case {
        RGB colour;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each component is scaled by 255: 0.2 gives 51, which is 33 in hex, and 0.5 gives 127.5,
    // which becomes 128 or 80 in hex.
    const std::vector<Case> written{
        {{0.5, 0.5, 0.5}, "#808080"},  // 127.5 rounds away from zero
        {{1, 0, 0.2}, "#FF0033"},
        {{0, 0, 0}, "#000000"},
        {{1.5, -0.25, nan}, "#FF0000"},  // out of range and NaN are clamped, never "-1" or "17F"
    };
    for (const Case& c : written) EXPECT_EQ(c.colour.hex(), c.text) << c.text;
    // Reading colour texts (" #0A84FF " reads, "##0A84FF" does not) is tested with RGB itself.
}

// Nearly every field needs correcting on the way through a link: the name has outer spaces, chrome
// turns into silk, the speed 7 comes down to 3, and the last colour is out of range and ends as
// FF0000. The identifier is not carried over.
Preset sampleTheme() {
    return {.id = "custom-ignored",
            .name = "  Море  ",
            .colors = {RGB{0.5, 0.5, 0.5}, RGB{1, 0, 0.2}, RGB{1.2, -1, 0}},
            .style = RenderStyle::chrome,
            .speed = 7,
            .effects = {Effect::sparkles, Effect::glow},
            .custom = true,
            .category = ThemeCategory::custom};
}

TEST(ThemeLink, LinkThemeLinkRoundTripIsIdentical) {
    const std::string first = ThemeStore::link(sampleTheme());
    ASSERT_FALSE(first.empty());
    const auto theme = ThemeStore::parse(first);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->name, "Море");
    EXPECT_EQ(theme->style, RenderStyle::silk);
    EXPECT_EQ(theme->speed, 3);
    EXPECT_EQ(theme->colors, (std::vector<RGB>{RGB::fromHex(0x808080), RGB::fromHex(0xFF0033),
                                               RGB::fromHex(0xFF0000)}));
    EXPECT_NE(theme->id, "custom-ignored");

    // This link is made from a theme that has already been corrected, so the next trip must
    // reproduce it to the letter. The first link is left out of the comparison, as it was made
    // from the uncorrected values.
    const std::string second = ThemeStore::link(*theme);
    const auto again = ThemeStore::parse(second);
    ASSERT_TRUE(again);
    EXPECT_EQ(ThemeStore::link(*again), second);
    // The two identifiers differ although the link texts are equal, so the identifier is no part
    // of a link.
    EXPECT_NE(again->id, theme->id);
}

TEST(ThemeLink, AThemeWhoseSpeedJsonCannotCarryHasNoLink) {
    Preset theme = sampleTheme();
    // JSON has no way to write infinity. The failure shows as an empty string from link but as an
    // empty optional from fileText, so callers have to test each in its own way.
    theme.speed = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ThemeStore::link(theme), "");
    EXPECT_FALSE(ThemeStore::fileText(theme));
}

class ThemeFileTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
};

TEST_F(ThemeFileTest, WrittenFileIsPrettySortedAndReadsBackLikeALink) {
    const auto path = dir / "Море.tessaline";
    ASSERT_TRUE(ThemeStore::write(sampleTheme(), path));
    const auto text = base::files::readText(path);
    ASSERT_TRUE(text);
    // Keys sorted, one per line.
    const std::vector<std::string> keys{"colors", "effects", "name", "speed", "style", "v"};
    // Each search starts where the previous key was found, so keys in another order would make a
    // later search fail. The searched text also fixes the layout: a new line, two spaces, and a
    // space on both sides of the colon.
    std::size_t at = 0;
    for (const std::string& key : keys) {
        const auto found = text->find("\n  \"" + key + "\" : ", at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << *text;
        at = found;
    }
    const auto fromFile = ThemeStore::read(path);
    const auto fromLink = ThemeStore::parse(ThemeStore::link(sampleTheme()));
    ASSERT_TRUE(fromFile && fromLink);
    Preset a = *fromFile, b = *fromLink;
    // Each read makes its own identifier, so both are blanked before the whole themes are
    // compared.
    a.id = b.id = "";
    EXPECT_EQ(a, b);
}

TEST_F(ThemeFileTest, LayoutAndKeyOrderDoNotMatterAndExtraKeysAreIgnored) {
    // Neither text has a "v", so that key may be missing, unlike "effects", whose absence the
    // import table expects to be refused. The second text also writes the speed as 1.0 and adds an
    // object under an unknown key.
    const std::vector<std::string> texts{
        R"({"effects":[],"speed":1,"colors":["#010203"],"style":"aurora","name":"N"})",
        "{\n\t\"name\" : \"N\", \"style\":\"aurora\",\"colors\":[\"#010203\"],\"speed\":1.0,"
        "\"effects\":[], \"author\": {\"who\": [1, 2]}\n}\n",
    };
    for (const std::string& text : texts) {
        const auto theme = ThemeStore::readData(text);
        ASSERT_TRUE(theme) << text;
        EXPECT_EQ(theme->name, "N");
        EXPECT_EQ(theme->colors, std::vector<RGB>{RGB::fromHex(0x010203)});
    }
}

TEST_F(ThemeFileTest, AFileOverOneMebibyteIsRefusedBeforeDecoding) {
    const auto fits = dir / "fits.tessaline";
    const auto over = dir / "over.tessaline";
    // The cap itself is still allowed and one byte more is not. Both files hold a valid record
    // padded with spaces, so only the length can decide.
    ASSERT_TRUE(base::files::writeAtomically(fits, paddedRecord(ThemeStore::kMaxFileBytes)));
    ASSERT_TRUE(base::files::writeAtomically(over, paddedRecord(ThemeStore::kMaxFileBytes + 1)));
    EXPECT_TRUE(ThemeStore::read(fits));
    EXPECT_FALSE(ThemeStore::read(over));
    // The cap also holds for text passed in directly, not only for files.
    EXPECT_FALSE(ThemeStore::readData(paddedRecord(ThemeStore::kMaxFileBytes + 1)));
}

TEST_F(ThemeFileTest, UnreadableFilesGiveNoTheme) {
    EXPECT_FALSE(ThemeStore::read(dir / "missing.tessaline"));
    // The path exists here but is a folder, which has to give no theme just like a missing file.
    EXPECT_FALSE(ThemeStore::read(dir.path()));
    // Valid JSON, but a list at the top where a record is expected.
    ASSERT_TRUE(base::files::writeAtomically(dir / "list.json", "[1, 2]"));
    EXPECT_FALSE(ThemeStore::read(dir / "list.json"));
}

TEST_F(ThemeFileTest, AnImportedThemeKeepsTheDefaultCategoryAndIsShelvedByItsCustomFlag) {
    const auto path = dir / "Sea.tessaline";
    ASSERT_TRUE(ThemeStore::write(sampleTheme(), path));
    // Three ways to a theme: the link text, the file, and the record itself with an identifier
    // given by the caller.
    const struct {
        const char* sentence;
        std::optional<Preset> theme;
    } imports[] = {
        {"a link", ThemeStore::parse(ThemeStore::link(sampleTheme()))},
        {"a file", ThemeStore::read(path)},
        {"a record with an identifier",
         ThemeStore::preset(ThemeStore::file(sampleTheme()), "custom-x")},
    };
    for (const auto& imported : imports) {
        SCOPED_TRACE(imported.sentence);
        ASSERT_TRUE(imported.theme);
        EXPECT_TRUE(imported.theme->custom);
        // The sample has the category custom, but a record does not carry it, so the result falls
        // back to scenes. Code that sorts themes therefore has to ask Presets::category, which
        // looks at the custom flag, and not read the field.
        EXPECT_EQ(imported.theme->category, ThemeCategory::scenes)
            << "the category is left at its first case";
        EXPECT_EQ(Presets::category(*imported.theme), ThemeCategory::custom)
            << "the custom flag puts it on the user's shelf";
    }
}

TEST(ThemeFileName, IsTheNameAndStaysOnePlainFileName) {
    struct Case {
        const char* name;
        std::string file;
    };
    // Each slash becomes a dash while dots stay, so "../../.ssh/x" turns into a single name
    // without folders. An empty name and ".." leave nothing usable and get the default name
    // instead.
    const std::vector<Case> cases{
        {"Sea", "Sea.tessaline"},
        {"../../.ssh/x", "..-..-.ssh-x.tessaline"},
        {"", L("Моя тема") + ".tessaline"},
        {"..", L("Моя тема") + ".tessaline"},
    };
    for (const Case& c : cases) {
        Preset theme = sampleTheme();
        theme.name = c.name;
        EXPECT_EQ(ThemeStore::fileName(theme), c.file) << c.name;
    }
}

}  // namespace
}  // namespace tessaline
