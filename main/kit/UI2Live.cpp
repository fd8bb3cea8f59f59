#include "main/kit/UI2Live.h"

#include "main/model/Tracked.h"

namespace tessaline::UI2Live {

namespace {
Tracked<bool>& state() {
    static Tracked<bool> on(true);
    return on;
}
}  // namespace

bool enabled() { return state().get(); }

void setEnabled(bool on) { assignTracked(state(), on); }

}  // namespace tessaline::UI2Live
