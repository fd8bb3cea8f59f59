#include "main/settings/WideThumbs.h"

#include <utility>

#include "platform/base/RunLoop.h"

namespace tessaline {

namespace {

// Kept for the process: the stills are wanted whenever the flow shows again.
std::unique_ptr<WideThumbs>& sharedThumbs() {
    static auto* thumbs = new std::unique_ptr<WideThumbs>();
    return *thumbs;
}

}  // namespace

WideThumbs& WideThumbs::shared() {
    auto& thumbs = sharedThumbs();
    if (!thumbs) thumbs = std::make_unique<WideThumbs>(UI2Stills::shared());
    return *thumbs;
}

void WideThumbs::setSharedForTesting(std::unique_ptr<WideThumbs> thumbs) {
    sharedThumbs() = std::move(thumbs);
}

WideThumbs::WideThumbs(UI2Stills stills) : stills_(std::move(stills)) {}

WideThumbs::~WideThumbs() {
    weak_.invalidate();
}

gfx::ImageRef WideThumbs::image(const std::string& key, const SceneSpec& spec) {
    version_.get();  // the asker hears of the next still or release
    if (const auto it = images_.find(key); it != images_.end()) return it->second;
    if (!stills_.canRender || !stills_.canRender()) return nullptr;
    if (!pending_.insert(key).second) return nullptr;  // under way
    const UI2StillJob job{.spec = spec,
                          .size = size,
                          .scale = kScale,
                          .time = kSceneTime,
                          .heroX = kHeroX,
                          .textMode = 0};
    // The engine answers on the main queue; the answer is handled in a turn of its own.
    auto done = weak_.bind([key](WideThumbs& self, gfx::ImageRef image) {
        base::RunLoop::main().post(self.weak_.bind([key, image](WideThumbs& again) {
            again.arrived(key, image);
        }));
    });
    const bool accepted = stills_.render && stills_.render(job, std::move(done));
    if (!accepted) {
        // The style's pipeline still compiles: let the key go a little later and have the
        // readers ask again.
        base::RunLoop::main().post(weak_.bind([key](WideThumbs& self) { self.release(key); }),
                                   kRetryAfter);
    }
    return nullptr;
}

void WideThumbs::arrived(const std::string& key, gfx::ImageRef image) {
    pending_.erase(key);
    if (!image) return;  // let go quietly: the next evaluation asks again
    images_[key] = std::move(image);
    version_.set(version_.get() + 1);
}

void WideThumbs::release(const std::string& key) {
    pending_.erase(key);
    version_.set(version_.get() + 1);
}

}  // namespace tessaline
