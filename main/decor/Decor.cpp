// The build of a decoration, its retry and its rebuild from the values kept on the host.
#include "main/decor/Decor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/decor/DecorBuild.h"
#include "main/decor/DecorFX.h"
#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline::Decor {
namespace {

// The notch the running build wraps its decoration round, in the box's coordinates. notchForBox
// fills it, builders read it through hugging(), and build empties it before each return so that an
// old notch can't leak into the next build.
std::optional<NotchHug> gHugging;
std::optional<PillCorners> gPillCorners;
std::optional<DevNotch> gDevNotch;

constexpr double kRetryDelay = 2.0;
// Ninety retries two seconds apart keep trying for about three minutes (90 × 2 s = 180 s).
constexpr int kMaxAttempts = 90;

// Where the builders draw: the host itself, or the straight part of a pill-shaped bar.
struct Box {
    layers::LayerRef layer;
    double width = 0;  // W′
    double top = 0;    // T′
    double shift = 0;  // how far the box's origin lies right of the host's
};

void clearStatics() {
    gHugging.reset();
    gPillCorners.reset();
}

// Without a pill the builders draw straight into the host. With corner radius P they get a
// sublayer whose x = 0 lies 6 + P right of the host's, and a width shorter by that much at both
// ends. For P = 10 and W = 500, reach is 16 and i is 16 − √36 = 10, so the frame starts at x = 10
// and is 480 wide, while the builders see a width of 468.
Box prepareBox(const layers::LayerRef& host, double W, double T, std::optional<double> pill) {
    host->setSublayerTransform(layers::Transform3D::identity());
    if (!pill) {
        // rebuild takes the bar's shape from this key, so a radius left from an earlier pill would
        // bring the pill back.
        host->removeKeyedValue("decorPill");
        gPillCorners.reset();
        return {.layer = host, .width = W, .top = T, .shift = 0};
    }
    const double P = *pill;
    host->setKeyedValue("decorPill", P);
    const double reach = 6 + P;
    // For P below 1 the root's argument would be negative and give NaN, hence the floor at 0.
    const double i = reach - std::sqrt(std::max(4 * P - 4, 0.0));
    auto clip = std::make_shared<layers::Layer>();
    clip->setName("pillClip");
    clip->setFrame({i, -60, std::max(W - 2 * i, 1.0), 300 + T});
    // Makes up for the frame's origin: i + (reach − i) = reach across, and −60 + 60 = 0 upwards.
    // So y means the same in the box as in the host, and x differs by shift.
    clip->setSublayerTransform(layers::Transform3D::translation(reach - i, 60, 0));
    host->addSublayer(clip);
    const Box box{.layer = clip, .width = W - 2 * reach, .top = T + 2, .shift = reach};
    gPillCorners = PillCorners{.r = P, .W = box.width, .yb = box.top - 0.5};
    return box;
}

// The notch in the box's coordinates: the given one, else the developer's simulated one.
std::optional<NotchHug> notchForBox(BarDecor kind, const layers::Layer& host, const Box& box,
                                    const std::optional<NotchHug>& given) {
    std::optional<NotchHug> notch = given;
    bool hug = given.has_value();
    if (!notch && gDevNotch) {
        const double hostHeight = host.bounds().height();
        // The simulated notch ends at the host's height when that is more than 4 above the box's
        // line, else 36 above the line. With box.top 20, a host 30 high gives 30 and one 22 high
        // gives 56.
        notch = NotchHug{.x0 = gDevNotch->x0,
                         .x1 = gDevNotch->x1,
                         .bottom = box.top - 0.5,
                         .top = hostHeight > box.top + 4 ? hostHeight : box.top + 36,
                         .radius = 8,
                         .drawNotch = true,
                         .flashAt = gDevNotch->flash};
        hug = gDevNotch->hug;
    }
    if (notch) {
        // Only x needs moving, since box and host share y. This changes a copy; build has already
        // stored the host's coordinates, so a rebuild doesn't shift twice.
        notch->x0 -= box.shift;
        notch->x1 -= box.shift;
    }
    // Hugging needs a kind that supports it, but the notch is returned either way, so that a
    // simulated one is still drawn under a kind that doesn't hug.
    gHugging = notch && hug && NotchHug::hugs(kind) ? notch : std::nullopt;
    return notch;
}

// The layout seed of a kind: h = h·31 + c over the identifier's scalars, from 7.
std::uint64_t seedOf(std::string_view identifier) {
    // A fixed seed per kind gives each rebuild the same random sequence. "ab" gives 7·31 + 97 =
    // 314, then 314·31 + 98 = 9832; long identifiers wrap modulo 2^64.
    std::uint64_t h = 7;
    std::size_t at = 0;
    while (at < identifier.size()) {
        // Decode one UTF-8 scalar (identifiers are ASCII, but count scalars, not bytes).
        const auto lead = static_cast<unsigned char>(identifier[at]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // Masks off the length bits of the lead byte: 5 payload bits remain for a two-byte scalar,
        // 4 for three bytes and 3 for four. The loop then appends 6 bits per continuation byte and
        // stops at the end of the text if the scalar is cut short.
        std::uint32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int n = 1; n <= extra && at + static_cast<std::size_t>(n) < identifier.size(); ++n)
            c = (c << 6) | (static_cast<unsigned char>(identifier[at + n]) & 0x3Fu);
        at += static_cast<std::size_t>(extra) + 1;
        h = h * 31 + c;
    }
    return h == 0 ? 0x12345678 : h;
}

// Three routes: scanner and pixels draw without a pack, so they get nullptr; plasma, cables and
// neon have their own builder but need a complete pack; the other kinds go through the pack's
// registered builder. False on any route makes build clear the host and queue a retry.
bool dispatch(BarDecor kind, const Box& box, double H, double scale, SeededRandom& rng,
              double now) {
    if (kind == BarDecor::scanner || kind == BarDecor::pixels) {
        const DecorFX::Builder* fx = DecorFX::builder(kind);
        return fx && (*fx)(nullptr, *box.layer, box.width, box.top, H, scale, rng, now);
    }
    const auto pack = DecorPack::named(std::string(kind.rawValue()));
    if (!pack || !pack->complete) return false;
    if (kind == BarDecor::plasma || kind == BarDecor::cables || kind == BarDecor::neon) {
        const DecorFX::Builder* fx = DecorFX::builder(kind);
        return fx && (*fx)(pack.get(), *box.layer, box.width, box.top, H, scale, rng, now);
    }
    return DecorBuild::build(*pack, *box.layer, box.width, box.top, H, scale, rng, now);
}

// A bright thin line round the notch inside a blue haze of 7·k·scale pixels, which our
// contexts measure in points.
void drawGlow(gfx::BitmapContext& context, const std::vector<gfx::Point>& outline, double k) {
    gfx::Path path;
    path.addLines(outline);
    context.save();
    context.setShadow({.offset = {0, 0}, .blur = 7 * k, .color = gfx::Color::hex(0x9CC8FF)});
    context.setStrokeColor(gfx::Color::hex(0xBFDBFF, 0.8));
    context.setLineWidth(3.2 * k);
    context.stroke(path);
    // Drops the shadow before the second stroke, which must stay a sharp line inside the haze.
    context.restore();
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(1.3 * k);
    context.stroke(path);
}

void addNotchGlow(layers::Layer& box, const NotchHug& n, double H, double scale) {
    const double k = DecorFX::k(H);
    const std::vector<gfx::Point> outline = n.outline(2.6, 4);
    // The picture is 16 points larger than the notch at the left, right and bottom, which leaves
    // room for the outline's offset and its haze.
    auto glow = DecorFX::paint({n.x0 - 16, n.bottom - 16, n.x1 - n.x0 + 32, n.top - n.bottom + 16},
                               scale, &box, [&](gfx::BitmapContext& context) {
                                   drawGlow(context, outline, k);
                               });
    glow->setName("notchFlash");
    // Invisible at rest; flash shows it for a moment. flashAt counts seconds from the build, so it
    // is added to the box's current time.
    glow->setOpacity(0);
    if (n.flashAt) flash(*glow, box.currentTime() + *n.flashAt);
}

// Black, square at the top (the rounded upper corners lie above the clipping edge).
void addNotchShape(layers::Layer& box, const NotchHug& n) {
    auto shape = std::make_shared<layers::ShapeLayer>();
    // The shape rises 2·radius above the notch's top and the holder cuts it off there. With radius
    // 8 the rounded upper corners begin 8 above the cut, so the visible sides run straight up to
    // it.
    shape->setPath(gfx::Path::roundedRect(
        {n.x0, n.bottom, n.x1 - n.x0, n.top - n.bottom + 2 * n.radius}, n.radius));
    shape->setFillColor(gfx::Color::black());
    shape->setZPosition(50);
    auto holder = std::make_shared<layers::Layer>();
    // The holder starts at the box's origin so that the shape keeps the box's coordinates, and it
    // is wide enough for a notch that reaches past the box's bounds.
    holder->setFrame({0, 0, std::max(box.bounds().width(), n.x1 + 10), n.top});
    holder->setMasksToBounds(true);
    holder->setZPosition(50);
    holder->addSublayer(shape);
    box.addSublayer(holder);
}

void logBuild(BarDecor kind, const Box& box, const layers::Layer& host, double startedAt) {
    // Boxes 300 wide or less, such as small pictures, stay out of the log.
    if (box.width <= 300) return;
    const auto ms = static_cast<long long>((base::mediaTime() - startedAt) * 1000);
    Log::write("decor " + std::string(kind.rawValue()) + " built in " + std::to_string(ms) +
               " ms, " + std::to_string(countLayers(host)) + " layers");
}

// Declared early because the two functions form a cycle: retryLater schedules rebuild, rebuild
// calls build, and a failing build calls retryLater.
void rebuild(const layers::LayerRef& host);

void retryLater(const layers::LayerRef& host, double generation) {
    // The count lives on the host so that it survives from one attempt to the next; a successful
    // build sets it back to 0.
    const int attempt = static_cast<int>(host->number("decorAttempt").value_or(0)) + 1;
    host->setKeyedValue("decorAttempt", static_cast<double>(attempt));
    if (attempt > kMaxAttempts) return;
    std::weak_ptr<layers::Layer> weak = host;
    base::DispatchQueue::main().asyncAfter(kRetryDelay, [weak, generation] {
        const layers::LayerRef alive = weak.lock();
        // stamp raises decorGen in every build, so a retry lapses if another build has run since
        // it was queued. The weak pointer lets the host go away in the meantime.
        if (alive && alive->number("decorGen") == generation) rebuild(alive);
    });
}

// Replays the last build from the values kept on the host, and does nothing if the kind or the
// four geometry numbers are missing. The arguments are read before build starts to overwrite those
// keys.
void rebuild(const layers::LayerRef& host) {
    const auto id = host->string("decorKind");
    const auto kind = id ? BarDecor::fromRaw(*id) : std::nullopt;
    if (!kind) return;
    const auto* geom = std::get_if<std::vector<double>>(host->keyedValue("decorGeom"));
    if (geom == nullptr || geom->size() != 4) return;
    std::optional<NotchHug> notch;
    if (const auto* n = std::get_if<std::vector<double>>(host->keyedValue("decorNotch"));
        n != nullptr && n->size() == 5) {
        notch = NotchHug{.x0 = (*n)[0], .x1 = (*n)[1], .bottom = (*n)[2], .top = (*n)[3],
                         .radius = (*n)[4]};
    }
    (void)build(*kind, host, (*geom)[0], (*geom)[1], (*geom)[2], (*geom)[3], notch,
                host->number("decorPill"));
}

// The time base, the next generation and the recipe kept on the host. Returns the generation.
double stamp(BarDecor kind, layers::Layer& host, double W, double T, double H, double scale) {
    const layers::LayerRef super = host.superlayer();
    const double now0 = layers::Layer::convertTime(base::mediaTime(), nullptr, super.get());
    host.setBeginTime(0);
    // A layer at speed 0 shows its time offset as its time, so a paused host is set to the
    // parent's present time. A running one gets there with both values at 0. build reads
    // currentTime afterwards, hence stamp must come first.
    host.setTimeOffset(host.speed() == 0 ? now0 : 0);
    const double generation = host.number("decorGen").value_or(0) + 1;
    host.setKeyedValue("decorGen", generation);
    host.setKeyedValue("decorKind", std::string(kind.rawValue()));
    host.setKeyedValue("decorGeom", std::vector<double>{W, T, H, scale});
    host.setKeyedValue("decorReduced", Motion::reduced());
    return generation;
}

}  // namespace

const std::optional<NotchHug>& hugging() { return gHugging; }
const std::optional<PillCorners>& pillCorners() { return gPillCorners; }
const std::optional<DevNotch>& devNotch() { return gDevNotch; }
void setDevNotch(std::optional<DevNotch> notch) { gDevNotch = notch; }

bool build(BarDecor kind, const layers::LayerRef& host, double W, double T, double H,
           double scale, const std::optional<NotchHug>& notch, std::optional<double> pill) {
    host->removeAllSublayers();
    if (notch) {
        host->setKeyedValue("decorNotch",
                            std::vector<double>{notch->x0, notch->x1, notch->bottom, notch->top,
                                                notch->radius});
    } else {
        host->removeKeyedValue("decorNotch");
    }
    const Box box = prepareBox(host, W, T, pill);
    const std::optional<NotchHug> boxNotch = notchForBox(kind, *host, box, notch);
    const double generation = stamp(kind, *host, W, T, H, scale);
    // Nothing to draw counts as success and queues no retry. stamp has already raised the
    // generation, so a retry still waiting from an earlier build lapses too.
    if (kind == BarDecor::none || box.width <= 10 || H <= 6) {
        clearStatics();
        return true;
    }
    SeededRandom rng(seedOf(kind.rawValue()));
    const double now = host->currentTime();
    const double startedAt = base::mediaTime();
    if (!dispatch(kind, box, H, scale, rng, now)) {
        // A builder may have added layers before it gave up; they must not stay on screen until
        // the retry.
        host->removeAllSublayers();
        retryLater(host, generation);
        logBuild(kind, box, *host, startedAt);
        clearStatics();
        return false;
    }
    host->setKeyedValue("decorAttempt", 0.0);
    if (gHugging) addNotchGlow(*box.layer, *gHugging, H, scale);
    if (boxNotch && boxNotch->drawNotch) addNotchShape(*box.layer, *boxNotch);
    // Reduced motion uses the same finished tree with its animations taken out, so this must
    // follow every step that adds layers.
    if (Motion::reduced()) stillLife(*host);
    else capRate(*host);
    logBuild(kind, box, *host, startedAt);
    clearStatics();
    return true;
}

void setPaused(const layers::LayerRef& layer, bool paused) {
    // Only layers that stamp has marked carry this key; other trees go straight to pausing. The
    // rebuild leaves the host's speed alone, so the comparison below still holds.
    if (const auto reduced = layer->boolean("decorReduced")) {
        const double now = base::mediaTime();
        const auto checked = layer->number("decorMotionCheck");
        if (!checked || now - *checked >= 0.5) {
            layer->setKeyedValue("decorMotionCheck", now);
            if (*reduced != Motion::reduced()) rebuild(layer);
        }
    }
    // Repeating a state must change nothing: a second resume would take the offset of 0 for the
    // frozen time and restart the animations.
    if (paused == (layer->speed() == 0)) return;
    if (paused) {
        // The time must be read while the layer still runs; at speed 0 the offset alone decides
        // what it shows.
        const double t = layer->currentTime();
        layer->setSpeed(0);
        layer->setTimeOffset(t);
        return;
    }
    const double p = layer->timeOffset();
    layer->setSpeed(1);
    layer->setTimeOffset(0);
    layer->setBeginTime(0);
    // With begin time and offset at 0, currentTime is the parent's time, so this start makes the
    // layer go on from p. Frozen at 100 and resumed at parent time 130, it begins at 30 and shows
    // 130 − 30 = 100.
    layer->setBeginTime(layer->currentTime() - p);
}

}  // namespace tessaline::Decor
