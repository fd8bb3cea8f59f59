// The notch card's developer commands: switching the card's settings, a simulated rival and
// hover, taps and tabs from the control file, the now-playing script tests, pictures of the
// card and a statistics line. Every result goes to the run log.

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekNowPlaying.h"
#include "main/notch/PeekSheet.h"
#include "platform/desk/Power.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// A key's value read as one type; none when it is missing or of another type.
template <class T>
std::optional<T> devValue(const base::Dict& c, std::string_view key,
                          std::optional<T> (base::Value::*read)() const) {
    // The member pointer picks the reader, so a value of the wrong type is treated just like a
    // missing key.
    const base::Value* v = c.find(key);
    return v ? (v->*read)() : std::nullopt;
}
std::optional<bool> devBool(const base::Dict& c, std::string_view key) {
    return devValue(c, key, &base::Value::asBool);
}
std::optional<std::int64_t> devInt(const base::Dict& c, std::string_view key) {
    return devValue(c, key, &base::Value::asInteger);
}
std::optional<double> devNumber(const base::Dict& c, std::string_view key) {
    return devValue(c, key, &base::Value::asNumber);
}
std::optional<std::string> devText(const base::Dict& c, std::string_view key) {
    return devValue(c, key, &base::Value::asString);
}

// The developer's script tests: off the main thread, several may run at once.
base::DispatchQueue& devQueue() {
    // Never deleted, so process exit does not destroy a queue that may still be running a script.
    static auto* queue = new base::DispatchQueue("peek dev");
    return *queue;
}

// Returns at once; the script runs on the developer queue and its answer is logged from there. The
// prefix is moved into the block because the caller's string is gone by then.
void sendTest(int number, std::string prefix) {
    devQueue().async([number, prefix = std::move(prefix)] {
        const auto answer = PeekNowPlaying::runPublic(PeekNowPlaying::sendJS(number));
        Log::write(prefix + answer.value_or("no output"));
    });
}

std::string askSummary(const PeekContent::Music& m) {
    char pos[32] = "-";
    std::optional<double> p = m.pos;
    // While a track plays, its position comes from its start time: started at 1000 and read at
    // 1012.5 gives 12.5. A start in the future counts as 0. Otherwise the stored position is used.
    if (m.playing && m.start) p = std::max(0.0, base::wallTime() - *m.start);
    if (p) std::snprintf(pos, sizeof pos, "%.1f", *p);
    char dur[32] = "-";
    if (m.duration) std::snprintf(dur, sizeof dur, "%.0f", *m.duration);
    return m.title + " · playing " + (m.playing ? "yes" : "no") + " · pos " + pos + " · dur " +
           dur;
}

// The shortest text that reads back as `value`, with at least one fractional digit: 2.0, 0.25.
std::string decimalText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // Turns "2" into "2.0". Text with a point or an exponent stays as it is, and the n also
    // catches inf and nan.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

// The names must stay in the order of NotchPeek::Phase, whose value is used as the index without a
// check.
const char* phaseName(int phase) {
    static const char* const names[] = {"hidden", "showing", "shown", "hiding"};
    return names[phase];
}

}  // namespace

// One control dictionary may hold several commands. They run in the order written here, not the
// order in the file: settings come before showing, and a tab change before the card's picture, so
// the picture has the new tab.
void NotchPeek::dev(const base::Dict& c, BarModel& model) {
    if (!this->model()) start(model);
    if (auto v = devBool(c, "peekOn")) setOn(*v);
    if (auto v = devBool(c, "peekCenter")) setCenter(*v);
    if (auto v = devBool(c, "peekForce")) setForce(*v);
    // An empty text ends the simulation and lets the applications that really run decide again.
    if (auto v = devText(c, "peekRival"))
        setRivalSim(v->empty() ? std::nullopt : std::optional<std::string>(*v));
    // Only the key's presence counts here; its value is not read, and the place is worked out
    // afresh.
    if (c.contains("simNotch")) refresh();
    if (auto v = devBool(c, "peekShow")) *v ? show("dev") : hide("dev");
    if (auto d = devNumber(c, "peekSimHover")) {
        Log::write("peek sim hover " + decimalText(*d) + "s");
        catcherEntered();
        base::DispatchQueue::main().asyncAfter(
            *d, weak_.bind([](NotchPeek& p) { p.catcherExited(); }));
    }
    // Comparing the optional with true leaves out a missing key, a value of another type and false
    // alike.
    if (devBool(c, "peekPet") == true) tap(PeekHit::pet());
    devScripts(c);
    if (auto n = devInt(c, "peekTap")) {
        Log::write("peek tap (dev): button " + std::to_string(*n));
        tap(PeekHit::button(static_cast<int>(*n)));
    }
    if (auto n = devInt(c, "peekTab")) {
        // A number that maps to no tab is ignored, and the card keeps the tab it had.
        if (auto tab = PeekContent::tabFromRaw(static_cast<int>(*n))) {
            card_.tab = tab;
            Log::write(std::string("peek tab (dev): ") + tabName(*tab));
            refreshCard();
        }
    }
    if (auto file = devText(c, "peekSheet")) PeekSheet::render(*file);
    if (c.contains("peekArt")) PeekSheet::art(c);
    if (auto file = devText(c, "peekCard")) shootCard(*file);
    if (devBool(c, "peekHitTest") == true) hitTest();
    // A request for 0.5 s runs as 2 and one for 60 as 9, so with the waits between stages a run
    // lasts at most about 19.5 s.
    if (auto s = devNumber(c, "peekBench")) bench(std::clamp(*s, 2.0, 9.0));
    if (devBool(c, "peekStats") == true) Log::write(statsLine());
}

double NotchPeek::cpuSeconds() {
    return desk::processCPUTime();
}

// Runs as a chain of delayed blocks on the main queue: wait 1 s, measure s seconds hidden, show
// the card, wait 0.5 s, measure s seconds shown, then hide and log. The bar is paused throughout
// so that its own work stays out of the figures, and its earlier pause state is put back at the
// end.
void NotchPeek::bench(double s) {
    if (!model()) return;
    struct Run {
        bool pausedBefore = false;
        double cpu = 0, t = 0, hidden = 0;
        int woke = 0;
    };
    // Shared by the nested blocks, which run long after this function has returned.
    auto run = std::make_shared<Run>();
    run->pausedBefore = model()->manualPause();
    model()->setManualPause(true);
    auto& main = base::DispatchQueue::main();
    auto sample = [](Run& r) {
        r.cpu = cpuSeconds();
        r.t = base::mediaTime();
    };
    // CPU seconds as a percentage of elapsed time since the last sample: 0.05 s of CPU over 5 s is
    // 1%. No elapsed time gives 0 instead of a division by zero.
    auto share = [](const Run& r) {
        const double wall = base::mediaTime() - r.t;
        return wall > 0 ? (cpuSeconds() - r.cpu) / wall * 100 : 0.0;
    };
    main.asyncAfter(1.0, weak_.bind([=, &main](NotchPeek& p) {
        sample(*run);
        // Wakeups are a running total, so the hidden stage is counted as the difference from this
        // value.
        const int w0 = p.wakeups_;
        main.asyncAfter(s, p.weak_.bind([=, &main](NotchPeek& q) {
            run->hidden = share(*run);
            run->woke = q.wakeups_ - w0;
            q.show("bench");
            // The first half second after show() is not measured, which keeps the cost of opening
            // the card out of the shown figure.
            main.asyncAfter(0.5, q.weak_.bind([=, &main](NotchPeek& r) {
                sample(*run);
                main.asyncAfter(s, r.weak_.bind([=](NotchPeek& last) {
                    const double shown = share(*run);
                    last.hide("bench");
                    if (BarModel* m = last.model()) m->setManualPause(run->pausedBefore);
                    char line[256];
                    std::snprintf(line, sizeof line,
                                  "peek bench (%.0f s each, bar paused): card hidden %.2f%% CPU, "
                                  "our code woke %ld times; card shown %.2f%% CPU",
                                  s, run->hidden, static_cast<long>(run->woke), shown);
                    Log::write(line);
                }));
            }));
        }));
    }));
}

void NotchPeek::devScripts(const base::Dict& c) {
    if (devBool(c, "peekCmdTest") == true) sendTest(1, "peek music: pause test -> ");
    // Other numbers are dropped without a log line.
    if (auto n = devInt(c, "peekSend"); n && (*n == 1 || *n == 2 || *n == 4 || *n == 5))
        sendTest(static_cast<int>(*n), "peek music: send " + std::to_string(*n) + " -> ");
    if (devBool(c, "peekAsk") == true)
        devQueue().async([] {
            // Captures nothing of the controller, because this runs off the main thread; the
            // answer goes to the log and does not reach the card.
            const auto music = PeekNowPlaying::ask();
            Log::write("peek ask: " + (music ? askSummary(*music) : std::string("nothing")));
        });
}

// Draws freshly made content instead of copying the screen, so the card need not be open. Without
// a developer directory or an image it does nothing, and success is logged only once the file is
// written.
void NotchPeek::shootCard(const std::string& name) {
    const auto dir = Log::devDir();
    if (!dir) return;
    const gfx::ImageRef image = PeekArt::image(makeContent(), std::nullopt, 2, base::wallTime());
    if (!image) return;
    if (PeekSheet::writePNG(*image, *dir / name)) Log::write("peek card -> " + name);
}

std::string NotchPeek::statsLine() const {
    std::string card = "not created";
    if (windows_ && windows_->hasCard()) card = windows_->cardShown() ? "visible" : "created, hidden";
    std::string recent = "[";
    // Lists at most the five newest themes, though more may be remembered.
    for (std::size_t i = 0; i < card_.recent.size() && i < 5; ++i)
        recent += (i ? ", \"" : "\"") + card_.recent[i] + "\"";
    recent += "]";
    return "peek stats: wakeups " + std::to_string(wakeups_) + ", phase " +
           phaseName(static_cast<int>(phase_)) + ", status " + status().text() + ", catcher " +
           (windows_ && windows_->catcherShown() ? "on" : "off") + ", card window " + card +
           ", recent " + recent;
}

}  // namespace tessaline
