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
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/runner/RunnerSources.h"
#include "app/runner/RunnerWatch.h"
#include "platform/base/Files.h"

namespace {

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int watch(runner::Source& source, int parent, const std::string& folder) {
    double period = 1.0;
    if (const char* p = std::getenv("TESSALINE_RUNNER_PERIOD")) period = std::atof(p);
    if (!(period > 0.01 && period <= 10)) period = 1.0;
    runner::Watcher watcher(folder);
    for (;;) {
        if (parent > 0 && ::kill(parent, 0) != 0 && errno == ESRCH) return 0;
        if (auto line = watcher.poll(source, nowSeconds())) say(*line);
        std::this_thread::sleep_for(std::chrono::duration<double>(period));
    }
}

int ask(runner::Source& source, const std::string& folder) {
    say(runner::askLine(source, folder, nowSeconds()));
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
