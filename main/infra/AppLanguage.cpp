/*
 * Keeps the user's language choice in the application's defaults and restarts the application so
 * that it takes effect. Reading a choice maps the stored tag to an offered code, using the
 * localisation matcher for tags that no code prefixes. A relaunch can leave a flag in the
 * defaults, which the next instance consumes after launch to reopen the settings. The current
 * process is asked to quit only after the new one has been started.
 */
#include "main/infra/AppLanguage.h"

#include <array>
#include <utility>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Relaunch.h"
#include "main/infra/Usage.h"
#include "platform/base/Process.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"

namespace tessaline {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kNativeNames{{
    {"en", "English"},
    {"uk", "Українська"},
    {"ru", "Русский"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"ja", "日本語"},
    {"zh-Hans", "简体中文"},
}};

constexpr std::string_view kAppleLanguages = "AppleLanguages";
constexpr std::string_view kReopenSettings = "l10nReopenSettings";

}  // namespace

const std::vector<std::string>& AppLanguage::codes() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const auto& [code, name] : kNativeNames) out.emplace_back(code);
        return out;
    }();
    return list;
}

std::string AppLanguage::nativeName(std::string_view code) {
    for (const auto& [known, name] : kNativeNames) {
        if (known == code) return std::string(name);
    }
    return std::string(code);
}

std::string AppLanguage::choice() {
    const auto list = L10n::ownLanguages();
    if (!list || list->empty()) return "system";
    const std::string& first = list->front();
    for (const auto& code : codes()) {
        // The hyphen keeps a code from matching a longer, unrelated tag: "de-AT" gives "de", while
        // "zh-CN" matches no code here and reaches "zh-Hans" through effective().
        if (first == code || first.starts_with(code + "-")) return code;
    }
    return effective(first);
}

std::string AppLanguage::effective(std::string_view choice) {
    // "system" is resolved against the desktop's list, not the application's own, so the answer is
    // right even while an own choice is still stored.
    const std::vector<std::string> preferences =
        choice == "system" ? L10n::desktopLanguages().value_or(std::vector<std::string>{"en"})
                           : std::vector<std::string>{std::string(choice)};
    const std::string best = L10n::bestLocalization(codes(), preferences).value_or("en");
    for (const auto& code : codes()) {
        if (code == best) return code;
    }
    return "en";
}

std::string AppLanguage::systemName() {
    return nativeName(effective("system"));
}

bool AppLanguage::needsRestart(std::string_view choice) {
    return effective(choice) != L10n::language();
}

void AppLanguage::choose(const std::string& code) {
    // The running language is settled before the new list is written.
    const std::string running = L10n::language();
    // Must run before the defaults change: choice() reads the stored list, so afterwards it would
    // already reflect the new code and no change would be counted.
    if (code != choice()) Usage::count("lang_change");
    auto& defaults = base::UserDefaults::standard();
    if (code == "system") {
        defaults.remove(kAppleLanguages);
    } else {
        defaults.set(kAppleLanguages, base::Array{base::Value(code)});
    }
    Log::write("language: choice " + code + " (now " + running + ", after restart " +
               effective(code) + ")");
}

void AppLanguage::relaunch(bool reopen) {
    // Stored before the new instance starts, since that instance reads the flag in afterLaunch().
    if (reopen) base::UserDefaults::standard().set(kReopenSettings, true);
    Log::write(std::string("language: relaunch (reopen settings: ") + (reopen ? "true" : "false") +
               ")");
    const Relaunch& setup = relaunchSetup();
    const std::string program = setup.program.empty() ? base::executablePath() : setup.program;
    // The child outlives this process and waits for it to go.
    if (auto started = base::launchDetached(tessaline::Relaunch::command(program)); !started) {
        // Quitting now would leave the user with no application at all.
        Log::write("language: relaunch failed: " + started.error());
        return;
    }
    base::RunLoop::main().post(
        [] {
            // The setup is read when the timer fires, not when it is posted; an empty function is
            // skipped because calling it would throw.
            if (const auto& terminate = relaunchSetup().terminate) terminate();
        },
        0.3);
}

void AppLanguage::afterLaunch(std::function<void()> reopenSettings) {
    Log::write("language: " + L10n::language() + " (choice " + choice() + ")");
    auto& defaults = base::UserDefaults::standard();
    if (defaults.boolValue(kReopenSettings).value_or(false)) {
        // Removed before the callback is posted, and even when there is none, so one request
        // reopens the settings at most once.
        defaults.remove(kReopenSettings);
        if (reopenSettings) base::RunLoop::main().post(std::move(reopenSettings), 1.0);
    }
}

AppLanguage::Relaunch& AppLanguage::relaunchSetup() {
    static Relaunch setup;
    return setup;
}

}  // namespace tessaline
