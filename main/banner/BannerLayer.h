// BannerLayer: the text banner on the menu bar, one layer that the stage of each screen keeps
// between the decorations and the pet (and that the banner preview hosts). update() lays the
// user's text into the free zone of the bar: it picks the font and size that fit, draws the
// text once in white (the art), places the banner above the base line with the ink centred on
// the bar, has the style's recipe make its planes, cuts them into one actor per letter (or
// shows them whole when they cannot be cut), brings the style to life and logs one line about
// the build 1.5 s later. Everything is rebuilt from scratch when an input that matters changed;
// when none did, update() does nothing at all. The fields the letter games read (the shown
// text, the ink's extent, the letters and their actors, the zone, the generation) live here.
//
// Geometry: `zone` and `inkRange` are x ranges in the superlayer's space; the banner layer
// extends `margin` points beyond its content on both sides and clips to its bounds.
//
// Owned by the stage (or the preview); main thread only. Time is the process clock's media time
// (a manual clock in tests); the log line waits on the main run loop.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "main/banner/BannerCut.h"
#include "main/banner/BannerOwners.h"
#include "main/model/BannerStyle.h"
#include "main/model/BarGeometry.h"
#include "platform/base/DispatchQueue.h"
#include "platform/layers/Layer.h"
#include "platform/text/Font.h"

namespace tessaline {

namespace BannerArt {
struct Fit;
struct NeonLife;
struct StyleInput;
}

class BannerLayer : public layers::Layer {
  public:
    using Range = BarGeometry::Range;

    // Room left and right of the content, so a letter moved sideways stays visible.
    static constexpr double margin = 40;

    // Every argument of the last update(), kept so the banner can be built again as it was
    // asked for (after Reduce Motion changed).
    struct Args {
        std::string text;
        BannerStyle style = BannerStyle::neon;
        std::optional<Range> zone;
        double baseY = 0;
        double barH = 0;
        double scale = 1;
        bool altNeon = false;
        bool lightBar = false;
    };

    // The style shown and the layer time when it was first shown: the start of its repeating
    // animations, kept across rebuilds of the same style.
    struct Epoch {
        BannerStyle style = BannerStyle::neon;
        double t = 0;
    };

    BannerLayer() = default;
    // A presentation copy: the layer's look only, none of the banner's state.
    BannerLayer(const BannerLayer& other, CloneKey key);
    layers::LayerRef clone() const override;

    // Lays `text` out in `zone` (none: no room) above `baseY`, on a bar `barH` high, at the
    // screen's backing `scale`. An empty or blank text, no zone or one 30 points wide or less
    // clears the banner. Does nothing when only baseY changed.
    void update(std::string_view text, BannerStyle style, std::optional<Range> zone, double baseY,
                double barH, double scale, bool altNeon, bool lightBar);

    // Sends every letter the pet moved back home and merges it into the banner again, within
    // 0.25 s when `animated`. No letter moves yet, so there is nothing to send back.
    void settleAll(bool animated);

    // The letters of the build, left to right, and their actors in the same order (both empty
    // when the banner could not be cut and shows its planes whole).
    const std::vector<BannerArt::BannerGlyph>& glyphs() const { return glyphs_; }
    const std::vector<std::shared_ptr<BannerArt::GlyphActor>>& actors() const { return actors_; }
    // The owner grid of the build; its halo (neon and hand); each letter's neon flicker by
    // visible-glyph index.
    const std::vector<std::int32_t>& lastLab() const { return lastLab_; }
    const std::optional<BannerArt::Halo>& halo() const { return halo_; }
    const std::map<int, std::shared_ptr<const layers::Animation>>& letterLife() const {
        return letterLife_;
    }

    // What the last rebuild decided (see update()).
    const std::string& key() const { return key_; }
    std::uint64_t generation() const { return generation_; }
    const std::optional<Range>& inkRange() const { return inkRange_; }
    const std::string& shownText() const { return shownText_; }
    const std::optional<Range>& zone() const { return zone_; }
    double barHeight() const { return barHeight_; }
    const std::optional<Epoch>& epoch() const { return epoch_; }
    const std::optional<Args>& lastArgs() const { return lastArgs_; }
    bool builtReduced() const { return builtReduced_; }
    const std::optional<BannerStyle>& builtStyle() const { return builtStyle_; }
    // The layer holding everything drawn; none while nothing is shown.
    layers::LayerRef content() const;

    // The rebuild key: text, style, the zone's ends in whole points (toward zero), bar height
    // and scale in decimal ("24.0"), then altNeon, lightBar and reduced, joined by "|".
    static std::string rebuildKey(std::string_view text, BannerStyle style,
                                  const std::optional<Range>& zone, double barH, double scale,
                                  bool altNeon, bool lightBar, bool reduced);

    // Developer switches: the banner behaves as with Reduce Motion on; no build log line (the
    // contact sheet); the neon ignition allowed.
    static bool& devReduceMotion();
    static bool& devQuiet();
    static bool& devIgnite();
    // Reduce Motion as the banner sees it: the developer switch or the system's option.
    static bool motionReduced();

  private:
    // What the build before this one showed, for the neon ignition.
    struct Previous {
        std::string shown;
        std::optional<BannerStyle> style;
    };

    void reset(double barH);
    void build(const Args& args, const std::string& trimmed, const Previous& previous);
    layers::LayerRef place(BannerStyle style, const BannerArt::Fit& fit, gfx::Size artSize,
                           Range zone, double baseY, double barH);
    std::optional<double> dress(layers::Layer& content, BannerArt::StyleInput input,
                                const Previous& previous);
    void adopt(BannerArt::Cut letters, layers::Layer& content);
    void animateLetters(const BannerArt::NeonLife& life, const Previous& previous,
                        const std::string& shown);
    void maskFailed(BannerStyle style, const BannerArt::Fit& fit, double scale);
    double startEpoch(BannerStyle style);
    void scheduleLog(BannerStyle style, const text::Font& font, double barH,
                     std::optional<double> cutTime);

    std::string key_;
    std::optional<Range> inkRange_;
    std::uint64_t generation_ = 0;
    std::string shownText_;
    std::vector<BannerArt::BannerGlyph> glyphs_;
    std::vector<std::shared_ptr<BannerArt::GlyphActor>> actors_;
    std::optional<Range> zone_;
    double barHeight_ = 0;
    std::optional<Epoch> epoch_;
    base::WorkItemHandle logItem_;
    std::optional<Args> lastArgs_;
    bool builtReduced_ = false;
    std::optional<BannerArt::Halo> halo_;
    std::vector<std::int32_t> lastLab_;
    std::map<int, std::shared_ptr<const layers::Animation>> letterLife_;
    std::optional<BannerStyle> builtStyle_;
    // The key whose text mask last failed, so a failure that repeats is logged once.
    std::string failedKey_;
};

}  // namespace tessaline
