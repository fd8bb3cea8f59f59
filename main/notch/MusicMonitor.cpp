/*
 * Runs the watcher process, turns its output into track updates and checks whether transport
 * commands worked. Output lines go through receive() to the monitor queue, where handle() updates
 * the track, deliver() posts a copy to the main queue and artworkStep() looks for a picture.
 * Watcher starts, stops and delayed retries belong to the main thread, and a generation number
 * ties each exit report to its own process. Callbacks hold the shared core weakly, and those that
 * need the monitor also test its owner pointer.
 */
#include "main/notch/MusicMonitor.h"


#include "main/infra/Log.h"
#include "main/notch/MusicMonitorCore.h"
#include "main/notch/NowPlayingScripts.h"
#include "main/notch/PeekNowPlaying.h"
#include "platform/base/Clock.h"
#include "platform/base/JsonReader.h"
#include "platform/desk/Application.h"
#include "platform/desk/NowPlaying.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

MusicMonitor::MusicMonitor() : MusicMonitor(Fetch{}) {}

MusicMonitor::MusicMonitor(Fetch fetch) : core_(std::make_shared<Core>()) {
    // An empty function, as the default constructor passes, selects the network.
    core_->fetch = fetch ? std::move(fetch) : Core::networkFetch();
    core_->owner = this;
}

MusicMonitor::~MusicMonitor() {
    // Cleared first, so updates already posted to the main queue find no owner and are dropped.
    core_->owner = nullptr;
    core_->active = false;
    core_->stopWatcher();
    // The queue finishes what it holds before the state goes.
    core_->queue.reset();
}

bool MusicMonitor::active() const {
    return core_->active;
}

void MusicMonitor::setActive(bool on) {
    Core& c = *core_;
    if (on == c.active) return;
    c.active = on;
    if (on) {
        // Switching on gives the watcher its full number of retries again.
        c.failures = 0;
        c.startWatcher();
        return;
    }
    c.stopWatcher();
    // Clearing goes through the queue, so it follows the output already waiting there, and the
    // empty update is posted after the updates those lines cause.
    c.onQueue([](Core& q) {
        q.key.clear();
        q.info.reset();
        base::onMain([weak = q.weak_from_this()] {
            auto core = weak.lock();
            if (core && core->owner && core->owner->onUpdate) core->owner->onUpdate(std::nullopt);
        });
    });
}

void MusicMonitor::restart() {
    if (!core_->active) return;
    core_->stopWatcher();
    core_->startWatcher();
}

void MusicMonitor::receive(std::string_view bytes) {
    // The bytes are copied because the view need not outlive this call, while the task runs later.
    core_->onQueue([data = std::string(bytes)](Core& c) { c.receive(data); });
}

void MusicMonitor::send(MusicCommand command) {
    core_->onQueue([command](Core& c) { c.send(command); });
}

void MusicMonitor::setCatalogBase(std::string base) {
    core_->onQueue([base = std::move(base)](Core& c) { c.catalogBase = base; });
}

std::size_t MusicMonitor::cachedPalettes() const {
    std::size_t size = 0;
    // Waits for its turn on the queue, so the map is not read while a task changes it.
    core_->queue->sync([&] { size = core_->cache.size(); });
    return size;
}

// ---- The watcher's life, main thread ----

void MusicMonitor::Core::startWatcher() {
    // helperExited() measures the length of the run from here.
    helperStarted = base::mediaTime();
    auto dir = NowPlayingScripts::folder();
    // A folder error is passed on as the script's error, so one test below covers both failures.
    auto script = dir ? NowPlayingScripts::writeScript("tessaline-nowplaying",
                                                       NowPlayingScripts::watcher)
                      : base::Result<std::filesystem::path>(base::fail(dir.error()));
    if (!script) {
        Log::write("music: cannot write helper: " + script.error());
        return;
    }
    scriptPath = *script;
    base::ProcessOptions options{
        .executable = NowPlayingScripts::runnerPath().string(),
        .arguments = {"-l", "JavaScript", script->string(),
                      std::to_string(desk::Application::shared().processIdentifier()), dir->string()},
        .environment = desk::nowPlayingEnvironment(),
        .captureStderr = true};
    auto process = std::make_unique<base::Process>(std::move(options));
    // The exit callback keeps this number, so a late exit of an earlier watcher is not taken for
    // the current one's.
    const std::uint64_t generation = ++watcherGeneration;
    auto weak = weak_from_this();
    process->onLine = [weak](const std::string& line) {
        // The line break is put back because Core::receive() cuts its input at line breaks.
        if (auto c = weak.lock(); c && c->owner) c->owner->receive(line + "\n");
    };
    process->onErrorLine = [](const std::string& line) {
        const auto first = line.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return;
        const auto last = line.find_last_not_of(" \t\r\n");
        Log::write("music helper says: " + line.substr(first, last - first + 1).substr(0, 300));
    };
    process->onExit = [weak, generation](base::ProcessExit exit) {
        if (auto c = weak.lock()) c->helperExited(generation, exit.status);
    };
    if (auto started = process->start(); !started) {
        Log::write("music: helper failed to start: " + started.error());
        return;
    }
    Log::write("music: helper started (pid " + std::to_string(process->pid()) + ")");
    // Any earlier process is put away before the new one takes its place.
    retire();
    proc = std::move(process);
}

// A process is never destroyed inside its own callback: it is dropped on a later turn.
void MusicMonitor::Core::retire() {
    if (!proc) return;
    // proc becomes null at once, which the tests elsewhere rely on, while the posted task keeps
    // the object alive until it has run.
    auto old = std::shared_ptr<base::Process>(std::move(proc));
    base::onMain([old] {});
}

void MusicMonitor::Core::stopWatcher() {
    // Raised before the process is terminated, so the exit this causes no longer matches and
    // schedules no restart.
    ++watcherGeneration;
    if (proc) proc->terminate();
    retire();
    if (!scriptPath.empty()) (void)base::files::remove(scriptPath);
    scriptPath.clear();
}

void MusicMonitor::Core::helperExited(std::uint64_t generation, int code) {
    // Ignores exits of watchers that were stopped or replaced.
    if (generation != watcherGeneration || !proc) return;
    retire();
    if (!scriptPath.empty()) (void)base::files::remove(scriptPath);
    scriptPath.clear();
    Log::write("music: helper exited with code " + std::to_string(code));
    if (!active) return;
    // A run of more than a minute counts as healthy, so only exits in quick succession add up.
    if (base::mediaTime() - helperStarted > 60) failures = 0;
    failures += 1;
    // The first five failures restart after 2, 4, 6, 8 and 10 seconds; the sixth gives up until
    // setActive or restart() starts a watcher again.
    if (failures > 5) return;
    base::DispatchQueue::main().asyncAfter(failures * 2.0, [weak = weak_from_this()] {
        auto c = weak.lock();
        // During the delay the monitor may have been switched off, or restart() may have started
        // another watcher, so both are checked again.
        if (c && c->active && !c->proc) c->startWatcher();
    });
}

// ---- Reading the output, monitor queue ----

void MusicMonitor::Core::receive(const std::string& data) {
    // Pieces may end anywhere. An unfinished line stays in the buffer until a later piece brings
    // its line break, and one piece may complete several lines.
    buffer += data;
    std::size_t newline;
    while ((newline = buffer.find('\n')) != std::string::npos) {
        const std::string line = buffer.substr(0, newline);
        buffer.erase(0, newline + 1);
        if (line.empty()) continue;
        auto value = base::readJson(line);
        // A line that is not a JSON object is skipped and the next one is still read.
        if (!value || !value->dict()) continue;
        handle(*value->dict());
    }
}

namespace {

std::string textOf(const base::Dict& object, std::string_view key) {
    const base::Value* v = object.find(key);
    const std::string* s = v ? v->string() : nullptr;
    return s ? *s : std::string();
}

std::optional<double> numberOf(const base::Dict& object, std::string_view key) {
    const base::Value* v = object.find(key);
    return v ? v->asNumber() : std::nullopt;
}

}  // namespace

void MusicMonitor::Core::handle(const base::Dict& object) {
    // An error report leaves the current track as it was.
    if (const base::Value* error = object.find("error"); error && error->string()) {
        Log::write("music: helper error: " + *error->string());
        return;
    }
    const std::string title = textOf(object, "title");
    // An object without a title means that nothing is playing, and the empty info is delivered.
    if (title.empty()) {
        if (info) Log::write("music: nothing playing");
        key.clear();
        info.reset();
        deliver();
        return;
    }
    const std::string artist = textOf(object, "artist");
    const std::string album = textOf(object, "album");
    const std::string app = textOf(object, "app");
    // Kept for send(), which needs to know the player when the later answer does not name it.
    bundle = textOf(object, "bundle");
    // An explicit "playing" value wins over the rate, and with neither the track counts as
    // playing. Rate 0 alone means paused; rate 0 with "playing" true means playing.
    bool playing = true;
    if (auto rate = numberOf(object, "rate")) playing = *rate != 0;
    if (const base::Value* p = object.find("playing"); p && p->asBool()) playing = *p->asBool();
    // The same text keys the cache and triedCatalog; the app is left out, so a track keeps its
    // artwork across players.
    const std::string newKey = artist + "|" + album + "|" + title;
    if (newKey != key) {
        key = newKey;
        Log::write("music: " + artist + " — " + title + " [" + album + "] in " +
                   (app.empty() ? bundle : app) + " playing=" + (playing ? "true" : "false"));
        info = MusicInfo{.title = title, .artist = artist, .album = album, .app = app,
                         .playing = playing};
        // A cached track has its colors in the first delivery; another one starts without, as the
        // info was just replaced.
        if (auto hit = cache.find(newKey); hit != cache.end()) {
            info->palette = hit->second.palette;
            info->artwork = hit->second.art;
        }
    } else if (info) {
        info->playing = playing;
        info->app = app;
    }
    if (info) {
        // Taken anew from every object, so a value the watcher leaves out is cleared and not
        // carried over.
        info->start = numberOf(object, "t0");
        info->pos = numberOf(object, "pos");
        const auto dur = numberOf(object, "dur");
        // A duration of 0 or 1 is treated as unknown, one of 215 is kept.
        info->duration = dur && *dur > 1 ? dur : std::nullopt;
    }
    // Delivered before the artwork is looked for, so the track shows at once; apply() delivers
    // again when a picture is found.
    deliver();
    artworkStep(object, newKey);
}

void MusicMonitor::Core::deliver() {
    // The main queue gets its own copy, since the monitor queue may change info before the task
    // runs.
    base::onMain([weak = weak_from_this(), copy = info] {
        auto c = weak.lock();
        if (c && c->owner && c->owner->onUpdate) c->owner->onUpdate(copy);
    });
}

// ---- Commands ----

void MusicMonitor::Core::send(MusicCommand command) {
    // The state before the command is noted here, because the check compares the later answer with
    // it.
    const std::string oldTitle = info ? info->title : std::string();
    const bool oldPlaying = info && info->playing;
    const std::string player = bundle;
    // The callback captures values only and checkCommand() is static, so the check needs no core
    // and can finish after the monitor is gone.
    PeekNowPlaying::send(command, [command, oldTitle, oldPlaying, player](const std::string&) {
        // The player needs a moment to act on the command before it is asked again.
        PeekNowPlaying::commandQueue().asyncAfter(1.0, [=] {
            checkCommand(command, oldTitle, oldPlaying, player, PeekNowPlaying::ask());
        });
    });
}

void MusicMonitor::Core::checkCommand(MusicCommand command, const std::string& oldTitle,
                                      bool oldPlaying, const std::string& player,
                                      const std::optional<PeekContent::Music>& asked) {
    const std::string name(commandName(command));
    if (!asked) {
        Log::write("music: command " + name + " (panel) unknown (no answer)");
        return;
    }
    // Play/pause is judged by the playing state, the other commands by a changed title: a skip
    // from "A" to "B" worked, while one that stays on "A" counts as without effect.
    const bool worked = command == MusicCommand::togglePlayPause ? asked->playing != oldPlaying
                                                                 : asked->title != oldTitle;
    // The answer's own player is preferred; the one noted before the command serves when the
    // answer names none.
    const std::string open = asked->bundle.empty() ? player : asked->bundle;
    if (worked) {
        Log::write("music: command " + name + " (panel) worked");
        return;
    }
    Log::write("music: command " + name + " (panel) had no effect — opening the player " + open);
    // The identifier comes from outside the program, so it must pass this check before an
    // application is opened by it.
    if (!NowPlayingScripts::isPlayerIdentifier(open)) return;
    base::onMain([open] { desk::openApplication(open); });
}

}  // namespace tessaline
