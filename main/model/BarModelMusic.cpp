// Music intake: the now-playing record, the silence that follows it, and what the bar shows.
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// Music shows for this long after the music stops (or after launch).
constexpr double kSilenceShown = 20.0;
// Observers are woken half a second after that window closes.
constexpr double kSilenceWake = 20.5;

}  // namespace

void BarModel::setMusic(std::optional<MusicInfo> info) {
    const bool playing = info && info->playing;
    if (music_.peek() != info) assignTracked(music_, std::move(info));
    if (playing) {
        musicSilentSince_.reset();
        return;
    }
    if (musicSilentSince_) return;
    musicSilentSince_ = base::wallTime();
    later(kSilenceWake, [](BarModel& model) {
        mutateTracked(
            model.musicSilenceTick_, [](int& n) { ++n; }, [](const int&) {});
    });
}

bool BarModel::musicShowing() const {
    if (mode() != Mode::music) return false;
    // Registered so that the wake-up after a silence re-evaluates every reader.
    (void)musicSilenceTick();
    const auto& info = music();
    if (info && info->playing) return true;
    if (!musicSilentSince_) return true;
    return base::wallTime() - *musicSilentSince_ < kSilenceShown;
}

Mode BarModel::shownMode() const {
    const Mode m = mode();
    if (m == Mode::music && !musicShowing()) {
        const Mode before = modeBeforeMusic();
        return before == Mode::music ? Mode(Mode::theme) : before;
    }
    return m;
}

bool BarModel::wantsMusic() const {
    switch (mode()) {
        case Mode::music:
            return true;
        case Mode::timeOfDay:
        case Mode::battery:
            return false;
        case Mode::theme:
            break;
    }
    const RenderStyle style = Presets::byID(presetID()).style;
    return style.isMusic() || style == RenderStyle::pxNeonRain;
}

bool BarModel::musicAudible() const {
    const auto& info = music();
    if (!info || !info->playing) return false;
    return audioOut_;
}

double BarModel::musicGain() const {
    const double s = musicSensitivity();
    return s <= 0.5 ? s * 1.4 + 0.3 : (s - 0.5) + 1.0;
}

}  // namespace tessaline
