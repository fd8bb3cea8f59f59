/*
 * Asks for the playing track and sends transport commands by running scripts in a separate
 * process. Both go through run, which writes a script file, waits for the runner within the
 * timeout, removes the file and returns checked, trimmed text. read does this on the calling
 * thread and parses the text into a Music record; send does it on the command queue and hands the
 * text to its callback. The timeout is the setting they share.
 */
#include "main/notch/PeekNowPlaying.h"

#include <atomic>

#include "main/infra/Log.h"
#include "main/notch/NowPlayingScripts.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/Process.h"
#include "platform/desk/NowPlaying.h"

namespace tessaline::PeekNowPlaying {
namespace {

// The lead byte gives the sequence length, and the bytes after it must have the form 10xxxxxx. For
// example 0xE2 shifted right by 4 is 14, so two more bytes must follow.
bool validUTF8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3
                                : (c >> 3) == 30 ? 4 : 0;
        // Also refuses a character cut off at the end, which keeps the inner loop within the text.
        if (len == 0 || i + len > text.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A missing key and a value that is not a number both give none.
std::optional<double> number(const base::Dict& object, std::string_view key) {
    const base::Value* v = object.find(key);
    return v ? v->asNumber() : std::nullopt;
}

// A missing key and a value that is not a string both read as empty, so callers need a single
// test.
std::string text(const base::Dict& object, std::string_view key) {
    const base::Value* v = object.find(key);
    const std::string* s = v ? v->string() : nullptr;
    return s ? *s : std::string();
}

// Atomic because the command queue reads it in run while another thread may set it.
std::atomic<double> timeout{kTimeout};

}  // namespace

// Commands and their checks run here, away from the main thread; each command writes its own
// script file, so two in flight never share one.
base::DispatchQueue& commandQueue() {
    static base::DispatchQueue queue("tessaline.peek");
    return queue;
}

void setTimeoutForTesting(std::optional<double> seconds) {
    timeout = seconds.value_or(kTimeout);
}

std::optional<std::string> run(const std::string& script, const std::string& name,
                               const std::vector<std::string>& args) {
    auto path = NowPlayingScripts::writeScript(name, script);
    if (!path) return std::nullopt;
    base::ProcessOptions options{.executable = NowPlayingScripts::runnerPath().string(),
                                 .arguments = {"-l", "JavaScript", path->string()},
                                 .environment = desk::nowPlayingEnvironment()};
    // The caller's arguments must come after the script path; read passes its folder this way.
    options.arguments.insert(options.arguments.end(), args.begin(), args.end());
    auto output = base::runAndCaptureWithin(options, timeout);
    (void)base::files::remove(*path);
    // A runner that cannot start or gives up is no answer; the command's own line says so.
    if (!output) return std::nullopt;
    return answerText(*output);
}

// Blank output gives an empty string, not none, so read still counts it as answered.
std::optional<std::string> answerText(std::string_view output) {
    if (!validUTF8(output)) return std::nullopt;
    return trim(output);
}

std::optional<PeekContent::Music> readAnswer(const std::optional<std::string>& answer) {
    if (!answer) return std::nullopt;
    auto value = base::readJson(*answer);
    const base::Dict* object = value ? value->dict() : nullptr;
    if (!object) return std::nullopt;
    // An error ends the reading only when it is a string; one of another type is ignored.
    if (const base::Value* error = object->find("error"); error && error->string()) {
        Log::write("peek music: " + *error->string());
        return std::nullopt;
    }
    gfx::ImageRef art;
    // Taken before the title is checked, so an untitled answer has its artwork file collected too.
    if (const std::string path = text(*object, "art"); !path.empty()) {
        art = NowPlayingScripts::takeArtwork(path, "tessaline-peek-art-");
    }
    const std::string title = text(*object, "title");
    if (title.empty()) return std::nullopt;
    std::string artist = text(*object, "artist");
    if (artist.empty()) artist = text(*object, "album");
    // A missing rate becomes -1 and so counts as playing; a rate of 0 means paused. A boolean
    // "playing" overrides either: rate 1 with playing false gives paused.
    bool playing = number(*object, "rate").value_or(-1) != 0;
    if (const base::Value* p = object->find("playing"); p && p->asBool()) playing = *p->asBool();
    return PeekContent::Music{.title = title,
                              .artist = artist,
                              .art = std::move(art),
                              .playing = playing,
                              .start = number(*object, "t0"),
                              .pos = number(*object, "pos"),
                              .duration = number(*object, "dur"),
                              .bundle = text(*object, "bundle")};
}

std::optional<PeekContent::Music> ask() { return read().music; }

Reading read() {
    auto dir = NowPlayingScripts::folder();
    if (!dir) return {};
    const auto answer =
        run(std::string(NowPlayingScripts::ask), "tessaline-peek-ask", {dir->string()});
    // The flag tells a run that answered without a track from one that gave no answer; `music` is
    // none in both cases.
    return {answer.has_value(), readAnswer(answer)};
}

std::string sendJS(int number) {
    return NowPlayingScripts::command(number);
}

// Returns at once. `done` runs on the command queue, so a callback that touches main-thread state
// has to switch threads itself.
void send(MusicCommand command, std::function<void(std::string)> done) {
    commandQueue().async([command, done = std::move(done)] {
        auto answer = run(sendJS(commandNumber(command)), "tessaline-peek-cmd", {});
        // A failed run and blank output both become "no output", so the log and `done` never get
        // an empty text.
        const std::string result = answer && !answer->empty() ? *answer : "no output";
        Log::write("peek music: command " + std::string(commandName(command)) + " -> " + result);
        if (done) done(result);
    });
}

std::optional<std::string> runPublic(const std::string& source) {
    return run(source, "tessaline-peek-test", {});
}

}  // namespace tessaline::PeekNowPlaying
