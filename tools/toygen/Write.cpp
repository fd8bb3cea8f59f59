// Writing a toy folder, and the contact sheet a person looks at: every toy's strips enlarged on
// a dark and a light bar, and the yarn's tangle strips over the cat's own strips.
#include <algorithm>

#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tools/petgen/Atlas.h"
#include "tools/toygen/ToyArt.h"

namespace toygen {

// Stops at the first failure and returns it; pictures already written by then stay on disk.
base::Status writeToy(const ToyFolder& toy, const std::filesystem::path& pets) {
    const auto dir = pets / "toys" / toy.kind;
    for (const ToyFile& file : toy.files) {
        const auto path = dir / file.path;
        // A picture's path may hold subfolders, as in "tangle/berry/plain/sit.png", so the parent
        // is made for each file and not once for the toy.
        if (auto made = base::files::makeDirectories(path.parent_path()); !made) return made;
        if (!file.image) return base::fail(path.string() + ": not drawn");
        if (auto written = gfx::writePNG(*file.image, path); !written)
            return base::fail(path.string() + ": " + written.error());
    }
    // The manifest goes last, so it is written only once every picture it can name is on disk.
    return base::files::writeAtomically(dir / "manifest.json", toy.manifest.dump(1) + "\n");
}

namespace {

constexpr int kGap = 8;

// One row of a sheet: the picture (over a backdrop such as the cat's own strip) at a zoom.
struct Row {
    // Must be set: its size, times the zoom, fixes the size of both bars.
    gfx::ImageRef front;
    // May be null, and then the bar alone shows behind the front; otherwise it is stretched to the
    // front's rectangle, so the two should have the same proportions.
    gfx::ImageRef back;
    int zoom = 2;
};

// Measures every row, then draws them. Both passes must step down by the same amounts: one row 45
// high at zoom 4 takes 8 + 2 * 180 + 8 = 376 pixels. An empty list still gives a valid 17 by 8
// picture.
gfx::ImageRef sheetOf(const std::vector<Row>& all) {
    int width = 1, height = kGap;
    for (const Row& row : all) {
        width = std::max(width, row.front->width() * row.zoom);
        height += 2 * row.front->height() * row.zoom + kGap;
    }
    auto g = gfx::BitmapContext::makePixels(
        width + 2 * kGap, height, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    g->paint(gfx::Color::hex(0x8a919c));
    // Without smoothing, enlarged pixels keep their hard edges.
    g->setInterpolation(gfx::Interpolation::None);
    double y = kGap;
    for (const Row& row : all) {
        const double w = row.front->width() * row.zoom, h = row.front->height() * row.zoom;
        // A dark and a light bar: the toys must read on both.
        for (const bool dark : {true, false}) {
            g->setFillColor(gfx::Color::hex(dark ? 0x1b1e2b : 0xede7f6));
            g->fillRect({double(kGap), y, w, h});
            if (row.back) g->drawImage(*row.back, {double(kGap), y, w, h});
            g->drawImage(*row.front, {double(kGap), y, w, h});
            y += h;
        }
        y += kGap;
    }
    return g->makeImage();
}

// Pictures side by side, bottom-aligned, a few pixels apart.
gfx::ImageRef sideBySide(const std::vector<gfx::ImageRef>& pictures) {
    int width = 0, height = 1;
    for (const gfx::ImageRef& p : pictures) {
        width += p->width() + 4;
        height = std::max(height, p->height());
    }
    // The floor of 1 here and in the height keeps an empty list from asking for a bitmap of no
    // size.
    auto g = gfx::BitmapContext::makePixels(
        std::max(1, width), height, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    double x = 0;
    for (const gfx::ImageRef& p : pictures) {
        g->drawImage(*p,
                     {x, double(height - p->height()), double(p->width()), double(p->height())});
        x += p->width() + 4;
    }
    return g->makeImage();
}

// The result points into the caller's vector, so it holds only while that vector is alive and
// unchanged; null when no toy has the kind.
const ToyFolder* find(const std::vector<ToyFolder>& toys, const std::string& kind) {
    for (const ToyFolder& toy : toys)
        if (toy.kind == kind) return &toy;
    return nullptr;
}

// The yarn of one colourway over the cat's own strips, plain and festive, and the pile.
std::vector<Row> tangleRows(const ToyFolder& yarn, const std::string& colourway) {
    const petgen::Atlas cat = petgen::catAtlas();
    std::vector<Row> out;
    for (const ToyFile& file : yarn.files) {
        // Matches at position 0 only, and the closing slash keeps a colourway from also taking one
        // whose name merely begins the same way.
        if (file.path.rfind("tangle/" + colourway + "/", 0) != 0) continue;
        const bool hat = file.path.find("/hat/") != std::string::npos;
        const std::string clip = std::filesystem::path(file.path).stem().string();
        gfx::ImageRef back;
        for (const petgen::Clip& c : cat.clips)
            if (c.name == (clip == "pile" ? "sit_down" : clip))
                back = petgen::renderStrip(cat, c, hat);
        // The pile is a single frame, so the strip behind it is cut to its first frame; whole, it
        // would be squeezed into that one frame's width.
        if (clip == "pile") back = gfx::crop(*back, {0, 0, cat.width, cat.height});
        out.push_back({file.image, back, 1});
    }
    return out;
}

// The capybara's carrying clips with the yuzu drawn where the head track puts it.
std::vector<Row> carryRows(const ToyFolder& yuzu) {
    const petgen::Atlas capy = petgen::capybaraAtlas();
    // Stays null if the resting picture is not among the files, and then every clip below is
    // skipped.
    gfx::ImageRef fruit;
    for (const ToyFile& file : yuzu.files)
        if (file.path == "yuzu_rest.png") fruit = file.image;
    std::vector<Row> out;
    for (const auto& [name, track] : yuzu.manifest["on_head"]["clips"].items()) {
        for (const petgen::Clip& clip : capy.clips) {
            if (clip.name != name || !fruit) continue;
            const gfx::ImageRef strip = petgen::renderStrip(capy, clip, false);
            auto g = gfx::BitmapContext::makePixels(strip->width(), strip->height(), 1,
                                                    gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
            g->drawImage(*strip, {0, 0, double(strip->width()), double(strip->height())});
            // The fruit's radius is 12.6 of its own pixels and 8.6 of the capybara's.
            const double k = 4.2 / 0.4884 / 12.6;
            for (int i = 0; i < clip.n; ++i) {
                // Centres are measured from the corner of their own frame, so the frame's offset
                // in the strip is added when moving there.
                const double cx = track["yuzu_center"][i][0], cy = track["yuzu_center"][i][1];
                const double tilt = track["tilt_deg"][i];
                g->save();
                g->translate(i * capy.width + cx, cy);
                // The track holds degrees, already negated from the head's counter-clockwise turn
                // and relative to the standing pose, so only the change to radians is left.
                g->rotate(tilt * 3.14159265358979 / 180);
                g->scaleBy(k, k);
                // Puts the picture's point (22.5, 25.4) on the tracked centre, which makes it the
                // pivot of the tilt as well.
                g->drawImage(*fruit, {-22.5, -25.4, 45, 45});
                g->restore();
            }
            out.push_back({g->makeImage(), nullptr, 1});
        }
    }
    return out;
}

}  // namespace

// Every file's image must be set, as it is used here unchecked; main calls writeToy on all toys
// first, which fails on a missing one.
std::vector<Sheet> contactSheets(const std::vector<ToyFolder>& toys) {
    std::vector<Row> here, drawn;
    std::vector<gfx::ImageRef> singles;
    for (const ToyFolder& toy : toys) {
        // A kind missing from this list has its strips put on the "toys-rolling" sheet.
        const bool inCode = toy.kind == "gift" || toy.kind == "mouse" || toy.kind == "gem" ||
                            toy.kind == "wheel" || toy.kind == "bell";
        for (const ToyFile& file : toy.files) {
            if (file.path.find("tangle/") != std::string::npos) continue;
            // Told apart by width alone: 16 frames of at least 34 pixels make 544, so a strip of
            // 40-pixel frames (640) passes and a 45-pixel picture does not.
            const bool strip = file.image->width() >= 16 * 34;
            if (strip)
                (inCode ? drawn : here).push_back({file.image, nullptr, 2});
            else
                singles.push_back(file.image);
        }
    }
    std::vector<Sheet> sheets{{"toys-rolling", sheetOf(here)},
                              {"toys-drawn-in-code", sheetOf(drawn)},
                              {"toys-pictures", sheetOf({{sideBySide(singles), nullptr, 4}})}};
    // The sheets above are made even when empty; these depend on their toy being in the list.
    if (const ToyFolder* yuzu = find(toys, "yuzu"))
        sheets.push_back({"yuzu-on-head", sheetOf(carryRows(*yuzu))});
    if (const ToyFolder* yarn = find(toys, "yarn"))
        for (const Yarn& y : yarnColourways())
            if (y.name != "mustard")
                sheets.push_back({"tangle-" + y.name, sheetOf(tangleRows(*yarn, y.name))});
    return sheets;
}

}  // namespace toygen
