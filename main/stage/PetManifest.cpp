/*
 * Reads manifest JSON into plain values. decode() parses the text and hands it to fromJson(),
 * which reads the top-level keys and calls readClip() for each clip. Problems collect in the
 * reader and are checked once at the end, so a partly filled manifest is not returned.
 */
#include "main/stage/PetManifest.h"

#include <cmath>

#include "platform/base/JsonReader.h"

namespace base {

// A list entry that may be null (the alien's beam and icon frames).
template <class T>
struct JsonType<std::optional<T>> {
    static bool read(const Value& value, std::optional<T>& out, const JsonRules& rules,
                     JsonProblem& problem) {
        if (value.isNull()) {
            out.reset();
            return true;
        }
        // Read into a temporary, so a failed read leaves out unchanged.
        T item{};
        if (!JsonType<T>::read(value, item, rules, problem)) return false;
        out = std::move(item);
        return true;
    }
    static std::string describe(bool plural) {
        return JsonType<T>::describe(plural) + (plural ? " or nulls" : " or null");
    }
};

}  // namespace base

namespace tessaline {

namespace {

// A missing optional key and a null read alike; "n" may be written 8.0.
constexpr base::JsonRules kRules{.nullIsAbsent = true, .wholeRealsAreIntegers = true};

// Leaves out empty when the key is absent or null, which keeps "not given" apart from a given
// zero.
template <class T>
void readOptional(base::JsonReader& r, std::string_view key, std::optional<T>& out) {
    T value{};
    if (r.read(key, value)) out = std::move(value);
}

// Checks types, not ranges: a clip with n = 0 loads and is refused later by playable().
PetClipInfo readClip(base::JsonReader& r) {
    PetClipInfo clip;
    r.require("n", clip.n);
    r.require("fps", clip.fps);
    r.require("loop", clip.loop);
    readOptional(r, "speed", clip.speed);
    readOptional(r, "mx", clip.mx);
    readOptional(r, "grab", clip.grab);
    readOptional(r, "prop", clip.prop);
    readOptional(r, "hit", clip.hit);
    readOptional(r, "screen", clip.screen);
    readOptional(r, "beam", clip.beam);
    readOptional(r, "icon", clip.icon);
    return clip;
}

}  // namespace

bool PetClipInfo::playable() const {
    return n >= 1 && std::isfinite(fps) && fps > 0;
}

double PetClipInfo::offset(int frame) const {
    // The sign test comes before the cast, which would turn −1 into a huge index. With five
    // offsets in an eight-frame clip, frames 5 to 7 get 0.
    if (!mx || frame < 0 || static_cast<std::size_t>(frame) >= mx->size()) return 0;
    return (*mx)[static_cast<std::size_t>(frame)];
}

base::Result<PetManifest> PetManifest::fromJson(const base::Value& json) {
    base::JsonReader r(json, kRules, "manifest");
    PetManifest m;
    r.require("frame", m.frame);
    r.require("anchor", m.anchor);
    r.require("pxPerBar", m.pxPerBar);
    readOptional(r, "bodyScale", m.bodyScale);
    readOptional(r, "skins", m.skins);
    readOptional(r, "widthScale", m.widthScale);
    // The key itself is required, but an empty object is accepted and gives a manifest without
    // clips.
    if (!r.has("clips")) r.fail("clips", "missing (expected an object of clips)");
    if (auto clips = r.object("clips")) {
        for (const auto& [name, value] : clips->dict()) {
            if (auto clip = clips->object(name)) m.clips[name] = readClip(*clip);
        }
    }
    // The ok() test keeps an earlier problem from being followed by a misleading size error, as a
    // missing "frame" also leaves the list empty. PetManifest users can then index both lists at 0
    // and 1.
    if (r.ok() && m.frame.size() < 2) r.fail("frame", "expected at least 2 numbers");
    if (r.ok() && m.anchor.size() < 2) r.fail("anchor", "expected at least 2 numbers");
    if (auto status = r.status(); !status) return base::fail(status.error());
    return m;
}

base::Result<PetManifest> PetManifest::decode(std::string_view text) {
    auto json = base::readJson(text);
    // Malformed JSON ends here with the parser's message, before any key is read.
    if (!json) return base::fail("manifest: " + json.error());
    return fromJson(*json);
}

}  // namespace tessaline
