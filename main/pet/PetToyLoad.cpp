// Building a toy from its folder (or from the art drawn in code), and the pictures every toy
// shares: the decoded strips, the shadow of a toy in the air and the yuzu's head table.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/pet/PetDandelion.h"
#include "main/pet/PetToy.h"
#include "main/pet/PetToyArt.h"
#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/OutsideFiles.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline {

namespace {

// Filled on first use and kept until resetForTesting replaces the whole object.
struct Statics {
    std::map<std::string, gfx::ImageRef> images;
    gfx::ImageRef shadow;
    // Set before the shadow is drawn, so a failed attempt is remembered too and later calls return
    // null without drawing again.
    bool shadowMade = false;
    // None means not read yet; an empty map means the read was tried and gave nothing usable.
    std::optional<std::map<std::string, PetToyHeadTrack>> headTable;
};

Statics& statics() {
    static Statics s;
    return s;
}

std::optional<std::filesystem::path> toysFolder() {
    const auto& resources = base::Bundle::main().resourcePath;
    if (resources.empty()) return std::nullopt;
    return resources / "Pets" / "toys";
}

// The manifest of a toy folder; none when the file cannot be read or holds no JSON object.
std::optional<base::Value> manifestJson(const std::filesystem::path& dir) {
    auto text =
        base::files::readOutsideText(dir / "manifest.json", base::files::OutsideFile::manifest);
    if (!text) return std::nullopt;
    auto json = base::readJson(*text);
    if (!json || json->dict() == nullptr) return std::nullopt;
    return *json;
}

// The record the kind shows, and for the extra characters' toys the tint of its colourway.
std::string recordName(PetToyKind kind, const PetToyManifest& m, double u,
                       std::optional<gfx::Color>& tint) {
    const auto& colorways = m.colorways;
    const std::size_t n = colorways ? colorways->size() : 0;
    // Maps u from 0 to 1 onto the list: with 4 colourways, 0.6 gives 2.4 and so index 2. The min
    // keeps u = 1 on the last entry instead of one past it.
    const std::string picked =
        n > 0 ? (*colorways)[std::min(n - 1, static_cast<std::size_t>(u * n))] : "";
    if (kind == PetToyKind::yarn) return "roll_" + (n > 0 ? picked : std::string("berry"));
    // A colourway without its own strip falls through to the plain "roll" record and leaves the
    // tint unset. The yarn has no such fallback, so build fails when its record is missing.
    if (trio(kind) && n > 0 && m.sprites.contains("roll_" + picked)) {
        tint = PetToyArt::tint(picked);
        return "roll_" + picked;
    }
    return "roll";
}

}  // namespace

// What setUpLayers needs of the strip. It is passed empty for the dandelion, which then gets only
// the shadow and the general layer settings.
struct PetToy::Loaded {
    PetToySprite sprite;
    gfx::ImageRef picture;
};

PetToy::Ref PetToy::make(Kind kind, double k, double x, double scale, Random random) {
    auto built = build(kind, k, x, scale, std::move(random));
    // Drops the error text, so a caller that wants the reason for a failure uses load instead.
    return built ? *built : nullptr;
}

base::Result<PetToy::Ref> PetToy::load(Kind kind, double k, double x, double scale, Random random) {
    return build(kind, k, x, scale, std::move(random));
}

base::Result<PetToy::Ref> PetToy::build(Kind kind, double k, double x, double scale,
                                        Random random) {
    const auto folder = toysFolder();
    if (!folder) return base::fail("no resource folder");
    Ref toy(new PetToy(kind, k, scale, std::move(random)));
    toy->x = x;
    toy->dir_ = *folder / std::string(rawValue(kind));
    std::optional<PetToyArt::Art> drawn;
    std::optional<base::Value> json = manifestJson(toy->dir_);
    // Drawn art replaces only a manifest that is absent or not a JSON object. One that parses but
    // fails in fromJson still ends the build with an error.
    if (!json && trio(kind)) {
        drawn = PetToyArt::make(kind, std::nullopt, toy->random_);
        if (!drawn)
            return base::fail(std::string(rawValue(kind)) + ": no manifest and no drawn art");
        json = base::Value(drawn->manifest);
        toy->tint = drawn->tint;
    }
    if (!json) return base::fail(std::string(rawValue(kind)) + ": no readable manifest");
    auto manifest = PetToyManifest::fromJson(*json);
    if (!manifest) return base::fail(manifest.error());
    // The tints are set in rising priority: the drawn art's, then this fixed one for the orb, then
    // that of a picked colourway further down.
    if (kind == Kind::orb) toy->tint = gfx::Color::rgba(0.55, 1.0, 0.85, 1);
    if (kind == Kind::dandelion) {
        // The callback holds a plain pointer because the toy itself keeps the dandelion; a Ref
        // captured here would make the toy keep itself alive.
        toy->dand = PetDandelion::make(toy->dir_, manifest->sprites, k, x, scale, &PetToy::image,
                                       [owner = toy.get()] { return owner->uniform(); });
        if (!toy->dand) return base::fail("dandelion: its sprites are incomplete");
        toy->frames_ = 1;
        toy->r0_ = manifest->puffRadiusPt * k;
        toy->setUpLayers({});
        return toy;
    }
    std::optional<gfx::Color> colourwayTint;
    const std::string name = recordName(kind, *manifest, toy->uniform(), colourwayTint);
    if (colourwayTint) toy->tint = *colourwayTint;
    const auto record = manifest->sprites.find(name);
    if (record == manifest->sprites.end()) return base::fail("no sprite record " + name);
    const PetToySprite& sprite = record->second;
    if (!sprite.file) return base::fail("sprites." + name + ".file: missing");
    gfx::ImageRef picture = drawn ? drawn->strip : nullptr;
    // The file name comes from the manifest, so it must be one plain component and cannot lead out
    // of the toy's folder. A refused name ends in the same "missing" error as an unreadable strip.
    if (!picture && plainPathComponent(*sprite.file)) picture = image(toy->dir_ / *sprite.file);
    if (!picture) return base::fail("sprites." + name + ": strip " + *sprite.file + " missing");
    if (sprite.frames < 1) return base::fail("sprites." + name + ".frames: below 1");
    if (kind == Kind::yarn) {
        // Cuts off "roll_", which recordName puts before every yarn name: "roll_berry" gives
        // "berry".
        toy->colorway = name.substr(5);
        // A set forceThread skips the random draw, and it holds for one yarn only because it is
        // cleared right after.
        toy->tipLost_ = forceThread || toy->uniform() < 0.6;
        forceThread = false;
    }
    toy->frames_ = sprite.frames;
    toy->r0_ = manifest->radiusPt * k;
    // Sprite pixels count three to a point and y runs downwards, so a centre above the contact
    // point gives a positive lift: contact 84 and centre 66 give 18 / 3 = 6, times k.
    toy->centerLift = (sprite.anchorPx.y - sprite.centerPx.y) / 3 * k;
    toy->stripFloor_ = picture;
    // The cut lies just below the contact point: with contact row 40 it is 41.6, rounded to 42, so
    // rows 0 to 41 stay.
    toy->stripAir_ = withoutFloorShadow(*picture, sprite.anchorPx.y + 1.6);
    toy->setUpLayers({.sprite = sprite, .picture = picture});
    return toy;
}

void PetToy::setUpLayers(const Loaded& art) {
    ground->setZPosition(0.9);
    shadow_->setContents(shadowImage());
    shadow_->setContentsGravity(layers::ContentsGravity::Resize);
    shadow_->setHidden(true);
    ground->addSublayer(shadow_);
    layer->setContentsScale(scale_);
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    layer->setMagnificationFilter(layers::ContentsFilter::Linear);
    // The dandelion stops here, as it brings no strip for this layer.
    if (!art.picture) return;
    const gfx::Image& strip = *art.picture;
    layer->setContents(art.picture);
    // The bounds cover one frame, not the strip: 960 pixels with 16 frames make 60 per frame, so
    // 20 times k wide.
    layer->setBounds(
        {0, 0, k * (static_cast<double>(strip.width()) / frames_) / 3, k * strip.height() / 3.0});
    // The manifest measures the anchor from the top and the layer from the bottom, so 0.84 becomes
    // 0.16.
    layer->setAnchorPoint({art.sprite.anchor.x, 1 - art.sprite.anchor.y});
    layer->setZPosition(2.5);
    layer->setContentsRect({0, 0, 1.0 / frames_, 1});
}

gfx::ImageRef PetToy::image(const std::filesystem::path& file) {
    auto& images = statics().images;
    const std::string key = file.string();
    if (auto cached = images.find(key); cached != images.end()) return cached->second;
    auto decoded = gfx::readPNG(file);
    // A failed decode is not stored, so the next call for the same file reads it again.
    if (!decoded) return nullptr;
    images[key] = *decoded;
    return *decoded;
}

gfx::ImageRef PetToy::withoutFloorShadow(const gfx::Image& strip, double cutRow) {
    // Works on a copy, because the strip may be the cached picture that other toys show on the
    // floor.
    std::vector<std::uint8_t> bytes(strip.data(), strip.data() + strip.byteCount());
    // A cut that is not finite leaves the picture whole. The clamp comes before the conversion to
    // int, so a huge value cannot overflow it and a cut at the full height clears nothing.
    if (std::isfinite(cutRow)) {
        const double rounded = std::round(cutRow);
        const int first = static_cast<int>(std::clamp(rounded, 0.0, double(strip.height())));
        // Clears the four bytes of each pixel, which makes it transparent, and steps by
        // bytesPerRow because a row may be longer than its pixels.
        for (int row = first; row < strip.height(); ++row)
            std::memset(bytes.data() + static_cast<std::size_t>(row) * strip.bytesPerRow(), 0,
                        static_cast<std::size_t>(strip.width()) * 4);
    }
    return gfx::Image::make(strip.width(), strip.height(), std::move(bytes), strip.bytesPerRow());
}

gfx::ImageRef PetToy::shadowImage() {
    Statics& s = statics();
    if (s.shadowMade) return s.shadow;
    s.shadowMade = true;
    auto g = gfx::BitmapContext::makePixels(64, 32);
    if (!g) return nullptr;
    // Halving the height turns the circle of radius 32 around (32, 32) into an ellipse that fills
    // the 64 by 32 picture.
    g->scaleBy(1, 0.5);
    const gfx::Gradient soft{{{0, gfx::Color::grey(0, 1)},
                              {0.5, gfx::Color::grey(0, 0.6)},
                              {1, gfx::Color::grey(0, 0)}}};
    g->drawRadialGradient(soft, {32, 32}, 0, {32, 32}, 32);
    s.shadow = g->makeImage();
    return s.shadow;
}

const std::map<std::string, PetToyHeadTrack>& PetToy::headTable() {
    auto& table = statics().headTable;
    if (table) return *table;
    // The empty table is stored before anything can fail, so the manifest is read at most once
    // until a reset.
    table.emplace();
    const auto folder = toysFolder();
    if (!folder) return *table;
    const auto json = manifestJson(*folder / "yuzu");
    if (!json) return *table;
    if (auto manifest = PetToyManifest::fromJson(*json)) *table = manifest->onHead;
    return *table;
}

void PetToy::resetForTesting() {
    // Destroys the head table too, so a reference obtained from headTable must not be used after
    // this.
    statics() = Statics{};
    devCalm.reset();
    forceThread = forceTangle = false;
    lastTangle = -10000;
}

}  // namespace tessaline
