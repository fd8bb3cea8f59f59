// The in-application language choice. The interface language is picked once per run (see
// L10n::language), so a choice is stored as the application's own "AppleLanguages" list and
// takes effect after a relaunch. The settings page lists "system" (titled systemName()) and
// the codes (titled nativeName()), calls choose() and offers relaunch(true) while
// needsRestart() holds. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

class AppLanguage {
  public:
    // The offered languages, in menu order.
    static const std::vector<std::string>& codes();
    // The language's own name for itself; any other text comes back unchanged.
    static std::string nativeName(std::string_view code);

    // "system" or one of the codes, from the application's own "AppleLanguages".
    static std::string choice();
    // The code a choice resolves to ("en" when none fits).
    static std::string effective(std::string_view choice);
    // The native name of the language "system" resolves to.
    static std::string systemName();
    // Whether the choice would change the running language.
    static bool needsRestart(std::string_view choice);

    // Stores a new choice ("system" removes the application's list) for the next launch.
    static void choose(const std::string& code);

    // Starts a new instance of the application about 1.5 s from now and quits this one 0.3 s
    // later through Relaunch::terminate. When the new instance cannot be started, logs
    // "language: relaunch failed: <reason>" and keeps running.
    static void relaunch(bool reopen);

    // Called once by the launch sequence: logs the language in use and, when a relaunch asked
    // for it, calls `reopenSettings` 1.0 s later on the main queue (the shell passes a function
    // that opens the settings page with its model).
    static void afterLaunch(std::function<void()> reopenSettings);

    // How relaunch starts the new instance (Relaunch::command: the executable with the delay
    // flag, no shell) and ends this one. The application shell sets `terminate` to the
    // application's orderly quit (the path that writes "quit: normal").
    struct Relaunch {
        std::string program;  // empty: this executable
        std::function<void()> terminate;
    };
    static Relaunch& relaunchSetup();
};

}  // namespace tessaline
