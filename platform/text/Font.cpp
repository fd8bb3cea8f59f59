// Finding faces: the process's registered font files first, then Fontconfig.
#include "platform/text/Font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "platform/text/FontFace.h"
#include "platform/text/FontFamilies.h"

namespace text {

namespace {

// The caches shared by all Font lookups. Faces are held by shared pointer and not evicted, so one
// file and index keeps giving the same FontFace object, which Font's equality and the duplicate
// check in registerFontFile rely on.
struct Registry {
    // Guards every container here. It is not recursive, so code holding it must not call faceFor
    // or cachedQuery. Where locks nest, the order is fcMutex, then this one, then the FreeType
    // library's lock inside FontFace::load.
    std::mutex mutex;
    // Every face loaded, by file and index, kept for the process.
    std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces;
    // In order of registration, which decides ties in nearestRegistered and which face named()
    // finds first.
    std::vector<std::shared_ptr<FontFace>> registered;
    // Keyed by character and weight; a null face records that no fallback was found.
    std::map<std::pair<char32_t, int>, std::shared_ptr<FontFace>> fallbacks;
    // Fontconfig answers by query, including "none"; the installed fonts do not change while
    // the process runs.
    std::map<std::string, std::shared_ptr<FontFace>> queries;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Returns the remembered answer for a key, or runs the lookup and remembers its result, null
// included. Keys carry a "family:" or "ps:" prefix so the two kinds of query cannot collide.
template <class Lookup>
std::shared_ptr<FontFace> cachedQuery(const std::string& key, Lookup lookup) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.queries.find(key); it != r.queries.end()) return it->second;
    }
    // Runs without the registry lock because the lookup ends in faceFor, which takes it. Two
    // threads may therefore both run the same query; emplace keeps the first answer.
    auto face = lookup();
    std::lock_guard lock(r.mutex);
    r.queries.emplace(key, face);
    return face;
}

// The lock stays held through the load, so two threads asking for the same face cannot create two
// objects. A failed load is not remembered and is tried again on the next call.
std::shared_ptr<FontFace> faceFor(const std::filesystem::path& file, int index) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto key = std::make_pair(file.string(), index);
    if (auto it = r.faces.find(key); it != r.faces.end()) return it->second;
    auto face = FontFace::load(file, index);
    if (face) r.faces.emplace(key, face);
    return face;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The configuration is initialised on first use and then shared; the initialiser of a local static
// runs once even with several threads.
FcConfig* fontconfig() {
    static FcConfig* config = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

// Serialises the Fontconfig queries. It is taken before the registry's mutex, so nothing may wait
// for it while holding that one.
std::mutex& fcMutex() {
    static std::mutex m;
    return m;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The file string belongs to the pattern, so it is used before the pattern is destroyed. If the
// pattern has no index, face 0 is loaded.
std::shared_ptr<FontFace> faceOfPattern(const FcPattern* p) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    return faceFor(reinterpret_cast<const char*>(file), index);
}

// A pattern can list several family names, such as localised ones, so each is compared, ignoring
// ASCII case.
bool patternHasFamily(const FcPattern* p, std::string_view family) {
    const std::string want = lower(family);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && lower(reinterpret_cast<const char*>(name)) == want) return true;
    return false;
}

// Fontconfig's best upright face of a family near a weight; only a real member of the family.
std::shared_ptr<FontFace> queryFamily(std::string_view family, Weight weight, bool generic) {
    std::lock_guard lock(fcMutex());
    PatternPtr pattern(FcPatternCreate());
    const std::string name(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Fontconfig has its own weight scale, so the OpenType value is converted: 400 becomes 80 and
    // 700 becomes 200.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: the first applies the user's rules and
    // aliases, the second fills in the properties left unset.
    FcConfigSubstitute(fontconfig(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(fontconfig(), pattern.get(), &result));
    // FcFontMatch returns the nearest font even when the family is not installed, so a named
    // family is checked against the result. For a generic such as "serif" the match has a concrete
    // name that would fail this check, hence `generic` skips it.
    if (!match || (!generic && !patternHasFamily(match.get(), family))) return nullptr;
    return faceOfPattern(match.get());
}

// The family is lowered in the key because matching ignores case; the generic flag is part of it
// because the same name can be rejected one way and accepted the other.
std::shared_ptr<FontFace> matchFamily(std::string_view family, Weight weight, bool generic) {
    const std::string key = "family:" + lower(family) + ":" +
                            std::to_string(static_cast<int>(weight)) + (generic ? ":generic" : "");
    return cachedQuery(key, [&] { return queryFamily(family, weight, generic); });
}

// Lists fonts instead of matching them, so a name that is not installed gives an empty set and not
// a substitute.
std::shared_ptr<FontFace> queryPostScriptName(std::string_view psName) {
    std::lock_guard lock(fcMutex());
    PatternPtr pattern(FcPatternCreate());
    const std::string name(psName);
    FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME,
                       reinterpret_cast<const FcChar8*>(name.c_str()));
    // The listed patterns hold only the properties named here; faceOfPattern needs the file and
    // the index.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet* set = FcFontList(fontconfig(), pattern.get(), objects);
    FcObjectSetDestroy(objects);
    std::shared_ptr<FontFace> face;
    if (set) {
        // Goes on to the next pattern if a listed file fails to load.
        for (int i = 0; i < set->nfont && !face; ++i) face = faceOfPattern(set->fonts[i]);
        FcFontSetDestroy(set);
    }
    return face;
}

std::shared_ptr<FontFace> matchPostScriptName(std::string_view psName) {
    return cachedQuery("ps:" + std::string(psName), [&] { return queryPostScriptName(psName); });
}

// Fontconfig's preferred face that has the character, near the weight.
std::shared_ptr<FontFace> matchCharacter(char32_t c, int weight) {
    std::lock_guard lock(fcMutex());
    PatternPtr pattern(FcPatternCreate());
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, c);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars);
    // The pattern keeps its own reference to the set, so this one can be dropped.
    FcCharSetDestroy(chars);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(fontconfig(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The sorted list runs from best to worst match, and may still hold fonts without the
    // character, so each is tested below. FcTrue trims fonts that add no coverage to those ahead
    // of them.
    FcFontSet* sorted = FcFontSort(fontconfig(), pattern.get(), FcTrue, nullptr, &result);
    std::shared_ptr<FontFace> face;
    if (sorted) {
        for (int i = 0; i < sorted->nfont && !face; ++i) {
            FcCharSet* have = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch ||
                !FcCharSetHasChar(have, c))
                continue;
            auto candidate = faceOfPattern(sorted->fonts[i]);
            // Fontconfig's coverage data is confirmed against the loaded face, so a returned
            // fallback really yields a glyph.
            if (candidate && candidate->glyphFor(c) != 0) face = candidate;
        }
        FcFontSetDestroy(sorted);
    }
    return face;
}

// Picks the upright registered face of the family with the closest weight. The comparison is
// strict, so a tie keeps the earlier registration: for 600 with 500 and 700 registered, whichever
// came first wins.
std::shared_ptr<FontFace> nearestRegistered(std::string_view family, Weight weight) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::shared_ptr<FontFace> best;
    const std::string want = lower(family);
    for (const auto& f : r.registered) {
        if (lower(f->familyName()) != want || f->italic()) continue;
        if (!best || std::abs(f->weightClass() - static_cast<int>(weight)) <
                         std::abs(best->weightClass() - static_cast<int>(weight)))
            best = f;
    }
    return best;
}

}  // namespace

constexpr const char* kSystemFamily = "Inter";

// Asks Fontconfig only; registered files are not consulted. A missing design falls back to the
// generic sans-serif, and if that fails too the Font holds no face, which is why the accessors
// below test for one.
Font Font::system(double size, Weight weight, Design design) {
    std::shared_ptr<FontFace> face;
    switch (design) {
        case Design::Default:
        case Design::Rounded:  // Inter has no rounded design: the plain one stands in
            face = matchFamily(kSystemFamily, weight, false);
            break;
        case Design::Monospaced:
            face = matchFamily("monospace", weight, true);
            break;
        case Design::Serif:
            face = matchFamily("serif", weight, true);
            break;
    }
    if (!face) face = matchFamily("sans-serif", weight, true);
    return Font(std::move(face), size);
}

std::optional<Font> Font::family(std::string_view familyName, double size, Weight weight) {
    // A registered face wins whatever its weight: with only a Bold registered, asking for Regular
    // gives the Bold even if the system has a Regular.
    if (auto face = nearestRegistered(familyName, weight)) return Font(face, size);
    if (auto face = matchFamily(familyName, weight, false)) return Font(face, size);
    return std::nullopt;
}

// The inner scope releases the registry lock before matchPostScriptName, which takes it again.
// Names are compared exactly, including case.
std::optional<Font> Font::named(std::string_view postScriptName, double size) {
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& f : r.registered)
            if (f->postScriptName() == postScriptName) return Font(f, size);
    }
    if (auto face = matchPostScriptName(postScriptName)) return Font(face, size);
    return std::nullopt;
}

std::optional<Font> Font::fromFile(const std::filesystem::path& file, double size, int index) {
    if (auto face = faceFor(file, index)) return Font(face, size);
    return std::nullopt;
}

bool Font::registerFontFile(const std::filesystem::path& file) {
    // Face 0 tells how many faces the file has, so it must load; a later face that fails is
    // skipped and the result is still true.
    auto first = faceFor(file, 0);
    if (!first) return false;
    const int count = first->faceCount();
    Registry& r = registry();
    for (int i = 0; i < count; ++i) {
        auto face = i == 0 ? first : faceFor(file, i);
        if (!face) continue;
        // Locked for each face and only after faceFor has returned, since that takes the same
        // mutex.
        std::lock_guard lock(r.mutex);
        if (std::find(r.registered.begin(), r.registered.end(), face) == r.registered.end())
            r.registered.push_back(face);
    }
    return true;
}

// Gives each family once, in registration order, so four weights of one family add one name.
std::vector<std::string> registeredFontFamilies() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& face : r.registered)
        if (std::find(out.begin(), out.end(), face->familyName()) == out.end())
            out.push_back(face->familyName());
    return out;
}

Font Font::withSize(double size) const {
    return Font(face_, size);
}

std::string Font::postScriptName() const {
    return face_ ? face_->postScriptName() : std::string();
}
std::string Font::familyName() const {
    return face_ ? face_->familyName() : std::string();
}
std::string Font::styleName() const {
    return face_ ? face_->styleName() : std::string();
}
std::filesystem::path Font::filePath() const {
    return face_ ? face_->file() : std::filesystem::path();
}
bool Font::hasColorGlyphs() const {
    return face_ && face_->hasColorGlyphs();
}

FontMetrics Font::metrics() const {
    if (!face_) return {};
    const FontMetrics& u = face_->unitMetrics();
    // Turns font units into points: at size 16 with 2048 units per em, an ascent of 1984 becomes
    // 15.5. unitsPerEm itself is copied unscaled.
    const double k = size_ / face_->unitsPerEm();
    FontMetrics m;
    m.ascent = u.ascent * k;
    m.descent = u.descent * k;
    m.leading = u.leading * k;
    m.capHeight = u.capHeight * k;
    m.xHeight = u.xHeight * k;
    m.unitsPerEm = u.unitsPerEm;
    m.underlinePosition = u.underlinePosition * k;
    m.underlineThickness = u.underlineThickness * k;
    return m;
}

GlyphId Font::glyphForCharacter(char32_t c) const {
    return face_ ? face_->glyphFor(c) : 0;
}

bool Font::covers(std::u16string_view text) const {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = text[i++];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired
        // surrogate is looked up as it is, and empty text counts as covered.
        if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
        if (!hasGlyph(c)) return false;
    }
    return true;
}

double Font::advance(GlyphId glyph) const {
    return face_ ? face_->advanceUnits(glyph) * size_ / face_->unitsPerEm() : 0;
}

gfx::Rect Font::glyphBounds(GlyphId glyph) const {
    if (!face_) return gfx::Rect::null();
    const gfx::Rect r = face_->boundsUnits(glyph);
    // A null box is passed on unscaled so that callers can still recognise it.
    if (r.isNull()) return r;
    const double k = size_ / face_->unitsPerEm();
    return {r.origin.x * k, r.origin.y * k, r.size.width * k, r.size.height * k};
}

gfx::Path Font::glyphPath(GlyphId glyph, const gfx::AffineTransform& t) const {
    if (!face_) return {};
    const double k = size_ / face_->unitsPerEm();
    // The scaling to points comes first, so `t` works in points and not in font units.
    return face_->outlineUnits(glyph).transformed(gfx::AffineTransform::scaling(k, k).concat(t));
}

// Remembers faces and not Fonts, so one cached answer serves every size. Without a face the search
// uses weight 400.
std::optional<Font> Font::fallbackFor(char32_t c) const {
    const int weight = face_ ? face_->weightClass() : 400;
    Registry& r = registry();
    const auto key = std::make_pair(c, weight);
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.fallbacks.find(key); it != r.fallbacks.end()) {
            if (!it->second) return std::nullopt;
            return Font(it->second, size_);
        }
    }
    // Runs unlocked because matchCharacter reaches faceFor, which takes the registry's mutex.
    // Threads racing here only repeat the search.
    auto face = matchCharacter(c, weight);
    {
        std::lock_guard lock(r.mutex);
        r.fallbacks[key] = face;
    }
    if (!face) return std::nullopt;
    return Font(face, size_);
}

}  // namespace text
