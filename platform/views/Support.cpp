// Small pieces of the view layer: environment equality, the write check and withAnimation.
#include "platform/base/SystemLog.h"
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
    if (a.values_ == b.values_) return true;
    static const Environment::Map empty;
    const auto& x = a.values_ ? *a.values_ : empty;
    const auto& y = b.values_ ? *b.values_ : empty;
    if (x.size() != y.size()) return false;
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first) return false;
        if (i->second.value != j->second.value && !i->second.equals(i->second.value.get(), j->second.value.get())) {
            return false;
        }
    }
    return true;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    auto saved = animationSlot();
    animationSlot() = animation;
    body();
    animationSlot() = saved;
}

const std::optional<Animation>& currentAnimation() { return animationSlot(); }

namespace detail {
void enterBody() { ++evaluatingBodies(); }
void leaveBody() { --evaluatingBodies(); }
bool writeAllowed(const char* what) {
    if (evaluatingBodies() == 0) return true;
    base::systemLog(std::string("views: a ") + what + " write inside a view's body was refused");
    return false;
}
}  // namespace detail

}  // namespace views
