/*
 * Points the main bundle at a temporary resource folder for the length of one test, and resets the
 * state of DecorPack, Decor and DevSim before and after it. Packs written there combine manifest
 * text with PNG files, whose images can come from the two painting helpers. Builders registered
 * through the fixture are noted down so that teardown can remove them. The garland is a small
 * complete decoration: its wire is laid first, points are spaced along it, and each point gets a
 * bulb picked from the pack. Its random choices come from the caller's generator, so their order
 * is part of the result.
 */
#include "tests/main/decor/DecorFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/decor/NotchHug.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline::testing {

void DecorTest::SetUp() {
    ManualTimeTest::SetUp();
    Log::reloadForTesting();
    dir_ = std::make_unique<testing_support::TempDir>();
    resources = dir_->path() / "Resources";
    std::filesystem::create_directories(resources / "Decor");
    // The main bundle is shared by the whole process, so its real path has to be kept for teardown
    // before it is overwritten.
    savedResources_ = base::Bundle::main().resourcePath;
    base::Bundle::main().resourcePath = resources;
    // The resets follow the change of path, so whatever is loaded from here on is looked up in the
    // temporary folder.
    DecorPack::resetForTesting();
    Decor::resetForTesting();
    DevSim::resetForTesting();
}

void DecorTest::TearDown() {
    // This must come before the reset below. Unregistering a name that a test took over from a
    // shipped builder leaves that name empty; in the other order the restored builder would be
    // removed again.
    for (const std::string& name : packBuilders_) DecorBuild::unregisterBuilder(name);
    DecorBuild::resetBuildersForTesting();  // a shipped builder a test replaced comes back
    for (BarDecor kind : fxBuilders_) DecorFX::unregisterBuilder(kind);
    DecorPack::resetForTesting();
    Decor::resetForTesting();
    DevSim::resetForTesting();
    // The path goes back before the folder is deleted, so the bundle never points at a folder that
    // is gone.
    base::Bundle::main().resourcePath = savedResources_;
    ManualTimeTest::TearDown();
    dir_.reset();
    Log::reloadForTesting();
}

// The manifest is written as given, without any check, so a test can also supply a broken one. The
// images must not be null, as they are dereferenced here.
std::filesystem::path DecorTest::writePack(const std::string& id, const std::string& manifest,
                                           const std::map<std::string, gfx::ImageRef>& files) {
    const auto folder = resources / "Decor" / id;
    std::filesystem::create_directories(folder);
    // The stream is a temporary and closes at the end of this statement, so the manifest is
    // complete on disk before a pack is read. Binary mode keeps the line ends as they are.
    std::ofstream(folder / "manifest.json", std::ios::binary) << manifest;
    for (const auto& [name, image] : files) {
        // A file name may contain folders of its own, such as "a/b.png", and those must exist
        // before the PNG is written.
        std::filesystem::create_directories((folder / name).parent_path());
        EXPECT_TRUE(gfx::writePNG(*image, folder / name)) << name;
    }
    return folder;
}

gfx::ImageRef DecorTest::strip(int frames, int w, int h,
                               const std::function<void(gfx::BitmapContext&, int)>& paint) {
    auto context = gfx::BitmapContext::makePixels(frames * w, h);
    for (int i = 0; i < frames; ++i) {
        // Each frame starts from the untouched state. Without the restore the shifts would add up:
        // with frames 24 pixels wide, frame 2 would begin at 24 + 48 = 72 instead of 48.
        context->save();
        context->translate(i * w, 0);
        // Set after the shift, so the clip is in the frame's own coordinates and keeps a painter
        // from running into the next frame.
        context->clip(gfx::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)});
        paint(*context, i);
        context->restore();
    }
    return context->makeImage();
}

gfx::ImageRef DecorTest::pixels(int w, int h, const std::vector<std::pair<int, int>>& solid,
                                std::uint8_t alpha) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
    for (const auto& [x, y] : solid) {
        // Rows follow each other from the top with 4 bytes a pixel: in a picture 10 wide, (5, 5)
        // is pixel 55 and starts at byte 220. Columns must lie in 0 to w − 1 and rows in 0 to h −
        // 1.
        const auto at = static_cast<std::size_t>((y * w + x) * 4);
        // In premultiplied form a colour byte may not exceed its alpha, so pure red at alpha 230
        // is stored as 230.
        rgba[at] = alpha;  // red, premultiplied
        rgba[at + 3] = alpha;
    }
    return gfx::Image::fromRGBA(w, h, rgba.data(), w * 4, gfx::AlphaMode::Premultiplied);
}

void DecorTest::registerPackBuilder(const std::string& name, DecorBuild::Builder builder) {
    DecorBuild::registerBuilder(name, std::move(builder));
    packBuilders_.push_back(name);
}

void DecorTest::registerFxBuilder(BarDecor kind, DecorFX::Builder builder) {
    DecorFX::registerBuilder(kind, std::move(builder));
    fxBuilders_.push_back(kind);
}

std::vector<std::string> DecorTest::logLines() const {
    const auto url = Log::url();
    // A missing log file reads as no messages, so counting in it gives 0.
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

int DecorTest::logCount(const std::string& text) const {
    const auto lines = logLines();
    // Only a message equal to the whole text counts; a message that merely contains it does not.
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// The file names have to match the keys made by garlandSprites, and the "bulb_" prefix is what
// testGarland searches for. At 3 pixels a point, a frame of 24 × 36 pixels measures 8 × 12 points.
const char* const kGarlandManifest = R"({
  "px_per_pt": 3,
  "spacing_pt": 22,
  "blink": [2, 4],
  "sprites": {
    "bulb_red":   {"file": "bulb_red.png",   "frames": 2, "anchor": [0.5, 0.05]},
    "bulb_green": {"file": "bulb_green.png", "frames": 2, "anchor": [0.5, 0.05]},
    "bulb_blue":  {"file": "bulb_blue.png",  "frames": 2, "anchor": [0.5, 0.05]},
    "bulb_gold":  {"file": "bulb_gold.png",  "frames": 2, "anchor": [0.5, 0.05]}
  }
})";

std::map<std::string, gfx::ImageRef> garlandSprites() {
    const std::map<std::string, gfx::Color> colours{
        {"bulb_red", gfx::Color::hex(0xff3b30)},
        {"bulb_green", gfx::Color::hex(0x34c759)},
        {"bulb_blue", gfx::Color::hex(0x0a84ff)},
        {"bulb_gold", gfx::Color::hex(0xffcc00)}};
    std::map<std::string, gfx::ImageRef> files;
    for (const auto& [name, colour] : colours) {
        const gfx::Color lit = colour;
        const gfx::Color dim = gfx::Color::rgba(lit.r * 0.4, lit.g * 0.4, lit.b * 0.4);
        files[name + ".png"] = DecorTest::strip(2, 24, 36, [lit, dim](gfx::BitmapContext& c, int f) {
            c.setFillColor(gfx::Color::hex(0x5a5f6b));
            c.fillRect({8, 28, 8, 8});  // the cap, at the top of the frame
            c.setFillColor(f == 0 ? lit : dim);
            // Painted after the cap and reaching up to y = 29, the glass overlaps the cap's lowest
            // row, so no gap shows between them.
            c.fillEllipse({3, 2, 18, 27});
        });
    }
    return files;
}

namespace {

// The wire's course: straight at yL, round the notch when the facade publishes one.
std::vector<gfx::Point> wire(double W, double yL) {
    std::vector<gfx::Point> points{{0, yL}};
    // Without a notch the wire is just its two end points; with one, the detour's points go
    // between them in the order given.
    if (const auto& notch = Decor::hugging()) {
        for (const gfx::Point& p : notch->detour(yL, 3, 14)) points.push_back(p);
    }
    points.push_back({W, yL});
    return points;
}

// Points every `spacing` along the polyline, skipping those above `ceiling` and those closer
// than half a spacing to one already taken (the detour runs under the notch twice).
std::vector<gfx::Point> every(const std::vector<gfx::Point>& line, double spacing,
                              double ceiling) {
    std::vector<gfx::Point> out;
    // A candidate is compared with every point taken so far and not just the last, because the
    // nearby point may belong to an earlier pass of the line.
    const auto crowded = [&](gfx::Point p) {
        return std::any_of(out.begin(), out.end(), [&](gfx::Point q) {
            return std::hypot(p.x - q.x, p.y - q.y) < spacing / 2;
        });
    };
    // The first point lies half a spacing in: on a straight line of 100 with spacing 22 they fall
    // at 11, 33, 55, 77 and 99.
    double carry = spacing / 2;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const gfx::Point a = line[i];
        const gfx::Point b = line[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double s = carry;
        // The spacing must be positive, or this loop would not advance. A segment of length 0
        // never enters it, so the division by the length is never by zero.
        for (; s < length; s += spacing) {
            const gfx::Point p{a.x + (b.x - a.x) * s / length, a.y + (b.y - a.y) * s / length};
            // A skipped point still uses up its step, so the rhythm along the line stays the same
            // after it.
            if (p.y <= ceiling && !crowded(p)) out.push_back(p);
        }
        // What is left of the step runs on round the corner. With spacing 22 and a first segment
        // of 30, the point at 11 is taken, the next would be at 33, and so it falls 3 into the
        // second segment.
        carry = s - length;
    }
    return out;
}

}  // namespace

void testGarland(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
                 double scale, SeededRandom& rng, double now) {
    const double yL = T - 3 * k;
    auto line = std::make_shared<layers::ShapeLayer>();
    gfx::Path path;
    path.addLines(wire(W, yL));
    line->setPath(path);
    // With a fill, the area enclosed by the detour round the notch could be painted solid.
    line->setFillColor(std::nullopt);
    line->setStrokeColor(gfx::Color::hex(0x2b2f38));
    line->setLineWidth(1.2 * k);
    line->setContentsScale(scale);
    box.addSublayer(line);

    const double spacing = DecorFX::num(pack.manifest.find("spacing_pt"), 22) * k *
                           (DecorBuild::preview ? 2 : 1);
    const DecorBuild::Range blink = DecorBuild::range(pack.manifest.find("blink"), {2, 4});
    std::vector<std::string> names;
    for (const auto& [name, sprite] : pack.spritesWithPrefix("bulb_")) names.push_back(name);
    DecorBuild::Bag bag(names);
    for (const gfx::Point& at : every(wire(W, yL), spacing, T)) {
        const auto name = bag.next(rng);
        // The bag yields no name when the pack has no bulbs; then only the wire is drawn.
        const DecorSprite* sprite = name ? pack.sprite(*name) : nullptr;
        if (sprite == nullptr) continue;
        auto bulb = std::make_shared<layers::Layer>();
        bulb->setContents(sprite->image);
        bulb->setContentsScale(scale);
        bulb->setContentsRect({0, 0, 1.0 / sprite->frames, 1});
        bulb->setBounds({0, 0, sprite->sizePt.width * k, sprite->sizePt.height * k});
        // The manifest measures the anchor from the top, the layer from the bottom: 0.05 becomes
        // 0.95, so the bulb hangs from its cap.
        bulb->setAnchorPoint({sprite->anchor.x, 1 - sprite->anchor.y});
        bulb->setPosition(at);
        layers::KeyframeAnimation glow("opacity");
        glow.values = {1.0, 0.25, 1.0};
        // The period has to be drawn before the start, which depends on it. Swapping or adding
        // draws changes every later bulb for the same seed.
        glow.duration = rng.d(blink.lower, blink.upper);
        glow.repeatCount = layers::kForever;
        // Each bulb began up to one full period ago, so at `now` the bulbs are at different points
        // of their blink instead of all starting bright.
        glow.beginTime = now - rng.d(0, glow.duration);
        bulb->add(glow, "blink");
        box.addSublayer(bulb);
    }
}

}  // namespace tessaline::testing
