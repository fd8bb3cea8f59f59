// PetAtlas: one pet's art, a folder "Pets/<atlas>" among the bundle resources with its manifest
// and one PNG strip per clip (frames side by side), in an everyday ("plain") and a festive
// ("hat") variant and optionally in alternative skins. It answers questions about clips, loads
// strips on demand (decoded at load, cached, with fallbacks) and measures two things from the
// pixels: how far a clip reaches sideways and where the top of the pet is when held by the
// scruff. One shared instance per atlas name (`named`), kept until `purge` drops it; bodies and
// squads hold their atlas. Main thread only; the caches are unsynchronised.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "main/stage/PetManifest.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class PetAtlas {
  public:
    using Ref = std::shared_ptr<PetAtlas>;

    // The cached atlas of that name, loaded on first use; without a readable manifest the
    // substitute lookup of the extra characters is asked, else "pets: no atlas <name>" is
    // logged and nothing is cached, so the next request tries again.
    static Ref named(const std::string& name);
    // Whether "Pets/<name>/manifest.json" is among the resources.
    static bool exists(const std::string& name);
    // A fresh, uncached atlas of the folder whose alias table keeps only the entries from a clip
    // the manifest lacks to a clip it has; null when the manifest cannot be read. Logs nothing.
    static Ref standIn(const std::string& name, const std::map<std::string, std::string>& alias);
    // Drops every cached atlas whose name is not in `except`.
    static void purge(const std::set<std::string>& except);
    // The process-wide cache by atlas name.
    static std::map<std::string, Ref>& all();

    // The clip's record after the alias mapping; null when the manifest has no such clip.
    const PetClipInfo* info(const std::string& clip) const;
    bool has(const std::string& clip) const { return info(clip) != nullptr; }
    // The clip's strip: skin-hat, skin-plain, then the atlas's own hat and plain, as asked;
    // null when none loads. Failures are not cached.
    gfx::ImageRef strip(const std::string& clip, bool hat = false,
                        const std::optional<std::string>& skin = std::nullopt);
    // The farthest sideways distance, in sprite pixels, between the anchor column and a clearly
    // visible pixel (alpha above 40) of any frame of the plain strip; 0 for a transparent strip,
    // none without strip or record or with fewer than one frame. Cached per clip.
    std::optional<double> reach(const std::string& clip);
    // From the top of a frame down to the first visible pixel of the "scruff" strip, in sprite
    // pixels; measured once, "none" included.
    std::optional<double> scruffTop();

    const PetManifest& manifest() const { return manifest_; }
    // (frame[0], frame[1]) and (anchor[0], anchor[1]).
    gfx::Size frameSize() const { return frameSize_; }
    gfx::Point anchor() const { return anchor_; }
    const std::filesystem::path& dir() const { return dir_; }
    const std::map<std::string, std::string>& alias() const { return alias_; }
    double bodyScale() const { return manifest_.bodyScale.value_or(1); }
    double widthScale() const {
        return manifest_.widthScale.value_or(manifest_.bodyScale.value_or(1));
    }

    PetAtlas(PetManifest manifest, std::filesystem::path dir);

  private:
    static Ref load(const std::string& name);
    std::string mapped(const std::string& clip) const;

    PetManifest manifest_;
    gfx::Size frameSize_;
    gfx::Point anchor_;
    std::filesystem::path dir_;
    std::map<std::string, gfx::ImageRef> strips_;
    std::map<std::string, std::string> alias_;
    std::map<std::string, double> reachCache_;
    std::optional<std::optional<double>> scruffTop_;
};

// The alpha above which a strip pixel counts as visible in the atlas's measurements.
inline constexpr int kVisibleAlpha = 40;

}  // namespace tessaline
