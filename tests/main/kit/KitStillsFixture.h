// A stand-in for the bar engine's stills in the preview caches' tests: it says whether it can
// draw, accepts or refuses each still as told, and keeps the accepted stills with their
// completions so a test answers them when and how it likes (or never). And a recorder of the
// kit's posts of one name.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/kit/UI2StripCache.h"
#include "platform/gfx/Image.h"

namespace tessaline::kit_testing {

struct RecordedStills {
    bool canRender = true;
    // None: every still is accepted.
    std::function<bool(const UI2StillJob&)> accepts;
    struct Call {
        UI2StillJob job;
        std::function<void(gfx::ImageRef)> done;
    };
    std::vector<Call> calls;  // accepted stills, in order
    int refused = 0;

    UI2Stills source() {
        return {.canRender = [this] { return canRender; },
                .render =
                    [this](const UI2StillJob& job, std::function<void(gfx::ImageRef)> done) {
                        if (accepts && !accepts(job)) {
                            ++refused;
                            return false;
                        }
                        calls.push_back({job, std::move(done)});
                        return true;
                    }};
    }
    // Answers accepted still `i` with `image` (nothing: the still failed).
    void answer(std::size_t i, gfx::ImageRef image) { calls.at(i).done(std::move(image)); }
    // A picture of the still's pixel size in one colour.
    static gfx::ImageRef picture(const UI2StillJob& job, gfx::Color color) {
        return gfx::Image::filled(static_cast<int>(job.size.width * job.scale),
                                  static_cast<int>(job.size.height * job.scale), color);
    }
};

// The objects of the kit's posts of one name, in order, heard while it lives.
class HeardPosts {
  public:
    explicit HeardPosts(const char* name)
        : token_(base::NotificationCenter::shared().addObserver(
              name, [this](const base::Notification& n) {
                  objects.push_back(UI2Live::object(n).value_or("?"));
              })) {}
    HeardPosts(const HeardPosts&) = delete;
    HeardPosts& operator=(const HeardPosts&) = delete;

    std::vector<std::string> objects;

  private:
    base::ObserverToken token_;
};

}  // namespace tessaline::kit_testing
