// The icon manager's scan of the applications that own menu-bar icons, and where the
// application runs from.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "main/infra/Log.h"
#include "main/menubar/ConcurrentPerform.h"
#include "main/menubar/MenuBar27.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/Application.h"
#include "platform/desk/MenuBarClient.h"
#include "platform/desk/Workspace.h"
#include "platform/views/TextCase.h"

namespace tessaline {

namespace {

// Allowance for the first pass over the candidates. It is short, so an application that hangs
// holds the pass up only briefly; those that time out get a second try with kSecondTimeout.
constexpr double kFirstTimeout = 0.3;
constexpr double kSecondTimeout = 1.5;

base::DispatchQueue& scanQueue() {
    static base::DispatchQueue queue("tessaline.icons27");
    return queue;
}

// The match is exact and case-sensitive. An application with no bundle path is not excluded.
bool excludedBundle(const std::optional<std::filesystem::path>& bundlePath) {
    const std::string ext = bundlePath ? bundlePath->extension().string() : "";
    return ext == ".xpc" || ext == ".appex";
}

// Follows symbolic links even when the tail of the path does not exist, and falls back to a purely
// textual clean-up on an error. inApplications sends both sides of its comparison through here so
// that they are spelled alike.
std::string resolved(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path r = std::filesystem::weakly_canonical(path, ec);
    return (ec ? path.lexically_normal() : r.lexically_normal()).string();
}

}  // namespace

bool MenuBar27::inApplications() const {
    const auto bundle = desk::mainBundlePath();
    if (!bundle) return false;
    const std::string path = resolved(*bundle);
    for (const auto& dir : desk::applicationDirectories()) {
        std::string prefix = resolved(dir);
        // The closing slash makes the prefix end at a whole folder name: "/Applications/" does not
        // match "/ApplicationsOld/X.app".
        if (prefix.empty() || prefix.back() != '/') prefix += "/";
        if (path.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

MenuBar27::AXRead MenuBar27::readStatusItems(std::int32_t pid, double timeout) {
    const desk::ax::Element app = desk::ax::applicationElement(pid);
    desk::ax::setMessagingTimeout(app, timeout);
    const desk::ax::Reply extras = desk::ax::copyAttribute(app, "AXExtrasMenuBar");
    // Only CannotComplete counts as a timeout and earns a retry. Another error, or a reply of the
    // wrong type, ends as "no" further down.
    if (extras.error == desk::ax::Error::CannotComplete) return AXRead::timeout;
    const auto bar = extras.as<desk::ax::Element>();
    if (!bar) return AXRead::no;
    const desk::ax::Reply children = desk::ax::copyAttribute(*bar, desk::ax::kChildren);
    if (children.error == desk::ax::Error::CannotComplete) return AXRead::timeout;
    const auto list = children.as<std::vector<desk::ax::Element>>();
    // A menu bar that exists but has no children counts as "no".
    return list && !list->empty() ? AXRead::yes : AXRead::no;
}

void MenuBar27::scan(ScanDone completion) {
    const std::int32_t own = desk::Application::shared().processIdentifier();
    std::vector<Candidate> candidates;
    for (const auto& app : desk::runningApplications()) {
        if (app.pid == own || app.bundleIdentifier.empty() || excludedBundle(app.bundlePath) ||
            systemOwners().count(app.bundleIdentifier) > 0) {
            continue;
        }
        candidates.push_back({.pid = app.pid,
                              .id = app.bundleIdentifier,
                              .name = app.localizedName.empty() ? app.bundleIdentifier
                                                                : app.localizedName});
    }
    // The work outlives this call, so the closure takes copies and a weak reference, never `this`;
    // readStatusItems must stay callable without an object.
    scanQueue().async([candidates, weak = weak_.weak(), completion = std::move(completion)] {
        std::vector<AXRead> results(candidates.size(), AXRead::no);
        std::mutex lock;
        // The references captured here are sound only while concurrentPerform returns after its
        // last iteration. The loop below also relies on that, as it reads `results` without the
        // lock.
        auto readAll = [&](double timeout, bool onlyTimedOut) {
            concurrentPerform(candidates.size(), [&](std::size_t i) {
                {
                    std::lock_guard guard(lock);
                    if (onlyTimedOut && results[i] != AXRead::timeout) return;
                }
                // Read outside the lock; holding it here would make the applications wait for one
                // another.
                const AXRead r = readStatusItems(candidates[i].pid, timeout);
                std::lock_guard guard(lock);
                results[i] = r;
            });
        };
        readAll(kFirstTimeout, false);
        readAll(kSecondTimeout, true);
        std::vector<MB27App> found;
        std::vector<std::string> noAnswer;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            if (results[i] == AXRead::timeout) noAnswer.push_back(c.id);
            // After two timeouts an application is kept on the benefit of the doubt, unless its
            // identifier starts with "com.apple.". Either way it goes into noAnswer for the log.
            const bool keep = results[i] == AXRead::yes ||
                              (results[i] == AXRead::timeout && c.id.rfind("com.apple.", 0) != 0);
            const MB27App app{.id = c.id, .name = c.name};
            // Several processes can share an identifier and a name; they give one entry.
            if (keep && std::find(found.begin(), found.end(), app) == found.end()) {
                found.push_back(app);
            }
        }
        // By name as the user reads them: "Éclair" beside "Eclair", "Ёлка" beside "Елка".
        std::stable_sort(found.begin(), found.end(), [](const MB27App& a, const MB27App& b) {
            return views::compareCaseInsensitive(a.name, b.name) < 0;
        });
        base::onMain([weak, found = std::move(found), noAnswer, completion]() mutable {
            // If the object is gone by now, the result is dropped and the completion is never
            // called.
            if (MenuBar27* m = weak.get()) m->scanned(std::move(found), noAnswer, completion);
        });
    });
}

void MenuBar27::scanned(std::vector<MB27App> found, const std::vector<std::string>& noAnswer,
                        const ScanDone& completion) {
    scanning_ = false;
    std::vector<std::string> ids;
    for (const auto& app : found) ids.push_back(app.id);
    // An application found once stays listed after a later scan misses it.
    std::vector<MB27App> merged = found;
    for (const auto& old : apps_) {
        if (std::find(found.begin(), found.end(), old) == found.end()) merged.push_back(old);
    }
    // The newly found come first in name order, then the leftovers in their old order, so the
    // whole list need not be sorted: [B, C] followed by a scan finding [A, D] gives [A, D, B, C].
    apps_ = std::move(merged);
    std::string line = "icons27: " + std::to_string(found.size()) +
                       " apps with menu bar icons: ";
    for (std::size_t i = 0; i < ids.size(); ++i) line += (i ? ", " : "") + ids[i];
    if (!noAnswer.empty()) {
        line += " | no answer: ";
        for (std::size_t i = 0; i < noAnswer.size(); ++i) line += (i ? ", " : "") + noAnswer[i];
    }
    Log::write(line);
    // apps_ and scanning_ are already up to date here, so changed() and the completion see the new
    // state.
    changed();
    if (completion) completion(*this);
}

}  // namespace tessaline
