// The banner's style chips and preview: the art's text, font size and bitmap size, the art kept
// once drawn and drawn again after a failure, the chip falling back to styled text meanwhile,
// the preview's banner zone starting at least 116 pt in, and a preview too narrow for a banner
// leaving the banner layer alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "main/banner/BannerStyles.h"
#include "main/panel/BannerPreviewStrip.h"
#include "main/panel/BannerStyleChip.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextLine.h"
#include "platform/views/TextCase.h"
#include "tests/main/panel/ExtrasTabFixture.h"

namespace {

using namespace tessaline;

// Whether some pixel of the picture is close to an opaque colour.
bool chipArtHolds(const gfx::Image& image, gfx::Color want) {
    // The picture is drawn into a bitmap of its own pixel size so that single pixels can be read
    // back.
    auto ctx = gfx::BitmapContext::makePixels(image.width(), image.height());
    ctx->drawImage(image, ctx->bounds());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto p = ctx->pixel(x, y);
            // Each channel may be off by up to 20 of 255, and the pixel has to be nearly opaque.
            // Soft edges and glow therefore do not count as the colour, while a solid stroke does.
            // One such pixel is enough.
            if (p.a > 240 && std::abs(p.r - want.r * 255) < 20 &&
                std::abs(p.g - want.g * 255) < 20 && std::abs(p.b - want.b * 255) < 20)
                return true;
        }
    return false;
}

// Runs over all styles so that a new one has to follow the same rule: its plain title at size 14.
// Only the meme changes the letters and only the pixel style changes the size, to 10.
TEST_F(ExtrasTabTest, TheArtWritesTheMemeInCapitalsAndThePixelStyleAtItsNativeSize) {
    for (BannerStyle style : BannerStyle::allCases()) {
        const std::string title = BannerStyles::title(style);
        EXPECT_EQ(StyleChipArt::text(style),
                  style == BannerStyle::meme ? views::uppercased(title) : title)
            << style.rawValue();
        EXPECT_EQ(StyleChipArt::fontSize(style), style == BannerStyle::pixel ? 10 : 14)
            << style.rawValue();
    }
    // If the title were already in capitals, the comparison above would hold without any
    // conversion.
    EXPECT_NE(StyleChipArt::text(BannerStyle::meme), BannerStyles::title(BannerStyle::meme))
        << "the meme's title has small letters to raise";
}

TEST_F(ExtrasTabTest, TheArtIsTwiceItsPointSizeInPixelsWithRoomAroundTheText) {
    // Each side is rounded up before the room is added: 40.2 becomes 41 and then 51 with 10 more,
    // and 16.9 becomes 17 and then 25 with 8 more.
    EXPECT_EQ(StyleChipArt::pointSize(40.2, 16.9), (gfx::Size{51, 25}));
    EXPECT_EQ(StyleChipArt::pointSize(40, 17), (gfx::Size{50, 25})) << "whole sizes stay";
    for (BannerStyle style : BannerStyle::allCases()) {
        const std::string words = StyleChipArt::text(style);
        // Measured with the same words, font and size as the art, so the expected bitmap size
        // follows the fonts instead of fixed numbers.
        const text::TextLine line = text::TextLine::make(
            words, BannerStyles::font(style, StyleChipArt::fontSize(style), words));
        const double w = std::ceil(line.width()) + 10;
        const double h = std::ceil(line.ascent() + line.descent() + line.leading()) + 8;
        const gfx::ImageRef art = StyleChipArt::render(style);
        ASSERT_TRUE(art) << style.rawValue();
        EXPECT_EQ(art->width(), 2 * w) << style.rawValue();
        EXPECT_EQ(art->height(), 2 * h) << style.rawValue();
    }
    EXPECT_TRUE(
        chipArtHolds(*StyleChipArt::render(BannerStyle::pixel), gfx::Color::rgba(1, 0.88, 0.3)))
        << "flat yellow pixel letters";
    EXPECT_TRUE(chipArtHolds(*StyleChipArt::render(BannerStyle::meme), gfx::Color::black()))
        << "the meme's black outline";
    EXPECT_TRUE(chipArtHolds(*StyleChipArt::render(BannerStyle::hand), gfx::Color::white()))
        << "white letters in the hand style";
    // Shows that the black found in the meme belongs to that style's outline and is not drawn for
    // every style.
    EXPECT_FALSE(chipArtHolds(*StyleChipArt::render(BannerStyle::hand), gfx::Color::black()))
        << "and no black ones";
    EXPECT_TRUE(chipArtHolds(*StyleChipArt::render(BannerStyle::neon), gfx::Color::white()))
        << "white neon letters in their pink glow";
}

TEST_F(ExtrasTabTest, AFailedArtIsNotKeptAndTheChipShowsStyledTextUntilItIsDrawn) {
    int renders = 0;
    bool fail = true;
    // Counts the attempts and fails on demand; once fail is cleared it passes on to the real
    // renderer.
    StyleChipArt art([&](BannerStyle style) -> gfx::ImageRef {
        ++renders;
        return fail ? nullptr : StyleChipArt::render(style);
    });
    // The chip holds only a pointer to the art, so the cache lives on between the two mounts and
    // the chip must not outlast it.
    mount(views::View(StyleChip{.style = BannerStyle::retro, .art = &art}), {200, 40});
    EXPECT_TRUE(shows("styleChip.text"));
    // A stored null would look like a finished picture and keep the chip on its text for good.
    EXPECT_EQ(art.count(), 0u) << "nothing is kept of a failure";

    fail = false;
    mount(views::View(StyleChip{.style = BannerStyle::retro, .selected = true, .art = &art}),
          {200, 40});
    EXPECT_TRUE(shows("styleChip.art")) << "the next render tries again";
    EXPECT_EQ(art.count(), 1u);
    // Mounting may ask for the art more than once while it fails, so the count is compared with
    // its value here and not with a fixed number.
    const int drawn = renders;
    EXPECT_EQ(art.image(BannerStyle::retro), art.image(BannerStyle::retro));
    EXPECT_EQ(renders, drawn) << "kept art is not drawn again";
}

TEST_F(ExtrasTabTest, TheBannerZoneStartsAtLeast116PointsInInEveryLanguage) {
    for (const char* language : {"ru", "en", "de", "ja", "zh-Hans"}) {
        // The preferred language has to be stored before the reload, which then switches the texts
        // that L() gives below.
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value(language)});
        L10n::reloadForTesting();
        const text::Font bold = text::Font::system(10, text::Weight::Bold);
        const text::Font regular = text::Font::system(10);
        const double titles = text::textWidth("Finder", bold) +
                              text::textWidth(L("Файл"), regular) +
                              text::textWidth(L("Правка"), regular);
        // The inset is the width of the three menu titles plus 31, rounded up, but not less than
        // 116. Titles of up to 85 points stay at that minimum, since 85 + 31 is 116; titles of
        // 90.2 would give 122.
        EXPECT_EQ(BannerPreviewStrip::menuInset(), std::max(116.0, std::ceil(titles + 31)))
            << language;
        EXPECT_GE(BannerPreviewStrip::menuInset(), 116) << language;
    }
    // English is set once more after the loop, because its titles are short enough to reach the
    // minimum exactly.
    base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("en")});
    L10n::reloadForTesting();
    EXPECT_EQ(BannerPreviewStrip::menuInset(), 116) << "short titles still leave 116 pt";
}

// Hands the preview's banner view to the test.
struct BannerViewSpy {
    using HostedView = BannerLayerView::V;
    BannerLayerView view;
    // Points at a variable of the test, which has to stay alive while the view is being made.
    BannerLayerView::V** made;
    std::shared_ptr<BannerLayerView::V> make() const {
        auto v = view.make();
        *made = v.get();
        return v;
    }
    // Passed straight on, so the layout under test is the real view's own.
    void update(BannerLayerView::V& v) const { view.update(v); }
};

// The zone runs from the left inset to the width less 60, and it must be more than 40 points wide.
// With an inset of 116, a width of 216 leaves exactly 40 and nothing is applied; 217 leaves 41,
// and the banner gets the zone from 116 to 157.
TEST_F(ExtrasTabTest, APreviewNoWiderThanBothInsetsAndFortyPointsLeavesTheBannerAlone) {
    const double inset = BannerPreviewStrip::menuInset();
    struct Case {
        const char* what;
        double width;
        bool applied;
    };
    const Case cases[] = {
        {"exactly the insets and 40 pt: nothing", inset + 100, false},
        {"a point more: the banner is laid out", inset + 101, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a pointer from the previous mount cannot pass for a new view.
        BannerLayerView::V* made = nullptr;
        mount(views::View(BannerViewSpy{{.text = "Привет",
                                         .style = BannerStyle::neon,
                                         .leftInset = inset,
                                         .rightInset = 60},
                                        &made}),
              {c.width, 34});
        // The view is made in both cases; what differs is whether its banner has been given
        // anything to lay out.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->banner->lastArgs().has_value(), c.applied) << c.what;
        // Without arguments the optional is empty, and the reads below would be invalid.
        if (!c.applied) continue;
        EXPECT_DOUBLE_EQ(made->banner->lastArgs()->zone->lower, inset) << c.what;
        EXPECT_DOUBLE_EQ(made->banner->lastArgs()->zone->upper, c.width - 60) << c.what;
        // The bar height handed to the banner is the height of the preview itself.
        EXPECT_DOUBLE_EQ(made->banner->lastArgs()->barH, 34) << c.what;
    }
}

// Text made up of spaces and line breaks counts as blank, just like no text at all. Other text is
// shown with the spaces at its ends removed, so "  Кофе " appears as "Кофе".
TEST_F(ExtrasTabTest, ThePreviewShowsAPlaceholderForABlankText) {
    EXPECT_EQ(BannerPreviewStrip::text(model()), "Ваш текст");
    model().setBannerText("  \n");
    EXPECT_EQ(BannerPreviewStrip::text(model()), "Ваш текст");
    model().setBannerText("  Кофе ");
    EXPECT_EQ(BannerPreviewStrip::text(model()), "Кофе");
}

}  // namespace
