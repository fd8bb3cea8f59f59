// The presenter's window icon as the window manager reads it (_NET_WM_ICON): each size's width
// and height, then its rows from the top as straight (not premultiplied) 0xAARRGGBB.
#include <gtest/gtest.h>

#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"

namespace {

TEST(WindowIcon, SizesFollowOneAnotherWithStraightColoursRowsFromTheTop) {
    // 1 × 2: a half-transparent green pixel above an opaque white one.
    auto ctx = gfx::BitmapContext::make({1, 2}, 1);
    ASSERT_NE(ctx, nullptr);
    ctx->setFillColor(gfx::Color::white());
    ctx->fillRect({0, 0, 1, 1});  // the bottom row: the origin is at the bottom left
    ctx->setFillColor(gfx::Color::rgba(0, 1, 0, 0.5));
    ctx->fillRect({0, 1, 1, 1});
    const std::vector<gfx::ImageRef> sizes = {ctx->makeImage(), nullptr,
                                              gfx::Image::filled(1, 1, gfx::Color::rgba(1, 0, 0))};
    EXPECT_EQ(desktop::wmIconCardinals(sizes),
              (std::vector<unsigned long>{1, 2, 0x8000FF00, 0xFFFFFFFF, 1, 1, 0xFFFF0000}))
        << "a missing size is left out";
    EXPECT_TRUE(desktop::wmIconCardinals({}).empty());
}

}  // namespace
