// The overlay controller's stage synchronisation and the pet's view of the world.
#include <algorithm>

#include "main/app/OverlayController.h"
#include "main/model/BarModel.h"
#include "main/model/TimeOfDay.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Clock.h"
#include "platform/desk/Event.h"

namespace tessaline {

namespace {

// Pet zones keep this far from the menus and the icons, and this far from a notch.
constexpr double kZoneMargin = 14;
constexpr double kNotchGap = 8;
// Narrower zones are no room for a pet.
constexpr double kMinCandidate = 24;
// Tested on the whole stretch between menus and icons before a notch splits it; kMinCandidate then
// applies to each side of the notch.
constexpr double kMinSpan = 30;

}  // namespace

// Trims both ends by the margin, then cuts out the notch with its gap. With leftEnd 300,
// rightStart 900 and a notch from 500 to 700, a is 314 and b is 886, which gives the zones 314 to
// 492 and 708 to 886.
std::vector<OverlayController::Range> OverlayController::petZones(const BarGeometry& g) {
    const double a = g.leftEnd + kZoneMargin;
    const double b = g.rightStart - kZoneMargin;
    // A span of exactly 30 is refused too, and so is a negative one, where menus and icons nearly
    // meet.
    if (b - a <= kMinSpan) return {};
    if (!g.notch) return {Range{a, b}};
    std::vector<Range> zones;
    // Each candidate's width is checked before the range is formed: next to a notch that
    // reaches over the menus, its lower end would otherwise lie above its upper one.
    const double leftUpper = std::min(g.notch->lower - kNotchGap, b);
    if (leftUpper - a > kMinCandidate) zones.push_back({a, leftUpper});
    // The clamp to a matters when the notch ends left of the menus' end: the zone then starts at a
    // instead of running under the menus. A notch beyond b makes the width negative, so no right
    // zone is added.
    const double rightLower = std::max(a, g.notch->upper + kNotchGap);
    if (b - rightLower > kMinCandidate) zones.push_back({rightLower, b});
    return zones;
}

// Uses its own small margins, 6 after the menus and 2 before the icons, not those of the pet
// zones. With leftEnd 300, rightStart 900 and a notch from 500 to 700 the room is 194 on the left
// and 198 on the right; a side the menus or icons overrun counts as 0.
std::optional<PetEnv::NotchRoom> OverlayController::notchRoom(const BarGeometry& g) {
    if (!g.notch) return std::nullopt;
    return PetEnv::NotchRoom{.left = std::max(0.0, g.notch->lower - (g.leftEnd + 6)),
                             .right = std::max(0.0, (g.rightStart - 2) - g.notch->upper)};
}

std::optional<OverlayController::Range> OverlayController::widestZone(
    const std::vector<Range>& zones) {
    std::optional<Range> best;
    for (const Range& z : zones) {
        if (!best || z.width() > best->width()) best = z;
    }
    return best;
}

// Skips the first colour and counts just the vivid ones among the rest, so greys and dark tones
// have no vote. At least half of the vivid colours must be pink: 2 of 3 pass (4 >= 3), 1 of 3 does
// not (2 < 3). Without a vivid colour the answer is false.
bool OverlayController::pinkTheme(const std::vector<RGB>& colors) {
    if (colors.size() < 2) return false;
    int vivid = 0;
    int pink = 0;
    for (std::size_t i = 1; i < colors.size(); ++i) {
        const HSV hsv = colors[i].hsv();
        if (!(hsv.s > 0.35 && hsv.v > 0.25)) continue;
        ++vivid;
        // Hue is circular, so the accepted band runs from 0.75 up through the wrap at red to just
        // under 0.02.
        if (hsv.h > 0.75 || hsv.h < 0.02) ++pink;
    }
    return vivid > 0 && 2 * pink >= vivid;
}

// With the model disabled, pet, festive look, decor and banner all become their "off" values,
// which makes updateStage close the stage. A banner whose trimmed text is empty counts as no
// banner.
void OverlayController::updateStageFromModel() {
    const bool on = model_.enabled();
    const std::string text = on && model_.bannerOn() ? model_.bannerTextTrimmed() : std::string();
    updateStage(on ? model_.pet() : PetKind(PetKind::off), on && model_.festive(),
                on ? model_.decorShown() : BarDecor(BarDecor::none),
                text.empty() ? std::nullopt : std::optional<std::string>(text),
                model_.bannerStyle(), state_.visible.get());
}

void OverlayController::updateStage(PetKind pet, bool festive, BarDecor decor,
                                    const std::optional<std::string>& banner, BannerStyle style,
                                    bool visible) {
    if (closed_) return;
    if (model_.petPrefs().mainScreenOnly) {
        // The first screen in the list counts as the main one. Elsewhere just the pet is dropped;
        // decor, festive look and banner still show.
        const auto screens = desk::screens();
        if (screens.empty() || screens.front().number != screen_.number) pet = PetKind::off;
    }
    // With nothing to show, the stage is closed and destroyed; a later call that has something to
    // show builds a new one.
    if (pet == PetKind::off && !festive && decor == BarDecor::none && !banner) {
        if (stage_) {
            stage_->close();
            stage_.reset();
        }
        return;
    }
    if (!stage_) {
        // The screen may have gone or lost its menu bar since this controller was made. Then
        // stage_ stays null, which the steps below check, and the next call tries again.
        if (const auto now = currentScreen(); now && MenuBarGeometry::height(*now)) {
            stage_ = std::make_unique<PetStage>(
                *now, *MenuBarGeometry::height(*now), [weak = weak_.weak()] {
                    // The stage asks for the pet's world through a weak pointer, so a call after
                    // the controller is destroyed gets no environment.
                    OverlayController* self = weak.get();
                    return self ? self->petEnv() : std::nullopt;
                }, petFactory_);
        }
    }
    if (stage_) {
        stage_->setActive(visible);
        configureStage(pet, festive, decor);
    }
    const auto env = petEnv();
    // The banner is offered the widest pet zone, or none when menus and icons leave no room.
    const auto zone = env ? widestZone(env->zones) : std::nullopt;
    const bool pink = pinkTheme(model_.preset().colors);
    if (stage_) stage_->configureBanner(banner, style, zone, pink, !model_.lightText());
}

// Needs a live stage_; updateStage checks that before calling.
void OverlayController::configureStage(PetKind pet, bool festive, BarDecor decor) {
    stage_->hugNotch = model_.decorHugNotch();
    stage_->pillShape = model_.shape() == BarShape::pill;
    stage_->notchRange = geometry_.notch;
    stage_->configure(pet, festive, decor, targetFrame_.width());
    stage_->setDecorPaused(model_.isPaused());
    stage_->setFrozen(model_.pauseReason().has_value());
}

std::optional<PetEnv> OverlayController::petEnv() {
    if (closed_) return std::nullopt;
    PetEnv env;
    env.width = targetFrame_.width();
    env.height = targetFrame_.height();
    env.zones = petZones(geometry_);
    const desk::Point p = desk::pointerLocation();
    // The pointer is given relative to the bar's left edge: x 1500 on a bar starting at 1440 gives
    // 60. Off the bar, cursorX keeps its default.
    if (onBar(p, targetFrame_)) env.cursorX = p.x - targetFrame_.minX();
    env.idle = model_.userIdle() && !DevSim::awake();
    const auto& music = model_.music();
    env.music = model_.mode() == Mode::music && music && music->playing;
    const auto beat = model_.beat(RenderStyle::equalizer);
    // Without a positive tempo at index 1 of the beat, 110 stands in.
    env.bpm = beat[1] > 0 ? beat[1] : 110;
    // This compares the label's text, so a changed wording in TimeOfDay must be changed here as
    // well.
    env.night = TimeOfDay::label(base::wallTime()) == "ночь";
    env.paused = model_.isPaused();
    env.prefs = model_.petPrefs();
    env.notch = geometry_.notch;
    env.notchRoom = notchRoom(geometry_);
    const PetKind pet = model_.pet();
    if (pet == PetKind::robot || pet == PetKind::alien) {
        env.beat = beat;
        env.beatStart = model_.beatStart(RenderStyle::equalizer);
        env.audible = model_.musicAudible();
        const double now = base::mediaTime();
        // The scene's palette is read again just when the copy is over a second old: read at 5.0,
        // it is reused at 5.6 and replaced at 6.1. The start value of -10 makes the first call
        // read it even on a clock near zero.
        if (now - robotPal_.t > 1) {
            robotPal_.pal = model_.scene().palette;
            robotPal_.t = now;
        }
        env.palette = robotPal_.pal;
    }
    return env;
}

}  // namespace tessaline
