// The walk through the wallpaper store and the resolution of its latest choice.
#include <algorithm>
#include <mutex>

#include "main/infra/Log.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"

namespace tessaline::WallpaperStore {

namespace {

// Shared by walk and collectStrings. The root has depth 0, so depths 0 to 7 are visited and deeper
// nodes are ignored, which bounds the recursion whatever the store contains.
constexpr int kMaxDepth = 7;
constexpr int kShapeDepth = 3;
constexpr std::size_t kShapeKeys = 12;
// The limit holds for each aerial folder separately, not for the whole search.
constexpr std::size_t kAerialEntries = 4000;

const std::vector<std::string> kImageExts = {"jpg",  "jpeg", "png",  "heic", "heif",
                                             "tif",  "tiff", "webp", "gif",  "bmp"};
const std::vector<std::string> kVideoExts = {"mov", "mp4", "m4v"};

// Guards testLocations; take it before touching the override, since readers run on their own
// queues while a test may replace it.
std::mutex& locationsLock() {
    static std::mutex m;
    return m;
}
std::optional<Locations>& testLocations() {
    static std::optional<Locations> l;
    return l;
}
// The lowercase extension without its dot: "Sky.HEIC" gives "heic", and a name without an
// extension gives an empty string, which is in neither list.
std::string extensionOf(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool isImageFile(const std::filesystem::path& p) {
    const std::string ext = extensionOf(p);
    return std::find(kImageExts.begin(), kImageExts.end(), ext) != kImageExts.end();
}

// An unreadable file and one that does not parse both end as nullopt, so callers cannot tell them
// apart.
std::optional<base::Value> readStore() {
    auto bytes = base::files::readBytes(indexURL());
    if (!bytes) return std::nullopt;
    auto value = base::plist::parse(*bytes);
    if (!value) return std::nullopt;
    return *value;
}

// The running winner of a walk. The content is a copy, so it outlives the parsed store it came
// from.
struct Best {
    double date = -1e300;  // the distant past
    std::optional<base::Dict> content;
};

// Offers one setting to the running winner. A missing setting, or one without a "Content"
// dictionary, is ignored.
void consider(const base::Value* setting, Best& best) {
    const base::Dict* dict = setting ? setting->dict() : nullptr;
    const base::Value* content = dict ? dict->find("Content") : nullptr;
    if (!content || !content->dict()) return;
    double date = -1e300;
    // "LastSet" takes precedence and "LastUse" counts only when the first is absent or no date.
    // With neither, the setting keeps the distant past and loses to any later date.
    for (const char* key : {"LastSet", "LastUse"}) {
        const base::Value* v = dict->find(key);
        if (auto d = v ? v->asDate() : std::nullopt) {
            date = d->secondsSince1970;
            break;
        }
    }
    // The test for empty content lets an undated setting win when nothing else has been found, as
    // its date is not greater than the initial one. The strict comparison keeps the first of equal
    // dates.
    if (!best.content || date > best.date) best = {date, *content->dict()};
}

// Visits a node's own settings before its children, so on equal dates "Desktop" beats "Linked" in
// the same dictionary, and both beat settings nested below it.
void walk(const base::Value& node, int depth, Best& best) {
    if (depth > kMaxDepth) return;
    if (const base::Dict* dict = node.dict()) {
        consider(dict->find("Desktop"), best);
        consider(dict->find("Linked"), best);
        for (const auto& [key, value] : *dict) {
            // "Desktop" and "Linked" were already considered whole and are not searched further.
            // Leaving out "Idle" is what keeps screen-saver settings from winning by a newer date.
            if (key != "Desktop" && key != "Idle" && key != "Linked") walk(value, depth + 1, best);
        }
    } else if (const base::Array* array = node.array()) {
        for (const auto& element : *array) walk(element, depth + 1, best);
    }
}

// The first choice of the latest content, when its "Choices" is a non-empty list of
// dictionaries.
const base::Dict* firstChoice(const base::Dict& content) {
    const base::Value* choices = content.find("Choices");
    const base::Array* list = choices ? choices->array() : nullptr;
    if (!list || list->empty()) return nullptr;
    // One element of another type rejects the entire list, even when the first element is a
    // dictionary.
    for (const auto& c : *list) {
        if (!c.dict()) return nullptr;
    }
    // The pointer refers into `content`, so the caller must keep that dictionary alive while using
    // it.
    return list->front().dict();
}

std::string stringOr(const base::Dict& dict, std::string_view key, std::string fallback) {
    const base::Value* v = dict.find(key);
    const std::string* s = v ? v->string() : nullptr;
    return s ? *s : fallback;
}

// Some entries hold a property list serialized as data inside the store. This unpacks one; an
// absent entry, another type or unparsable bytes all give nullopt.
std::optional<base::Value> parseData(const base::Value* v) {
    const base::Bytes* data = v ? v->data() : nullptr;
    if (!data) return std::nullopt;
    auto parsed = base::plist::parse(*data);
    if (!parsed) return std::nullopt;
    return *parsed;
}

// The order matters: current tries references from first to last, so files named outright come
// before texts dug out of the configuration.
std::vector<std::string> references(const base::Dict& choice) {
    std::vector<std::string> refs;
    if (const base::Value* files = choice.find("Files"); files && files->array()) {
        for (const auto& f : *files->array()) {
            const base::Dict* d = f.dict();
            const base::Value* rel = d ? d->find("relative") : nullptr;
            if (rel && rel->string()) refs.push_back(*rel->string());
        }
    }
    if (auto configuration = parseData(choice.find("Configuration"))) {
        // This collects each text it meets, not just paths; current later sorts out which ones can
        // be a path or an asset identifier.
        collectStrings(*configuration, refs);
    }
    return refs;
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string lastChars(const std::string& text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// Logs at most four references, each cut to its last 70 characters so that the file name at the
// end survives; the count still covers all of them.
void logReferences(const std::string& provider, const std::vector<std::string>& refs) {
    std::string list;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, refs.size()); ++i) {
        list += (i ? ", \"" : "\"") + lastChars(refs[i], 70) + "\"";
    }
    Log::write("wallpaper: provider " + provider + ", " + std::to_string(refs.size()) +
               " refs: [" + list + "]");
}

// Only the first picture by name is tried. If it is refused or cannot be decoded, the folder
// yields nothing and current goes on to the next reference.
std::optional<Found> fromFolder(const std::filesystem::path& folder, bool dark,
                                const std::string& why, bool exact) {
    for (const std::string& name : base::files::list(folder)) {  // sorted by name
        if (!isImageFile(name)) continue;
        // The picture itself may be a link into a protected folder.
        if (!promptFree(folder / name)) return std::nullopt;
        return image(folder / name, dark, why + " folder", exact);
    }
    return std::nullopt;
}

// Looks for a picture or video whose name without extension equals the asset identifier. The first
// such file decides: if it cannot be decoded, the search ends without trying another.
std::optional<Found> aerial(const std::string& assetID, const std::string& why) {
    for (const auto& folder : locations().aerialFolders) {
        for (const auto& entry : base::files::enumerate(
                 folder, {.maxDepth = 16, .maxEntries = kAerialEntries, .skipHidden = true})) {
            if (entry.stem().string() != assetID) continue;
            // A folder or a side file can carry the identifier as its name too, so the search goes
            // on past entries of other kinds.
            if (isImageFile(entry) || isVideoFile(entry)) {
                return image(entry, false, why + " aerial", false);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool isVideoFile(const std::filesystem::path& file) {
    const std::string ext = extensionOf(file);
    return std::find(kVideoExts.begin(), kVideoExts.end(), ext) != kVideoExts.end();
}

// Returns a copy, so callers can loop over the folders without holding the lock while they read
// files.
Locations locations() {
    std::lock_guard guard(locationsLock());
    return testLocations().value_or(Locations{});
}

void setLocationsForTesting(std::optional<Locations> l) {
    std::lock_guard guard(locationsLock());
    testLocations() = std::move(l);
}

// Each escape is decoded once, from left to right: "/a%20b" becomes "/a b", and "%2541" becomes
// "%41", not "A".
std::optional<std::filesystem::path> filePath(const std::string& ref) {
    constexpr std::string_view kScheme = "file://";
    if (ref.starts_with(kScheme)) {
        std::string path = ref.substr(kScheme.size());
        if (!path.starts_with("/")) return std::nullopt;  // a host, or no path
        std::string decoded;
        for (std::size_t i = 0; i < path.size(); ++i) {
            // A percent sign without two hex digits after it is kept as an ordinary character, so
            // "/50%" stays as it is. The length test also keeps the lookahead inside the string.
            if (path[i] == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) &&
                isHexDigit(path[i + 2])) {
                decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += path[i];
            }
        }
        // Tested after decoding, because an escaped NUL appears only then.
        if (decoded.find('\0') != std::string::npos) return std::nullopt;
        return std::filesystem::path(decoded);
    }
    // A NUL would end the path early at every system call: "/a%00.png" would open "/a".
    if (ref.starts_with("/") && ref.find('\0') == std::string::npos) {
        return std::filesystem::path(ref);
    }
    return std::nullopt;
}

std::optional<base::Dict> latestContent(const base::Value& store) {
    Best best;
    walk(store, 0, best);
    return best.content;
}

// Depth-first, in the containers' own order, appending to what `into` already holds. Values that
// are neither text nor container are skipped.
void collectStrings(const base::Value& value, std::vector<std::string>& into, int depth) {
    if (depth > kMaxDepth) return;
    if (const std::string* s = value.string()) {
        into.push_back(*s);
    } else if (const base::Dict* dict = value.dict()) {
        for (const auto& [key, v] : *dict) collectStrings(v, into, depth + 1);
    } else if (const base::Array* array = value.array()) {
        for (const auto& v : *array) collectStrings(v, into, depth + 1);
    }
}

// Shows structure and types but no stored values; dictionary keys do appear. A list of three texts
// gives "[3×str]", and an empty list "[0×]".
std::string shape(const base::Value& value, int depth) {
    if (depth > kShapeDepth) return "…";
    if (const base::Dict* dict = value.dict()) {
        std::vector<std::pair<std::string, const base::Value*>> entries;
        for (const auto& [key, v] : *dict) entries.emplace_back(key, &v);
        // Sorting comes before the cut to 12 keys, so the same dictionary always shows the same
        // keys.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out = "{";
        for (std::size_t i = 0; i < std::min(kShapeKeys, entries.size()); ++i) {
            out += (i ? ", " : "") + entries[i].first + ": " + shape(*entries[i].second, depth + 1);
        }
        return out + "}";
    }
    if (const base::Array* array = value.array()) {
        // The first element stands for the whole list; the types of later ones are not shown.
        return "[" + std::to_string(array->size()) + "×" +
               (array->empty() ? "" : shape(array->front(), depth + 1)) + "]";
    }
    switch (value.type()) {
        case base::Value::Type::Data: return "data";
        case base::Value::Type::String: return "str";
        case base::Value::Type::Date: return "date";
        case base::Value::Type::Bool: return "Bool";
        case base::Value::Type::Integer: return "Int";
        case base::Value::Type::Real: return "Double";
        default: return "Null";
    }
}

// Resolves in stages, each tried only when the one before gave nothing: the default still for the
// "default" provider, then references that are paths, then references that may be asset
// identifiers. A video on the way can hold the caller for up to kVideoFrameWait.
std::optional<Found> current(bool dark, bool quiet) {
    auto store = readStore();
    if (!store) {
        if (!quiet) Log::write("wallpaper: store not readable");
        return std::nullopt;
    }
    auto chosen = storeChoice(*store);
    if (!chosen) {
        if (!quiet) Log::write("wallpaper: no desktop choice in store; shape: " + shape(*store));
        return std::nullopt;
    }
    const std::string& provider = chosen->provider;
    const std::vector<std::string>& refs = chosen->references;
    if (!quiet) logReferences(provider, refs);
    bool exact = true;
    if (provider == "default") {
        if (auto still = image(locations().defaultAerial, dark, "default aerial still", false))
            return still;
        // If the default still could not be read, the references are tried as for other providers,
        // but the result is not claimed to be the picture on screen.
        exact = false;
    } else {
        std::string lower = provider;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The name is lowercased first, so an aerial provider is recognized in any case and its
        // pictures are never marked exact.
        exact = lower.find("aerial") == std::string::npos;
    }
    for (const std::string& ref : refs) {
        auto path = filePath(ref);
        if (!path) continue;
        // This must come before exists and isDirectory, so that a protected path is not even
        // looked up. One refused reference does not stop the search.
        if (!promptFree(*path)) {
            if (!quiet) {
                Log::write("wallpaper: " + path->filename().string() +
                           " is in a protected folder — not reading it (no permission prompt)");
            }
            continue;
        }
        if (!base::files::exists(*path)) continue;
        auto found = base::files::isDirectory(*path) ? fromFolder(*path, dark, provider, exact)
                                                     : image(*path, dark, provider, exact);
        // A file that exists but cannot be decoded falls through to the next reference.
        if (found) return found;
    }
    for (const std::string& ref : refs) {
        // An identifier has no slash, and the minimum of 8 characters keeps short configuration
        // texts such as "fill" from starting a folder search.
        if (ref.size() >= 8 && ref.find('/') == std::string::npos) {
            if (auto found = aerial(ref, provider)) return found;
        }
    }
    return std::nullopt;
}

// Shared by current and choiceStyle, and free of file access, so it can be run on any parsed
// value.
std::optional<StoreChoice> storeChoice(const base::Value& store) {
    auto content = latestContent(store);
    // `choice` points into `content`, which therefore has to stay in scope until the references
    // and the options are read.
    const base::Dict* choice = content && !content->empty() ? firstChoice(*content) : nullptr;
    if (!choice) return std::nullopt;
    StoreChoice result{.provider = stringOr(*choice, "Provider", "?"),
                       .references = references(*choice)};
    auto options = parseData(content->find("EncodedOptionValues"));
    const base::Dict* d = options ? options->dict() : nullptr;
    // Steps down values, style and picker in turn. Once a step is missing or no dictionary, d
    // stays null and the style is left unset.
    for (const char* key : {"values", "style", "picker"}) {
        const base::Value* v = d ? d->find(key) : nullptr;
        d = v ? v->dict() : nullptr;
    }
    if (d && !d->empty()) {
        // The picker's first entry is used whatever its key: with a picker of {"x": {"id":
        // "fill"}} the style is "fill".
        const base::Dict* first = d->begin()->second.dict();
        if (first) {
            const base::Value* id = first->find("id");
            if (id && id->string()) result.style = *id->string();
        }
    }
    return result;
}

// Reads the store afresh and writes no log lines; nullopt means that the store was unreadable or
// held no choice.
std::optional<Choice> choiceStyle() {
    auto store = readStore();
    if (!store) return std::nullopt;
    auto chosen = storeChoice(*store);
    if (!chosen) return std::nullopt;
    return Choice{.provider = std::move(chosen->provider), .style = std::move(chosen->style)};
}

}  // namespace tessaline::WallpaperStore
