// MusicMonitor: follows what the system is playing and sends transport commands to the player.
// The application delegate owns one, switches it on while the bar follows the music and stores
// every change it reports in the settings model.
//
// It keeps the watcher script running under the script runner and reads the JSON objects the
// watcher prints, one a line; each becomes a MusicInfo delivered through onUpdate on the main
// queue, then the track's artwork and palette are looked for (the watcher's artwork file, the
// player's artwork link, the public music catalog) and delivered again when found.
// setActive, restart and the watcher's life run on the main thread; the track state lives on
// the serial queue "tessaline.music".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "main/model/MusicCommand.h"
#include "main/model/MusicInfo.h"
#include "platform/base/Http.h"

namespace tessaline {

class MusicMonitor {
  public:
    // Fetches `url` and calls back (on any thread) with the body of a 200 answer, or none.
    // `image`: the answer must also be a picture.
    using Fetch = std::function<void(const std::string& url, bool image,
                                     std::function<void(std::optional<std::string>)> done)>;

    MusicMonitor();
    // `fetch` replaces the network (tests).
    explicit MusicMonitor(Fetch fetch);
    ~MusicMonitor();
    MusicMonitor(const MusicMonitor&) = delete;
    MusicMonitor& operator=(const MusicMonitor&) = delete;

    // Called on the main queue with each now-playing change.
    std::function<void(std::optional<MusicInfo>)> onUpdate;

    // Starts or stops the watcher; the same value twice changes nothing.
    void setActive(bool on);
    bool active() const;
    // Active only: a new watcher in place of the running one.
    void restart();
    // Sends the command and checks a second later that it took effect; any thread.
    void send(MusicCommand command);

    // The watcher's standard output as it arrives, in pieces of any size.
    void receive(std::string_view bytes);

    // The catalog search service's address (scheme and host).
    void setCatalogBase(std::string base);
    // How the network's answers are read (see Fetch): the body of a 200 answer, for a picture
    // only with an "image/…" content type; none otherwise.
    static std::optional<std::string> downloadedBody(base::HttpResponse response, bool image);
    // The artwork link of the catalog search's answer: its first result's, at 400×400; empty
    // when that is no http or https link with a host.
    static std::string catalogArtworkLink(std::string_view answer);

    // Tracks whose palette is kept (at most kCacheSize).
    std::size_t cachedPalettes() const;
    static constexpr std::size_t kCacheSize = 40;

  private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace tessaline
