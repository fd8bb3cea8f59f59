/*
 * Turns a toy's JSON manifest into a PetToyManifest. A wrong overall structure ends fromJson with
 * an error, while the single values are read through LooseReader objects that all append to the
 * manifest's one problems list. The sprite records come first, then the top-level values, then the
 * head table. Success therefore does not mean complete: a caller still has to check what it needs,
 * such as a sprite's file and frame count.
 */
#include "main/pet/PetToyManifest.h"

#include "platform/base/JsonReader.h"

namespace tessaline {

namespace {

// "frames" may be written 16.0.
constexpr base::JsonRules kRules{.wholeRealsAreIntegers = true};

// Reads one optional value of an object on its own, so an unusable value only costs itself:
// false, with the problem noted, when it is present but of the wrong type.
class LooseReader {
  public:
    // Keeps references to the object and the problems list, so both must outlive the reader.
    LooseReader(const base::Value& object, std::string path, std::vector<std::string>& problems)
        : object_(object), path_(std::move(path)), problems_(problems) {}

    template <class T>
    bool read(std::string_view key, T& out) {
        // Each key gets a fresh reader, so an error from one key cannot show up in the status of
        // the next.
        base::JsonReader r(object_, kRules, path_);
        if (r.read(key, out)) return true;
        // A missing key also returns false but leaves the status ok, so it is not noted.
        if (!r.ok()) problems_.push_back(r.status().error());
        return false;
    }
    // A point from a list of at least two numbers (more are ignored).
    bool point(std::string_view key, gfx::Point& out) {
        std::vector<double> numbers;
        if (!read(key, numbers)) return false;
        // [3, 4, 5] gives (3, 4); a shorter list leaves out as it was, so the caller's default
        // stays.
        if (numbers.size() >= 2) {
            out = {numbers[0], numbers[1]};
            return true;
        }
        note(key, "expected at least 2 numbers");
        return false;
    }
    void note(std::string_view key, std::string_view problem) {
        problems_.push_back(path_ + "." + std::string(key) + ": " + std::string(problem));
    }
    const std::string& path() const { return path_; }

  private:
    const base::Value& object_;
    std::string path_;
    std::vector<std::string>& problems_;
};

PetToySprite readSprite(LooseReader& r) {
    PetToySprite s;
    std::string file;
    if (r.read("file", file)) s.file = file;
    if (r.read("frames", s.frames) && s.frames < 1) r.note("frames", "expected at least 1");
    r.point("anchor", s.anchor);
    r.point("anchor_px", s.anchorPx);
    // Must follow the reading of anchor_px, since it makes the contact point the fallback for the
    // centre.
    s.centerPx = s.anchorPx;
    // A center_px that is present but unusable leads here as well, with its problem already noted.
    if (!r.point("center_px", s.centerPx)) {
        std::vector<std::vector<double>> perFrame;
        if (r.read("center_px_per_frame", perFrame) && !perFrame.empty()) {
            if (perFrame[0].size() >= 2)
                s.centerPx = {perFrame[0][0], perFrame[0][1]};
            else
                r.note("center_px_per_frame[0]", "expected at least 2 numbers");
        }
    }
    r.point("frame_px", s.framePx);
    r.point("top_px", s.topPx);
    r.point("stub_tip_px", s.stubTipPx);
    return s;
}

// One clip of the yuzu's head table; none when it has no usable centres.
std::optional<PetToyHeadTrack> readTrack(LooseReader& r) {
    std::vector<std::vector<double>> centers;
    if (!r.read("yuzu_center", centers)) {
        // A missing key makes read fail silently, so this note is what reports it; a value of the
        // wrong type gets both notes.
        r.note("yuzu_center", "missing (expected lists of numbers)");
        return std::nullopt;
    }
    PetToyHeadTrack track;
    for (const auto& c : centers) {
        // One short entry discards the whole clip, because the entries go by frame and skipping
        // one would shift all that follow.
        if (c.size() < 2) {
            r.note("yuzu_center", "expected lists of at least 2 numbers");
            return std::nullopt;
        }
        track.centers.push_back({c[0], c[1]});
    }
    // An empty list is dropped without a note.
    if (track.centers.empty()) return std::nullopt;
    // Without usable tilts (an empty list among them) the yuzu sits level.
    if (!r.read("tilt_deg", track.tiltDeg) || track.tiltDeg.empty())
        track.tiltDeg.assign(track.centers.size(), 0);
    // A non-empty tilt list is kept as read, so its length can differ from that of the centres.
    return track;
}

void readHeadTable(const base::Value& json, PetToyManifest& m) {
    // Not null, as fromJson has already checked that the manifest is an object.
    const base::Dict* top = json.dict();
    const base::Value* onHead = top->find("on_head");
    if (onHead == nullptr) return;
    const base::Dict* onHeadDict = onHead->dict();
    // An on_head that is no object and one without clips end in the same note; a missing on_head
    // is no problem, since only the yuzu has it.
    const base::Value* clips = onHeadDict ? onHeadDict->find("clips") : nullptr;
    if (clips == nullptr || clips->dict() == nullptr) {
        m.problems.push_back("manifest.on_head.clips: expected an object of clips");
        return;
    }
    for (const auto& [name, record] : *clips->dict()) {
        const std::string path = "manifest.on_head.clips." + name;
        if (record.dict() == nullptr) {
            m.problems.push_back(path + ": expected an object");
            continue;
        }
        LooseReader r(record, path, m.problems);
        // A clip without a usable track gets no entry at all, so looking it up by name finds
        // nothing.
        if (auto track = readTrack(r)) m.onHead[name] = std::move(*track);
    }
}

}  // namespace

bool plainPathComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length of 3 keeps the NUL in the search set; without it the literal would end
    // there. Dots inside a longer name, as in "a..b", are allowed.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

base::Result<PetToyManifest> PetToyManifest::fromJson(const base::Value& json) {
    const base::Dict* top = json.dict();
    if (top == nullptr) return base::fail("manifest: expected an object");
    if (top->empty()) return base::fail("manifest: empty");
    const base::Value* sprites = top->find("sprites");
    if (sprites == nullptr) return base::fail("manifest.sprites: missing (expected an object)");
    if (sprites->dict() == nullptr) return base::fail("manifest.sprites: expected an object");
    PetToyManifest m;
    for (const auto& [name, record] : *sprites->dict()) {
        // Unlike a bad value inside a record, a record that is no object rejects the whole
        // manifest.
        if (record.dict() == nullptr)
            return base::fail("manifest.sprites." + name + ": expected an object");
        LooseReader r(record, "manifest.sprites." + name, m.problems);
        m.sprites[name] = readSprite(r);
    }
    LooseReader r(json, "manifest", m.problems);
    std::vector<std::string> colorways;
    // An empty list leaves colorways unset, so whoever sees a list can rely on at least one entry.
    if (r.read("colorways", colorways)) {
        if (colorways.empty())
            r.note("colorways", "expected at least one colourway");
        else
            m.colorways = std::move(colorways);
    }
    // The results are ignored on purpose: a failed read leaves the default radius and has noted
    // its own problem.
    r.read("radius_pt", m.radiusPt);
    r.read("puff_radius_pt", m.puffRadiusPt);
    readHeadTable(json, m);
    return m;
}

base::Result<PetToyManifest> PetToyManifest::decode(std::string_view text) {
    auto json = base::readJson(text);
    if (!json) return base::fail("manifest: " + json.error());
    return fromJson(*json);
}

}  // namespace tessaline
