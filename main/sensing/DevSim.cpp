#include "main/sensing/DevSim.h"

#include <mutex>

#include "main/infra/Log.h"
#include "main/sensing/NumberText.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

struct Switches {
    std::optional<double> notchWidth;
    std::optional<double> notchPeek;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool lowPower = false;
    bool awake = false;
    std::string shotBg = "dark";
    bool icons27 = false;
    std::optional<double> menuEnd;
    std::optional<std::string> menuButton;
};

// One lock for all: `menuEnd` is read on the zones queue while the main thread may write.
std::mutex& lock() {
    static std::mutex m;
    return m;
}
Switches& switches() {
    static Switches s;
    return s;
}

template <class T>
T get(T Switches::*field) {
    std::lock_guard guard(lock());
    return switches().*field;
}
template <class T>
void put(T Switches::*field, T value) {
    std::lock_guard guard(lock());
    switches().*field = std::move(value);
}

// The number under `key`, when there is one.
std::optional<double> number(const base::Dict& control, std::string_view key) {
    const base::Value* v = control.find(key);
    return v ? v->asNumber() : std::nullopt;
}

// Greater than 0 sets a width or position; any other number clears it.
std::optional<double> positiveOrNone(double v) {
    return v > 0 ? std::optional<double>(v) : std::nullopt;
}

std::optional<bool> flag(const base::Dict& control, std::string_view key) {
    const base::Value* v = control.find(key);
    return v ? v->asBool() : std::nullopt;
}

void applyNumbers(const base::Dict& control) {
    if (auto v = number(control, "simNotch")) {
        DevSim::setNotchWidth(positiveOrNone(*v));
        Log::write("sim notch: " + decimalText(*v));
    }
    if (auto v = number(control, "notchPeek")) DevSim::setNotchPeek(positiveOrNone(*v));
    if (auto v = number(control, "simMenuEnd")) {
        DevSim::setMenuEnd(positiveOrNone(*v));
        Log::write("sim menu end: " + decimalText(*v));
    }
}

void applyFlags(const base::Dict& control) {
    if (auto v = flag(control, "petAwake")) DevSim::setAwake(*v);
    if (auto v = flag(control, "icons27Preview")) DevSim::setIcons27(*v);
    if (auto v = flag(control, "simReduceTransparency")) DevSim::setReduceTransparency(*v);
    if (auto v = flag(control, "simReduceMotion")) DevSim::setReduceMotion(*v);
    if (auto v = flag(control, "simLowPower")) {
        DevSim::setLowPower(*v);
        Log::write(std::string("sim low power: ") + (*v ? "true" : "false"));
    }
}

void applyTexts(const base::Dict& control) {
    if (const base::Value* v = control.find("petShotBg")) {
        if (const std::string* text = v->string()) DevSim::setShotBg(*text);
    }
    if (const base::Value* v = control.find("simMenuButton")) {
        const std::string* text = v->string();
        // A text sets the look; anything else (false, null, a number) clears it.
        DevSim::setMenuButton(text && !text->empty() ? std::optional<std::string>(*text)
                                                     : std::nullopt);
        Log::write("sim menu button: " + (text && !text->empty() ? *text : std::string("off")));
    }
}

}  // namespace

namespace DevSim {

std::optional<double> notchWidth() { return get(&Switches::notchWidth); }
void setNotchWidth(std::optional<double> width) { put(&Switches::notchWidth, width); }
std::optional<double> notchPeek() { return get(&Switches::notchPeek); }
void setNotchPeek(std::optional<double> x) { put(&Switches::notchPeek, x); }
bool reduceMotion() { return get(&Switches::reduceMotion); }
void setReduceMotion(bool on) { put(&Switches::reduceMotion, on); }
bool reduceTransparency() { return get(&Switches::reduceTransparency); }
void setReduceTransparency(bool on) { put(&Switches::reduceTransparency, on); }
bool lowPower() { return get(&Switches::lowPower); }
void setLowPower(bool on) { put(&Switches::lowPower, on); }
bool awake() { return get(&Switches::awake); }
void setAwake(bool on) { put(&Switches::awake, on); }
std::string shotBg() { return get(&Switches::shotBg); }
void setShotBg(std::string background) { put(&Switches::shotBg, std::move(background)); }
bool icons27() { return get(&Switches::icons27); }
void setIcons27(bool on) { put(&Switches::icons27, on); }
std::optional<double> menuEnd() { return get(&Switches::menuEnd); }
void setMenuEnd(std::optional<double> x) { put(&Switches::menuEnd, x); }
std::optional<std::string> menuButton() { return get(&Switches::menuButton); }
void setMenuButton(std::optional<std::string> look) {
    put(&Switches::menuButton, std::move(look));
}

void applyControl(const base::Dict& control) {
    if (!Log::devDir()) return;
    applyNumbers(control);
    applyFlags(control);
    applyTexts(control);
}

void resetForTesting() {
    std::lock_guard guard(lock());
    switches() = Switches{};
}

}  // namespace DevSim

namespace Motion {

bool reduced() {
    return desk::accessibilityDisplayShouldReduceMotion() || DevSim::reduceMotion();
}

}  // namespace Motion

}  // namespace tessaline
