// tessaline-runner: the script runner the now-playing scripts run under. Called as
//   tessaline-runner -l JavaScript SCRIPT [ARGUMENTS...]
// it reads the script's first line, which names what the script does ("// tessaline-runner:
// watcher", "ask" or "command N"), and does that natively against the machine's Now Playing:
//   watcher PARENT FOLDER  prints a JSON object whenever the track changed, polling once a
//                          second (TESSALINE_RUNNER_PERIOD seconds, when set), and ends when the
//                          parent process is gone;
//   ask FOLDER             prints the current track once;
//   command N              sends remote command N and prints "ok true" or "ok false".
// Artwork goes into FOLDER as a new file, never over an existing one.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/runner/RunnerSources.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"

namespace {

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::uint64_t nowMilliseconds() {
    return static_cast<std::uint64_t>(nowSeconds() * 1000);
}

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string json(const base::Dict& object) {
    return base::writeJson(base::Value(object)).valueOr("{}");
}

// The track fields both scripts print, with the watcher's roundings when `round`.
void putTrack(base::Dict& o, const runner::Track& t, bool round) {
    o.set("title", t.title);
    o.set("artist", t.artist);
    o.set("album", t.album);
    if (t.rate) o.set("rate", *t.rate);
    if (t.duration) o.set("dur", round ? std::round(*t.duration * 10) / 10 : *t.duration);
    if (t.elapsed) {
        const double at = t.timestamp.value_or(nowSeconds());
        const double r = t.rate.value_or(1);
        if (r > 0) {
            const double t0 = at - *t.elapsed / r;
            o.set("t0", round ? std::round(t0 * 5) / 5 : t0);
        } else {
            o.set("pos", round ? std::round(*t.elapsed * 10) / 10 : *t.elapsed);
        }
    }
    if (t.playing) o.set("playing", *t.playing);
}

struct ArtworkState {
    std::string key, path, link;
    int tries = 0;
};

void putWatcherArtwork(base::Dict& o, const runner::Track& t, ArtworkState& s,
                       const std::string& folder) {
    const std::string key = t.title + "|" + t.artist + "|" + t.album;
    if (key != s.key) s = ArtworkState{.key = key};
    if (!t.title.empty() && s.path.empty() && s.tries < 8) {
        ++s.tries;
        if (s.link.empty()) s.link = t.artURL;
        if (!t.artwork.empty()) {
            const std::string_view bytes(reinterpret_cast<const char*>(t.artwork.data()),
                                         t.artwork.size());
            if (auto path = base::files::createUnique(folder, "tessaline-art-", ".img", bytes,
                                                      nowMilliseconds())) {
                s.path = path->string();
            }
        }
    }
    o.set("art", s.path);
    o.set("artURL", s.link);
}

int watch(runner::Source& source, int parent, const std::string& folder) {
    double period = 1.0;
    if (const char* p = std::getenv("TESSALINE_RUNNER_PERIOD")) period = std::atof(p);
    if (!(period > 0.01 && period <= 10)) period = 1.0;
    std::string last;
    ArtworkState art;
    for (;;) {
        if (parent > 0 && ::kill(parent, 0) != 0 && errno == ESRCH) return 0;
        base::Dict o;
        std::string error;
        if (auto track = source.read(error)) {
            putTrack(o, *track, true);
            o.set("app", track->app);
            o.set("bundle", track->bundle);
            putWatcherArtwork(o, *track, art, folder);
        }
        if (!error.empty()) o.set("error", error);
        const std::string line = json(o);
        if (line != last) {
            say(line);
            last = line;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(period));
    }
}

int ask(runner::Source& source, const std::string& folder) {
    base::Dict o;
    std::string error;
    if (auto track = source.read(error)) {
        putTrack(o, *track, false);
        o.set("bundle", track->bundle);
        if (!track->title.empty() && !track->artwork.empty()) {
            const std::string_view bytes(reinterpret_cast<const char*>(track->artwork.data()),
                                         track->artwork.size());
            if (auto path = base::files::createUnique(folder, "tessaline-peek-art-", ".img",
                                                      bytes, nowMilliseconds())) {
                o.set("art", path->string());
            }
        }
    }
    if (!error.empty()) o.set("error", error);
    say(json(o));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args[0] != "-l" || args[1] != "JavaScript") {
        std::fprintf(stderr, "usage: tessaline-runner -l JavaScript SCRIPT [ARGUMENTS...]\n");
        return 2;
    }
    auto text = base::files::readBytes(args[2], 1024 * 1024);
    if (!text) {
        std::fprintf(stderr, "tessaline-runner: %s\n", text.error().c_str());
        return 1;
    }
    const std::string script(text->begin(), text->end());
    const std::string first = script.substr(0, script.find('\n'));
    const std::string marker = "// tessaline-runner: ";
    const std::string kind = first.starts_with(marker) ? first.substr(marker.size()) : "";
    auto source = runner::makeSource();
    if (kind == "watcher") {
        const int parent = args.size() > 3 ? std::atoi(args[3].c_str()) : 0;
        return watch(*source, parent, args.size() > 4 ? args[4] : "/tmp");
    }
    if (kind == "ask") return ask(*source, args.size() > 3 ? args[3] : "/tmp");
    if (kind.starts_with("command ")) {
        const int number = std::atoi(kind.c_str() + 8);
        const bool known = number == 2 || number == 4 || number == 5;
        say(std::string("ok ") + (known && source->command(number) ? "true" : "false"));
        return 0;
    }
    std::fprintf(stderr, "tessaline-runner: %s is not a script this runner knows\n",
                 args[2].c_str());
    return 1;
}
