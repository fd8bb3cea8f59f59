/*
 * Builds the JSON lines the runner prints from what a Source reads. Watcher::poll and askLine both
 * fill a dictionary through putTrack, add artwork and any read error, and write it out; with
 * nothing playing and no error the line is {}. Only the watcher rounds, keeps state between calls
 * and holds back a line equal to the last.
 */
#include "app/runner/RunnerWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"

namespace runner {
namespace {

std::string json(const base::Dict& object) {
    return base::writeJson(base::Value(object)).valueOr("{}");
}

std::uint64_t milliseconds(double seconds) {
    // Clamped first, since converting a negative double to an unsigned integer is undefined.
    return static_cast<std::uint64_t>(std::max(0.0, seconds) * 1000);
}

// Writes the picture bytes as a new file `prefix` + milliseconds + ".img" in `folder`.
std::optional<std::string> writeArtwork(const base::Bytes& bytes, const std::string& folder,
                                        std::string_view prefix, double now) {
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto path = base::files::createUnique(folder, prefix, ".img", data, milliseconds(now));
    if (!path) return std::nullopt;
    return path->string();
}

}  // namespace

void putTrack(base::Dict& o, const Track& t, double now, bool round) {
    o.set("title", t.title);
    o.set("artist", t.artist);
    o.set("album", t.album);
    if (t.rate) o.set("rate", *t.rate);
    if (t.duration) o.set("dur", round ? std::round(*t.duration * 10) / 10 : *t.duration);
    if (t.elapsed) {
        const double at = t.timestamp.value_or(now);
        const double r = t.rate.value_or(1);
        if (r > 0) {
            // The start moment stays put while the track plays: 30 s in at rate 1.5, read at 1000,
            // gives 1000 - 20 = 980, and a second later 1001 - 31.5 / 1.5 is 980 again.
            const double t0 = at - *t.elapsed / r;
            o.set("t0", round ? std::round(t0 * 5) / 5 : t0);
        } else {
            o.set("pos", round ? std::round(*t.elapsed * 10) / 10 : *t.elapsed);
        }
    }
    if (t.playing) o.set("playing", *t.playing);
}

// Allows a new track a limited number of polls for its picture to turn up late. Once a file is
// written the tries stop, because another write would make a new file whose path changes the line.
// The first non-empty link found is kept until title, artist or album changes.
void Watcher::putArtwork(base::Dict& o, const Track& t, double now) {
    const std::string key = t.title + "|" + t.artist + "|" + t.album;
    if (key != artKey_) {
        artKey_ = key;
        tries_ = 0;
        artPath_.clear();
        artLink_.clear();
    }
    if (!t.title.empty() && artPath_.empty() && tries_ < kArtworkTries) {
        ++tries_;
        if (artLink_.empty()) artLink_ = t.artURL;
        if (!t.artwork.empty()) {
            if (auto path = writeArtwork(t.artwork, folder_, "tessaline-art-", now)) {
                artPath_ = *path;
            }
        }
    }
    o.set("art", artPath_);
    o.set("artURL", artLink_);
}

std::optional<std::string> Watcher::poll(Source& source, double now) {
    base::Dict o;
    std::string error;
    if (auto track = source.read(error)) {
        putTrack(o, *track, now, true);
        o.set("app", track->app);
        o.set("bundle", track->bundle);
        putArtwork(o, *track, now);
    }
    if (!error.empty()) o.set("error", error);
    std::string line = json(o);
    // last_ starts empty and a JSON line never is, so the first poll gives a line even when
    // nothing plays.
    if (line == last_) return std::nullopt;
    last_ = line;
    return line;
}

std::string askLine(Source& source, const std::string& folder, double now) {
    base::Dict o;
    std::string error;
    if (auto track = source.read(error)) {
        putTrack(o, *track, now, false);
        o.set("bundle", track->bundle);
        if (!track->title.empty() && !track->artwork.empty()) {
            if (auto path = writeArtwork(track->artwork, folder, "tessaline-peek-art-", now)) {
                o.set("art", *path);
            }
        }
    }
    if (!error.empty()) o.set("error", error);
    return json(o);
}

}  // namespace runner
