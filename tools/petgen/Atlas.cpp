/*
 * Samples each clip's pose function frame by frame and turns the results into PNG strips and a
 * JSON manifest. Rendering yields one Strips value per clip, matched to its clip by position, so
 * both lists must keep the same order; writing then stores the images first and the manifest after
 * them. The pose function runs again for every strip and for the manifest's per-frame values, so
 * it must return the same pose for the same frame, or pictures and data drift apart.
 */
#include "tools/petgen/Atlas.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/Font.h"
#include "platform/text/TextDrawing.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// Width of a name tag and also the sheet's left margin, so the frames begin where the tags end.
constexpr int kLabelWidth = 150;

// Numbers in the manifest keep one decimal: enough for sprite pixels, and stable text.
double tidy(double v) { return std::round(v * 10) / 10; }

// Needs n above zero. For n = 8 and i = 7 the phase is 0.875 and the progress 1, so a loop doesn't
// repeat its first frame while a one-shot reaches its last pose. A single frame gets progress 1,
// the final pose.
FrameTime frameTime(int i, int n) {
    return {.i = i,
            .n = n,
            .phase = static_cast<double>(i) / n,
            .progress = n > 1 ? static_cast<double>(i) / (n - 1) : 1.0};
}

// Optional fields are written only when set, so a missing key means the clip has no such value.
// Per-frame arrays hold clip.n values in frame order.
base::Json clipJson(const Atlas& atlas, const Clip& clip) {
    base::Json json = base::Json::object();
    json["n"] = clip.n;
    json["fps"] = clip.fps;
    json["loop"] = clip.loop;
    if (clip.speed) json["speed"] = tidy(*clip.speed);
    if (clip.mx) {
        base::Json mx = base::Json::array();
        for (int i = 0; i < clip.n; ++i) mx.push_back(tidy(clip.pose(frameTime(i, clip.n)).x));
        json["mx"] = mx;
    }
    if (clip.grab) json["grab"] = {tidy(clip.grab->x), tidy(clip.grab->y)};
    if (clip.hit) json["hit"] = {(*clip.hit)[0], tidy((*clip.hit)[1]), tidy((*clip.hit)[2])};
    if (clip.prop) json["prop"] = tidy(*clip.prop);
    auto perFrame = [&](const std::string& key, const FrameData& data) {
        base::Json values = base::Json::array();
        for (int i = 0; i < clip.n; ++i) {
            const FrameTime f = frameTime(i, clip.n);
            values.push_back(data(atlas, clip.pose(f), f));
        }
        json[key] = values;
    };
    // The clip's own entry wins over the atlas's under the same key, whose function then isn't
    // run. Both come after the fixed fields, so a key such as "fps" would replace that field.
    for (const auto& [key, data] : atlas.frameData)
        if (!clip.frameData.contains(key)) perFrame(key, data);
    for (const auto& [key, data] : clip.frameData) perFrame(key, data);
    return json;
}

}  // namespace

gfx::Point framePoint(const Atlas& atlas, const Pose& pose, const std::string& part,
                      gfx::Point local, bool atEnd) {
    // locate gives an offset from the anchor with y up, hence the minus. With the default anchor
    // {67, 77}, an offset of {10, 5} becomes {77, 72}.
    const gfx::Point p = locate(atlas.character, pose, part, local, atEnd);
    return {atlas.anchor.x + p.x, atlas.anchor.y - p.y};
}

// The frame index, not the progress, drives turnAbout, so the count of 4 belongs to the motion.
// Each frame asks `stand` for a fresh pose because turnAbout changes it in place.
Clip turnClip(const std::function<Pose()>& stand) {
    return once("turn", 4, 12, [stand](const FrameTime& f) {
        Pose p = stand();
        turnAbout(p, f.i);
        return p;
    });
}

Clip landClip(const std::function<Pose()>& stand, double feetApart) {
    return once("land", 4, 12, [stand, feetApart](const FrameTime& f) {
        Pose p = stand();
        landSquash(p, f.i, feetApart);
        return p;
    });
}

std::vector<Atlas> baseAtlases() {
    return {catAtlas(), capybaraAtlas(), duckAtlas(), ducklingAtlas()};
}

std::vector<Atlas> extraAtlases() {
    return {santaAtlas(),   foxAtlas(),   dragonAtlas(), rumpelAtlas(),
            krampusAtlas(), robotAtlas(), alienAtlas()};
}

std::vector<Atlas> allAtlases() {
    std::vector<Atlas> all = baseAtlases();
    for (Atlas& atlas : extraAtlases()) all.push_back(std::move(atlas));
    return all;
}

Clip renamed(Clip clip, std::string name) {
    clip.name = std::move(name);
    return clip;
}

base::Json manifest(const Atlas& atlas) {
    base::Json json = base::Json::object();
    json["frame"] = {atlas.width, atlas.height};
    json["anchor"] = {tidy(atlas.anchor.x), tidy(atlas.anchor.y)};
    json["pxPerBar"] = atlas.pxPerBar;
    // Scales stay unrounded: tidy would turn 0.84 into 0.8.
    json["bodyScale"] = atlas.bodyScale;
    json["widthScale"] = atlas.widthScale;
    if (!atlas.skins.empty()) {
        base::Json skins = base::Json::array();
        for (const Atlas::Skin& skin : atlas.skins) skins.push_back(skin.name);
        json["skins"] = skins;
    }
    base::Json clips = base::Json::object();
    // Names must be unique within an atlas: a second clip of the same name would replace the first
    // one's record here and its PNG files on disk.
    for (const Clip& clip : atlas.clips) clips[clip.name] = clipJson(atlas, clip);
    json["clips"] = clips;
    return json;
}

// A skin swaps only the character; frame size, anchor and poses stay the atlas's, so one manifest
// serves all skins. An index beyond the skins throws from at().
gfx::ImageRef renderStrip(const Atlas& atlas, const Clip& clip, bool hat,
                          std::optional<std::size_t> skin) {
    const Character& character = skin ? atlas.skins.at(*skin).character : atlas.character;
    auto context = gfx::BitmapContext::makePixels(atlas.width * clip.n, atlas.height, 1,
                                                  gfx::PixelFormat::RGBA8Premultiplied,
                                                  gfx::Origin::TopLeft);
    for (int i = 0; i < clip.n; ++i) {
        // Restoring drops this frame's clip and transform; otherwise the clips would intersect and
        // the offsets add up from the second frame on. Underground clips are cut half a pixel
        // below the anchor, at 77.5 of 80 with the default geometry.
        context->save();
        // Each frame stays inside its own cell; character space is y-up from the anchor.
        context->clip(gfx::Rect{static_cast<double>(i * atlas.width), 0,
                                static_cast<double>(atlas.width),
                                static_cast<double>(clip.underground ? atlas.anchor.y + 0.5
                                                                     : atlas.height)});
        // Move to the anchor first, then flip, so the flip is about the ground point. Flipped
        // first, the same y offset would push the drawing off the top.
        context->translate(i * atlas.width + atlas.anchor.x, atlas.anchor.y);
        context->scaleBy(1, -1);
        drawPose(*context, character, clip.pose(frameTime(i, clip.n)), hat);
        context->restore();
    }
    return context->makeImage();
}

// An atlas with two skins gives six strips per clip. Skin entries leave their own `skins` empty,
// so the nesting is one level deep.
Strips renderClip(const Atlas& atlas, const Clip& clip) {
    Strips strips{renderStrip(atlas, clip, false), renderStrip(atlas, clip, true), {}};
    for (std::size_t k = 0; k < atlas.skins.size(); ++k)
        strips.skins.push_back({renderStrip(atlas, clip, false, k), renderStrip(atlas, clip, true, k), {}});
    return strips;
}

std::vector<Strips> renderStrips(const Atlas& atlas) {
    std::vector<Strips> strips;
    for (const Clip& clip : atlas.clips) strips.push_back(renderClip(atlas, clip));
    return strips;
}

namespace {

// Writes the two images of this entry and ignores its `skins`, which writeClip walks. The first
// failure ends the work; files already written stay.
base::Status writePair(const Strips& strips, const std::string& clip,
                       const std::filesystem::path& dir) {
    for (const bool hat : {false, true}) {
        const auto folder = dir / (hat ? "hat" : "plain");
        if (auto made = base::files::makeDirectories(folder); !made) return made;
        const auto path = folder / (clip + ".png");
        if (auto written = gfx::writePNG(hat ? *strips.hat : *strips.plain, path); !written)
            return base::fail(path.string() + ": " + written.error());
    }
    return {};
}

}  // namespace

base::Status writeClip(const Atlas& atlas, const Clip& clip, const Strips& strips,
                       const std::filesystem::path& dir) {
    if (auto written = writePair(strips, clip.name, dir); !written) return written;
    // Stops at the shorter list, so strips rendered without skins write the base pair alone.
    for (std::size_t k = 0; k < atlas.skins.size() && k < strips.skins.size(); ++k)
        if (auto written = writePair(strips.skins[k], clip.name, dir / atlas.skins[k].name);
            !written)
            return written;
    return {};
}

base::Status writeManifest(const Atlas& atlas, const std::filesystem::path& dir) {
    if (auto made = base::files::makeDirectories(dir); !made) return made;
    return base::files::writeAtomically(dir / "manifest.json", manifest(atlas).dump(1) + "\n");
}

base::Status writeAtlas(const Atlas& atlas, const std::filesystem::path& dir) {
    return writeAtlas(atlas, renderStrips(atlas), dir);
}

base::Status writeAtlas(const Atlas& atlas, const std::vector<Strips>& strips,
                        const std::filesystem::path& dir) {
    for (std::size_t i = 0; i < atlas.clips.size() && i < strips.size(); ++i)
        if (auto written = writeClip(atlas, atlas.clips[i], strips[i], dir); !written)
            return written;
    // Last, so that a failed image leaves any earlier manifest as it was. It lists every clip of
    // the atlas, so pass strips for all of them.
    return writeManifest(atlas, dir);
}

gfx::ImageRef contactSheet(const Atlas& atlas, int zoom, const std::vector<std::string>& only) {
    // The copy lets the caller keep all clips, and filtering before rendering saves drawing the
    // rest. The atlas's order stays; unknown names are ignored.
    Atlas some = atlas;
    std::erase_if(some.clips, [&](const Clip& clip) {
        return std::find(only.begin(), only.end(), clip.name) == only.end();
    });
    return contactSheet(some, renderStrips(some), clipLabels(some), zoom);
}

std::vector<gfx::ImageRef> clipLabels(const Atlas& atlas) {
    const text::Font font = text::Font::system(15, text::Weight::Semibold);
    std::vector<gfx::ImageRef> labels;
    for (const Clip& clip : atlas.clips) {
        auto tag = gfx::BitmapContext::makePixels(kLabelWidth, 44, 1,
                                                  gfx::PixelFormat::RGBA8Premultiplied,
                                                  gfx::Origin::TopLeft);
        text::drawText(*tag, clip.name, font, {8, 16}, gfx::Color::hex(0x111318));
        text::drawText(*tag, std::to_string(clip.n) + (clip.loop ? " loop" : " once"), font,
                       {8, 36}, gfx::Color::hex(0x2b2f38));
        labels.push_back(tag->makeImage());
    }
    return labels;
}

gfx::ImageRef contactSheet(const Atlas& atlas, const std::vector<Strips>& strips,
                           const std::vector<gfx::ImageRef>& labels, int zoom,
                           std::optional<std::size_t> skin) {
    // Long clips wrap after this many frames, so the sheet stays compact.
    constexpr int kPerRow = 8;
    const int cellW = atlas.width * zoom, cellH = atlas.height * zoom;
    const int bandH = 2 * cellH;  // plain above, festive below
    int bands = 0, widest = 1;
    for (const Clip& clip : atlas.clips) {
        // Rounds up: 10 frames take (10 + 7) / 8 = 2 bands.
        bands += (clip.n + kPerRow - 1) / kPerRow;
        widest = std::max(widest, std::min(clip.n, kPerRow));
    }
    const int gap = 6;
    // Both sizes stay above zero even without clips. One 10-frame clip of 134 by 80 at zoom 2
    // gives 150 + 8 * 268 = 2294 by 2 * 320 + 6 = 646.
    auto sheet = gfx::BitmapContext::makePixels(
        kLabelWidth + widest * cellW,
        std::max(1, bands * bandH + static_cast<int>(atlas.clips.size()) * gap), 1,
        gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    sheet->paint(gfx::Color::hex(0x8a919c));
    sheet->setInterpolation(gfx::Interpolation::None);
    double y = 0;
    for (std::size_t c = 0; c < atlas.clips.size() && c < strips.size(); ++c) {
        const Clip& clip = atlas.clips[c];
        // The 44-pixel tag is centred on the seam between the plain and hat rows of the clip's
        // first band.
        if (c < labels.size())
            sheet->drawImage(*labels[c], {0, y + cellH - 22, static_cast<double>(labels[c]->width()),
                                          static_cast<double>(labels[c]->height())});
        for (int first = 0; first < clip.n; first += kPerRow) {
            const int count = std::min(kPerRow, clip.n - first);
            for (const bool hat : {false, true}) {
                const double top = y + (hat ? cellH : 0);
                const double width = count * cellW;
                const double left = kLabelWidth;
                // Light and dark bars: the pet must read on both.
                sheet->setFillColor(gfx::Color::hex(hat ? 0x262b3a : 0xe4e9f0));
                sheet->fillRect({left, top, width, static_cast<double>(cellH)});
                sheet->setFillColor(gfx::Color::hex(0x9aa3b0, 0.5));
                sheet->fillRect({left, top + atlas.anchor.y * zoom, width, 1});
                for (int i = 1; i < count; ++i)
                    sheet->fillRect({left + i * cellW, top, 1, static_cast<double>(cellH)});
                const Strips& pair = skin ? strips[c].skins.at(*skin) : strips[c];
                const gfx::Image& strip = hat ? *pair.hat : *pair.plain;
                // The source is in unscaled strip pixels, the target in zoomed ones. For the last
                // two of 10 frames, each 134 wide, it starts at 8 * 134 = 1072 and is 268 wide.
                const gfx::PixelRect source{first * atlas.width, 0, count * atlas.width,
                                            atlas.height};
                sheet->drawImage(strip, {left, top, width, static_cast<double>(cellH)}, source);
            }
            y += bandH;
        }
        y += gap;
    }
    return sheet->makeImage();
}

}  // namespace petgen
