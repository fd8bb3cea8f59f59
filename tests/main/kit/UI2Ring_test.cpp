// The kit's ring, check dot, check badge and row background: when the ring carries its dot and
// how the dot pops up (spring, reduce motion, weak GPU), clicks through the marks, the marks
// hidden from VoiceOver, and the bands, glows, fills and borders as they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Ring.h"
#include "platform/layers/TimingFunction.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// An orange-red first accent colour and a blue second one, far apart in every probe.
const UI2Accent kRingAccent{RGB{1.0, 0.35, 0.1}, RGB{0.1, 0.4, 1.0}};
const gfx::Color kTileColour = gfx::Color::rgba(0.1, 0.2, 0.45);
constexpr double kMargin = 24;  // room around the ring or row for its glow and outer line

class UI2RingTest : public KitSoundTest {
  protected:
    void TearDown() override {
        host_.reset();
        UI2::setWeakGPUForTesting(std::nullopt);
        KitSoundTest::TearDown();
    }
    // `content` with room around it on the dark panel colour, at the top-left of the host.
    views::Host& host(views::View content, bool reduce = false) {
        const UI2Colors colors(views::ColorScheme::Dark);
        views::View root = content.padding(kMargin).background(colors.solid()).frame(
            views::FrameSpec{.maxWidth = views::kInfinity, .maxHeight = views::kInfinity,
                             .alignment = views::Alignment::topLeading()});
        const views::Environment env = views::Environment{}
                                           .with(views::env::colorScheme, views::ColorScheme::Dark)
                                           .with(ui2env::accent, kRingAccent)
                                           .with(ui2env::reduce, std::optional<bool>(reduce));
        if (host_) {
            host_->setRoot(root);
        } else {
            host_ = std::make_unique<views::Host>(root, views::HostOptions{.environment = env});
            host_->setSize({300, 160});
        }
        host_->update();
        return *host_;
    }
    // An opaque 80 × 60 tile that counts its taps, in a ring: the ring is 84 × 64.
    views::View ring(bool selected, bool check = true) {
        views::View tile = views::Fill(kTileColour).frame(80, 60).onTapGesture([this] { ++taps_; });
        return views::View(UI2Ring{.selected = selected, .check = check, .content = tile});
    }
    // The ring's top-left corner in the host, and the centre of its dot: 6 points in from the
    // top and trailing edges, 18 across.
    static views::Point ringOrigin() { return {kMargin, kMargin}; }
    static views::Point dotCentre() { return {kMargin + 84 - 6 - 9, kMargin + 6 + 9}; }
    // How wide the light disc around `centre` is: the span of pixels much lighter than the tile.
    static double discWidth(const gfx::ImageRef& picture, views::Point centre) {
        double minX = 1e9, maxX = -1e9;
        for (double y = centre.y - 14; y <= centre.y + 14; y += 0.5) {
            for (double x = centre.x - 14; x <= centre.x + 14; x += 0.5) {
                const gfx::Color c = picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
                if (std::min({c.r, c.g, c.b}) > 0.45) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        return maxX < minX ? 0 : maxX - minX + 0.5;
    }
    // The most the first accent colour (red over blue) shows down a column from `y0` to `y1`.
    double warmthDown(views::Host& h, double x, double y0, double y1) {
        const auto picture = h.render(2);
        double most = -1;
        for (double y = y0; y <= y1; y += 0.5) {
            const gfx::Color c = picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
            most = std::max(most, c.r - c.b);
        }
        return most;
    }
    gfx::Color at(views::Host& h, double x, double y) {
        return h.render(2)->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
    }

    int taps_ = 0;
    std::unique_ptr<views::Host> host_;
};

TEST_F(UI2RingTest, ARingCarriesItsDotOnlyWhenCheckedAndShowsItOnlyWhenSelected) {
    struct Case {
        const char* sentence;
        bool selected;
        bool check;
        bool holdsDot;
        bool showsDot;
    };
    const Case cases[] = {
        {"a chosen ring without check shows no dot", true, false, false, false},
        {"an unchosen ring without check holds no dot", false, false, false, false},
        {"an unchosen ring with check holds its dot, invisible", false, true, true, false},
        {"a chosen ring with check shows its dot", true, true, true, true},
    };
    for (const Case& c : cases) {
        host_.reset();
        views::Host& h = host(ring(c.selected, c.check));
        EXPECT_EQ(h.dump().find("UI2CheckDot") != std::string::npos, c.holdsDot) << c.sentence;
        EXPECT_EQ(discWidth(h.render(2), dotCentre()) > 0, c.showsDot) << c.sentence;
        if (c.showsDot) {
            EXPECT_NEAR(discWidth(h.render(2), dotCentre()), 18, 1) << c.sentence;
        }
    }
}

TEST_F(UI2RingTest, TheDotPopsUpWithTheKitsSpringEasesOutWithReduceMotionAndJumpsOnAWeakGPU) {
    struct Case {
        const char* sentence;
        bool weak;
        bool reduce;
        std::optional<views::Animation> animation;
        std::vector<std::pair<double, double>> widthAt;  // seconds after selecting → width
    };
    const double peak = std::numbers::pi / (2 * std::numbers::pi / 0.42 * std::sqrt(1 - 0.48 * 0.48));
    const Case cases[] = {
        {"with a strong GPU the dot springs up from its centre, overshoots and settles",
         false, false, views::Animation::spring(0.42, 0.48),
         {{0, 0}, {peak, 18 * 1.18}, {2.0, 18}}},
        {"with reduce motion it grows in a 0.18 s ease-out without overshoot",
         false, true, views::Animation::easeOut(0.18),
         {{0, 0}, {0.09, 18 * layers::TimingFunction::easeOut()(0.5)}, {0.18, 18}, {0.3, 18}}},
        {"on a weak GPU it is there at once", true, false, std::nullopt, {{0, 18}}},
    };
    for (const Case& c : cases) {
        UI2::setWeakGPUForTesting(c.weak);
        EXPECT_EQ(UI2CheckDot::animation(c.reduce), c.animation) << c.sentence;
        host_.reset();
        host(ring(false), c.reduce);
        host(ring(true), c.reduce);
        double elapsed = 0;
        for (const auto& [time, width] : c.widthAt) {
            advance(time - elapsed);
            elapsed = time;
            EXPECT_NEAR(discWidth(host_->render(2), dotCentre()), width, 1.2) << c.sentence << ", at " << time;
        }
    }
}

TEST_F(UI2RingTest, DeselectingShrinksTheDotBackIntoItsCentre) {
    UI2::setWeakGPUForTesting(false);
    host(ring(true));
    host(ring(false));
    advance(0.06);
    const double shrinking = discWidth(host_->render(2), dotCentre());
    EXPECT_GT(shrinking, 2);
    EXPECT_LT(shrinking, 16);
    advance(2);
    EXPECT_EQ(discWidth(host_->render(2), dotCentre()), 0);
}

TEST_F(UI2RingTest, ClicksOnTheDotAndTheBadgeReachWhatLiesBeneathAndVoiceOverSkipsThem) {
    views::Host& h = host(ring(true));
    h.mouseDown(dotCentre());
    h.mouseUp(dotCentre());
    h.update();
    EXPECT_EQ(taps_, 1) << "the tile under the dot took the click";
    EXPECT_EQ(h.accessibility().find("checkmark"), nullptr) << h.accessibility().dump();

    // A row with the badge at its trailing end; the row takes the click on the badge.
    int rowTaps = 0;
    views::View row = ui2Row(views::HStack({views::Text("Зима"), views::Spacer(),
                                            views::View(UI2CheckBadge{.on = true})})
                                 .padding(12)
                                 .frame(220, 46),
                             true, false)
                          .onTapGesture([&rowTaps] { ++rowTaps; });
    views::Host& r = host(row);
    const views::Point badge{kMargin + 220 - 12 - 11, kMargin + 23};
    r.mouseDown(badge);
    r.mouseUp(badge);
    r.update();
    EXPECT_EQ(rowTaps, 1);
    const views::AxElement tree = r.accessibility();
    EXPECT_NE(tree.find("Зима"), nullptr) << tree.dump();
    EXPECT_EQ(tree.find("checkmark"), nullptr) << tree.dump();
    // The same symbol, not hidden, is read out: the check above is not vacuous.
    EXPECT_NE(host(views::SystemImage("checkmark")).accessibility().find("checkmark"), nullptr);
}

TEST_F(UI2RingTest, AnUnchosenRingIsAHairlineBandAndAChosenOneTheGradientOverItsGlow) {
    const UI2Colors colors(views::ColorScheme::Dark);
    const gfx::Color panel = colors.solid();
    // The band: 1 point in from the ring's leading edge, half-way down.
    const double bandX = ringOrigin().x + 1, bandY = ringOrigin().y + 32;
    // Under the ring, in the middle, down to 16 points below its bottom edge (the glow sits 6
    // points lower than the ring).
    const double glowX = ringOrigin().x + 42, glowY = ringOrigin().y + 64;
    const double panelWarmth = panel.r - panel.b;

    views::Host& off = host(ring(false));
    const gfx::Color line = at(off, bandX, bandY);
    EXPECT_GT(line.r, panel.r + 0.04) << "the hairline colour lightens the panel";
    EXPECT_NEAR(line.r, line.b - (panel.b - panel.r), 0.03) << "and stays grey";
    EXPECT_NEAR(warmthDown(off, glowX, glowY + 1, glowY + 16), panelWarmth, 0.01) << "no glow under an unchosen ring";

    views::Host& on = host(ring(true));
    const gfx::Color top = at(on, ringOrigin().x + 1, ringOrigin().y + 20);
    const gfx::Color bottom = at(on, ringOrigin().x + 83, ringOrigin().y + 44);
    EXPECT_GT(top.r, top.b + 0.4) << "the gradient starts at the first accent colour, top-leading";
    EXPECT_GT(bottom.b, bottom.r + 0.3) << "and ends at the second, bottom-trailing";
    EXPECT_GT(warmthDown(on, glowX, glowY + 1, glowY + 16), panelWarmth + 0.06)
        << "the first accent colour glows under it";
}

TEST_F(UI2RingTest, AChosenHoveredRowShowsTheHoverFillTheGlowAndBothBorders) {
    const UI2Colors colors(views::ColorScheme::Dark);
    const gfx::Color panel = colors.solid();
    auto row = [](bool selected, bool hover) {
        return ui2Row(views::Spacer(0).frame(200, 44), selected, hover);
    };
    // Inside, away from the edges; just inside and just outside the leading edge; 5 points
    // below the bottom edge.
    const double midY = kMargin + 22;
    struct Probe {
        gfx::Color fill, inner, outer;
        double below;
    };
    auto probe = [&](bool selected, bool hover) {
        views::Host& h = host(row(selected, hover));
        return Probe{at(h, kMargin + 100, midY), at(h, kMargin + 0.5, midY), at(h, kMargin - 0.5, midY),
                     warmthDown(h, kMargin + 100, kMargin + 44 + 2, kMargin + 44 + 14)};
    };
    const double panelWarmth = panel.r - panel.b;
    const Probe plain = probe(false, false);
    const Probe hovered = probe(false, true);
    const Probe both = probe(true, true);

    // Fills: white at 0.07 at rest and 0.11 under the pointer, over the panel colour.
    EXPECT_NEAR(plain.fill.g, panel.g + (1 - panel.g) * 0.07, 0.01);
    EXPECT_NEAR(hovered.fill.g, panel.g + (1 - panel.g) * 0.11, 0.01);
    EXPECT_NEAR(both.fill.g, hovered.fill.g, 0.01) << "a chosen row keeps the hover fill";
    // A plain row has no borders and no glow.
    EXPECT_NEAR(plain.outer.r, panel.r, 0.01);
    EXPECT_NEAR(plain.below, panelWarmth, 0.01);
    // The chosen row: the inner line in the first accent colour, the outer in the second, and
    // the first colour's glow below it.
    EXPECT_GT(both.inner.r, both.inner.b + 0.3) << "inner border";
    EXPECT_GT(both.outer.b, both.outer.r + 0.1) << "outer border";
    EXPECT_GT(both.below, plain.below + 0.015) << "glow (a faint one: 0.3 at most)";
}

}  // namespace
