// What the bar draws: the scene, the frame parameters, the beat, the frame rate and the pause.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/BatteryPalette.h"
#include "main/model/DayHues.h"
#include "main/model/LightRamps.h"
#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// Derives what one frame needs from the model's fields and the wall clock. scene() is the base: it
// starts from the chosen theme, lets the shown mode replace parts of it, then lays the mountain
// palette, the timer level and the finish flash on top, in that order. frameParams(),
// effectiveRenderScale() and frameRate() each build the scene afresh, so a style set by the mode
// also decides the beat, the render scale and the frame rate.
bool drivesBeat(RenderStyle style) {
    return style.isMusic() || style == RenderStyle::pxNeonRain;
}

// FNV-1a over the bytes, from the seed the engine's beat patterns were tuned with.
std::uint64_t trackHash(const std::string& title, const std::string& artist) {
    std::uint64_t h = 0x14650fb0739d0383ULL;
    for (const std::string* part : {&title, &artist}) {
        for (char c : *part) {
            // The cast keeps bytes above 127 positive: where char is signed, a non-ASCII title
            // would otherwise sign-extend and flip the upper bits of the hash.
            h ^= static_cast<std::uint8_t>(c);
            h *= 0x100000001b3ULL;
        }
    }
    return h;
}

}  // namespace

SceneSpec BarModel::scene() const {
    const double now = base::wallTime();
    const Preset theme = Presets::byID(presetID());
    SceneSpec spec{.palette = theme.colors,
                   .style = theme.style,
                   .speed = theme.speed * speed(),
                   .effects = effects(),
                   .veilDark = lightText()};

    const Mode shown = shownMode();
    if (shown == Mode::music) spec.dayHue = DayHues::value(musicPresetID());
    if (shown == Mode::theme) spec.dayHue = DayHues::value(presetID());

    switch (shown) {
        case Mode::theme:
            spec.lightRamp = LightRamps::value(presetID());
            break;
        case Mode::music: {
            const Preset music = musicPreset();
            spec.palette = music.colors;
            spec.style = music.style;
            spec.speed = speed();
            spec.lightRamp = LightRamps::value(musicPresetID());
            break;
        }
        case Mode::battery:
            // With no known level the scene keeps the theme's own palette, style and speed from
            // the initializer above.
            if (const auto level = batteryLevel()) {
                spec.palette = BatteryPalette::palette(*level);
                spec.style = RenderStyle::flow;
                spec.speed = speed() * 0.6;
                spec.progress = *level;
                spec.shimmer = charging();
            }
            break;
        case Mode::timeOfDay: {
            const std::vector<RGB> p = TimeOfDay::palette(now);
            // Needs at least three colours from the palette; the fourth is made here by mixing
            // white into the third.
            spec.palette = {p[0], p[1], p[2], p[2].mix(RGB::white, 0.35)};
            spec.style = todVariant().style();
            spec.speed = speed();
            break;
        }
    }

    // Tested after the switch, so the hour's colours replace the palette whichever mode brought
    // the mountains style in.
    if (spec.style == RenderStyle::mountains) {
        const std::vector<RGB> p = TimeOfDay::palette(now);
        spec.palette = {p[0].mix(RGB::black, 0.1), p[2], p[1].mix(RGB::black, 0.45),
                        p[1].mix(RGB::black, 0.75)};
    }

    const auto start = timerStart();
    const double duration = timerDuration();
    if (start && duration > 0) {
        double progress = (now - *start) / duration;
        // std::clamp hands a NaN back unchanged, so it has to be caught before the clamp.
        if (std::isnan(progress)) progress = 0;
        // A running timer takes the level over from the battery, and the charging shimmer goes
        // with it.
        spec.progress = std::clamp(progress, 0.0, 1.0);
        spec.shimmer = false;
    }

    if (const auto finished = timerFinishedAt();
        finished && now - *finished >= 0 && now - *finished < 4) {
        const double s = now - *finished;
        // Pulses every 2/3 s between 0 and 0.45, starting dark: s = 0 gives sin(-π/2) = -1 and
        // flash 0, s = 1/3 gives sin(π/2) = 1 and flash 0.45. Six whole pulses fit the 4 s window,
        // so the flash is back at 0 when it closes.
        spec.flash = (std::sin(3 * std::numbers::pi * s - std::numbers::pi / 2) * 0.5 + 0.5) * 0.45;
        spec.progress = 1.0;
    } else {
        spec.flash = 0;
    }
    return spec;
}

std::optional<Veil> BarModel::veil(const std::vector<RGB>& /*palette*/) const {
    if (!autoContrast() || shape() == BarShape::line) return std::nullopt;
    return Veil{lightText(), 0.8};
}

std::array<double, 3> BarModel::beat(RenderStyle style) const {
    if (!drivesBeat(style)) return {0, 0, 0};
    const auto& info = music();
    if (!info) return {0, 112, 7};
    const std::uint64_t h = trackHash(info->title, info->artist);
    // The same title and artist give the same pair on every call: h % 37 puts y in 92 to 128, and
    // z, taken from the bits above the lowest byte, lies in 0 to 996. Only x depends on playback.
    const double y = 92 + static_cast<double>(h % 37);
    const double z = static_cast<double>((h / 256) % 997);
    double x = 0;
    if (info->playing && audioOut_) x = style == RenderStyle::pxNeonRain ? 1.0 : musicGain();
    return {x, y, z};
}

// A track that began 30 s ago yields the media time minus 30. Unlike beat(), this does not look at
// audioOut_.
std::optional<double> BarModel::beatStart(RenderStyle style) const {
    if (!drivesBeat(style)) return std::nullopt;
    const auto& info = music();
    if (!info || !info->playing || !info->start) return std::nullopt;
    // The track's zero moment on the media clock the renderers keep their own time on.
    return base::mediaTime() + (*info->start - base::wallTime());
}

// The separators are written even around empty slots, so a value keeps its place in the key. A new
// track title changes the key in music mode; a new battery level, speed or timer state does not.
std::string BarModel::themeKey() const {
    const Mode shown = shownMode();
    std::string key(shown.rawValue());
    key += '|';
    key += presetID();
    key += '|';
    if (shown == Mode::music) {
        key += musicPresetID();
        if (const auto& info = music()) key += info->title;
    }
    key += '|';
    if (shown == Mode::timeOfDay) key += todVariant().rawValue();
    return key;
}

FrameParams BarModel::frameParams(const BarGeometry& geometry,
                                  const std::optional<gfx::Rect>& screenFrame) const {
    SceneSpec spec = scene();
    // Copied out, and the veil computed, before spec is moved into params below.
    const RenderStyle style = spec.style;
    std::optional<Veil> v = veil(spec.palette);
    // The veil's 0.8 would become 1.0 here, so the cap makes it 0.9.
    if (v && increaseContrast()) v->strength = std::min(v->strength + 0.2, 0.9);
    const double now = base::wallTime();
    // The values are positional and must follow the order FrameParams expects. The night flag
    // compares the label's text, so rewording that label would switch the flag off.
    FrameParams params{std::move(spec),
                       shape(),
                       GlassMode::off,
                       effectiveOpacity(),
                       v,
                       lightText(),
                       geometry,
                       screenFrame,
                       reduceMotion(),
                       increaseContrast(),
                       TimeOfDay::label(now) == "ночь",
                       themeKey(),
                       beat(style),
                       beatStart(style),
                       lightTextLeft(),
                       festive() && enabled(),
                       now - festiveSince_,
                       fireworksAge()};
    return params;
}

double BarModel::effectiveRenderScale() const {
    return scene().style.renderScale(renderScale());
}

// The order of the steps sets their priority. A 30 fps style on battery drops to 20, an idle user
// brings it to 10, and running fireworks lift it back to 30 because they come last.
double BarModel::frameRate() const {
    if (const auto forced = fpsOverride()) return *forced;
    double r = scene().style.fps();
    if (festive()) r = std::max(r, 20.0);
    if (onBattery()) r = std::max(15.0, std::round(r * 2 / 3));
    if (userIdle()) {
        const auto& info = music();
        // Uses the chosen mode, so playing music escapes the idle cap only in music mode, not
        // under a music-styled theme.
        const bool musicPlays = mode() == Mode::music && info && info->playing;
        if (!musicPlays) r = std::min(r, 10.0);
    }
    if (panelOpen()) r = std::min(r, 12.0);
    if (fireworksStart()) r = std::max(r, 30.0);
    return r;
}

bool BarModel::isPaused() const {
    if (!enabled()) return true;
    if (manualPause()) return true;
    if (pauseOnBattery() && lowPower()) return true;
    return panelOpening();
}

// Gives a reason only for the manual and power-saving pauses, the manual one first; a disabled bar
// or an opening panel pauses with no reason given.
std::optional<std::string> BarModel::pauseReason() const {
    if (manualPause()) return tr("включена вручную");
    if (pauseOnBattery() && lowPower()) return tr("энергосбережение");
    return std::nullopt;
}

double BarModel::effectiveOpacity() const {
    return enabled() ? intensity() : 0.0;
}

}  // namespace tessaline
