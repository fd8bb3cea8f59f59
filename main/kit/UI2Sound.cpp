/*
 * Plays short interface sounds, loading each on first use and keeping it for later clicks. `play`
 * checks the switches and the time since the last click, then gets the sound from `sound` and
 * starts it with `restart`. `preview` and `devTest` reach the same store by other routes: the
 * first skips `play` and its guard, the second clears the guard and calls `play`. Loaded sounds,
 * their origins, the kinds already logged and the last click time share one `Player`, without
 * locking.
 */
#include "main/kit/UI2Sound.h"

#include <cstdio>
#include <map>
#include <set>

#include "main/infra/Log.h"
#include "main/kit/CC.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Sound.h"

namespace tessaline::UI2Sound {

namespace {

struct Player {
    std::map<Kind, desk::Sound> sounds;
    std::map<Kind, std::string> source;  // where each loaded sound came from, and its length
    std::set<Kind> logged;
    double last = 0;  // media time of the last click that passed the checks
};

Player& player() {
    static Player shared;
    return shared;
}

const char* yesNo(bool v) { return v ? "true" : "false"; }

// The loaded sound: the bundle's file, else the synthesis; none when neither decodes (nothing
// is kept, so the next click tries again).
desk::Sound* sound(Kind kind) {
    Player& p = player();
    if (auto it = p.sounds.find(kind); it != p.sounds.end()) return &it->second;
    std::optional<desk::Sound> loaded;
    std::string from;
    if (auto url = fileURL(kind)) {
        if (auto file = desk::Sound::fromFile(*url)) {
            loaded = std::move(file).value();
            from = "Sounds/" + url->filename().string();
        }
    }
    if (!loaded) {
        // Reached both when the bundle has no file and when its file fails to decode.
        const auto bytes = wav(kind);
        auto made = desk::Sound::fromData(bytes, "ui_" + std::string(rawValue(kind)));
        if (!made) return nullptr;
        loaded = std::move(made).value();
        from = "synth";
    }
    loaded->setVolume(1.0);
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.0f ms", loaded->duration() * 1000);
    p.source[kind] = from + ms;
    // Elements of a `std::map` stay in place when others are added, so the returned pointer holds
    // until `resetForTesting` replaces the player.
    return &p.sounds.emplace(kind, std::move(*loaded)).first->second;
}

bool restart(desk::Sound& s) {
    // A click that comes while the same sound is still playing starts it again from the beginning.
    if (s.isPlaying()) s.stop();
    return s.play();
}

}  // namespace

bool userEnabled() {
    return base::UserDefaults::standard().boolValue(key).value_or(true);
}

void setUserEnabled(bool on) { base::UserDefaults::standard().set(key, on); }

// A missing setting, or one that is neither a Bool nor a number, counts as allowed.
bool systemAllows() {
    const auto value = base::UserDefaults::standard().globalObject(systemKey);
    if (!value) return true;
    if (auto b = value->asBool()) return *b;
    if (auto n = value->asNumber()) return *n != 0;
    return true;
}

std::optional<std::filesystem::path> fileURL(Kind kind) {
    return base::Bundle::main().resource(std::filesystem::path("Sounds") /
                                         ("ui_" + std::string(rawValue(kind)) + ".wav"));
}

bool play(Kind kind) {
    if (!userEnabled() || CC::snapshotPlain || !systemAllows()) return false;
    Player& p = player();
    const double now = base::mediaTime();
    // A refused click doesn't move `last`. With clicks at 10.00, 10.02 and 10.04 s the second is
    // dropped and the third passes, being 0.04 s after the first. `last` is set before loading, so
    // a click whose sound fails to load or start still holds back the next one.
    if (now - p.last < 0.03) return false;
    p.last = now;
    desk::Sound* s = sound(kind);
    if (s == nullptr) return false;
    const bool played = restart(*s);
    // With a developer directory set, each kind is logged once, at its first attempt with a loaded
    // sound, whether or not it started.
    if (Log::devDir() && !p.logged.count(kind)) {
        p.logged.insert(kind);
        const auto it = p.source.find(kind);
        Log::write("ui2 sound " + std::string(rawValue(kind)) + ": " +
                   (it != p.source.end() ? it->second : "?") + " played=" + yesNo(played));
    }
    return played;
}

void preview() {
    if (!systemAllows()) return;
    // `last` stays untouched, so a preview doesn't hold back the click that follows it.
    if (desk::Sound* s = sound(Kind::on)) restart(*s);
}

void devTest(std::string_view which) {
    std::vector<Kind> kinds;
    if (which == "all") {
        kinds.assign(kAllKinds.begin(), kAllKinds.end());
    } else if (auto kind = kindFromRawValue(which)) {
        kinds.push_back(*kind);
    }
    Log::write(std::string("ui2 sound test: switch=") + yesNo(userEnabled()) +
               " system=" + yesNo(systemAllows()) + " bundle Sounds=" +
               yesNo(fileURL(Kind::tap).has_value()));
    // The delays grow by 0.5 s, so "all" posts its seven kinds from 0 to 3 s. An unknown name
    // leaves the list empty and just the line above is logged.
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Kind kind = kinds[k];
        base::RunLoop::main().post(
            [kind] {
                // Clearing the guard and the logged mark makes `play` treat this as a first click
                // and log it again.
                player().last = 0;
                player().logged.erase(kind);
                if (play(kind)) return;
                Log::write("ui2 sound test " + std::string(rawValue(kind)) +
                           ": not played (switch=" + yesNo(userEnabled()) +
                           " system=" + yesNo(systemAllows()) + ")");
            },
            0.5 * static_cast<double>(k));
    }
}

void resetForTesting() { player() = Player{}; }

}  // namespace tessaline::UI2Sound
