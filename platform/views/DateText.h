// Dates and times written for people in a given language, the way the platform's date formatter
// does it from a localised template. ICU stays inside views; the menu logos ask for their day
// texts here, the control panel's little menu bar for its clock. Pure functions, any thread.
#pragma once

#include <string>

namespace views {

// The day and month (template "dMMMM") in `language` (a tag such as "ru" or "en"): "31 января",
// "January 31". A day that does not exist (31 April), or ICU refusing: "" .
std::string dayAndMonth(int month, int day, const std::string& language);

// The hour and minute (template "jmm": the language's own hour cycle, with its short day-period
// marker where it uses one) in `language`: "15:06", "3:06 PM". Out of range, or ICU refusing: "".
std::string hourAndMinute(int hour, int minute, const std::string& language);

}  // namespace views
