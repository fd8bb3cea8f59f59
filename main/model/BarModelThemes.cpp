// Mode, theme choice, stepping, shuffle, custom themes, effects and the login item.
#include <algorithm>
#include <random>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/model/LoginItem.h"
#include "main/model/Presets.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// Themes of the music kind are the candidates in music mode; scene themes everywhere else.
std::vector<Preset> candidatesOfKind(bool music) {
    std::vector<Preset> list;
    // The loop moves the presets out, so everything() has to hand over a list of its own; moving
    // from a shared one would empty it. The order is kept, and stepTheme() walks in that order.
    for (Preset& p : Presets::everything()) {
        if (p.style.isMusic() == music) list.push_back(std::move(p));
    }
    return list;
}

}  // namespace

Preset BarModel::preset() const {
    return Presets::byID(presetID());
}

Preset BarModel::musicPreset() const {
    // Read every frame in music mode: walks the two lists in place instead of copying them.
    const std::string& id = musicPresetID();
    // Custom themes come first and win over a built-in one with the same id. An id that is
    // missing, or that names a scene theme, falls through to the default music theme.
    for (const auto* list : {&Presets::custom(), &Presets::all()}) {
        for (const Preset& p : *list) {
            if (p.id == id && p.style.isMusic()) return p;
        }
    }
    return Presets::byID(Presets::defaultMusic);
}

void BarModel::select(const Preset& theme) {
    // In music mode a music theme changes only the music choice. Any other pick becomes the main
    // theme and switches the mode to theme, so choosing a scene theme leaves music mode.
    if (mode() == Mode::music && theme.style.isMusic()) {
        setMusicPresetID(theme.id);
        return;
    }
    setPresetID(theme.id);
    setMode(Mode::theme);
    lastShuffle_ = base::wallTime();
}

void BarModel::stepTheme(int step) {
    const Mode m = mode();
    if (m != Mode::theme && m != Mode::music) return;
    const bool music = m == Mode::music;
    const std::vector<Preset> list = candidatesOfKind(music);
    if (list.empty()) return;
    const std::string& current = music ? musicPresetID() : presetID();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Preset& p) { return p.id == current; });
    const long n = static_cast<long>(list.size());
    // When the current id is not in the list, a step of 1 starts from -1 and lands on the first
    // theme, and a step of -1 starts from 0 and wraps to the last.
    const long position = found != list.end() ? found - list.begin() : (step > 0 ? -1 : 0);
    // C++ remainders keep the sign, hence the second pass: with n = 5, position 0 and step -1, -1
    // % 5 is -1, adding 5 gives 4, the last index.
    const long next = ((position + step) % n + n) % n;
    const Preset& chosen = list[static_cast<std::size_t>(next)];
    if (music)
        setMusicPresetID(chosen.id);
    else
        select(chosen);
    // select() returns early for a music theme without touching this time, so the shuffle wait is
    // restarted here for both modes.
    lastShuffle_ = base::wallTime();
}

void BarModel::shuffleChanged() {
    // The old timer goes first, so switching shuffle on again does not leave two running.
    if (shuffleTimer_) shuffleTimer_->invalidate();
    shuffleTimer_.reset();
    const bool on = shuffle_.peek();
    Log::write(on ? "shuffle on (every " + std::to_string(static_cast<int>(shuffleMinutes)) +
                        " min)"
                  : std::string("shuffle off"));
    if (!on) return;
    lastShuffle_ = base::wallTime();
    // The timer only polls: a change falls on the first 30 s tick after the full interval has
    // passed.
    shuffleTimer_ = base::RunLoop::main().scheduleTimer(
        30, true, weak_.bind([](BarModel& model, base::Timer&) { model.shuffleTick(); }));
}

void BarModel::shuffleTick() {
    const Mode m = mode_.peek();
    // Skipped ticks leave lastShuffle_ alone, so the wait goes on counting while the bar is
    // disabled or in another mode.
    if (!shuffle_.peek() || !enabled_.peek() || (m != Mode::theme && m != Mode::music)) return;
    if (base::wallTime() - lastShuffle_ < shuffleMinutes * 60) return;
    shuffleNow();
}

void BarModel::shuffleNow() {
    lastShuffle_ = base::wallTime();
    const bool music = mode() == Mode::music;
    const std::string current = music ? musicPresetID() : presetID();
    std::vector<Preset> list = candidatesOfKind(music);
    // Dropping the current theme guarantees a visible change of choice. It can also empty the
    // list, and the return below then keeps size() - 1 from wrapping around.
    std::erase_if(list, [&](const Preset& p) { return p.id == current; });
    if (list.empty()) return;
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    const Preset& chosen = list[pick(engine)];
    if (music)
        setMusicPresetID(chosen.id);
    else
        select(chosen);
    Log::write("shuffle -> " + chosen.id);
}

void BarModel::saveCustom(const Preset& incoming) {
    // Colours from an editor or an import are kept in range, so the stored record carries them.
    Preset theme = incoming;
    for (RGB& c : theme.colors) c = c.clamped();
    std::vector<Preset> list = customThemes_.peek();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Preset& p) { return p.id == theme.id; });
    // A known id is replaced in place and keeps its position; a new theme goes to the front.
    if (it != list.end())
        *it = theme;
    else
        list.insert(list.begin(), theme);
    setCustomThemes(std::move(list));
    select(theme);
    Log::write("custom theme saved: " + theme.name +
               " style=" + std::string(theme.style.rawValue()));
}

void BarModel::deleteCustom(std::string_view id) {
    std::vector<Preset> list = customThemes_.peek();
    std::erase_if(list, [&](const Preset& p) { return p.id == id; });
    setCustomThemes(std::move(list));
    // Only the main choice is reset. A deleted music choice stays stored, and musicPreset() falls
    // back to the default when it no longer finds the id.
    if (presetID_.peek() == id) select(Presets::byID(Presets::defaultID));
}

void BarModel::toggle(Effect effect) {
    mutateEffects([effect](EffectSet& set) {
        // erase() reports whether the effect was present; only when it was not is it inserted.
        if (!set.erase(effect)) set.insert(effect);
    });
}

void BarModel::setLaunchAtLogin(bool on) {
    const base::Status result = on ? LoginItem::registerItem() : LoginItem::unregisterItem();
    if (!result) Log::write("launch at login: " + result.error());
    // The shown value is read back from the system, so a failed registration is logged and does
    // not appear as switched on.
    refreshLaunchAtLogin();
    // An autostart entry never waits for approval, so there is no settings pane to open.
}

void BarModel::refreshLaunchAtLogin() {
    const LoginItem::Status status = LoginItem::status();
    setLaunchAtLoginValue(status == LoginItem::Status::enabled ||
                          status == LoginItem::Status::requiresApproval);
}

}  // namespace tessaline
