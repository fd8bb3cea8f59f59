/*
 * Looks up pet atlas manifests by name and remembers both outcomes for the process. A request goes
 * through the found entries, then the missing names, and only then to disk and the parser, whose
 * result lands in one of the two collections. The parser itself works on text alone and leaves the
 * shared store untouched.
 */
#include "main/kit/UI2PetAtlas.h"

#include <array>
#include <set>

#include "main/stage/PetHooks.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"

namespace tessaline {

namespace {

struct AtlasStore {
    std::map<std::string, UI2PetAtlas::Info> infos;
    std::set<std::string> missing;
    int reads = 0;
};

AtlasStore& store() {
    static AtlasStore s;
    return s;
}

// An empty resource path or a name that is not plain ends here before the read is counted. The
// counter goes up before the file is opened, so a failed read counts too.
std::optional<std::string> manifestText(const std::string& atlas) {
    const std::filesystem::path resources = base::Bundle::main().resourcePath;
    if (resources.empty() || !base::files::isPlainName(atlas)) return std::nullopt;
    ++store().reads;
    auto text = base::files::readText(resources / "Pets" / atlas / "manifest.json");
    if (!text) return std::nullopt;
    return std::move(*text);
}

UI2PetAtlas::Clip readClip(base::JsonReader& r) {
    UI2PetAtlas::Clip clip;
    r.read("n", clip.n);  // a wrongly typed value keeps the default
    r.read("fps", clip.fps);
    return clip;
}

}  // namespace

// Only "frame" is required. Without a "clips" object the result is still valid, with an empty clip
// map.
std::optional<UI2PetAtlas::Info> UI2PetAtlas::parse(std::string_view text) {
    auto json = base::readJson(text);
    if (!json) return std::nullopt;
    base::JsonReader r(*json, base::JsonRules::strict(), "manifest");
    std::array<double, 2> frame{};
    if (!r.ok() || !r.require("frame", frame)) return std::nullopt;
    Info out{.frame = {frame[0], frame[1]}, .clips = {}};
    const base::Value* clips = r.find("clips");
    if (clips == nullptr || clips->dict() == nullptr) return out;
    for (const auto& [name, value] : *clips->dict()) {
        if (value.dict() == nullptr) continue;
        base::JsonReader clip(value, base::JsonRules::strict(), "manifest.clips." + name);
        out.clips[name] = readClip(clip);
    }
    return out;
}

std::optional<UI2PetAtlas::Info> UI2PetAtlas::info(const std::string& atlas) {
    AtlasStore& s = store();
    if (auto found = s.infos.find(atlas); found != s.infos.end()) return found->second;
    if (s.missing.contains(atlas)) return std::nullopt;
    const auto text = manifestText(atlas);
    auto parsed = text ? parse(*text) : std::nullopt;
    if (!parsed) {
        s.missing.insert(atlas);
        return std::nullopt;
    }
    s.infos[atlas] = *parsed;
    return parsed;
}

void UI2PetAtlas::installHook() {
    // The lambda captures nothing and goes through the same cache, so asking repeatedly for one
    // atlas's width costs at most one read.
    PetHooks::shared().manifestFrameWidth = [](const std::string& atlas) -> std::optional<double> {
        const auto found = info(atlas);
        if (!found) return std::nullopt;
        return found->frame.width;
    };
}

void UI2PetAtlas::resetForTesting() {
    store() = AtlasStore{};
}

int UI2PetAtlas::readsForTesting() {
    return store().reads;
}

}  // namespace tessaline
