// The menu logos: the fixed catalog of emblems the logo window can lay over the system logo
// of the menu bar, and the dates within which each can be claimed. The style logos can be
// claimed at any time; "early" until the end of January 2027, "newyear" every year from
// 1 December to 15 January. Dates are wall-clock seconds since 1970, read in the current
// calendar and time zone. Constant data and pure functions; main thread (the clock override).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

struct MenuLogoItem {
    enum class Group { style, special };

    std::string id;     // stored in the settings, picks the artwork
    std::string name;   // Russian title, shown through tr
    std::string about;  // Russian one-line description, shown through tr
    Group group = Group::style;

    friend bool operator==(const MenuLogoItem&, const MenuLogoItem&) = default;
};

namespace MenuLogos {

const MenuLogoItem& neon();
const MenuLogoItem& retro();
const MenuLogoItem& glitter();
const MenuLogoItem& disco();
const MenuLogoItem& early();
const MenuLogoItem& newYear();

// neon, retro, glitter, disco.
const std::vector<MenuLogoItem>& styles();
// early, newyear.
const std::vector<MenuLogoItem>& specials();
// The styles, then the specials.
const std::vector<MenuLogoItem>& all();

// The logo whose identifier is exactly `id` (case counts); none outside the catalog.
std::optional<MenuLogoItem> byID(std::string_view id);

// When a logo can be claimed.
struct Window {
    enum class Kind { open, notYet, anytime, closed };
    Kind kind = Kind::closed;
    // open: the last minute of the window (for display); notYet: when it opens.
    double date = 0;

    static Window open(double until) { return {Kind::open, until}; }
    static Window notYet(double from) { return {Kind::notYet, from}; }
    static Window anytime() { return {Kind::anytime, 0}; }
    static Window closed() { return {Kind::closed, 0}; }

    // The dates count only for open and notYet.
    friend bool operator==(const Window& a, const Window& b) {
        if (a.kind != b.kind) return false;
        return (a.kind != Kind::open && a.kind != Kind::notYet) || a.date == b.date;
    }
};

// A clock override for the claim windows (the developer control's); none in normal runs.
std::optional<double>& simNow();
// simNow when set, else the wall clock.
double now();

// The claim window of a logo at a moment.
Window window(std::string_view id, double at);
inline Window window(std::string_view id) {
    return window(id, now());
}

// The day and month of a date in the interface language ("31 января" in Russian).
std::string dayText(double date);

// Tells the settings model which identifiers exist (done once at launch).
void installInModel();

}  // namespace MenuLogos

}  // namespace tessaline
