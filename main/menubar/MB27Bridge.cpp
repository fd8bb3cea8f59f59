/*
 * Opens the system framework on first need, remembers whether it offers the required classes and
 * selectors, and starts assertions through it. `activate` builds a configuration, then an
 * assertion, and its completion arrives through the main run loop: with a null assertion if it
 * stopped early, otherwise with the assertion and the error, if one was reported. The caller keeps
 * that assertion and gives it to `invalidate` to end it.
 */
#include "main/menubar/MB27Bridge.h"

#include <mutex>

#include "main/menubar/MacOS27.h"
#include "platform/base/RunLoop.h"

namespace tessaline::MB27Bridge {

namespace {

struct Loaded {
    std::once_flag once;
    bool available = false;
    std::shared_ptr<desk::mbclient::Framework> framework;
};

// Held through a pointer because a `once_flag` cannot be reset or assigned; loading afresh takes a
// whole new cell.
std::unique_ptr<Loaded>& loadedCell() {
    static std::unique_ptr<Loaded> cell = std::make_unique<Loaded>();
    return cell;
}

Loaded& loaded() {
    Loaded& l = *loadedCell();
    std::call_once(l.once, [&l] {
        // A negative result is remembered as well: before macOS 27 the framework is not opened,
        // and later calls do not retry.
        if (!MacOS27::on()) return;
        l.framework = desk::mbclient::openFramework(kFrameworkPath);
        const auto& f = l.framework;
        l.available = f && f->hasClass(kConfigurationClass) && f->hasClass(kAssertionClass) &&
                      f->instancesRespond(kConfigurationClass, kInitSel) &&
                      f->instancesRespond(kAssertionClass, kActivateSel) &&
                      f->instancesRespond(kAssertionClass, kInvalidateSel);
    });
    return l;
}

// Never synchronously, not even for the immediate failures.
void answerLater(Completion completion, Assertion assertion, std::optional<std::string> error) {
    base::RunLoop::main().post([completion = std::move(completion),
                                assertion = std::move(assertion), error = std::move(error)] {
        completion(assertion, error);
    });
}

}  // namespace

// The 64 values from 0 to 63 inclusive, built once and passed with every configuration.
const std::vector<std::int64_t>& systemItemsToKeep() {
    static const std::vector<std::int64_t> items = [] {
        std::vector<std::int64_t> v;
        for (std::int64_t i = 0; i <= 63; ++i) v.push_back(i);
        return v;
    }();
    return items;
}

bool available() {
    return loaded().available;
}

void activate(const std::vector<std::string>& allowed, Completion completion) {
    const Loaded& l = loaded();
    const auto& f = l.framework;
    // `available` is tested first because the framework may be null when it is false. The `alloc`
    // check is made only here, so activation can answer "unavailable" even though `available()` is
    // true.
    if (!l.available || !f->hasClass(kConfigurationClass) || !f->hasClass(kAssertionClass) ||
        !f->classImplements(kConfigurationClass, "alloc") ||
        !f->instancesRespond(kConfigurationClass, kInitSel) ||
        !f->instancesRespond(kAssertionClass, kActivateSel)) {
        answerLater(std::move(completion), nullptr, "unavailable");
        return;
    }
    auto configuration = f->makeConfiguration(systemItemsToKeep(), allowed);
    if (!configuration) {
        answerLater(std::move(completion), nullptr, "config nil");
        return;
    }
    Assertion assertion = f->makeAssertion();
    // The block keeps the assertion and the caller's completion alive until it runs; it may
    // run on any thread and only hands over to the main queue.
    assertion->activate(configuration, [assertion, completion = std::move(completion)](
                                           std::optional<std::string> error) mutable {
        base::RunLoop::main().post([assertion, completion, error = std::move(error)] {
            completion(assertion, error);
        });
    });
}

// Accepts null, so the result of a failed activation can be passed on unchecked.
void invalidate(const Assertion& assertion) {
    if (assertion && assertion->respondsTo(kInvalidateSel)) assertion->invalidate();
}

// Destroys the old cell, so no reference from `loaded()` may still be in use. The next call loads
// again and asks `MacOS27::on()` anew.
void resetForTesting() {
    loadedCell() = std::make_unique<Loaded>();
}

}  // namespace tessaline::MB27Bridge
