// The helpers every extra character uses: a clip with a fallback, an action at a clip's strike
// frame, the forward reach of a clip's strike and one pass of a clip that may loop.
#include <utility>

#include "main/pet/PetBrain.h"

namespace tessaline {

std::string PetBrain::pick(const std::string& clip, const std::string& fallback) const {
    return body->atlas->has(clip) ? clip : fallback;
}

// The strike frame is the manifest's "hit" frame, else the clip's middle; frame 6 when even
// that cannot be worked out.
void PetBrain::onHit(const std::string& clip, std::function<void()> action) {
    if (!body->atlas->has(clip)) return;
    const auto strike = body->hit(clip, 0.75, 0.2);
    cue(clip, strike ? strike->frame : 6, std::move(action));
}

double PetBrain::reach(const std::string& clip, double fallback) const {
    const PetClipInfo* record = body->atlas->info(clip);
    if (record != nullptr && record->hit && record->hit->size() >= 3) {
        const double forward = ((*record->hit)[1] - body->atlas->anchor().x) * body->s;
        if (forward > 0) return forward;
    }
    return fallback * tk();
}

void PetBrain::playOnce(const std::string& clip) {
    const PetClipInfo* info = body->atlas->info(clip);
    if (info != nullptr && info->loop && info->fps > 0 && !isTransition(clip)) {
        add(PetStep::loop(clip, info->n / info->fps));
    } else {
        add(PetStep::play(clip));
    }
}

}  // namespace tessaline
