// The music monitor's state, shared with its callbacks, which hold it weakly. Private to the
// monitor's own files. The watcher's life (active, failures, proc) is main-thread state; the
// track state (buffer, key, bundle, info, cache, triedCatalog) is touched on `queue` only.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/notch/MusicMonitor.h"
#include "main/notch/PeekContent.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/base/Value.h"

namespace tessaline {

struct MusicMonitor::Core : std::enable_shared_from_this<MusicMonitor::Core> {
    MusicMonitor* owner = nullptr;  // main thread; null once the monitor is gone
    Fetch fetch;
    std::unique_ptr<base::DispatchQueue> queue =
        std::make_unique<base::DispatchQueue>("tessaline.music");

    // Main thread.
    bool active = false;
    int failures = 0;
    double helperStarted = 0;
    std::unique_ptr<base::Process> proc;
    std::uint64_t watcherGeneration = 0;
    std::filesystem::path scriptPath;

    // Monitor queue.
    std::string buffer;
    std::string key;
    std::string bundle;
    std::optional<MusicInfo> info;
    struct Cached {
        std::vector<RGB> palette;
        gfx::ImageRef art;
    };
    std::map<std::string, Cached> cache;
    std::vector<std::string> cacheOrder;  // oldest first
    std::set<std::string> triedCatalog;
    std::string catalogBase = "https://itunes.apple.com";

    template <class F>
    void onQueue(F&& task) {
        if (!queue) return;
        queue->async([weak = weak_from_this(), task = std::forward<F>(task)]() mutable {
            if (auto c = weak.lock()) task(*c);
        });
    }

    void startWatcher();
    void stopWatcher();
    void retire();
    void helperExited(std::uint64_t generation, int code);

    void receive(const std::string& data);
    void handle(const base::Dict& object);
    void deliver();

    void artworkStep(const base::Dict& object, const std::string& newKey);
    bool apply(const gfx::ImageRef& image, const std::string& forKey, const std::string& source);
    void download(const std::string& url, const std::string& forKey, const std::string& source);
    void catalogArtwork(const std::string& artist, const std::string& album,
                        const std::string& title, const std::string& forKey);
    static Fetch networkFetch();

    void send(MusicCommand command);
    static void checkCommand(MusicCommand command, const std::string& oldTitle, bool oldPlaying,
                             const std::string& player,
                             const std::optional<PeekContent::Music>& asked);
};

}  // namespace tessaline
