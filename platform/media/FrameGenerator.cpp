// The asynchronous still: decoded on the serial queue "tessaline.video", answered on main.
#include <mutex>

#include "platform/base/DispatchQueue.h"
#include "platform/media/Video.h"

namespace media {

namespace {

std::mutex& overrideLock() {
    static std::mutex m;
    return m;
}
std::optional<FrameRequest>& replacement() {
    static std::optional<FrameRequest> request;
    return request;
}

base::DispatchQueue& videoQueue() {
    // Never destroyed: a decoding may still run while the process exits.
    static auto* queue = new base::DispatchQueue("tessaline.video");
    return *queue;
}

}  // namespace

void generateFrame(const std::filesystem::path& file, double seconds, MaxSize max,
                   FrameHandler onMain) {
    std::optional<FrameRequest> replaced;
    {
        std::lock_guard guard(overrideLock());
        replaced = replacement();
    }
    if (replaced) {
        (*replaced)(file, seconds, max, std::move(onMain));
        return;
    }
    videoQueue().async([file, seconds, max, onMain = std::move(onMain)] {
        base::Result<gfx::ImageRef> result = frameAt(file, seconds, max);
        base::onMain([onMain, result = std::move(result)] { onMain(result); });
    });
}

void setGeneratorForTesting(std::optional<FrameRequest> request) {
    std::lock_guard guard(overrideLock());
    replacement() = std::move(request);
}

}  // namespace media
