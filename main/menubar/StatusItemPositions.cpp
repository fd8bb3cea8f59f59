/*
 * Reads, writes and lists the stored menu bar positions of status items in the standard user
 * defaults. Single positions go through a key built from the autosave name, while dump scans the
 * whole dictionary and prints what it finds as text.
 */
#include "main/menubar/StatusItemPositions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/UserDefaults.h"
#include "platform/desk/StatusItem.h"

namespace tessaline::StatusItemPositions {

namespace {

// The dump finds entries by this prefix, so it must match the start of the keys from
// desk::preferredPositionKey.
constexpr std::string_view kPrefix = "NSStatusItem Preferred Position ";

// A stored value as the defaults tool prints it: whole numbers without a fraction.
std::string printed(const base::Value& value) {
    if (auto i = value.asInteger()) return std::to_string(*i);
    if (auto d = value.asReal()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (auto text = value.asString()) return *text;
    if (auto flag = value.asBool()) return *flag ? "1" : "0";
    return "?";
}

}  // namespace

std::string key(const std::string& autosaveName) {
    return desk::preferredPositionKey(autosaveName);
}

std::optional<double> get(const std::string& autosaveName) {
    return base::UserDefaults::standard().doubleValue(key(autosaveName));
}

void set(const std::string& autosaveName, double position) {
    base::UserDefaults::standard().set(key(autosaveName), base::Value(position));
}

std::string dump() {
    std::vector<std::string> entries;
    for (const auto& [k, value] : base::UserDefaults::standard().dictionaryRepresentation()) {
        // Searching backwards from index 0 can match only at the start, which makes this a prefix
        // test.
        if (k.rfind(kPrefix, 0) != 0) continue;
        entries.push_back(k.substr(kPrefix.size()) + "=" + printed(value));
    }
    // Sorting makes the text independent of the dictionary's order.
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
    return out;
}

std::string decimal(double position) {
    char buf[40];
    // Whole numbers keep one decimal: 300 gives "300.0", 300.5 stays "300.5". The limit of 1e15
    // keeps the fixed form well within the buffer; larger and non-finite values take the general
    // form.
    if (std::isfinite(position) && position == std::floor(position) && std::fabs(position) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.1f", position);
    } else {
        std::snprintf(buf, sizeof buf, "%.15g", position);
    }
    return buf;
}

}  // namespace tessaline::StatusItemPositions
