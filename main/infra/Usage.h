// The usage counter as infra sees it: events such as "lang_change" are counted through
// Usage::count. The counting itself (the day's anonymous statistics) belongs to the settings
// subsystem, which installs its counter with Usage::setCounter at launch; until then, events
// are dropped.
#pragma once

#include <functional>
#include <string_view>

namespace tessaline::Usage {

// Records one occurrence of `event`. From any thread: the installed counter decides where
// the count lands.
void count(std::string_view event);

// Installs the function that records events (an empty function drops them again).
void setCounter(std::function<void(std::string_view event)> counter);

}  // namespace tessaline::Usage
