/*
 * Builds a decoration into a fresh host layer and gives tests two ways to inspect it: as pictures
 * or as a flat list of layers. A picture renders the host at a chosen media time, so moments after
 * the build can be drawn without waiting, and a sheet stacks such pictures into one PNG. The layer
 * search walks the whole tree and can filter by animation key. SetUp has to run first, since it
 * points the main bundle at the built resources.
 */
#include "tests/main/decor/ProceduralFixture.h"

#include <gtest/gtest.h>

#include "main/decor/DecorPack.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"

namespace tessaline::testing {

// The base set-up runs first, so the path set here is the one in force when the test starts.
void ProceduralTest::SetUp() {
    DecorTest::SetUp();
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
}

layers::LayerRef ProceduralTest::build(BarDecor kind, double W, double hang, double scale,
                                       const std::optional<NotchHug>& notch,
                                       std::optional<double> pill) {
    auto host = std::make_shared<layers::Layer>();
    host->setFrame({0, 0, W, hang + 40});
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. The host is
    // returned even when the build fails.
    EXPECT_TRUE(Decor::build(kind, host, W, hang + 0.5, hang, scale, notch, pill)) << kind.rawValue();
    return host;
}

std::shared_ptr<DecorPack> ProceduralTest::pack(const std::string& id) const {
    auto loaded = DecorPack::named(id);
    EXPECT_TRUE(loaded && loaded->complete) << id;
    return loaded;
}

gfx::ImageRef ProceduralTest::picture(const layers::Layer& host, double scale, double mediaTime) {
    const gfx::Rect b = host.bounds();
    auto context = gfx::BitmapContext::makePixels(static_cast<int>(b.width() * scale),
                                                  static_cast<int>(b.height() * scale), scale);
    context->setFillColor(gfx::Color::rgba(0.07, 0.07, 0.1, 1));
    context->fillRect(context->bounds());
    const double barTop = b.height();
    context->setFillColor(gfx::Color::rgba(0.16, 0.17, 0.24, 1));
    // The y axis points up, so the bar fills the top 40 points and the hang lies below it.
    context->fillRect({0, barTop - 40, b.width(), 40});
    const gfx::ImageRef drawn = layers::Renderer::renderImage(host, scale, {.mediaTime = mediaTime});
    if (drawn) context->drawImage(*drawn, {0, 0, b.width(), b.height()});
    return context->makeImage();
}

void ProceduralTest::sheet(const std::vector<gfx::ImageRef>& rows, const std::string& name) {
    int w = 0, h = 0;
    for (const auto& row : rows) {
        // For two rows 100 pixels high, h is 212; they are drawn at y = 112 and y = 6, which
        // leaves a gap under the last row too.
        w = std::max(w, row->width());
        h += row->height() + 6;
    }
    auto context = gfx::BitmapContext::makePixels(w, h);
    ASSERT_TRUE(context);
    context->setFillColor(gfx::Color::hex(0xff00ff));
    context->fillRect(context->bounds());
    double y = h;
    for (const auto& row : rows) {
        y -= row->height();
        context->drawImage(*row, {0, y, static_cast<double>(row->width()), static_cast<double>(row->height())});
        y -= 6;
    }
    const auto path = testing_support::shotsDir("decor") / (name + ".png");
    ASSERT_TRUE(gfx::writePNG(*context->makeImage(), path).ok()) << path;
}

// A layer comes before its own descendants, and siblings keep their order.
std::vector<layers::LayerRef> ProceduralTest::all(const layers::Layer& layer) {
    std::vector<layers::LayerRef> out;
    for (const auto& sub : layer.sublayers()) {
        out.push_back(sub);
        const auto below = all(*sub);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::vector<layers::LayerRef> ProceduralTest::withKey(const layers::Layer& layer, const std::string& key) {
    std::vector<layers::LayerRef> out;
    for (const auto& l : all(layer))
        if (l->animation(key)) out.push_back(l);
    return out;
}

}  // namespace tessaline::testing
