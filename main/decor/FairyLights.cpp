// The fairy lights: a back and a front string of small LED beads on a thin copper wire, jars
// hanging from the front string on threads, fireflies escaping from the jars. The beads glow
// through a light programme, single front beads sparkle and a spark runs along a front span now
// and then. Both strings bend under the notch and round the pill ends, each deciding for itself.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/decor/Decor.h"
#include "main/decor/DecorFX.h"
#include "main/decor/LightShow.h"
#include "main/decor/LightStrings.h"
#include "main/decor/NotchHug.h"
#include "main/infra/Log.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorBuild {
namespace {

using namespace lamps;

// The lengths here are in points and are multiplied by k where the string is laid, while scale,
// opacity and wireWidth are plain factors. The values given here stand in for whatever the
// manifest leaves out.
struct Strand {
    Range span{90, 140};
    Range sag{7, 10};
    double scale = 1;
    double opacity = 1;
    double wireWidth = 1;
    Range first{4, 6};
    Range step{8, 11};
    double endMargin = 4;
};

// Span and step go through positiveRange, labelled with their manifest path, because spans are cut
// by the one and the bead loop advances by the other. The remaining values are read without that
// check.
Strand readStrand(const base::Dict& s, const std::string& name) {
    const std::string at = "fairy strands." + name + ".";
    Strand out;
    out.span = positiveRange(s, "span_pt", out.span, at + "span_pt");
    out.sag = range(s.find("sag_pt"), out.sag);
    out.scale = number(s, "scale", 1);
    out.opacity = number(s, "opacity", 1);
    out.wireWidth = number(s, "wire_width_scale", 1);
    out.first = range(s.find("first_pt"), out.first);
    out.step = positiveRange(s, "step_pt", out.step, at + "step_pt");
    out.endMargin = number(s, "end_margin_pt", 4);
    return out;
}

// The large defaults make a sprite that the pack does not hold count as too deep. With the default
// limit of 25.6 and scale 1, 99 + d fails the depth check in spanBeads and the bead is left out.
struct Depths {
    double solid = 99;
    double any = 99;
};

// One dim picture waiting for paintDims. The sprite pointer leads into the pack, and size already
// holds the bead's scale jitter times k, so the painter multiplies the sprite's point size by it
// and nothing more.
struct DimEntry {
    const DecorSprite* sprite = nullptr;
    gfx::Point at;
    double angle = 0;
    double size = 1;
};

// A bead of the front string, kept for the rare events. A null flare means there is no bright
// variant to show. Beads round the notch and pill ends keep span -1, so sparkle may pick them but
// sparkRun passes them by.
struct Bead {
    layers::LayerRef flare;
    double x = 0;
    int span = -1;
};

// One build of the fairy lights.
class Build {
  public:
    Build(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
          SeededRandom& rng, double now, const DecorKit::Uniform& draw)
        : pack_(pack), m_(pack.manifest), box_(box), W_(W), T_(T), k_(k), scale_(scale),
          rng_(rng), now_(now), draw_(draw) {
        const base::Dict& wire = section(m_, "wire");
        // Without a stroke list strokes_ stays empty, which is why jar() limits its own selection
        // to the number of strokes that exist.
        if (const base::Value* s = wire.find("strokes"); s && s->array()) strokes_ = *s->array();
        rest_ = number(section(m_, "hooks"), "wire_rest_pt", 2.0);
        const base::Dict& items = section(m_, "item_rules");
        warm_ = number(section(items, "temp_p"), "warm", 0.7);
        solidMax_ = number(items, "solid_max_pt", 20);
        anyMax_ = number(items, "any_max_pt", 25.6);
        jarFirst_ = range(items.find("jar_first_pt"), {50, 140});
        jarEvery_ = range(items.find("jar_every_pt"), {130, 240});
        jarDrop_ = range(items.find("jar_drop_pt"), {2, 4.5});
        seedInFront_ = number(items, "seed_in_front", 0.22);
        // In a preview neither the notch nor the pill corners are asked for, so the strings run
        // straight and every later step that depends on them is skipped.
        notch_ = DecorBuild::preview ? std::nullopt : Decor::hugging();
        pill_ = DecorBuild::preview ? std::nullopt : Decor::pillCorners();
    }

    // The order matters: string() fills lights_, beads_, frontSpans_ and jars_, and the light
    // programme and the three rare events read them. All steps also share rng_, so moving one
    // changes the random layout of those after it.
    void run() {
        back_ = plainLayer(box_, "back string");
        hooks_ = plainLayer(box_, "hooks");
        front_ = plainLayer(box_, "front string");
        flies_ = plainLayer(box_, "fireflies");
        const base::Dict& strands = section(m_, "strands");
        for (const std::string name : {"back", "front"}) {
            const base::Value* s = strands.find(name);
            // A strand missing from the manifest is simply not laid. The later steps cope with the
            // empty lists: sparkle, sparkRun and fireflies each return when they have nothing to
            // work on.
            if (s == nullptr || s->dict() == nullptr) continue;
            string(name == "front", readStrand(*s->dict(), name));
        }
        using M = LightShow::Mode;
        // Lamp positions and bar width are both handed over in points, divided by k, so they share
        // one scale.
        LightShow::run(lights_, {M::wave, M::twinkle, M::breathe, M::burst, M::runner,
                                 M::alternate, M::blackout},
                       0.04, W_ / k_, 6, rng_, now_, "");
        sparkle();
        sparkRun();
        fireflies();
    }

  private:
    // The state of the string being laid.
    struct Lay {
        bool front = false;
        Strand s;
        double gap = 0;
        // Set by notchSplit when the string is cut in two. The wire, the edge beads and the dim
        // bitmap all rely on it, and because it is set only with a notch present, they may use
        // notch_ without testing it.
        bool followsNotch = false;
        layers::LayerRef layer;
        layers::LayerRef dim;
        std::vector<DimEntry> dims;
        // The dew kind used last on this string. Seed beads in between do not reset it, so the
        // same kind cannot come twice in a row among the dew beads of the spans.
        std::optional<std::string> lastDew;
    };

    void string(bool front, const Strand& strand);
    std::vector<Stretch> notchSplit(Lay& lay, std::vector<Stretch> spans) const;
    void wire(Lay& lay, const std::vector<Stretch>& spans, const std::vector<double>& sags);
    void spanBeads(Lay& lay, const std::vector<Stretch>& spans, const std::vector<double>& sags);
    bool jar(Lay& lay, double x, double y, double d, double& jarX);
    std::string beadName(Lay& lay, const std::string& temp, double d);
    void edgeBeads(Lay& lay);
    void paintDims(Lay& lay);
    void hooks(const std::vector<Stretch>& spans, double yL);
    layers::LayerRef bead(Lay& lay, const std::string& name, gfx::Point at, double angle,
                          double sc, bool flare);
    void sparkle();
    void sparkRun();
    void fireflies();
    std::string temperature() { return rng_.chance(warm_) ? "warm" : "amber"; }
    double yL() const { return T_ - k_ * rest_; }
    // Bar width relative to 1440 points, with a floor of 300. A 720 point bar gives 0.5, and
    // nothing gives less than about 0.21, so the intervals divided by it stay bounded on a tiny
    // bar.
    double widthFactor() const { return std::max(300.0, W_ / k_) / 1440; }
    Depths depthOf(const std::string& name) const {
        const DecorSprite* sprite = pack_.sprite(name);
        if (sprite == nullptr) return {};
        // Depths stated in the manifest win over those measured from the sprite.
        return {.solid = number(sprite->info, "solid_depth_pt", sprite->solidBelowAnchorPt),
                .any = number(sprite->info, "depth_pt", sprite->anyBelowAnchorPt)};
    }

    const DecorPack& pack_;
    const base::Dict& m_;
    layers::Layer& box_;
    double W_, T_, k_, scale_;
    SeededRandom& rng_;
    double now_;
    const DecorKit::Uniform& draw_;
    base::Array strokes_;
    double rest_ = 2, warm_ = 0.7, solidMax_ = 20, anyMax_ = 25.6, seedInFront_ = 0.22;
    Range jarFirst_, jarEvery_, jarDrop_;
    std::optional<NotchHug> notch_;
    std::optional<PillCorners> pill_;
    layers::LayerRef back_, hooks_, front_, flies_;
    std::vector<LightShow::Lamp> lights_;
    // Holds front beads alone, whereas lights_ collects the beads of both strings. The span of a
    // bead is an index into frontSpans_.
    std::vector<Bead> beads_;
    std::vector<Stretch> frontSpans_;
    std::vector<gfx::Point> jars_;
};

void Build::string(bool front, const Strand& strand) {
    Lay lay{.front = front, .s = strand, .gap = front ? 2.8 : 6.2,
            .layer = front ? front_ : back_};
    std::vector<Stretch> spans = fitSpans(W_, k_, strand.span, {4, 10}, rng_);
    // The notch may replace the spans, so this has to come before the sags are drawn: wire and
    // spanBeads read sags by span index and need exactly one for each final span.
    spans = notchSplit(lay, std::move(spans));
    std::vector<double> sags;
    for (std::size_t i = 0; i < spans.size(); ++i) sags.push_back(rng_.next(strand.sag.lower, strand.sag.upper));
    wire(lay, spans, sags);
    if (front) frontSpans_ = spans;
    spanBeads(lay, spans, sags);
    edgeBeads(lay);
    // Painting waits until both span and edge beads have been placed, since each adds its dim
    // picture to lay.dims and the bitmap is painted once.
    paintDims(lay);
    hooks(spans, yL());
}

// Under a notch that leaves more than 60 × k of string on both sides the spans are laid anew
// in two pieces, and the string rings the notch.
std::vector<Stretch> Build::notchSplit(Lay& lay, std::vector<Stretch> spans) const {
    if (!notch_ || spans.empty()) return spans;
    // The cut lies the string's gap plus 8 × k away from the notch. For the front string with k =
    // 1 and a notch starting at 600, that is 600 - 2.8 - 8 = 589.2. The gap itself is not scaled
    // by k.
    const double cutL = notch_->x0 - lay.gap - 8 * k_;
    // If either side is too short, the original spans are returned untouched and followsNotch
    // stays false, so the string passes straight under the notch.
    if (cutL - spans.front().x0 <= 60 * k_) return spans;
    const double cutR = notch_->x1 + lay.gap + 8 * k_;
    if (spans.back().x1 - cutR <= 60 * k_) return spans;
    lay.followsNotch = true;
    // The middle of the span range is the target length for the new pieces: 90 to 140 points gives
    // 115 × k.
    const double avg = (lay.s.span.lower + lay.s.span.upper) / 2 * k_;
    return splitSpans(spans.front().x0, spans.back().x1, {cutL, cutR}, avg);
}

void Build::wire(Lay& lay, const std::vector<Stretch>& spans, const std::vector<double>& sags) {
    gfx::Path path;
    for (std::size_t i = 0; i < spans.size(); ++i) addSag(path, spans[i].x0, spans[i].x1, yL(), sags[i], k_);
    if (lay.followsNotch) path.addLines(notch_->detour(yL(), lay.gap, 8 * k_));
    if (pill_ && !spans.empty()) {
        path.addLines(pill_->tail(true, yL(), spans.front().x0));
        path.addLines(pill_->tail(false, yL(), spans.back().x1));
    }
    strokes(path, strokes_, k_, scale_, false, lay.s.wireWidth, *lay.layer);
    // The opacity sits on the whole string layer, so it fades wire, dim beads and lit beads
    // together. For the front string the manifest value has no effect.
    if (!lay.front) lay.layer->setOpacity(lay.s.opacity);
    // The dim layer must exist before any bead layer is added to the same parent, so that the lit
    // beads lie over it and the dim glass shows when they fade.
    lay.dim = plainLayer(*lay.layer, "dim");
    lay.dim->setOpacity(0.4);
}

void Build::spanBeads(Lay& lay, const std::vector<Stretch>& spans, const std::vector<double>& sags) {
    const double start = spans.empty() ? 0 : spans.front().x0;
    // jarX is the position from which the next jar is due. A preview puts it 20 points in, so that
    // even a short string gets the chance to show a jar.
    double jarX = DecorBuild::preview ? start + 20 * k_
                                      : start + rng_.next(jarFirst_.lower, jarFirst_.upper) * k_;
    // The step is at least one point times k, which keeps the loop below moving forward even if
    // the manifest range is tiny.
    const auto step = [&] { return std::max(rng_.next(lay.s.step.lower, lay.s.step.upper) * k_, k_); };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Stretch sp = spans[i];
        double x = sp.x0 + rng_.next(lay.s.first.lower, lay.s.first.upper) * k_;
        const double end = sp.x1 - lay.s.endMargin * k_;
        while (x < end) {
            const Drop drop = dropAt(x, sp.x0, sp.x1, sags[i], rest_, k_);
            const double y = T_ - drop.d * k_;
            const std::string temp = temperature();
            // jar() moves jarX on only when it hangs a jar. After a refusal the jar stays due and
            // is tried again at the next position, while this position falls through to a bead. A
            // hung jar gets 6 extra points of room.
            if (lay.front && x >= jarX && jar(lay, x, y, drop.d, jarX)) {
                x += step() + 6 * k_;
                continue;
            }
            const std::string name = beadName(lay, temp, drop.d);
            // A bead that would reach below the limit is dropped but its step is still taken,
            // leaving a gap. At scale 1 a bead 12 points deep on wire at 10 reaches 22 and stays;
            // on wire at 14 it reaches 26 and goes.
            if (drop.d + depthOf(name).any * lay.s.scale <= anyMax_) {
                const double angle = drop.angle + radians(rng_.d(-3, 3));
                const double sc = rng_.next(0.94, 1.06) * lay.s.scale;
                const layers::LayerRef flare = bead(lay, name, {x, y}, angle, sc, lay.front);
                if (lay.front) beads_.push_back({.flare = flare, .x = x, .span = static_cast<int>(i)});
            }
            x += step();
        }
    }
}

// A jar on a thread at x, unless it would hang too deep (then a bead takes the place).
bool Build::jar(Lay& lay, double x, double y, double d, double& jarX) {
    const DecorSprite* sprite = pack_.sprite("jar");
    if (sprite == nullptr) return false;
    const double t = rng_.next(jarDrop_.lower, jarDrop_.upper);
    // Wire depth, thread and jar together must stay within the limit. With a jar 12 points deep
    // and a thread of 4, wire at 9 gives 25 and passes, while wire at 10 gives 26 and is refused.
    // Nothing has been added to a layer yet, so returning here leaves no trace.
    if (number(sprite->info, "depth_pt", sprite->anyBelowAnchorPt) + d + t > anyMax_) return false;
    // Thread and jar live in a holder whose origin is the point on the wire, so the sway turns
    // both about that point.
    const layers::LayerRef hold = holder({x, y}, 0);
    gfx::Path thread;
    thread.moveTo({0, 0});
    thread.lineTo({0, -t * k_});
    const base::Array firstTwo(strokes_.begin(),
                               strokes_.begin() + std::min<std::ptrdiff_t>(2, std::ssize(strokes_)));
    strokes(thread, firstTwo, k_, scale_, true, 1, *hold);
    const layers::LayerRef glass = DecorKit::layer(*sprite, {0, -t * k_}, k_, scale_);
    hold->addSublayer(glass);
    DecorKit::playStrip(*glass, *sprite, std::nullopt, rng_.d(0, 1), now_);
    lay.layer->addSublayer(hold);
    // The phase makes one full turn over 700 points of bar, so jars at different places swing out
    // of step: at x = 350 points it is -π.
    const double p = -2 * std::numbers::pi * (x / k_) / 700;
    // The swing periods divide 10.4 into whole swings, 4 of 2.6, 3 of about 3.467 and 2 of 5.2, so
    // motion over that length ends where it began. Threads under 3.2 points get the quicker swing.
    // A changed period should keep this fit.
    DecorKit::sway(*hold, {{.deg = 4.2, .period = t < 3.2 ? 2.6 : 3.467, .phase = p},
                           {.deg = 1.8, .period = 5.2, .phase = 1.3 * p}},
                   10.4, nullptr, "sway", now_);
    // Remembers a point 9 points below the thread's end as the place where fireflies come out.
    jars_.push_back({x, T_ - (d + t + 9) * k_});
    jarX = x + rng_.next(jarEvery_.lower, jarEvery_.upper) * k_;
    return true;
}

// A seed bead, or on the front string mostly a dew bead of another kind than the last that
// still fits above the solid limit.
std::string Build::beadName(Lay& lay, const std::string& temp, double d) {
    const std::string seed = "seed_" + temp;
    // The back string returns before the random draw, so it consumes no number here.
    if (!lay.front || rng_.chance(seedInFront_)) return seed;
    std::vector<std::string> kinds;
    // Solid depth is tested here; the full depth of the chosen bead is tested by the caller. A
    // lastDew that is still empty equals no kind, so all three are open at first.
    for (const std::string kind : {"dewa", "dewb", "dewc"})
        if (kind != lay.lastDew && depthOf(kind + "_" + temp).solid + d <= solidMax_) kinds.push_back(kind);
    if (kinds.empty()) return seed;
    const double count = static_cast<double>(kinds.size());
    // Cutting off the fraction gives each kind a near equal share: three kinds draw from 0 to
    // 2.999 and yield 0, 1 or 2. The min guards the index against rounding.
    const auto at = std::min(static_cast<std::size_t>(rng_.d(0, count - 0.001)), kinds.size() - 1);
    lay.lastDew = kinds[at];
    return kinds[at] + "_" + temp;
}

void Build::edgeBeads(Lay& lay) {
    const auto step = [&] { return pillBeadStep(lay.s.step, k_, lay.front, rng_); };
    const auto place = [&](gfx::Point p, double angle, const std::string& name, double x) {
        const double turn = angle + radians(rng_.d(-3, 3));
        const double sc = rng_.next(0.94, 1.06) * lay.s.scale;
        const layers::LayerRef flare = bead(lay, name, p, turn, sc, lay.front);
        if (lay.front) beads_.push_back({.flare = flare, .x = x, .span = -1});
    };
    if (lay.followsNotch) {
        const auto notchStep = [&] { return rng_.next(lay.s.step.lower, lay.s.step.upper) * k_; };
        for (const NotchHug::Place& p : notch_->places(lay.gap, 4 * k_, 3.0, notchStep)) {
            const std::string temp = temperature();
            // Dew beads come only at places at least 1 unit below T_, and there in about 60 of 100
            // cases. Higher up, and on the back string, the test ends before the random draw and a
            // seed is used.
            const bool dew = lay.front && p.p.y <= T_ - 1 && rng_.chance(0.6);
            place(p.p, p.angle, (dew ? "dewa_" : "seed_") + temp, p.wx);
        }
    }
    if (!pill_) return;
    for (const bool left : {true, false})
        for (const PillCorners::Place& p :
             pill_->places(left, yL(), (lay.front ? 4 : 7) * k_, 4 * k_, step))
            place(p.p, p.angle, "seed_" + temperature(), p.p.x);
}

// Every dim variant of the string painted once into one bitmap under its beads.
void Build::paintDims(Lay& lay) {
    if (lay.dims.empty()) return;
    // The bitmap reaches from 27 × k below T_ to 30 × k above it, or up to the notch's top if that
    // is higher, with 30 × k to spare at both ends. Dim beads outside this rectangle would be cut
    // off.
    double top = T_ + 30 * k_;
    if (lay.followsNotch) top = std::max(top, notch_->top);
    const gfx::Rect rect{-30 * k_, T_ - 27 * k_, W_ + 60 * k_, top - (T_ - 27 * k_)};
    DecorFX::paint(rect, scale_, lay.dim.get(), [&](gfx::BitmapContext& c) {
        for (const DimEntry& e : lay.dims) {
            const DecorSprite& s = *e.sprite;
            const double w = s.sizePt.width * e.size;
            const double h = s.sizePt.height * e.size;
            c.save();
            c.translate(e.at.x, e.at.y);
            c.rotate(e.angle);
            // Puts the sprite's anchor on the translated origin, so the rotation turns about it.
            // anchor.y counts from the top: at 0 the frame starts at -h and the whole picture
            // hangs below the point.
            const gfx::Rect frame{-s.anchor.x * w, -(1 - s.anchor.y) * h, w, h};
            if (s.image)
                c.drawImage(*s.image, frame,
                            {0, 0, s.image->width() / std::max(s.frames, 1), s.image->height()});
            c.restore();
        }
    });
}

void Build::hooks(const std::vector<Stretch>& spans, double y) {
    const DecorSprite* hook = pack_.sprite("hook");
    if (hook == nullptr) return;
    // Each span gives its left end and the last span also its right end, so n adjoining spans get
    // n + 1 hooks without doubling the shared ones.
    for (const Stretch& s : spans) hooks_->addSublayer(DecorKit::layer(*hook, {s.x0, y}, k_, scale_));
    if (!spans.empty()) hooks_->addSublayer(DecorKit::layer(*hook, {spans.back().x1, y}, k_, scale_));
    if (!pill_) return;
    for (const PillCorners::End& end : pill_->ends(y)) {
        const layers::LayerRef layer = DecorKit::layer(*hook, end.p, k_, scale_);
        layer->setTransform(layers::Transform3D::rotationZ(end.angle));
        hooks_->addSublayer(layer);
    }
}

// Adds the lit bead to the light programme and, if asked for, lays the flare over it. The flare is
// returned for the caller to keep; null means that there is none or that the bead's sprite is
// missing.
layers::LayerRef Build::bead(Lay& lay, const std::string& name, gfx::Point at, double angle,
                             double sc, bool flare) {
    const DecorSprite* sprite = pack_.sprite(name);
    if (sprite == nullptr) return nullptr;
    if (const DecorSprite* dim = pack_.sprite(name + "_dim"))
        lay.dims.push_back({.sprite = dim, .at = at, .angle = angle, .size = sc * k_});
    const auto place = [&](const DecorSprite& s) {
        const layers::LayerRef layer = DecorKit::layer(s, at, sc * k_, scale_);
        layer->setTransform(layers::Transform3D::rotationZ(angle));
        lay.layer->addSublayer(layer);
        return layer;
    };
    lights_.push_back({.layer = place(*sprite), .x = at.x / k_});
    const DecorSprite* bright = flare ? pack_.sprite(name + "_flare") : nullptr;
    if (bright == nullptr) return nullptr;
    const layers::LayerRef out = place(*bright);
    // The flare rests invisible, and the sparkle and run animations add to this 0. A different
    // resting value would shift both.
    out->setOpacity(0);
    return out;
}

// Single front beads flare now and then: all of one or two, three of up to eleven, else a
// quarter, each about once per `every_s_per_640pt` for every 640 pt of bar.
void Build::sparkle() {
    const base::Dict* entry =
        motionEntry(m_, "type", [](std::string_view t) { return t == "sparkle"; });
    std::vector<const Bead*> flares;
    for (const Bead& b : beads_)
        if (b.flare) flares.push_back(&b);
    if (entry == nullptr || flares.empty()) return;
    // A lower end of zero or less, or one that is not a number, is replaced by the default, as the
    // interval is used as a divisor below.
    Range every = evRange(entry->find("every_s_per_640pt"), {2, 5});
    if (!(every.lower > 0)) {
        Log::write("decor fairy motion.every_s_per_640pt is not positive, default used");
        every = evRange(nullptr, {2, 5});
    }
    const std::size_t n = flares.size();
    // For example, 2 flares give 2, 7 give 3 and 20 give 5.
    const std::size_t m = n < 3 ? n : n >= 12 ? n / 4 : 3;
    std::vector<std::size_t> chosen;
    std::set<std::size_t> seen;
    // Repeated draws are thrown away until m different beads are found. The loop can end because m
    // is never greater than n.
    while (chosen.size() < m) {
        const auto at = std::min(static_cast<std::size_t>(rng_.d(0, static_cast<double>(n) - 0.001)), n - 1);
        if (seen.insert(at).second) chosen.push_back(at);
    }
    // Sparkles per second for the whole bar. A bar of 1280 points with 2 to 5 seconds gives 2 /
    // 3.5, about 0.57; shared among 5 beads, each flares about every 8.75 seconds, spread by 30
    // percent either way.
    const double rate = std::max((W_ / k_ / 640) / ((every.lower + every.upper) / 2), 0.01);
    const double p = static_cast<double>(m) / rate;
    for (std::size_t at : chosen) {
        const DecorKit::RareTiming tm = DecorKit::rareTiming({0.7 * p, 1.3 * p}, 1.1, now_, draw_);
        auto flash = DecorKit::keyed("opacity", 0, {{0, 0}, {0.3, 1}, {0.4, 1}, {1.1, 0}},
                                     tm.start, tm.period, true);
        DecorKit::apply(flash, *flares[at]->flare, "sparkle", tm);
    }
}

// Now and then a spark runs along a front span from its left end.
void Build::sparkRun() {
    const base::Dict* entry =
        motionEntry(m_, "type", [](std::string_view t) { return t == "spark run"; });
    if (entry == nullptr || frontSpans_.empty()) return;
    const Range every = evRange(entry->find("every_s"), {20, 60});
    const double v = positiveNumber(*entry, "speed_pt_s", 140, "fairy motion.speed_pt_s") * k_;
    const double f = widthFactor();
    const double spans = static_cast<double>(frontSpans_.size());
    // Every span has its own timer, so the interval grows with the number of spans to keep the
    // rate of the whole bar. At 1440 points, 10 spans and 20 to 60 seconds give each span 200 to
    // 600 seconds.
    const Range interval{every.lower * spans / f, every.upper * spans / f};
    for (std::size_t i = 0; i < frontSpans_.size(); ++i) {
        const DecorKit::RareTiming tm = DecorKit::rareTiming(interval, 2.2, now_, draw_);
        for (const Bead& b : beads_) {
            if (!b.flare || b.span != static_cast<int>(i)) continue;
            // A bead lights when the spark reaches it: 70 points from the span's left end at 140
            // points per second is 0.5 s. Each flash ends 0.9 s later, so a long span or slow
            // speed uses up more of the 2.2 s given to the event.
            const double t0 = (b.x - frontSpans_[i].x0) / v;
            auto spark = DecorKit::keyed(
                "opacity", 0, {{t0, 0}, {t0 + 0.25, 1}, {t0 + 0.3, 1}, {t0 + 0.9, 0}},
                tm.start, tm.period, true);
            DecorKit::apply(spark, *b.flare, "run", tm);
        }
    }
}

void Build::fireflies() {
    const base::Dict* entry =
        motionEntry(m_, "type", [](std::string_view t) { return t == "firefly escapes"; });
    const DecorSprite* fly = pack_.sprite("firefly");
    if (entry == nullptr || fly == nullptr || jars_.empty()) return;
    const Range every = evRange(entry->find("every_s"), {30, 80});
    const double f = widthFactor();
    // Two fireflies for a 1440 point bar and at least one on a narrow bar. Each then waits c times
    // longer, so more fireflies do not mean more escapes overall.
    const double c = std::max(1.0, std::round(2 * f));
    const Range interval{every.lower * c / f, every.upper * c / f};
    for (int j = 0; j < static_cast<int>(c); ++j) {
        // Jars are shared out in turn, so with fewer jars than fireflies one jar serves several.
        const gfx::Point jar = jars_[static_cast<std::size_t>(j) % jars_.size()];
        const layers::LayerRef layer =
            DecorKit::layer(*fly, {jar.x + 3 * k_, jar.y - 3 * k_}, k_, scale_);
        layer->setOpacity(0);
        flies_->addSublayer(layer);
        const double dir = rng_.chance(0.5) ? 1 : -1;
        // The firefly starts 3 points below the remembered jar point, so h is its starting depth
        // under T_ in points.
        const double h = (T_ - jar.y) / k_ + 3;
        // A copy for the lambda, which captures values and not the Build, since that object is
        // gone once fairy() returns.
        const double k = k_;
        DecorKit::rare(
            *layer, "fly", interval, 3.6,
            [dir, h, k](double period, double start, double) {
                return fireflyFlight(dir, h, k, start, period);
            },
            now_, draw_);
    }
}

}  // namespace

void fairy(const DecorPack& pack, layers::Layer& box, double W, double T, double k, double scale,
           SeededRandom& rng, double now, const DecorKit::Uniform& draw) {
    Build(pack, box, W, T, k, scale, rng, now, draw).run();
}

namespace lamps {

// Back beads sit half as far apart again: with k = 1 a range of 8 to 11 gives 12 to 16.5.
double pillBeadStep(Range step, double k, bool front, SeededRandom& rng) {
    return rng.next(step.lower, step.upper) * k * (front ? 1 : 1.5);
}

std::shared_ptr<layers::Animation> fireflyFlight(double dir, double h, double k, double start,
                                          double period) {
    std::vector<std::pair<double, double>> x, y, glow;
    // 37 moments, 0.1 s apart, cover the 3.6 s that fireflies() sets aside for a flight; the two
    // must change together.
    for (int i = 0; i <= 36; ++i) {
        const double t = i / 10.0;
        x.emplace_back(t, (2.2 * std::sin(2.1 * t) + 7.5 * t) * dir * k);
        // Depth below T_: it starts at h, shrinks by 1.6 points per second with a wobble, and is
        // held between 1.5 and 22. For h in that range the first offset is zero, so the flight
        // starts at the layer's own place.
        const double g = std::clamp(h - 1.6 * t + 1.4 * std::sin(3.3 * t), 1.5, 22.0);
        y.emplace_back(t, (h - g) * k);
        // The glow rises over the first 0.5 s, holds until 2.4 s and is gone at 3.6 s, so the
        // firefly is dark at both ends of its path. The sine makes it flicker between half and
        // full.
        const double e = t < 0.5 ? 2 * t : t <= 2.4 ? 1 : std::max(0.0, 1 - (t - 2.4) / 1.2);
        glow.emplace_back(t, (0.25 * std::sin(5 * t) + 0.75) * e);
    }
    auto group = std::make_shared<layers::AnimationGroup>();
    group->add(DecorKit::keyed("position.x", 0, x, start, period, true));
    group->add(DecorKit::keyed("position.y", 0, y, start, period, true));
    group->add(DecorKit::keyed("opacity", 0, glow, start, period, false));
    return group;
}

}  // namespace lamps

}  // namespace tessaline::DecorBuild
