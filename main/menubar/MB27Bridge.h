// The only door to the macOS 27 menu-bar client framework. It opens the framework once, looks
// its two classes and three selectors up by name and checks each before use, and offers three
// operations: whether the mechanism can be used at all, activating an assertion that keeps only
// the status items of the given bundle identifiers (plus the system items 0 to 63), and
// invalidating an assertion. It keeps no state beyond its once-computed answer; the assertions
// it makes belong to the caller (the icon manager), which holds them for as long as the
// restriction is to last. It neither logs nor throws: every failure reaches the completion as
// an error text. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk/MenuBarClient.h"

namespace tessaline::MB27Bridge {

using Assertion = std::shared_ptr<desk::mbclient::Assertion>;
// Called once, later, on the main queue: the assertion (none when none was made) and the
// error text (none on success). An assertion may come together with an error.
using Completion = std::function<void(Assertion assertion, std::optional<std::string> error)>;

inline constexpr const char* kFrameworkPath =
    "/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore";
inline constexpr const char* kConfigurationClass = "MBAssessmentModeConfiguration";
inline constexpr const char* kAssertionClass = "MBAssessmentModeAssertion";
inline constexpr const char* kInitSel = "initWithAllowedSystemItems:allowedBundleIdentifiers:";
inline constexpr const char* kActivateSel = "activateWithConfiguration:completionHandler:";
inline constexpr const char* kInvalidateSel = "invalidate";

// The system items that always stay: 0 through 63, ascending.
const std::vector<std::int64_t>& systemItemsToKeep();

// True when the system is macOS 27 or later and the framework opens with both classes and all
// three selectors. Worked out once, on first read.
bool available();
// Asks the system to keep only the status items of `allowed` (in this order, as given).
void activate(const std::vector<std::string>& allowed, Completion completion);
// Ends the restriction held by `assertion`; nothing when it does not answer the selector.
void invalidate(const Assertion& assertion);

// Tests: forget the once-computed answer and the opened framework.
void resetForTesting();

}  // namespace tessaline::MB27Bridge
