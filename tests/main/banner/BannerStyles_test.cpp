// The banner styles: raw values and titles, size factors, the font each style chooses for a text
// (the shipped font, the macOS names when installed, the system fallback in the style's weight),
// coverage that counts only letters and digits, and the pixel grid.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/banner/BannerStyles.h"
#include "main/infra/Localization.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

namespace styles = BannerStyles;

// Leaves the developer overrides as it found them.
class BannerStylesTest : public ::testing::Test {
  protected:
    void TearDown() override {
        styles::devFont().clear();
        styles::devPixelSize().reset();
    }
};

TEST_F(BannerStylesTest, RawValuesConvertExactlyAndKeepTheirOrder) {
    const std::vector<std::string> raws = {"neon", "rainbow", "chrome", "retro",
                                           "meme", "pixel",   "hand"};
    ASSERT_EQ(BannerStyle::allCases().size(), raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(BannerStyle::allCases()[i].id(), raws[i]);
        EXPECT_EQ(BannerStyle::fromRaw(raws[i]), BannerStyle::allCases()[i]);
    }
    for (const char* wrong : {"Neon", "NEON", " neon", "neon ", "", "pixels"})
        EXPECT_EQ(BannerStyle::fromRaw(wrong), std::nullopt) << "'" << wrong << "' names no style";
    EXPECT_EQ(fromRawOrFirst<BannerStyle>("Neon"), BannerStyle::neon);
}

TEST_F(BannerStylesTest, TitlesAndSizeFactorsFollowTheTable) {
    struct Row {
        BannerStyle style;
        const char* titleRU;
        double sizeK;
    };
    const Row rows[] = {
        {BannerStyle::neon, "Неон", 0.66},     {BannerStyle::rainbow, "Радуга", 0.62},
        {BannerStyle::chrome, "Хром", 0.56},   {BannerStyle::retro, "Ретро", 0.56},
        {BannerStyle::meme, "Мем", 0.66},      {BannerStyle::pixel, "Пиксели", 0.56},
        {BannerStyle::hand, "От руки", 0.65},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(styles::titleRU(row.style), row.titleRU);
        EXPECT_DOUBLE_EQ(styles::sizeK(row.style), row.sizeK) << row.style.id();
    }
}

// Each language's banner table has a title for every style; the Russian one repeats the default.
TEST_F(BannerStylesTest, EveryLanguageTitlesEveryStyle) {
    for (const char* language : {"en", "uk", "ru", "de", "fr", "es", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const auto text = base::files::readText(testing_support::sourceDir() /
                                                "Resources/Localization" / language / "banner.json");
        ASSERT_TRUE(text.ok()) << text.error();
        const auto table = base::parseJson(*text);
        ASSERT_TRUE(table && table->is_object());
        for (BannerStyle style : BannerStyle::allCases()) {
            const std::string key = "banner." + std::string(style.id());
            ASSERT_TRUE(table->contains(key)) << key;
            const std::string title = (*table)[key].get<std::string>();
            EXPECT_FALSE(title.empty()) << key;
            if (std::string(language) == "ru") {
                EXPECT_EQ(title, styles::titleRU(style));
            }
        }
    }
}

// Titles in a chosen interface language, from the repository's tables.
class BannerTitles : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        resources_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    }
    void TearDown() override {
        ManualTimeTest::TearDown();
        L10n::reloadForTesting();
        base::Bundle::main().resourcePath = resources_;
    }
    void language(const char* tag) {
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value(tag)});
        L10n::reloadForTesting();
        ASSERT_EQ(L10n::language(), tag);
    }

  private:
    std::filesystem::path resources_;
};

TEST_F(BannerTitles, ComeFromTheInterfaceLanguagesTable) {
    language("de");
    EXPECT_EQ(styles::title(BannerStyle::rainbow), "Regenbogen");
    EXPECT_EQ(styles::title(BannerStyle::hand), "Handschrift");
    language("en");
    EXPECT_EQ(styles::title(BannerStyle::pixel), "Pixels");
    language("ru");
    for (BannerStyle style : BannerStyle::allCases())
        EXPECT_EQ(styles::title(style), styles::titleRU(style));
}

TEST_F(BannerStylesTest, EachStyleTriesItsShippedFontFirst) {
    const std::map<BannerStyle::Case, std::vector<std::string>> lists = {
        {BannerStyle::neon, {"TessNeon"}},
        {BannerStyle::rainbow, {"TessRainbow", "AvenirNext-Heavy"}},
        {BannerStyle::chrome, {"TessChrome", "AvenirNext-Heavy", "Arial-BoldMT"}},
        {BannerStyle::retro, {"TessRetro", "Phosphate-Solid", "AmericanTypewriter-Bold"}},
        {BannerStyle::meme, {"TessMeme", "Impact", "Arial-Black"}},
        {BannerStyle::pixel, {"TessPixel", "Menlo-Bold", "Monaco"}},
        {BannerStyle::hand, {"TessHand", "MarkerFelt-Wide", "Noteworthy-Bold"}},
    };
    for (BannerStyle style : BannerStyle::allCases())
        EXPECT_EQ(styles::fontNames(style), lists.at(style)) << style.id();
}

// Letters, marks and digits count; spaces, punctuation, symbols and emoji do not.
TEST_F(BannerStylesTest, CoverageCountsOnlyLettersMarksAndDigits) {
    const text::Font font = dejaVu(16);
    struct Case {
        const char* text;
        bool covered;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"Привет, Tessaline! 2025", true},
        {"!?… «» — 🙂 ★", true},
        {"日本", false},
        {"Hi 日", false},
        {"e\u0301", true},  // a combining accent DejaVu draws
    };
    for (const Case& c : cases) EXPECT_EQ(styles::covers(font, c.text), c.covered) << c.text;
}

// A missing name is passed over, and so is a font that exists but lacks a letter of the text.
TEST_F(BannerStylesTest, TheFirstExistingFontThatCoversTheTextWins) {
    const std::vector<std::string> names = {"NoSuchFont-Heavy", "DejaVuSans-Bold",
                                            "DroidSansFallback"};
    struct Case {
        const char* text;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"", "DejaVuSans-Bold"},
        {" ,.!", "DejaVuSans-Bold"},
        {"Привет", "DejaVuSans-Bold"},
        {"こんにちは", "DroidSansFallback"},
        {"Привет こんにちは", std::nullopt},  // neither draws both scripts
    };
    for (const Case& c : cases) {
        auto font = styles::firstFitting(names, 16, c.text);
        ASSERT_EQ(font.has_value(), c.chosen.has_value()) << c.text;
        if (font) {
            EXPECT_EQ(font->postScriptName(), *c.chosen) << c.text;
            EXPECT_EQ(font->size(), 16);
        }
    }
    EXPECT_FALSE(styles::firstFitting({}, 16, "a").has_value());
}

// Neon is medium and hand semibold (rounded: the plain system face here); the rest are heavy.
TEST_F(BannerStylesTest, FallbacksAreTheSystemFontInTheStylesWeight) {
    const auto weightOf = [](const text::Font& f) { return f.styleName(); };
    const std::string medium = weightOf(text::Font::system(20, text::Weight::Medium));
    const std::string semibold = weightOf(text::Font::system(20, text::Weight::Semibold));
    const std::string heavy = weightOf(text::Font::system(20, text::Weight::Heavy));
    ASSERT_NE(medium, semibold);
    ASSERT_NE(semibold, heavy);
    for (BannerStyle style : BannerStyle::allCases()) {
        const text::Font f = styles::fallback(style, 20);
        EXPECT_EQ(f.size(), 20);
        EXPECT_EQ(f.familyName(), text::Font::system(20).familyName()) << style.id();
        const std::string expected = style == BannerStyle::neon   ? medium
                                     : style == BannerStyle::hand ? semibold
                                                                  : heavy;
        EXPECT_EQ(weightOf(f), expected) << style.id();
    }
}

// The developer override replaces the list; a text it cannot draw falls to the system font.
TEST_F(BannerStylesTest, FontChoiceEndsInTheFallbackWhenNothingFits) {
    styles::devFont()[BannerStyle::chrome] = "DejaVuSans-Bold";
    EXPECT_EQ(styles::font(BannerStyle::chrome, 15).postScriptName(), "DejaVuSans-Bold");
    EXPECT_EQ(styles::font(BannerStyle::chrome, 15, "Хром!").postScriptName(), "DejaVuSans-Bold");
    const text::Font japanese = styles::font(BannerStyle::chrome, 15, "クローム");
    EXPECT_EQ(japanese, styles::fallback(BannerStyle::chrome, 15));
    styles::devFont()[BannerStyle::chrome] = "NoSuchFont";
    EXPECT_EQ(styles::font(BannerStyle::chrome, 15, "a"), styles::fallback(BannerStyle::chrome, 15));
}

// macOS names are found only when a face of that name is installed; on a machine without them
// the shipped font is the only one before the fallback.
TEST_F(BannerStylesTest, MissingMacFontsAreSkipped) {
    for (BannerStyle style : BannerStyle::allCases()) {
        const auto& names = styles::fontNames(style);
        const std::vector<std::string> mac(names.begin() + 1, names.end());
        const auto chosen = styles::firstFitting(mac, 14, "Привет");
        if (!chosen) continue;
        // Installed: it must really be that face, not a substitute.
        EXPECT_NE(std::find(mac.begin(), mac.end(), chosen->postScriptName()), mac.end());
    }
}

TEST_F(BannerStylesTest, ShippedFontsRegisterOnTheFirstRequest) {
    for (BannerStyle style : BannerStyle::allCases()) {
        const text::Font f = styles::font(style, 18, "Привет, Tessaline!");
        EXPECT_EQ(f.postScriptName(), styles::fontNames(style).front()) << style.id();
    }
}

TEST_F(BannerStylesTest, OnlyTheShippedPixelFontHasAGrid) {
    for (double size : {8.0, 10.0, 20.0, 37.0}) {
        auto pixel = text::Font::named("TessPixel", size);
        if (!pixel) {
            styles::registerBundledFonts();
            pixel = text::Font::named("TessPixel", size);
        }
        ASSERT_TRUE(pixel.has_value());
        EXPECT_EQ(styles::pixelGrid(*pixel), 10) << size;
    }
    EXPECT_EQ(styles::pixelNative, 10);
    EXPECT_EQ(styles::pixelGrid(*text::Font::named("DejaVuSansMono-Bold", 10)), std::nullopt);
    EXPECT_EQ(styles::pixelGrid(dejaVu(10)), std::nullopt);
    // The developer's replacement pixel font has the grid it was given, and only that font.
    styles::devFont()[BannerStyle::pixel] = "DejaVuSansMono-Bold";
    styles::devPixelSize() = 7;
    EXPECT_EQ(styles::pixelGrid(*text::Font::named("DejaVuSansMono-Bold", 12)), 7);
    EXPECT_EQ(styles::pixelGrid(dejaVu(12)), std::nullopt);
    styles::devPixelSize().reset();
    EXPECT_EQ(styles::pixelGrid(*text::Font::named("DejaVuSansMono-Bold", 12)), std::nullopt);
}

}  // namespace
}  // namespace tessaline::testing
