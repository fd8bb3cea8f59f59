/*
 * Simulates a menu-bar client framework from a spec: it says which classes and selectors exist,
 * makes configurations and assertions, and keeps the restrictions in force. An assertion's
 * `activate` takes the next scripted answer, logs the request under a new id and posts the outcome
 * to the main run loop; success calls `begin` with that id, and invalidation or destruction calls
 * `end`. The counters, the log and the active sets share one mutex, which is released before
 * `onChange` runs. The service must be owned by a `shared_ptr`, because its assertions reach it
 * through `weak_from_this`.
 */
#include "platform/desktop/MenuBarService.h"

#include <algorithm>

#include "platform/base/RunLoop.h"

namespace desktop {

namespace {

constexpr const char* kConfigurationClass = "MBAssessmentModeConfiguration";
constexpr const char* kAssertionClass = "MBAssessmentModeAssertion";

class SimConfiguration final : public desk::mbclient::Configuration {
  public:
    SimConfiguration(std::vector<std::int64_t> items, std::vector<std::string> allowed)
        : items_(std::move(items)), allowed_(std::move(allowed)) {}
    const std::vector<std::int64_t>& items() const { return items_; }
    const std::vector<std::string>& allowed() const { return allowed_; }

  private:
    std::vector<std::int64_t> items_;
    std::vector<std::string> allowed_;
};

// An assertion restricts the menu bar from its successful answer until it is invalidated or
// released; one invalidated before its answer never restricts.
class SimAssertion final : public desk::mbclient::Assertion,
                           public std::enable_shared_from_this<SimAssertion> {
  public:
    SimAssertion(std::weak_ptr<MenuBarService> service, bool answersInvalidate)
        : service_(std::move(service)), answersInvalidate_(answersInvalidate) {}
    // A posted answer holds a strong reference to the assertion, so one dropped by its client
    // before the answer lives on until that answer has run.
    ~SimAssertion() override { end(); }

    void activate(std::shared_ptr<desk::mbclient::Configuration> configuration,
                  std::function<void(std::optional<std::string>)> done) override {
        auto service = service_.lock();
        // The cast of a null pointer is null, so a missing configuration and one of another type
        // both fail here, without using up an answer or being logged.
        auto* config = dynamic_cast<SimConfiguration*>(configuration.get());
        if (!service || config == nullptr) {
            base::RunLoop::main().post([done] { done(std::string("no such configuration")); });
            return;
        }
        // Answer and id are taken at once, in the order of the calls. A silent activation is
        // therefore logged too, though it never calls `done` or restricts anything.
        const MenuBarAnswer answer = service->nextAnswer();
        id_ = service->noteActivation({.systemItems = config->items(),
                                       .allowed = config->allowed()});
        if (answer.silent) return;
        base::RunLoop::main().post(
            [self = shared_from_this(), allowed = config->allowed(), answer, done] {
                if (!answer.error && !self->invalidated_) {
                    if (auto s = self->service_.lock()) {
                        s->begin(self->id_, allowed);
                        self->active_ = true;
                    }
                }
                done(answer.error);
            },
            answer.delay);
    }
    bool respondsTo(std::string_view selector) const override {
        return selector != "invalidate" || answersInvalidate_;
    }
    void invalidate() override {
        invalidated_ = true;
        end();
    }

  private:
    // The flag makes ending idempotent: `invalidate` followed by destruction reports one end, and
    // an assertion that never became active reports none.
    void end() {
        if (!active_) return;
        active_ = false;
        if (auto s = service_.lock()) s->end(id_);
    }

    // Weak, so that an assertion does not keep the service alive; once the service is gone, ending
    // does nothing.
    std::weak_ptr<MenuBarService> service_;
    bool answersInvalidate_ = true;
    std::uint64_t id_ = 0;
    bool active_ = false;
    bool invalidated_ = false;
};

}  // namespace

bool MenuBarService::lacks(std::string_view name) const {
    return std::find(spec_.missing.begin(), spec_.missing.end(), name) != spec_.missing.end();
}

bool MenuBarService::hasClass(std::string_view className) const {
    return (className == kConfigurationClass || className == kAssertionClass) && !lacks(className);
}

bool MenuBarService::classImplements(std::string_view className, std::string_view selector) const {
    // Missing selectors are matched by name alone, so listing one removes it whatever class is
    // asked about.
    return hasClass(className) && (selector == "alloc" || selector == "allocWithZone:") &&
           !lacks(selector);
}

bool MenuBarService::instancesRespond(std::string_view className, std::string_view selector) const {
    if (!hasClass(className) || lacks(selector)) return false;
    if (selector == "init") return true;
    if (className == kConfigurationClass) {
        return selector == "initWithAllowedSystemItems:allowedBundleIdentifiers:";
    }
    return selector == "activateWithConfiguration:completionHandler:" || selector == "invalidate";
}

std::shared_ptr<desk::mbclient::Configuration> MenuBarService::makeConfiguration(
    const std::vector<std::int64_t>& systemItems,
    const std::vector<std::string>& bundleIdentifiers) {
    if (spec_.configurationNil) return nullptr;
    return std::make_shared<SimConfiguration>(systemItems, bundleIdentifiers);
}

std::shared_ptr<desk::mbclient::Assertion> MenuBarService::makeAssertion() {
    return std::make_shared<SimAssertion>(weak_from_this(), !lacks("invalidate"));
}

MenuBarAnswer MenuBarService::nextAnswer() {
    std::lock_guard lock(mutex_);
    if (spec_.answers.empty()) return {};
    // The index stops at the last answer: with two answers, calls one to four give entries 0, 1,
    // 1, 1.
    const std::size_t i = std::min(answered_++, spec_.answers.size() - 1);
    return spec_.answers[i];
}

std::uint64_t MenuBarService::noteActivation(MenuBarActivation activation) {
    std::lock_guard lock(mutex_);
    // The service sets the id, replacing what the caller passed. Ids start at 1, so an assertion's
    // initial 0 never names a logged activation.
    activation.id = nextId_++;
    activations_.push_back(activation);
    return activation.id;
}

void MenuBarService::begin(std::uint64_t id, const std::vector<std::string>& allowed) {
    {
        // The lock ends before `changed`, because `onChange` may call `allows`, which takes the
        // same non-recursive mutex.
        std::lock_guard lock(mutex_);
        active_[id] = std::set<std::string>(allowed.begin(), allowed.end());
    }
    changed();
}

void MenuBarService::end(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        // An unknown or already ended id changes nothing, so nobody is told.
        if (active_.erase(id) == 0) return;
    }
    changed();
}

void MenuBarService::changed() {
    if (onChange) onChange();
}

bool MenuBarService::allows(const std::string& bundleIdentifier) const {
    std::lock_guard lock(mutex_);
    // With no restriction this is true for every identifier. With the sets {a, b} and {b, c} only
    // b passes, and an empty set lets nothing through.
    return std::all_of(active_.begin(), active_.end(),
                       [&](const auto& entry) { return entry.second.count(bundleIdentifier) > 0; });
}

bool MenuBarService::restricted() const {
    std::lock_guard lock(mutex_);
    return !active_.empty();
}

std::vector<MenuBarActivation> MenuBarService::activations() const {
    std::lock_guard lock(mutex_);
    return activations_;
}

int MenuBarService::activeCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(active_.size());
}

}  // namespace desktop
