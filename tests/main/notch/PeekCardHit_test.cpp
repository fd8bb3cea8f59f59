// Which piece of the card a point falls on, and how narrow the tucked slide is.
#include <gtest/gtest.h>

#include "main/notch/PeekCardHit.h"

namespace tessaline {
namespace {

// A card body at (25, 10) with one button, a pet button, a tab overlapping the button's grown
// edge, and one chip with its name below it.
PeekArt::Layout hitLayout() {
    PeekArt::Layout l;
    l.h = 200;
    l.buttons = {{100, 150, 30, 20}};
    l.petButton = gfx::Rect{200, 150, 40, 20};
    l.tabs = {{90, 125, 60, 20}};
    l.chips = {{20, 40, 50, 30}};
    l.names = {{20, 25, 50, 12}};
    return l;
}

TEST(PeekCardHit, PointsFindTheirPieceButtonsFirstWithSmallMargins) {
    const gfx::Rect body{25, 10, 336, 200};
    struct Case {
        const char* sentence;
        gfx::Point point;  // relative to the body
        std::optional<PeekHit> hit;
    };
    const Case cases[] = {
        {"the middle of the button", {115, 160}, PeekHit::button(0)},
        {"2 pt above the button still hits it", {115, 172}, PeekHit::button(0)},
        {"4 pt above the button does not", {115, 174}, std::nullopt},
        {"where the button's margin and the tab meet, the button wins", {115, 148},
         PeekHit::button(0)},
        {"the tab below the margin", {115, 140}, PeekHit::tab(0)},
        {"1 pt left of the pet button", {199, 160}, PeekHit::pet()},
        {"the chip's name counts as the chip", {40, 30}, PeekHit::chip(0)},
        {"the gap between chip and name counts too", {40, 38}, PeekHit::chip(0)},
        {"an empty part of the body", {300, 60}, std::nullopt},
    };
    for (const auto& c : cases) {
        const gfx::Point in{c.point.x + body.minX(), c.point.y + body.minY()};
        EXPECT_EQ(PeekCardHit::at(hitLayout(), body, in), c.hit) << c.sentence;
    }
}

TEST(PeekCardHit, TheTuckedSlideIsTheNotchWidthWithinAThirdAndFull) {
    EXPECT_DOUBLE_EQ(PeekCardHit::tuckedScale(100), 0.3) << "a narrow notch keeps 0.3";
    EXPECT_NEAR(PeekCardHit::tuckedScale(200), 0.595, 0.001);
    EXPECT_DOUBLE_EQ(PeekCardHit::tuckedScale(400), 1) << "a wide catcher never widens it";
}

}  // namespace
}  // namespace tessaline
