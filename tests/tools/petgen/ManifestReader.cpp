/*
 * Turns the JSON text of a pet atlas manifest into a Manifest, or into one error that names the
 * key at fault. Text is parsed first, then the frame, anchor and scales are read, then each clip
 * in turn, and the first problem ends the reading. The small readers return an error string or
 * nothing, and readManifest wraps that string as the failed result. Keys that are not asked for
 * are ignored.
 */
#include "tests/tools/petgen/ManifestReader.h"

#include <cmath>

namespace petgen_test {

namespace {

using base::Json;

// Each reader fills `out` or returns the error for the key path `at`.
std::optional<std::string> number(const Json& j, const std::string& at, double& out) {
    if (!j.is_number()) return at + ": expected a number";
    out = j.get<double>();
    return std::nullopt;
}

std::optional<std::string> integer(const Json& j, const std::string& at, int& out) {
    // A number written as 12.0 is refused, since JSON parsing stores it as a floating-point value.
    if (!j.is_number_integer()) return at + ": expected an integer";
    out = j.get<int>();
    return std::nullopt;
}

std::optional<std::string> numbers(const Json& j, const std::string& at,
                                   std::vector<double>& out) {
    if (!j.is_array()) return at + ": expected an array of numbers";
    // The index becomes part of the path, so a bad third element of a clip called "walk" reads
    // "clips.walk.mx[2]: expected a number".
    for (std::size_t i = 0; i < j.size(); ++i) {
        double v = 0;
        if (auto e = number(j[i], at + "[" + std::to_string(i) + "]", v)) return e;
        out.push_back(v);
    }
    return std::nullopt;
}

// Null means the key is absent. The pointer leads into `object`, so it is valid only while that
// JSON value lives.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> readClip(const Json& j, const std::string& at, ClipInfo& clip) {
    if (!j.is_object()) return at + ": expected an object";
    const Json* n = member(j, "n");
    const Json* fps = member(j, "fps");
    const Json* loop = member(j, "loop");
    // All three required keys are looked for before any is read, so a missing "loop" is reported
    // ahead of a wrongly typed "n".
    if (!n) return at + ".n: missing";
    if (!fps) return at + ".fps: missing";
    if (!loop) return at + ".loop: missing";
    if (auto e = integer(*n, at + ".n", clip.n)) return e;
    if (auto e = number(*fps, at + ".fps", clip.fps)) return e;
    if (!loop->is_boolean()) return at + ".loop: expected true or false";
    clip.loop = loop->get<bool>();
    // The remaining keys are optional: an absent one leaves its field as ClipInfo sets it, but one
    // that is present with the wrong type fails the whole manifest.
    if (const Json* v = member(j, "speed")) {
        double speed = 0;
        if (auto e = number(*v, at + ".speed", speed)) return e;
        clip.speed = speed;
    }
    if (const Json* v = member(j, "prop")) {
        double prop = 0;
        if (auto e = number(*v, at + ".prop", prop)) return e;
        clip.prop = prop;
    }
    if (const Json* v = member(j, "mx"))
        if (auto e = numbers(*v, at + ".mx", clip.mx)) return e;
    if (const Json* v = member(j, "grab"))
        if (auto e = numbers(*v, at + ".grab", clip.grab)) return e;
    if (const Json* v = member(j, "hit"))
        if (auto e = numbers(*v, at + ".hit", clip.hit)) return e;
    return std::nullopt;
}

// "frame" and "anchor": exactly two numbers here (the interface's reader is the strict one).
std::optional<std::string> pair(const Json& j, const char* key, double& a, double& b) {
    const Json* v = member(j, key);
    if (!v) return std::string(key) + ": missing";
    std::vector<double> values;
    if (auto e = numbers(*v, key, values)) return e;
    if (values.size() != 2) return std::string(key) + ": expected two numbers";
    a = values[0];
    b = values[1];
    return std::nullopt;
}

}  // namespace

base::Result<Manifest> readManifest(const Json& json) {
    if (!json.is_object()) return base::fail("manifest: expected an object");
    Manifest m;
    if (auto e = pair(json, "frame", m.frameWidth, m.frameHeight)) return base::fail(*e);
    if (auto e = pair(json, "anchor", m.anchorX, m.anchorY)) return base::fail(*e);
    const Json* px = member(json, "pxPerBar");
    if (!px) return base::fail("pxPerBar: missing");
    if (auto e = number(*px, "pxPerBar", m.pxPerBar)) return base::fail(*e);
    // Any key other than "bodyScale" is stored as widthScale, so a third key in this list would
    // need the choice below changed too.
    for (const char* key : {"bodyScale", "widthScale"}) {
        if (const Json* v = member(json, key)) {
            double value = 0;
            if (auto e = number(*v, key, value)) return base::fail(*e);
            (std::string(key) == "bodyScale" ? m.bodyScale : m.widthScale) = value;
        }
    }
    const Json* clips = member(json, "clips");
    if (!clips) return base::fail("clips: missing");
    if (!clips->is_object()) return base::fail("clips: expected an object");
    for (const auto& [name, value] : clips->items()) {
        ClipInfo clip;
        if (auto e = readClip(value, "clips." + name, clip)) return base::fail(*e);
        m.clips[name] = clip;
    }
    return m;
}

base::Result<Manifest> readManifestText(const std::string& text) {
    const auto json = base::parseJson(text);
    if (!json) return base::fail("manifest: not JSON");
    return readManifest(*json);
}

}  // namespace petgen_test
