/*
 * Holds a set of in-memory switches that other code can set and read through the DevSim functions.
 * Every getter and setter goes through get or put, which take the one lock around a single field,
 * so calls may come from different threads. Motion::reduced combines one of the switches with the
 * desktop's own setting.
 */
#include "main/sensing/DevSim.h"

#include <mutex>

#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

// The initial values here are also what resetForTesting restores, so a new field needs its default
// in this place. An empty optional means that no value is set.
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

// Returns a copy made under the lock; a reference to a string or optional could be overwritten by
// another thread while in use.
template <class T>
T get(T Switches::*field) {
    std::lock_guard guard(lock());
    return switches().*field;
}
// T is deduced from both arguments, so a value must have exactly the field's type; a plain double
// for an optional field does not compile.
template <class T>
void put(T Switches::*field, T value) {
    std::lock_guard guard(lock());
    switches().*field = std::move(value);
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

void resetForTesting() {
    // Assigns the struct under one hold of the lock, so no reader sees a half-reset set. Calling
    // put from here would lock the same non-recursive mutex twice.
    std::lock_guard guard(lock());
    switches() = Switches{};
}

}  // namespace DevSim

namespace Motion {

bool reduced() {
    // The switch can only add to the desktop's setting: with it off, a desktop that asks for
    // reduced motion still gets true.
    return desk::accessibilityDisplayShouldReduceMotion() || DevSim::reduceMotion();
}

}  // namespace Motion

}  // namespace tessaline
