// Small pieces of the view layer: environment equality, the write check, withAnimation and the
// progress of an animation.
#include <algorithm>
#include <numbers>

#include "platform/base/SystemLog.h"
#include "platform/layers/SpringAnimation.h"
#include "platform/views/Component.h"

namespace views {

namespace {
std::optional<Animation>& animationSlot() {
    static std::optional<Animation> current;
    return current;
}
int& evaluatingBodies() {
    static int n = 0;
    return n;
}
}  // namespace

bool operator==(const Environment& a, const Environment& b) {
    // Two environments sharing one map are equal without a look inside; below, a null map counts
    // as empty.
    if (a.values_ == b.values_) return true;
    static const Environment::Map empty;
    const auto& x = a.values_ ? *a.values_ : empty;
    const auto& y = b.values_ ? *b.values_ : empty;
    if (x.size() != y.size()) return false;
    // Walking both maps in step relies on equal maps listing their keys in the same order.
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first) return false;
        if (i->second.value != j->second.value && !i->second.equals(i->second.value.get(), j->second.value.get())) {
            return false;
        }
    }
    return true;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    // The previous value is put back rather than cleared, so a nested call returns the outer
    // animation to the rest of the outer body.
    auto saved = animationSlot();
    animationSlot() = animation;
    body();
    animationSlot() = saved;
}

const std::optional<Animation>& currentAnimation() { return animationSlot(); }

namespace {
// The spring of unit mass with that period and damping fraction.
layers::SpringAnimation springOf(const Animation::Spring& s) {
    layers::SpringAnimation spring;
    // The floor keeps the division finite for a zero response. A response of 0.5 gives w0 of about
    // 12.57 and a stiffness of about 157.9; a damping fraction of 0.8 then gives about 20.1.
    const double response = std::max(s.response, 1e-3);
    const double w0 = 2 * std::numbers::pi / response;
    spring.mass = 1;
    spring.stiffness = w0 * w0;
    spring.damping = 2 * std::max(s.damping, 0.0) * w0;
    return spring;
}
}  // namespace

Animation Animation::spring(double response, double damping) {
    const Spring s{.response = response, .damping = damping};
    // The duration is the spring's settling time. The linear curve is a filler, as progress() asks
    // the spring first.
    return {.duration = springOf(s).settlingDuration(), .curve = layers::TimingFunction::linear(), .springing = s};
}

double Animation::progress(double elapsed) const {
    // Settling both ends first makes a zero duration complete at once and keeps it out of the
    // division below.
    if (duration <= 0 || elapsed >= duration) return 1;
    if (elapsed <= 0) return 0;
    if (springing) return springOf(*springing).progressAt(elapsed);
    return curve(elapsed / duration);
}

namespace detail {
void enterBody() { ++evaluatingBodies(); }
void leaveBody() { --evaluatingBodies(); }
bool writeAllowed(const char* what) {
    // Bodies can nest, hence a count: writes are accepted again once the outermost body has left.
    if (evaluatingBodies() == 0) return true;
    base::systemLog(std::string("views: a ") + what + " write inside a view's body was refused");
    return false;
}
}  // namespace detail

}  // namespace views
