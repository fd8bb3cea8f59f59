// Writing a toy folder, and the contact sheet a person looks at: every toy's strips enlarged on
// a dark and a light bar, and the yarn's tangle strips over the cat's own strips.
#include <algorithm>

#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tools/petgen/Atlas.h"
#include "tools/toygen/ToyArt.h"

namespace toygen {

base::Status writeToy(const ToyFolder& toy, const std::filesystem::path& pets) {
    const auto dir = pets / "toys" / toy.kind;
    for (const ToyFile& file : toy.files) {
        const auto path = dir / file.path;
        if (auto made = base::files::makeDirectories(path.parent_path()); !made) return made;
        if (!file.image) return base::fail(path.string() + ": not drawn");
        if (auto written = gfx::writePNG(*file.image, path); !written)
            return base::fail(path.string() + ": " + written.error());
    }
    return base::files::writeAtomically(dir / "manifest.json", toy.manifest.dump(1) + "\n");
}

namespace {

constexpr int kZoom = 3;
constexpr int kGap = 8;

struct Row {
    gfx::ImageRef back;   // drawn first (the cat), may be null
    gfx::ImageRef front;  // the toy's picture
};

std::vector<Row> rows(const std::vector<ToyFolder>& toys) {
    std::vector<Row> out;
    for (const ToyFolder& toy : toys)
        for (const ToyFile& file : toy.files)
            if (file.path.find("tangle/") == std::string::npos) out.push_back({nullptr, file.image});
    // The tangle of one colourway per clip, plain and festive, over the cat's own strips.
    const petgen::Atlas cat = petgen::catAtlas();
    for (const ToyFolder& toy : toys) {
        if (toy.kind != "yarn") continue;
        for (const ToyFile& file : toy.files) {
            if (file.path.rfind("tangle/berry/", 0) != 0 && file.path.rfind("tangle/teal/hat", 0) != 0)
                continue;
            const bool hat = file.path.find("/hat/") != std::string::npos;
            const std::string clip = std::filesystem::path(file.path).stem().string();
            gfx::ImageRef back;
            for (const petgen::Clip& c : cat.clips)
                if (c.name == (clip == "pile" ? "sit" : clip))
                    back = clip == "pile" ? nullptr : petgen::renderStrip(cat, c, hat);
            out.push_back({nullptr, file.image});
            if (back) out.push_back({back, file.image});
        }
    }
    return out;
}

}  // namespace

gfx::ImageRef contactSheet(const std::vector<ToyFolder>& toys) {
    const std::vector<Row> all = rows(toys);
    int width = 1, height = kGap;
    for (const Row& row : all) {
        width = std::max(width, row.front->width() * kZoom);
        height += 2 * row.front->height() * kZoom + kGap;
    }
    auto g = gfx::BitmapContext::makePixels(width + 2 * kGap, height, 1,
                                            gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
    g->paint(gfx::Color::hex(0x8a919c));
    g->setInterpolation(gfx::Interpolation::None);
    double y = kGap;
    for (const Row& row : all) {
        const double w = row.front->width() * kZoom, h = row.front->height() * kZoom;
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

}  // namespace toygen
