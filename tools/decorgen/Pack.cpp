/*
 * Turns packs of sprites into PNG strips, a manifest and a labelled contact sheet. renderStrips
 * runs the paint functions once, and its result goes to manifest, writePack and contactSheet,
 * which pair strip i with sprite i, so the vector must keep the pack's order. Depths in the
 * manifest are measured from the finished strip, so rendering comes first. Labels are made in a
 * separate step because text has to stay on the calling thread. No state is kept between calls.
 */
#include "tools/decorgen/Pack.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/Font.h"
#include "platform/text/TextDrawing.h"

namespace decorgen {

namespace {

constexpr int kLabelWidth = 170;
constexpr int kSheetWidth = 1600;

// Manifest numbers keep two decimals: enough for points, and stable text.
double tidy(double v) { return std::round(v * 100) / 100; }

}  // namespace

// The size is rounded to whole pixels, so widthPt() may differ from wPt: 2.6 pt becomes 7.8, then
// 8 pixels, and reads back as 2.67 pt. Frames, fps, info and depths keep their defaults until the
// caller sets them.
Sprite sprite(std::string name, double wPt, double hPt, double ax, double ay, PaintFn paint) {
    return {.name = std::move(name),
            .w = std::max(1, static_cast<int>(std::lround(wPt * kPxPerPt))),
            .h = std::max(1, static_cast<int>(std::lround(hPt * kPxPerPt))),
            .ax = ax,
            .ay = ay,
            .paint = std::move(paint)};
}

// Scans the whole strip, so the result is the deepest row over all frames, not of a single one.
// Rows run downwards, so the last hit is the lowest.
Depths measureDepths(const gfx::Image& strip, const Sprite& sprite) {
    int anyRow = -1, solidRow = -1;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const int a = strip.pixel(x, y).a;
            if (a > 8) anyRow = y;
            if (a >= 128) solidRow = y;
        }
    const double top = sprite.ay * strip.height();
    // row + 1 is the lower edge of the row: with the anchor at the top, row 11 gives 12 / 3 = 4
    // pt. Rows above the anchor, and the -1 of an empty strip, end up as 0.
    const auto below = [&](int row) { return std::max(0.0, (row + 1 - top) / kPxPerPt); };
    return {.any = below(std::max(anyRow, solidRow)), .solid = below(solidRow)};
}

gfx::ImageRef renderStrip(const Sprite& s) {
    auto context = gfx::BitmapContext::makePixels(s.w * s.frames, s.h, kPxPerPt,
                                                  gfx::PixelFormat::RGBA8Premultiplied,
                                                  gfx::Origin::TopLeft);
    const double w = s.widthPt(), h = s.heightPt();
    for (int i = 0; i < s.frames; ++i) {
        context->save();
        // Each frame stays inside its own cell.
        context->clip(gfx::Rect{i * w, 0, w, h});
        // Shifts after the clip, which is given in strip coordinates; from here the paint function
        // sees its own corner as the origin.
        context->translate(i * w, 0);
        // The phase stops short of 1: with 12 frames the last one gets 11/12, and the next step
        // would be frame 0 again.
        s.paint(*context, {.i = i, .n = s.frames, .phase = static_cast<double>(i) / s.frames});
        context->restore();
    }
    return context->makeImage();
}

std::vector<gfx::ImageRef> renderStrips(const Pack& pack) {
    std::vector<gfx::ImageRef> strips;
    for (const Sprite& s : pack.sprites) strips.push_back(renderStrip(s));
    return strips;
}

base::Json manifest(const Pack& pack, const std::vector<gfx::ImageRef>& strips) {
    base::Json json = base::Json::object();
    json["px_per_pt"] = kPxPerPt;
    // Keys set later replace earlier ones of the same name: the pack's keys can override
    // px_per_pt, but "sprites" is written after them. Within an entry, info likewise comes after
    // the fixed fields and before the depths.
    for (const auto& [key, value] : pack.keys.items()) json[key] = value;
    base::Json sprites = base::Json::object();
    for (std::size_t i = 0; i < pack.sprites.size(); ++i) {
        const Sprite& s = pack.sprites[i];
        base::Json entry = base::Json::object();
        entry["file"] = s.name + ".png";
        entry["frames"] = s.frames;
        entry["anchor"] = {tidy(s.ax), tidy(s.ay)};
        entry["fps"] = s.fps;
        for (const auto& [key, value] : s.info.items()) entry[key] = value;
        // Without a strip there are no pixels to measure, so the depth keys are left out rather
        // than written as 0.
        if (s.depths && i < strips.size()) {
            const Depths d = measureDepths(*strips[i], s);
            entry["depth_pt"] = tidy(d.any);
            entry["solid_depth_pt"] = tidy(d.solid);
        }
        sprites[s.name] = entry;
    }
    json["sprites"] = sprites;
    return json;
}

// The manifest goes last, so an early return on a failed PNG leaves it untouched; strips written
// before the failure stay in the folder.
base::Status writePack(const Pack& pack, const std::vector<gfx::ImageRef>& strips,
                       const std::filesystem::path& dir) {
    if (auto made = base::files::makeDirectories(dir); !made) return made;
    for (std::size_t i = 0; i < pack.sprites.size() && i < strips.size(); ++i) {
        const auto path = dir / (pack.sprites[i].name + ".png");
        if (auto written = gfx::writePNG(*strips[i], path); !written)
            return base::fail(path.string() + ": " + written.error());
    }
    return base::files::writeAtomically(dir / "manifest.json",
                                        manifest(pack, strips).dump(1) + "\n");
}

std::vector<gfx::ImageRef> spriteLabels(const Pack& pack) {
    const text::Font font = text::Font::system(14, text::Weight::Semibold);
    const text::Font small = text::Font::system(12);
    std::vector<gfx::ImageRef> labels;
    for (const Sprite& s : pack.sprites) {
        // The 40 pixels of height match the space that cellSize and drawCell keep above the
        // enlarged strip.
        auto tag = gfx::BitmapContext::makePixels(kLabelWidth, 40, 1,
                                                  gfx::PixelFormat::RGBA8Premultiplied,
                                                  gfx::Origin::TopLeft);
        text::drawText(*tag, s.name, font, {6, 15}, gfx::Color::hex(0x111318));
        const std::string size = std::to_string(s.frames) + (s.frames == 1 ? " frame, " : " frames, ") +
                                 std::to_string(s.w) + "×" + std::to_string(s.h) + " px";
        text::drawText(*tag, size, small, {6, 33}, gfx::Color::hex(0x30343c));
        labels.push_back(tag->makeImage());
    }
    return labels;
}

namespace {

// How much a sprite is enlarged on the sheet: as much as fits, from 1 to 4 times.
int zoomFor(const Sprite& s) {
    // The division rounds down and the clamp lifts 0 to 1 for strips wider than the sheet. Frames
    // under 200 pixels in area may grow up to 12 times: one of 8×10 pixels allows 195 and gets 12,
    // while twelve frames of 26×29 allow 5 and get 4.
    return std::clamp((kSheetWidth - 40) / std::max(1, s.w * s.frames), 1, s.w * s.h < 200 ? 12 : 4);
}

// One sprite's cell: its label, the strip enlarged on a night sky, and at its real pixel size
// on a night and a day band.
gfx::Size cellSize(const Sprite& s) {
    const int zoom = zoomFor(s);
    const double w = std::max<double>(kLabelWidth, s.w * s.frames * zoom);
    // Must agree with what drawCell paints: 40 for the label, the enlarged strip, two bands of s.h
    // + 4, and 16 for the gap of 4 above the bands and the space below.
    return {w + 16, 40.0 + s.h * zoom + 2 * (s.h + 4) + 16};
}

void drawCell(gfx::BitmapContext& sheet, const Sprite& s, const gfx::Image& strip,
              const gfx::Image* label, gfx::Point at) {
    const int zoom = zoomFor(s);
    if (label != nullptr)
        sheet.drawImage(*label, {at.x, at.y, static_cast<double>(label->width()),
                                 static_cast<double>(label->height())});
    const double stripW = s.w * s.frames;
    const gfx::Rect big{at.x, at.y + 40, stripW * zoom, static_cast<double>(s.h * zoom)};
    // The gradient extends past both ends, so without the clip it would cover the rest of the
    // sheet.
    sheet.save();
    sheet.clip(big);
    sheet.drawLinearGradient({{{0, gfx::Color::hex(0x3b4560)}, {1, gfx::Color::hex(0x151926)}}},
                             {0, big.minY()}, {0, big.maxY()}, gfx::GradientExtend::both());
    sheet.restore();
    // Keeps the enlarged pixels as hard squares instead of blurring them.
    sheet.setInterpolation(gfx::Interpolation::None);
    sheet.drawImage(strip, big);
    // Frame borders and the anchor of every frame.
    for (int f = 0; f < s.frames; ++f) {
        if (f > 0) {
            sheet.setFillColor(gfx::Color::hex(0x8a93a6, 0.5));
            sheet.fillRect({big.minX() + f * s.w * zoom, big.minY(), 1, big.size.height});
        }
        // The anchor is a fraction of one frame, so the frame index is added before scaling: frame
        // 1 with ax 0.5, 26 pixels wide at zoom 4, has its cross 156 pixels in.
        const double fx = big.minX() + (f + s.ax) * s.w * zoom;
        const double fy = big.minY() + s.ay * s.h * zoom;
        sheet.setFillColor(gfx::Color::hex(0xff3b6b, 0.9));
        sheet.fillRect({fx - 3, fy, 7, 1});
        sheet.fillRect({fx, fy - 3, 1, 7});
    }
    const double y = big.maxY() + 4;
    sheet.setFillColor(gfx::Color::hex(0x1b1f2a));
    sheet.fillRect({at.x, y, stripW + 8, s.h + 4.0});
    sheet.setFillColor(gfx::Color::hex(0xeef1f5));
    sheet.fillRect({at.x, y + s.h + 4, stripW + 8, s.h + 4.0});
    sheet.drawImage(strip, {at.x + 4, y + 2, stripW, static_cast<double>(s.h)});
    sheet.drawImage(strip, {at.x + 4, y + s.h + 6, stripW, static_cast<double>(s.h)});
}

}  // namespace

gfx::ImageRef contactSheet(const Pack& pack, const std::vector<gfx::ImageRef>& strips,
                           const std::vector<gfx::ImageRef>& labels) {
    // Cells flow left to right and wrap; a row is as tall as its tallest cell.
    std::vector<gfx::Point> places;
    // Places are worked out in a first pass, because the bitmap's height must be known before it
    // can be made.
    double x = 8, y = 8, rowH = 0;
    for (const Sprite& s : pack.sprites) {
        const gfx::Size cell = cellSize(s);
        // The x > 8 test keeps a cell wider than the sheet at the start of its row; otherwise the
        // first cell could wrap as well.
        if (x + cell.width > kSheetWidth && x > 8) {
            x = 8;
            y += rowH;
            rowH = 0;
        }
        places.push_back({x, y});
        x += cell.width;
        rowH = std::max(rowH, cell.height);
    }
    auto sheet = gfx::BitmapContext::makePixels(kSheetWidth, static_cast<int>(y + rowH + 8), 1,
                                                gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    sheet->paint(gfx::Color::hex(0xc9ced6));
    for (std::size_t i = 0; i < pack.sprites.size() && i < strips.size(); ++i)
        drawCell(*sheet, pack.sprites[i], *strips[i], i < labels.size() ? labels[i].get() : nullptr,
                 places[i]);
    return sheet->makeImage();
}

std::vector<Pack> allPacks() {
    return {garlandPack(), fairyPack(),  edisonPack(),  buntingPack(),
            sakuraPack(),  leavesPack(), baublesPack(), starsPack(),
            iciclesPack(), neonPack(),   cablesPack(),  plasmaPack()};
}

}  // namespace decorgen
