/*
 * Loads or writes decoration packs, runs a lamp builder into a fresh box and reads the finished
 * layer tree back as text, as sprites with their places, or as presented values at a chosen time.
 * The tree readers share a walk that visits a layer before its sublayers, which keeps their
 * results in one repeatable order. Sprites are recognised by comparing image references, so a
 * reader needs the same pack the box was built from. Shipped packs stay loaded for the whole test
 * run, while fixture packs are written and loaded anew on each call.
 */
#include "tests/main/decor/LightStringsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "main/decor/DecorKit.h"
#include "platform/gfx/BitmapContext.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

// The fraction is captured by value, so the function outlives this call. It keeps no state: with
// 0.5, the range 4 to 10 gives 7 however often it is asked.
DecorKit::Uniform fixedUniform(double fraction) {
    return [fraction](double lo, double hi) { return lo + fraction * (hi - lo); };
}

void LightStringsTest::SetUp() {
    DecorTest::SetUp();
    DecorKit::rimCache().clear();  // Edison rims are cached by kind, whatever the pack
}

std::shared_ptr<DecorPack> LightStringsTest::shipped(const std::string& id) {
    static std::map<std::string, std::shared_ptr<DecorPack>> loaded;
    auto& slot = loaded[id];
    // A load that gave null leaves the slot empty, so the next call tries again.
    if (!slot) slot = DecorPack::load(id, testing_support::buildDir() / "Resources" / "Decor" / id);
    // A fatal assertion can't be used in a function that returns a value, so callers check the
    // returned pointer before using it.
    EXPECT_TRUE(slot && slot->complete) << id << ": the build's pack";
    return slot;
}

std::shared_ptr<DecorPack> LightStringsTest::fixture(
    const std::string& id, const std::string& manifest,
    const std::map<std::string, gfx::ImageRef>& files) {
    const auto folder = writePack(id, manifest, files);
    auto pack = DecorPack::load(id, folder);
    EXPECT_TRUE(pack && pack->complete) << id;
    return pack;
}

layers::LayerRef LightStringsTest::build(LampBuilder builder, const DecorPack& pack, double W,
                                         double T, double k, std::uint64_t seed, double now,
                                         const DecorKit::Uniform& draw) {
    auto box = std::make_shared<layers::Layer>();
    box->setFrame({0, 0, W, T + 20});
    // The generator starts afresh from the seed on each build and is separate from `draw`, so a
    // test can vary the layout or the event moments alone.
    SeededRandom rng(seed);
    builder(pack, *box, W, T, k, 2, rng, now, draw);
    return box;
}

std::string LightStringsTest::spriteOf(const layers::Layer& layer, const DecorPack& pack) {
    if (!layer.contents()) return "";
    // If two names share one image, the first in the map's order is returned. An image from
    // outside the pack gives "", just like no image.
    for (const auto& [name, sprite] : pack.sprites)
        if (sprite.image == layer.contents()) return name;
    return "";
}

namespace {

// The starting layer is visited too: listing and sprites therefore start at the box's sublayers,
// while animated can return its root.
void walk(const layers::LayerRef& layer, const std::function<void(const layers::LayerRef&)>& visit) {
    visit(layer);
    for (const layers::LayerRef& sub : layer->sublayers()) walk(sub, visit);
}

// The layer's position in the box: its position mapped through its ancestors' transforms.
gfx::Point inBox(const layers::Layer& layer, const layers::Layer& root) {
    const layers::LayerRef parent = layer.superlayer();
    // A position is given in the parent's coordinates, so a direct sublayer of the box needs no
    // conversion.
    if (!parent || parent.get() == &root) return layer.position();
    return parent->convertPoint(layer.position(), &root);
}

}  // namespace

std::vector<std::string> LightStringsTest::listing(const layers::Layer& root, const DecorPack& pack) {
    std::vector<std::string> lines;
    for (const layers::LayerRef& top : root.sublayers())
        walk(top, [&](const layers::LayerRef& l) {
            char text[200];
            // Rounding hides tiny differences: 10.00001 and 10.00004 both print as 10.0000. Text
            // beyond the buffer is cut off, not written past its end.
            std::snprintf(text, sizeof text, "%s|%s (%.4f, %.4f) rot %.5f %.3f×%.3f a%.2f",
                          l->name().c_str(), spriteOf(*l, pack).c_str(), l->position().x,
                          l->position().y, layers::decompose(l->transform()).rotationZ,
                          l->bounds().width(), l->bounds().height(), l->opacity());
            std::string line = text;
            // Which clusters a nudge knocks is drawn with its moment, from the event clock.
            for (const std::string& key : l->animationKeys())
                if (key != "nudge") line += " " + key;
            lines.push_back(line);
        });
    return lines;
}

std::vector<Found> LightStringsTest::sprites(const layers::Layer& root, const DecorPack& pack,
                                             const std::function<bool(const std::string&)>& match) {
    std::vector<Found> out;
    for (const layers::LayerRef& top : root.sublayers())
        walk(top, [&](const layers::LayerRef& l) {
            const std::string name = spriteOf(*l, pack);
            if (!name.empty() && match(name)) out.push_back({l, name, inBox(*l, root)});
        });
    return out;
}

layers::LayerRef LightStringsTest::child(const layers::Layer& box, const std::string& name) {
    for (const layers::LayerRef& sub : box.sublayers())
        if (sub->name() == name) return sub;
    ADD_FAILURE() << "no layer " << name;
    // An empty layer lets the caller carry on after the recorded failure without a null pointer.
    return std::make_shared<layers::Layer>();
}

double LightStringsTest::sample(const layers::Layer& layer, const std::string& path, double t) {
    const layers::LayerRef shown = layer.presentationAt(t);
    const auto value = shown->value(path);
    // NaN fails every ordered comparison, so a missing value can't pass a threshold check.
    return value ? layers::asNumber(*value) : NAN;
}

double LightStringsTest::contribution(layers::Layer& layer, const std::string& key,
                                      const std::string& path, double t) {
    const auto animation = layer.animation(key);
    if (!animation) return 0;
    const double with = sample(layer, path, t);
    // The animation is taken off only for the second sample and put back under its key. A value of
    // 0.8 with it and 1 without it gives −0.2.
    layer.removeAnimation(key);
    const double without = sample(layer, path, t);
    layer.add(*animation, key);
    return with - without;
}

std::vector<layers::LayerRef> LightStringsTest::animated(const layers::LayerRef& root,
                                                         const std::string& key) {
    std::vector<layers::LayerRef> out;
    walk(root, [&](const layers::LayerRef& l) {
        if (l->animation(key)) out.push_back(l);
    });
    return out;
}

gfx::ImageRef blob(double w, double h, std::uint32_t rgb, int frames) {
    // Sizes round to whole pixels: 2.5 points make 7.5, hence 8 pixels.
    const int pw = static_cast<int>(std::lround(w * 3));
    const int ph = static_cast<int>(std::lround(h * 3));
    return DecorTest::strip(frames, pw, ph, [&](gfx::BitmapContext& c, int) {
        c.setFillColor(gfx::Color::hex(rgb));
        c.fillEllipse({0, 0, static_cast<double>(pw), static_cast<double>(ph)});
    });
}

}  // namespace tessaline::testing
