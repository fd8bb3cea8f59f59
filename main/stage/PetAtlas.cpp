/*
 * Finds, loads and caches pet art by name. named() looks in the shared cache, then reads the
 * manifest through load(), then asks the substitute hook. Questions about clips pass through
 * mapped(), so an aliased clip shares the record, strip and measurements of its replacement.
 * reach() and scruffTop() scan the pixels that strip() delivers and keep their results in the
 * atlas.
 */
#include "main/stage/PetAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main/infra/Log.h"
#include "main/stage/PetHooks.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/OutsideFiles.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline {

namespace {

// A file below "Pets" among the bundle resources; none without a resource folder, for a
// missing file or a path that would leave the folder.
std::optional<std::filesystem::path> petsResource(const std::filesystem::path& relative) {
    const auto& bundle = base::Bundle::main();
    if (bundle.resourcePath.empty()) return std::nullopt;
    return bundle.resource(std::filesystem::path("Pets") / relative);
}

}  // namespace

std::map<std::string, PetAtlas::Ref>& PetAtlas::all() {
    static std::map<std::string, Ref> atlases;
    return atlases;
}

// The size and anchor read manifest_, not the parameter, which has been moved from by then;
// manifest_ must therefore stay declared before them.
PetAtlas::PetAtlas(PetManifest manifest, std::filesystem::path dir)
    : manifest_(std::move(manifest)),
      frameSize_{manifest_.frame[0], manifest_.frame[1]},
      anchor_{manifest_.anchor[0], manifest_.anchor[1]},
      dir_(std::move(dir)) {}

bool PetAtlas::exists(const std::string& name) {
    return !name.empty() && petsResource(std::filesystem::path(name) / "manifest.json");
}

PetAtlas::Ref PetAtlas::load(const std::string& name) {
    if (name.empty()) return nullptr;
    const auto file = petsResource(std::filesystem::path(name) / "manifest.json");
    if (!file) return nullptr;
    auto text = base::files::readOutsideText(*file, base::files::OutsideFile::manifest);
    if (!text) return nullptr;
    auto manifest = PetManifest::decode(*text);
    if (!manifest) return nullptr;
    return std::make_shared<PetAtlas>(std::move(*manifest), file->parent_path());
}

PetAtlas::Ref PetAtlas::named(const std::string& name) {
    if (auto found = all().find(name); found != all().end()) return found->second;
    Ref atlas = load(name);
    if (!atlas) {
        // The substitute is cached under the name asked for, so the hook is not asked again until
        // a purge.
        const auto& standInAtlas = PetHooks::shared().standInAtlas;
        if (standInAtlas) atlas = standInAtlas(name);
    }
    if (!atlas) {
        Log::write("pets: no atlas " + name);
        return nullptr;
    }
    all()[name] = atlas;
    return atlas;
}

PetAtlas::Ref PetAtlas::standIn(const std::string& name,
                                const std::map<std::string, std::string>& alias) {
    Ref atlas = load(name);
    if (!atlas) return nullptr;
    const auto& clips = atlas->manifest_.clips;
    // With walk in the manifest and run missing, run → walk is kept; an entry for a clip that
    // exists is ignored, so real art wins.
    for (const auto& [asked, instead] : alias)
        if (!clips.contains(asked) && clips.contains(instead)) atlas->alias_[asked] = instead;
    return atlas;
}

void PetAtlas::purge(const std::set<std::string>& except) {
    // Only the cache's reference goes; an atlas still held elsewhere lives on, and a later named()
    // makes a second instance.
    std::erase_if(all(), [&](const auto& entry) { return !except.contains(entry.first); });
}

// One lookup, no chains. Aliases lead from missing clips to present ones, so mapping a mapped name
// changes nothing, and strip() can call itself with it.
std::string PetAtlas::mapped(const std::string& clip) const {
    auto found = alias_.find(clip);
    return found == alias_.end() ? clip : found->second;
}

const PetClipInfo* PetAtlas::info(const std::string& clip) const {
    auto found = manifest_.clips.find(mapped(clip));
    return found == manifest_.clips.end() ? nullptr : &found->second;
}

gfx::ImageRef PetAtlas::strip(const std::string& clip, bool hat,
                              const std::optional<std::string>& skin) {
    const std::string name = mapped(clip);
    // Skin gold with the hat gives gold/walk|hat for the clip walk.
    const std::string key = (skin ? *skin + "/" : std::string()) + name + (hat ? "|hat" : "|plain");
    if (auto cached = strips_.find(key); cached != strips_.end()) return cached->second;
    std::filesystem::path relative = dir_.filename();
    if (skin) relative /= *skin;
    relative /= hat ? "hat" : "plain";
    relative /= name + ".png";
    if (auto file = petsResource(relative)) {
        if (auto image = gfx::readPNG(*file)) {
            strips_[key] = *image;
            return *image;
        }
    }
    // The hat is given up before the skin: skin with hat, skin plain, then the atlas's own plain
    // strip. The result is cached under the key that loaded, so the missing file is looked for
    // again each time.
    if (hat) return strip(name, false, skin);
    if (skin) return strip(name, false, std::nullopt);
    return nullptr;
}

std::optional<double> PetAtlas::reach(const std::string& clip) {
    const std::string name = mapped(clip);
    if (auto cached = reachCache_.find(name); cached != reachCache_.end()) return cached->second;
    const gfx::ImageRef image = strip(name);
    const PetClipInfo* record = info(name);
    if (!image || !record || record->n < 1) return std::nullopt;
    const int fw = image->width() / record->n;
    if (fw < 1 || frameSize_.width <= 0) return std::nullopt;
    // The anchor is converted to strip pixels, which may be denser than sprite pixels. With frames
    // 100 wide for a frame size of 50, anchor 25 becomes column 50; a pixel at x = 230 is column
    // 30 of its frame, 20 away, and the result is 10.
    const int anchorColumn = static_cast<int>(anchor_.x * fw / frameSize_.width);
    int largest = 0;
    for (int y = 0; y < image->height(); y += 2)
        for (int x = 0; x < image->width(); ++x)
            if (image->pixel(x, y).a > kVisibleAlpha)
                largest = std::max(largest, std::abs(x % fw - anchorColumn));
    const double value = frameSize_.width * largest / fw;
    reachCache_[name] = value;
    return value;
}

std::optional<double> PetAtlas::scruffTop() {
    // The outer optional tells whether it was measured, the inner one whether a visible pixel was
    // found.
    if (scruffTop_) return *scruffTop_;
    std::optional<double> top;
    if (const gfx::ImageRef image = strip("scruff", true)) {
        for (int y = 0; y < image->height() && !top; ++y)
            for (int x = 0; x < image->width(); ++x)
                if (image->pixel(x, y).a > kVisibleAlpha) {
                    // Scaled back to sprite pixels: row 30 of 200 with a frame height of 100 gives
                    // 15.
                    top = y * frameSize_.height / image->height();
                    break;
                }
    }
    scruffTop_ = top;
    return top;
}

}  // namespace tessaline
