// The simulated Mac's menu-bar client framework (macOS 27): the classes and selectors it has,
// whether its configuration initialiser answers nil, and how it answers activations (after a
// delay, with an error, or never), as a scenario says. An activated assertion restricts the
// menu bar to its allowed bundle identifiers until it is invalidated or released; the desktop
// asks `allows` when it lays out the status items and hears `onChange` when a restriction
// begins or ends. Main thread, except `allows` and `restricted`, which any thread may ask.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desk/MenuBarClient.h"

namespace desktop {

// One activation's answer: after `delay` seconds, success or `error`; `silent` never answers.
struct MenuBarAnswer {
    double delay = 0.25;
    std::optional<std::string> error;
    bool silent = false;
};

struct MenuBarServiceSpec {
    bool framework = true;              // false: nothing at the framework's path
    std::vector<std::string> missing;   // class names and selectors the framework lacks
    bool configurationNil = false;      // the configuration initialiser answers nil
    // Answers to the activations in turn; the last one repeats (none: success after 0.25 s).
    std::vector<MenuBarAnswer> answers;
};

// What one activation asked for.
struct MenuBarActivation {
    std::uint64_t id = 0;
    std::vector<std::int64_t> systemItems;
    std::vector<std::string> allowed;
};

class MenuBarService final : public desk::mbclient::Framework,
                             public std::enable_shared_from_this<MenuBarService> {
  public:
    explicit MenuBarService(MenuBarServiceSpec spec) : spec_(std::move(spec)) {}

    // Whether a status item of `bundleIdentifier` may show: true unless an active restriction
    // leaves it out (every active restriction must allow it).
    bool allows(const std::string& bundleIdentifier) const;
    bool restricted() const;
    // Activations asked for, in order, and the restrictions now in force.
    std::vector<MenuBarActivation> activations() const;
    int activeCount() const;
    // Told on the main thread whenever a restriction begins or ends.
    std::function<void()> onChange;

    // ---- desk::mbclient::Framework
    bool hasClass(std::string_view className) const override;
    bool classImplements(std::string_view className, std::string_view selector) const override;
    bool instancesRespond(std::string_view className, std::string_view selector) const override;
    std::shared_ptr<desk::mbclient::Configuration> makeConfiguration(
        const std::vector<std::int64_t>& systemItems,
        const std::vector<std::string>& bundleIdentifiers) override;
    std::shared_ptr<desk::mbclient::Assertion> makeAssertion() override;

    // The assertions' side.
    MenuBarAnswer nextAnswer();
    std::uint64_t noteActivation(MenuBarActivation activation);
    void begin(std::uint64_t id, const std::vector<std::string>& allowed);
    void end(std::uint64_t id);

  private:
    bool lacks(std::string_view name) const;
    void changed();

    MenuBarServiceSpec spec_;
    mutable std::mutex mutex_;
    std::size_t answered_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<MenuBarActivation> activations_;
    std::map<std::uint64_t, std::set<std::string>> active_;
};

}  // namespace desktop
