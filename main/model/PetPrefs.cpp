/*
 * Converts the preferences to JSON and back: encode writes the object from toJson as bytes, and
 * decode parses bytes and passes the value to fromJson. Each key must be spelled the same in
 * toJson and fromJson, because a key missing on reading is accepted and its field would quietly
 * return to the default.
 */
#include "main/model/PetPrefs.h"

#include <string>
#include <string_view>

#include "platform/base/JsonReader.h"

namespace tessaline {

namespace {

// Missing keys and nulls keep the defaults; "ducklings" may be written 3.0.
constexpr base::JsonRules kRules{.nullIsAbsent = true, .wholeRealsAreIntegers = true};

}  // namespace

base::Dict PetPrefs::toJson() const {
    return base::Dict{
        {"events", events}, {"cursor", cursor},       {"notifications", notifications},
        {"music", music},   {"sleep", sleep},         {"system", system},
        {"grab", grab},     {"emotes", emotes},       {"mainScreenOnly", mainScreenOnly},
        {"size", size},     {"ducklings", ducklings},
    };
}

base::Result<PetPrefs> PetPrefs::fromJson(const base::Value& json) {
    base::JsonReader r(json, kRules, "petPrefs");
    PetPrefs p;
    r.read("events", p.events);
    r.read("cursor", p.cursor);
    r.read("notifications", p.notifications);
    r.read("music", p.music);
    r.read("sleep", p.sleep);
    r.read("system", p.system);
    r.read("grab", p.grab);
    r.read("emotes", p.emotes);
    r.read("mainScreenOnly", p.mainScreenOnly);
    r.read("size", p.size);
    r.read("ducklings", p.ducklings);
    // The reads are not checked one by one; the reader's status is asked once here, before the
    // filled record is handed out.
    if (auto status = r.status(); !status) return base::fail(status.error());
    return p;
}

std::optional<base::Bytes> PetPrefs::encode() const {
    auto text = base::writeJson(toJson());
    if (!text) return std::nullopt;
    return base::Bytes(text->begin(), text->end());
}

base::Result<PetPrefs> PetPrefs::decode(const base::Bytes& data) {
    // The view borrows the bytes of data without copying, and its explicit size means no
    // terminating zero is needed.
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto json = base::readJson(text);
    if (!json) return base::fail("petPrefs: " + json.error());
    return fromJson(*json);
}

}  // namespace tessaline
