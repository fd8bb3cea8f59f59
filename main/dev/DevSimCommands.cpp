// The control file's simulations: a track, a notch, the accessibility options, low-power
// mode, the status button's look, the end of the application menus, pet events and test
// notifications. Most set DevSim's switches, which the sensing and the renderers read in
// place of the real measurement.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "main/dev/DevCommands.h"
#include "main/dev/DevControl.h"
#include "main/dev/DevSystem.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/notch/AudioOut.h"
#include "main/render/BarEngine.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/NumberText.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"
#include "platform/desk/Workspace.h"

namespace tessaline::DevSimCommands {

namespace {

// Pet events and the like are short words; a longer text is not one.
constexpr std::size_t kLongestEvent = 200;

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

void add(const char* key, void (*fn)(DevContext&)) {
    DevCommands::add(key, DevCommands::Handler(fn));
}

// "<key>": a number greater than 0 sets the switch, any other clears it; logs when asked.
void widthCommand(const char* key, void (*set)(std::optional<double>), const char* line) {
    // As in the settings commands, the `key` and `line` pointers are kept and not copied, so both
    // must be literals or live as long as the registration.
    DevCommands::add(key, DevCommands::Handler([key, set, line](DevContext& c) {
                         const auto n = c.number(key);
                         // A value that is not a number leaves the switch alone; clearing it takes
                         // an explicit 0 or a negative number.
                         if (!n) return;
                         set(*n > 0 ? std::optional<double>(*n) : std::nullopt);
                         // The number is logged as given, so clearing the simulated notch shows as
                         // "sim notch: 0" or with the negative number itself.
                         if (line != nullptr) Log::write(line + decimalText(*n));
                     }));
}

void flagCommand(const char* key, void (*set)(bool)) {
    DevCommands::add(key, DevCommands::Handler([key, set](DevContext& c) {
                         if (const auto on = c.flag(key)) set(*on);
                     }));
}

// An object plays a made-up track, the literal false removes it, and anything else, true included,
// changes nothing. An empty object is enough: the title becomes "Test", and the track is playing
// and audible.
void simMusic(DevContext& c) {
    if (const base::Dict* object = c.object("simMusic")) {
        DevContext track(*object, c.model(), c.owner(), c.devDir());
        c.model().setMusic(MusicInfo{.title = track.text("title").value_or("Test"),
                                     .artist = track.text("artist").value_or(""),
                                     .album = "",
                                     .app = "sim",
                                     .playing = track.flag("playing").value_or(true)});
        // Audibility is set apart from `playing`, so a track that plays without sound can be
        // simulated with {"audible": false}.
        c.model().setAudioOut(track.flag("audible").value_or(true));
    } else if (c.flag("simMusic") == false) {
        c.model().setMusic(std::nullopt);
    }
}

// Writes one log line with what the beat depends on, next to the beat itself. It changes nothing
// in the model, so it can be combined with "simMusic" to see the effect of a simulated track.
void beatProbe(DevContext& c) {
    if (!c.isTrue("beatProbe")) return;
    const BarModel& m = c.model();
    const RenderStyle style = m.scene().style;
    std::ostringstream line;
    line << "beat probe: style=" << style.rawValue() << " mode=" << m.mode().rawValue()
         << " shown=" << m.shownMode().rawValue() << " music=";
    if (const auto& music = m.music())
        line << music->title << " playing=" << yesNo(music->playing);
    else
        line << "nil";
    // "out" is the model's flag, which "simMusic" can set, while "live" is asked from AudioOut at
    // this moment. The two may therefore differ, and "live" is "nil" when there is no answer.
    const auto live = AudioOut::audible();
    line << " out=" << yesNo(m.audioOut()) << " live=" << (live ? yesNo(*live) : "nil")
         << " sens=" << decimalText(m.musicSensitivity()) << " beat=";
    // The beat is taken for the same style that the line names at its start.
    const auto beat = m.beat(style);
    line << decimalText(beat[0]) << "," << decimalText(beat[1]) << "," << decimalText(beat[2]);
    Log::write(line.str());
}

void petEvent(DevContext& c) {
    // A text over the limit is dropped whole, not shortened, and leaves an earlier event in place.
    if (const auto text = c.text("petEvent"); text && text->size() <= kLongestEvent)
        PetStage::devCommand = *text;
}

// Raises a request flag that the pet stage keeps; nothing is handled within this call.
void toyButton(DevContext& c) {
    if (!c.isTrue("toyButton")) return;
    PetStage::toyRequest = true;
    Log::write("dev: toy button");
}

void reduceTransparency(DevContext& c) {
    const auto on = c.flag("simReduceTransparency");
    if (!on) return;
    DevSim::setReduceTransparency(*on);
    // The model gets the simulated value or the real one, whichever is on. Switching the
    // simulation off thus falls back to the system's setting: with false given and the system
    // option on, the model still gets true.
    c.model().setReduceTransparency(*on || desk::accessibilityDisplayShouldReduceTransparency());
}

void reduceMotion(DevContext& c) {
    const auto on = c.flag("simReduceMotion");
    if (!on) return;
    DevSim::setReduceMotion(*on);
    // Follows the same rule as reduced transparency: the simulation can add the option but cannot
    // hide one that the user has switched on.
    c.model().setReduceMotion(*on || desk::accessibilityDisplayShouldReduceMotion());
}

// Sets just the switch. Unlike the two accessibility commands, it passes nothing on to the model.
void lowPower(DevContext& c) {
    const auto on = c.flag("simLowPower");
    if (!on) return;
    DevSim::setLowPower(*on);
    Log::write(std::string("sim low power: ") + yesNo(*on));
}

void islandTrace(DevContext& c) {
    const auto seconds = c.number("islandTrace");
    // The value is a duration, turned into an end time on the media clock. Giving 0 or less moves
    // the end to now, and more than 3600 counts as one hour.
    if (seconds) BarEngine::islandTraceUntil = base::mediaTime() + std::clamp(*seconds, 0.0, 3600.0);
}

// Any text is stored ("dark", "light" and "hidden" change the decision; another text only
// shows in its log line); anything else clears it.
void simMenuButton(DevContext& c) {
    const auto text = c.text("simMenuButton");
    DevSim::setMenuButton(text);
    Log::write("sim menu button: " + text.value_or("off"));
}

}  // namespace

// Each key is tied to its handler here. The handlers taken from DevSystem have the same signature
// as the local ones, so they are added directly.
void registerAll() {
    add("wave", [](DevContext& c) {
        if (c.isTrue("wave")) c.action(&DevControl::onWave);
    });
    add("simMusic", simMusic);
    add("beatProbe", beatProbe);
    // Without a log text this switch changes silently, unlike "simNotch" and "simMenuEnd".
    widthCommand("notchPeek", DevSim::setNotchPeek, nullptr);
    widthCommand("simNotch", DevSim::setNotchWidth, "sim notch: ");
    add("petEvent", petEvent);
    add("toyButton", toyButton);
    add("petShotBg", [](DevContext& c) {
        if (const auto text = c.text("petShotBg")) DevSim::setShotBg(*text);
    });
    flagCommand("petAwake", DevSim::setAwake);
    flagCommand("icons27Preview", DevSim::setIcons27);
    add("simReduceTransparency", reduceTransparency);
    add("simReduceMotion", reduceMotion);
    add("simLowPower", lowPower);
    add("testNotify", DevSystem::testNotify);
    add("testNotification", DevSystem::testNotification);
    add("devActivate", DevSystem::devActivate);
    add("islandTrace", islandTrace);
    widthCommand("simMenuEnd", DevSim::setMenuEnd, "sim menu end: ");
    add("simMenuButton", simMenuButton);
}

}  // namespace tessaline::DevSimCommands
