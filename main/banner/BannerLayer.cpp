/*
 * Lays the banner out again when a key made from its inputs changes, and otherwise leaves the
 * layers alone. A rebuild runs in a fixed order: reset() empties the previous build, build() fits
 * the text and renders it in white, place() sets the frames, dress() makes the planes and cuts
 * them into letters, and scheduleLog() reports the result. dress() reads the frames place() has
 * set, and the log reads the letters, so the steps cannot be swapped. The epoch outlives reset(),
 * which lets a style's animations run on across rebuilds.
 */
#include "main/banner/BannerLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "main/banner/BannerCut.h"
#include "main/banner/BannerFit.h"
#include "main/banner/BannerLife.h"
#include "main/banner/BannerPlanes.h"
#include "main/banner/BannerRender.h"
#include "main/banner/BannerText.h"
#include "main/infra/Log.h"
#include "main/model/UnicodeText.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/NumberText.h"
#include "platform/base/Clock.h"
#include "platform/layers/Transaction.h"
#include "platform/views/TextCase.h"

namespace tessaline {

namespace {

constexpr double kLogDelay = 1.5;
constexpr double kNarrowestZone = 30;
const char* const kContentName = "content";

std::string flag(bool on) { return on ? "true" : "false"; }

// Cuts toward zero rather than rounding: 13.9 gives "13".
std::string whole(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

BannerLayer::BannerLayer(const BannerLayer& other, CloneKey key) : Layer(other, key) {}

layers::LayerRef BannerLayer::clone() const {
    return std::make_shared<BannerLayer>(*this, CloneKey{});
}

// One switch for all banners, handed out by reference so that callers can set it. It is part of
// the rebuild key through motionReduced(), so a change takes effect at a banner's next update().
bool& BannerLayer::devReduceMotion() {
    static bool on = false;
    return on;
}

bool& BannerLayer::devQuiet() {
    static bool on = false;
    return on;
}

bool& BannerLayer::devIgnite() {
    static bool on = true;
    return on;
}

bool BannerLayer::motionReduced() { return devReduceMotion() || Motion::reduced(); }

std::string BannerLayer::rebuildKey(std::string_view text, BannerStyle style,
                                    const std::optional<Range>& zone, double barH, double scale,
                                    bool altNeon, bool lightBar, bool reduced) {
    // A zone from 100.7 to 400.2 enters the key as 100|400, so a shift within the same whole
    // points causes no rebuild.
    const std::string lower = zone ? wholePoints(zone->lower) : "-";
    const std::string upper = zone ? wholePoints(zone->upper) : "-";
    std::string key(text);
    for (const std::string& part :
         {std::string(style.id()), lower, upper, decimalText(barH), decimalText(scale),
          flag(altNeon), flag(lightBar), flag(reduced)})
        key += "|" + part;
    return key;
}

// The content layer is looked up by name among the sublayers, so the result is null once reset()
// has removed them.
layers::LayerRef BannerLayer::content() const {
    for (const layers::LayerRef& layer : sublayers())
        if (layer->name() == kContentName) return layer;
    return nullptr;
}

void BannerLayer::update(std::string_view text, BannerStyle style, std::optional<Range> zone,
                         double baseY, double barH, double scale, bool altNeon, bool lightBar) {
    // Stored before the key is compared, so a new baseY is remembered here even when nothing is
    // rebuilt.
    lastArgs_ = Args{.text = std::string(text),
                     .style = style,
                     .zone = zone,
                     .baseY = baseY,
                     .barH = barH,
                     .scale = scale,
                     .altNeon = altNeon,
                     .lightBar = lightBar};
    const bool reduced = motionReduced();
    std::string key = rebuildKey(text, style, zone, barH, scale, altNeon, lightBar, reduced);
    if (key == key_) return;
    builtReduced_ = reduced;
    // The key is stored before the text and the zone are checked, so a blank text or a narrow zone
    // clears the banner once and the same arguments then return early.
    key_ = std::move(key);
    layers::TransactionScope transaction(true);
    // Has to be copied before reset(), which clears both members.
    const Previous previous{.shown = shownText_, .style = builtStyle_};
    reset(barH);
    const std::string trimmed = trimmedWhitespaceAndNewlines(text);
    // A bar height that is not a positive number gives no font size: nothing to show either.
    const bool room = zone && zone->width() > kNarrowestZone && std::isfinite(barH) && barH > 0;
    if (trimmed.empty() || !room) {
        setFrame({});
        return;
    }
    build(*lastArgs_, trimmed, previous);
}

void BannerLayer::reset(double barH) {
    removeAllSublayers();
    // Counts up even when the build ends up showing nothing, so a changed number means the earlier
    // letters are gone.
    ++generation_;
    builtStyle_.reset();
    shownText_.clear();
    glyphs_.clear();
    actors_.clear();
    halo_.reset();
    patches_.clear();
    letterLife_.clear();
    lastLab_.clear();
    zone_.reset();
    barHeight_ = barH;
    setMasksToBounds(true);
    inkRange_.reset();
}

void BannerLayer::build(const Args& a, const std::string& trimmed, const Previous& previous) {
    using namespace BannerArt;
    const BannerStyle style = a.style;
    const double scale = a.scale;
    const double barH = a.barH;
    const std::string shown = style == BannerStyle::meme ? views::uppercased(trimmed) : trimmed;
    const Fit f = fit(style, shown, barH, a.zone->width(), scale);
    const bool pixel = style == BannerStyle::pixel;
    // Pixel art is drawn at one pixel per unit and enlarged later by the magnification; other
    // styles are drawn at the screen's scale.
    const double r = pixel ? 1 : scale;
    gfx::ImageRef art = render(
        f.shown, f.font, r,
        {.fill = gfx::Color::white(), .pad = padFor(style), .kern = f.kern, .antialias = !pixel});
    if (!art) {
        maskFailed(style, f, scale);
        return;
    }
    // Size in points: pixel art 60 wide at blocks of 1.5 gives 90, and so does other art 180
    // pixels wide at scale 2.
    const gfx::Size artSize{art->width() / r * f.magnification,
                            art->height() / r * f.magnification};
    const layers::LayerRef content = place(style, f, artSize, *a.zone, a.baseY, barH);
    // The owner is passed as a weak pointer, so whatever holds on to it does not keep the banner
    // alive.
    const auto cutTime = dress(
          *content,
          {.style = style,
           .text = f.shown,
           .font = f.font,
           .kern = f.kern,
           .scale = scale,
           .art = std::move(art),
           .artSize = artSize,
           .magnification = f.magnification,
           .lightBar = a.lightBar,
           .altNeon = a.altNeon,
           .barHeight = barH,
           .artBottom = content->frame().minY(),
           .reduced = builtReduced_,
           .t0 = startEpoch(style),
           .owner = weak_from_this()},
          previous);
    scheduleLog(style, f.font, barH, cutTime);
}

// Centres the art in the zone, its ink on the bar's middle, and records what is shown.
layers::LayerRef BannerLayer::place(BannerStyle style, const BannerArt::Fit& f, gfx::Size artSize,
                                    Range zone, double baseY, double barH) {
    using namespace BannerArt;
    const double m = f.magnification;
    const double pad = padFor(style);
    // With a zone from 100 to 400 and art 90 wide, x0 is 250 - 45 = 205; the frame then starts at
    // 165 and is 170 wide, margins included.
    const double x0 = std::round((zone.lower + zone.upper) / 2 - artSize.width / 2);
    setFrame({x0 - margin, baseY, artSize.width + 2 * margin, barH});
    const double inkLo = x0 + pad * m;
    // The range is kept at least 1 point wide, even when the padding takes up the whole width of
    // the art.
    inkRange_ = Range{inkLo, std::max(x0 + artSize.width - pad * m, inkLo + 1)};
    shownText_ = f.shown;
    builtStyle_ = style;
    zone_ = zone;

    const double descent = attributed(f.shown, f.font).descent();
    // Height of the ink's middle above the art's bottom edge, in points. With descent 5, padding
    // 4, midY 7 and m = 1 it is 16, so on a bar of 24 the content's y is 12 - 16 = -4.
    const double inkMiddle = (descent + pad + ink(f.shown, f.font, f.kern).midY()) * m;
    auto content = std::make_shared<layers::Layer>();
    content->setName(kContentName);
    content->setFrame({margin, std::round(barH * 0.5 - inkMiddle), artSize.width, artSize.height});
    addSublayer(content);
    return content;
}

// The style's planes cut into letters (or, when they cannot be, shown whole), and the neon
// sign's flicker, hum and ignition unless motion is reduced. Gives the cutting time in ms.
std::optional<double> BannerLayer::dress(layers::Layer& content, BannerArt::StyleInput input,
                                         const Previous& previous) {
    using namespace BannerArt;
    const double descent = attributed(input.text, input.font).descent();
    const double pad = padFor(input.style);
    // The origin uses the same padding and descent as place(), so the letters' boxes line up with
    // the ink in the art.
    const auto glyphs =
        rawGlyphs(input.text, input.font, {pad, descent + pad}, input.magnification, input.kern);
    std::optional<NeonLife> life;
    if (input.style == BannerStyle::neon && !input.reduced) {
        // The sign's animation has to be in the input before styleArt() receives it. A text
        // without glyphs counts as one letter.
        life = neonLife(input.text, std::max(static_cast<int>(glyphs.size()), 1), input.t0);
        input.signAnimation = life->sign;
    }
    const bool pixel = input.style == BannerStyle::pixel;
    const StyleArt look = styleArt(input);
    if (look.backing) content.addSublayer(look.backing);
    // The clock starts after styleArt(), so the logged time covers the cutting and not the making
    // of the planes.
    const double start = base::mediaTime();
    auto letters = cut({.planes = look.planes,
                        .glyphs = glyphs,
                        .W = input.art->width(),
                        .H = input.art->height(),
                        .artSize = input.artSize,
                        .scale = input.scale,
                        .nearest = pixel,
                        .place = {frame().minX() + margin, content.frame().minY()}});
    // Added to the content before the result of the cut is looked at, so a sign shown whole hums
    // too.
    if (life) content.add(*life->hum, "hum");
    // Without a cut the planes are shown whole and the glyphs stay empty, as reset() left them.
    // The empty result becomes "cut=no" in the log.
    if (!letters) {
        for (const layers::LayerRef& plane : planeLayers(look.planes, input.scale, pixel))
            content.addSublayer(plane);
        return std::nullopt;
    }
    const double elapsed = (base::mediaTime() - start) * 1000;
    // Comes before the halo is set up: reset() left lastLab_ empty, and the halo copies it after
    // this call.
    adopt(std::move(*letters), content);
    if (life) animateLetters(*life, previous, input.text);
    // g is art pixels per point: 180 pixels across 90 points give 2. The content can share itself
    // here because place() created it as a shared pointer.
    if (look.halo)
        halo_ = Halo{.make = look.halo,
                     .anim = life ? life->sign : nullptr,
                     .lab = lastLab_,
                     .W = input.art->width(),
                     .H = input.art->height(),
                     .g = input.art->width() / input.artSize.width,
                     .frame = {0, 0, input.artSize.width, input.artSize.height},
                     .scale = input.scale,
                     .art = content.shared_from_this()};
    return elapsed;
}

// Nothing is shown, and the key stays: the same arguments would fail the same way, so they
// cost no rebuild (and stop no letters game) until an argument changes. Each failing build
// says so once.
void BannerLayer::maskFailed(BannerStyle style, const BannerArt::Fit& fit, double scale) {
    Log::write("banner: " + std::string(style.id()) + " no text mask at " + whole(fit.font.size()) +
               " pt, scale " + decimalText(scale));
}

double BannerLayer::startEpoch(BannerStyle style) {
    const double now = currentTime();
    // A style first shown at 100 s and rebuilt at 130 s keeps 100; a change of style starts
    // afresh, and so does a start time later than now, as after a clock was set back.
    if (!epoch_ || epoch_->style != style || epoch_->t > now)
        epoch_ = Epoch{.style = style, .t = now};
    return epoch_->t;
}

// The line about a build, written 1.5 s later; a newer build replaces a pending one.
void BannerLayer::scheduleLog(BannerStyle style, const text::Font& font, double barH,
                              std::optional<double> cutTime) {
    if (logItem_) logItem_->cancel();
    char ms[32] = "no";
    if (cutTime) std::snprintf(ms, sizeof ms, "%.1f ms", *cutTime);
    // The first letter's ink stands for the whole text; the check for no letters is needed because
    // front() requires a non-empty vector.
    const std::string ink = glyphs_.empty() ? "-"
                                            : whole(glyphs_.front().ink.minY()) + "…" +
                                                  whole(glyphs_.front().ink.maxY());
    const std::string line = "banner: " + std::string(style.id()) +
                             " font=" + font.postScriptName() + " " + whole(font.size()) +
                             " letters=" + std::to_string(glyphs_.size()) + " cut=" + ms +
                             " ink " + ink + " bar " + whole(barH);
    const bool quiet = devQuiet();
    // The line and the switch are captured by value, so the callback does not touch the layer and
    // may run after it is gone. A quiet build stays quiet even if the switch is turned off in the
    // meantime.
    logItem_ = base::DispatchQueue::main().asyncAfter(kLogDelay, [line, quiet] {
        if (!quiet) Log::write(line);
    });
}

}  // namespace tessaline
