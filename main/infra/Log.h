// The run log: one plain-text file per run ("runtime.log"), one English line per event, every
// line also sent to the system log. At launch the previous run's file is moved aside to
// "runtime.prev.log" and read back, and the new file opens with a verdict on how that run
// ended. Owned by infra; every subsystem writes through Log::write.
//
// The folder is the developer directory when the bundle's information dictionary names one
// under "QVDebugLogDir" (developer builds), else "Logs/Tessaline" in the user Library.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

class Log {
  public:
    // The developer directory, or nothing in normal builds. Every developer-only feature
    // checks it.
    static std::optional<std::filesystem::path> devDir();
    // The run log file, or nothing when no folder for it can be found.
    static std::optional<std::filesystem::path> url();

    // Moves the previous run's log aside, starts an empty one and writes the verdict on the
    // previous run. Needs nothing but the bundle and the Library, so the launch can run it
    // before anything else exists (before the settings model, whose restore may log).
    static void reset();

    // Appends one line: time stamp, blank, message. From any thread; never fails visibly.
    // Carriage returns and line feeds in the message are escaped, so text that came from
    // outside (application names, menu titles, file names) can never start a line of its own
    // and forge a crash or quit mark.
    static void write(std::string_view message);

    // How the previous run ended, judged from its log text: a crash line, a missing quit
    // mark, or nothing when it quit in order.
    static std::optional<std::string> verdict(std::string_view previousLog);

    // The message with CR written as "\r" and LF as "\n".
    static std::string oneLine(std::string_view text);

    // A wall time (seconds since 1970) as the log writes it: 2025-03-01 14:05:09 +0000.
    static std::string dateText(double secondsSince1970);

    // Lines appended between two size checks, and the size above which the log rotates.
    static constexpr long long kCheckEvery = 400;
    static constexpr unsigned long long kRotateAbove = 3'000'000;

    // Tests: read the bundle and the Library again on next use and restart the line count.
    static void reloadForTesting();
};

}  // namespace tessaline
