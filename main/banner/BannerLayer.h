// BannerLayer: the text banner on the menu bar, one layer that the stage of each screen keeps
// between the decorations and the pet (and that the banner preview hosts). update() lays the
// user's text into the free zone of the bar: it picks the font and size that fit, draws the
// text once in white (the art), places the banner above the base line with the ink centred on
// the bar, has the style's recipe make its planes, cuts them into one actor per letter (or
// shows them whole when they cannot be cut), brings the style to life and logs one line about
// the build 1.5 s later. Everything is rebuilt from scratch when an input that matters changed;
// when none did, update() does nothing at all. The fields the letter games read (the shown
// text, the ink's extent, the letters and their actors, the zone, the generation) live here,
// with the letter interface the pet's games call: queries, motions, leaning, settling and the
// watchdog the pet's frame runs. A build replaces every letter, so no motion outlives it.
//
// Geometry: `zone` and `inkRange` are x ranges in the superlayer's space; the banner layer
// extends `margin` points beyond its content on both sides and clips to its bounds.
//
// Owned by the stage (or the preview); main thread only. Time is the process clock's media time
// (a manual clock in tests); the log line waits on the main run loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // ---- The letters the pet plays with. `i` is an index into actors() (left to right); an
    // index without a letter does nothing. `dir`'s sign gives a motion's direction and its size
    // scales the angles and sideways distances; `k` is the pet's size against its reference,
    // scaling every distance. Motions set the layers' model values to where they end.
    // (BannerMotions.cpp, BannerLean.cpp, BannerDetach.cpp)

    // The letter exists, lies at home, is not leaned on and its motion has ended.
    bool isFree(int i) const;
    // Letters off home, leaned on or still moving.
    int movedCount() const;
    // The top centre of the letter's ink at its rest place, in letter space.
    std::optional<gfx::Point> top(int i) const;
    // A short dip of opacity: what the motions do instead when motion is reduced.
    void blink(int i);
    // The letter rocks about its foot and settles upright (0.9 s).
    void swing(int i, double dir, double k);
    // The letter tips over onto the bar, at least 2 pt inside the zone; true when it fell.
    bool knockFall(int i, double dir, double k);
    // A fallen letter is pushed 3k further against `dir` and turned 0.2 × dir more.
    void knockNudge(int i, double dir, double k);
    // A fallen letter flies home, in 0.25 s when `fast`, else with a bounce (0.8 s).
    void knockHome(int i, double k, bool fast);
    // The letter hops over a head whose top is at `crown` (letter space); with `wave` its ready
    // neighbours bob after it.
    void bump(int i, double crown, double k, bool wave = true);

    // Tilts up to min(count, 3) letters from the end `side` picks (the last letter when side >
    // 0), 0.11, 0.055 and 0.025 × side radians about their outer foot; gives how many tilted.
    int lean(double side, int count = 3);
    // The most tilted letter rises and falls with the pet's breath.
    void leanBreathe();
    // Every tilted letter swings back upright (0.6 s).
    void leanRelease();
    bool leaning() const;
    // Every moved, tilted or animating letter back at rest, within 0.25 s when `animated`;
    // at once merges every letter back into the banner's shared rendering too.
    void settleAll(bool animated);
    // The letter watchdog, once per pet frame: rebuilds after Reduce Motion changed, sends a
    // letter knocked for more than 3 s home, releases letters leaned on for more than 40 s and
    // merges idle letters back.
    void enforce(double k);

    // A glowing style's letter gets its own rendering with its whole glow, and the letters
    // around it are painted over from a rendering of the text without it (the letter motions
    // call it when they lift a letter). A patch of another letter that covers this one is
    // merged back first, so no letter is painted at home while it moves.
    void detach(int i);
    // Undoes detach(i): the letter's own pieces and its patch go, and each letter the patch
    // covered shows its slices again unless another patch still covers it.
    void reattach(int i);
    // What a detached letter leaves behind: its patch layers and the letters they cover.
    struct Patch {
        std::vector<layers::LayerRef> layers;
        std::vector<int> near;
    };
    const std::map<int, Patch>& patches() const { return patches_; }
    double motionCheckedAt() const { return motionCheckedAt_; }

    // Uniform draws over lo … hi, both ends included: the letters' falls. The system's
    // generator unless a test gives its own.
    using Uniform = std::function<double(double lo, double hi)>;
    void setUniform(Uniform uniform) { uniform_ = std::move(uniform); }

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
    std::shared_ptr<BannerArt::GlyphActor> actor(int i) const;
    bool ready(const BannerArt::GlyphActor& a, double now) const;
    void hideSlices(BannerArt::GlyphActor& a, int by);
    std::vector<int> nearLetters(int i, double now) const;
    void uncover(int i);
    double draw(double lo, double hi) const;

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
    std::map<int, Patch> patches_;
    double motionCheckedAt_ = 0;
    Uniform uniform_;
};

}  // namespace tessaline
