/*
 * Reads decoration packs from disk and turns each manifest entry into a sprite measured in points.
 * A request by name goes to a process-wide cache first and otherwise reads the manifest, merges
 * effects into the sprites, and loads and measures one PNG per entry. An entry that fails only
 * marks its pack incomplete; such a pack is still handed out but not cached, so the next request
 * reads it again. Sprites are owned by their pack, and the lookups return plain pointers into it.
 * The cache has no lock, so callers must not use it from several threads at once.
 */
#include "main/decor/DecorPack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/OutsideFiles.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline {
namespace {

std::map<std::string, std::shared_ptr<DecorPack>>& packCache() {
    static std::map<std::string, std::shared_ptr<DecorPack>> cache;
    return cache;
}

// A map of objects under `key`: empty when missing or when any value is not an object.
base::Dict objectsUnder(const base::Dict& manifest, std::string_view key) {
    const base::Value* value = manifest.find(key);
    const base::Dict* dict = value ? value->dict() : nullptr;
    if (dict == nullptr) return {};
    // One value of the wrong kind discards the whole map. loadSprite relies on this: it
    // dereferences each entry's dict() without checking it.
    for (const auto& [name, entry] : *dict)
        if (entry.dict() == nullptr) return {};
    return *dict;
}

// The sprites with the effects merged in: an effect never replaces a sprite, and one without
// "file" is the PNG named after it.
base::Dict mergedSprites(const base::Dict& manifest) {
    base::Dict merged = objectsUnder(manifest, "sprites");
    for (const auto& [name, entry] : objectsUnder(manifest, "effects")) {
        if (merged.contains(name)) continue;
        base::Dict effect = *entry.dict();
        if (!effect.contains("file")) effect.set("file", name + ".png");
        merged.set(name, std::move(effect));
    }
    return merged;
}

// The default is the middle of the top edge. A lone number is taken as x with y = 0, while a
// single item that is not a number discards the whole list.
gfx::Point readAnchor(const base::Dict& entry) {
    const base::Value* value = entry.find("anchor");
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr || list->empty()) return {0.5, 0};
    std::vector<double> numbers;
    for (const base::Value& v : *list) {
        const auto n = v.asNumber();
        if (!n) return {0.5, 0};
        numbers.push_back(*n);
    }
    return {numbers[0], numbers.size() > 1 ? numbers[1] : 0};
}

// The rest frame named for the sprite in the top-level "rest" → "sprites" map.
std::optional<int> restFromManifest(const base::Dict& manifest, const std::string& name) {
    const base::Value* rest = manifest.find("rest");
    const base::Dict* restDict = rest ? rest->dict() : nullptr;
    const base::Value* sprites = restDict ? restDict->find("sprites") : nullptr;
    if (sprites == nullptr || sprites->dict() == nullptr) return std::nullopt;
    base::JsonReader reader(*sprites);
    int frame = 0;
    if (reader.read(name, frame)) return frame;
    return std::nullopt;
}

std::optional<DecorSprite> loadSprite(const DecorPack& pack, const std::string& name,
                                      const base::Value& entryValue,
                                      const std::filesystem::path& folder) {
    const base::Dict& entry = *entryValue.dict();
    const base::Value* file = entry.find("file");
    if (entry.empty() || file == nullptr || file->string() == nullptr) return std::nullopt;
    // Checked before the path is joined, because joining a folder with an absolute path drops the
    // folder.
    if (!isPackRelativePath(*file->string())) {
        Log::write("decor pack " + pack.id + ": sprite " + name + " refused, its file \"" +
                   *file->string() + "\" lies outside the pack folder");
        return std::nullopt;
    }
    auto image = gfx::readPNG(folder / *file->string());
    if (!image) return std::nullopt;

    base::JsonReader reader(entryValue);
    DecorSprite sprite{.image = *image, .anchor = readAnchor(entry), .info = entry};
    reader.read("frames", sprite.frames);
    // At least one frame, since the sizes below divide by this number.
    sprite.frames = std::max(sprite.frames, 1);
    reader.read("fps", sprite.fps);

    const gfx::Image& strip = **image;
    // With 3 pixels a point, a strip 240 by 60 pixels of 4 frames gives sprites of 20 by 20 pt.
    sprite.sizePt = {static_cast<double>(strip.width()) / sprite.frames / pack.pxPerPt,
                     strip.height() / pack.pxPerPt};
    const StripExtents extents = measureStrip(strip, sprite.frames);
    // Extents and anchor are both fractions of the height measured from the top. With solid pixels
    // ending at 0.75, the anchor at 0.25 and a height of 20 pt, 10 pt hang below the anchor. Art
    // that ends above its anchor gives 0.
    sprite.solidBelowAnchorPt =
        std::max((extents.solid - sprite.anchor.y) * sprite.sizePt.height, 0.0);
    sprite.anyBelowAnchorPt = std::max((extents.any - sprite.anchor.y) * sprite.sizePt.height, 0.0);
    sprite.solidWidthPt =
        static_cast<double>(strip.width()) / sprite.frames * extents.width / pack.pxPerPt;

    std::optional<int> rest;
    // The sprite's own "rest_frame" wins over the manifest's "rest" map. An own value outside the
    // strip does not fall back to that map; the frame then keeps its default.
    if (int value = 0; reader.read("rest_frame", value)) rest = value;
    if (!rest) rest = restFromManifest(pack.manifest, name);
    if (rest && *rest > 0 && *rest < sprite.frames) sprite.restFrame = *rest;
    return sprite;
}

}  // namespace

// Judges the text alone and never touches the disk. Any ".." is refused, even in "a/../b", and at
// least one real name is required, so "." and "./" do not pass.
bool isPackRelativePath(std::string_view file) {
    if (file.empty() || file.find('\0') != std::string_view::npos) return false;
    const std::filesystem::path path(file);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    bool names = false;
    for (const auto& part : path) {
        if (part == "..") return false;
        if (!part.empty() && part != ".") names = true;
    }
    return names;
}

StripExtents measureStrip(const gfx::Image& image, int frames) {
    const int width = image.width();
    const int height = image.height();
    const int frameWidth = std::max(width / std::max(frames, 1), 1);
    int solidRow = -1;
    int anyRow = -1;
    int least = frameWidth;
    int greatest = -1;
    for (int y = 0; y < height; ++y) {
        // Rows are found through bytesPerRow because they may be longer than four bytes per pixel
        // times the width.
        const std::uint8_t* row = image.data() + static_cast<std::ptrdiff_t>(y) * image.bytesPerRow();
        for (int x = 0; x < width; ++x) {
            std::uint32_t word = 0;
            std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
            // Takes the fourth byte of the pixel as alpha, which holds for RGBA data on a
            // little-endian machine.
            const unsigned alpha = word >> 24;
            if (alpha > 8) anyRow = y;
            if (alpha < 128) continue;
            solidRow = y;
            // Columns are folded onto a single frame, so the width covers what all frames reach
            // together and not just the first.
            const int column = x % frameWidth;
            least = std::min(least, column);
            greatest = std::max(greatest, column);
        }
    }
    // Without a solid pixel the default extents are returned, even if faint pixels were found.
    if (solidRow < 0 || greatest < least) return {};
    // Adding 1 counts up to the far edge of the last pixel: a last solid row of 59 in 60 gives
    // 1.0, and columns 10 to 39 of a 60-pixel frame give 0.5.
    return {.solid = (solidRow + 1.0) / height,
            .any = (std::max(anyRow, solidRow) + 1.0) / height,
            .width = (greatest - least + 1.0) / frameWidth};
}

std::shared_ptr<DecorPack> DecorPack::named(const std::string& identifier) {
    auto& cache = packCache();
    if (auto found = cache.find(identifier); found != cache.end()) return found->second;
    const std::filesystem::path resources = base::Bundle::main().resourcePath;
    // The identifier becomes a folder name, so anything but a plain name is refused before the
    // path is built.
    if (resources.empty() || !base::files::isPlainName(identifier)) return nullptr;
    auto pack = load(identifier, resources / "Decor" / identifier);
    if (pack && pack->complete) cache[identifier] = pack;
    return pack;
}

// Returns null only when the manifest cannot be read or is not an object. The scale has to be
// known before the sprites are loaded, because loadSprite divides by it.
std::shared_ptr<DecorPack> DecorPack::load(const std::string& identifier,
                                           const std::filesystem::path& folder) {
    auto text =
        base::files::readOutsideText(folder / "manifest.json", base::files::OutsideFile::manifest);
    if (!text) return nullptr;
    auto json = base::readJson(*text);
    if (!json || json->dict() == nullptr) return nullptr;

    auto pack = std::make_shared<DecorPack>();
    pack->id = identifier;
    pack->manifest = *json->dict();
    base::JsonReader reader(*json);
    // A scale that is not a positive finite number would size every sprite as nothing or
    // infinity: such a pack reads as the usual 3 pixels a point.
    if (double px = 0; reader.read("px_per_pt", px) && std::isfinite(px) && px > 0)
        pack->pxPerPt = px;
    for (const auto& [name, entry] : mergedSprites(pack->manifest)) {
        auto sprite = loadSprite(*pack, name, entry, folder);
        if (!sprite) {
            pack->complete = false;
            continue;
        }
        pack->sprites.emplace(name, std::move(*sprite));
    }
    return pack;
}

void DecorPack::release(const std::string& identifier) {
    // The live pack stays cached. For any other, only the cache's share is dropped, and whoever
    // still holds the pack keeps it alive.
    if (live == identifier) return;
    packCache().erase(identifier);
}

const std::map<std::string, std::shared_ptr<DecorPack>>& DecorPack::cache() {
    return packCache();
}

void DecorPack::resetForTesting() {
    packCache().clear();
    live.reset();
}

// The pointer is borrowed from the pack, so callers must keep the pack alive while using it. An
// unknown name gives null.
const DecorSprite* DecorPack::sprite(std::string_view name) const {
    const auto found = sprites.find(std::string(name));
    return found == sprites.end() ? nullptr : &found->second;
}

std::vector<std::pair<std::string, const DecorSprite*>> DecorPack::spritesWithPrefix(
    std::string_view prefix, std::optional<std::string_view> excluding) const {
    std::vector<std::pair<std::string, const DecorSprite*>> out;
    for (const auto& [name, sprite] : sprites) {  // the map keeps names in ascending order
        if (!name.starts_with(prefix)) continue;
        // The excluded text may stand anywhere in the name, not only at its end.
        if (excluding && name.find(*excluding) != std::string::npos) continue;
        out.emplace_back(name, &sprite);
    }
    return out;
}

}  // namespace tessaline
