/*
 * Works out where a screen's camera notch lies and recognises other applications that live there.
 * Every shape lookup settles the bar height first, then tries the gap between the two top areas,
 * and turns to the simulated width only if that gives nothing; the questions about several screens
 * are built on this one lookup. The forms without a screen list read the desktop's current
 * screens. Application matching is separate and compares lower-cased identifiers first, then
 * names. Apart from two constant tables built on first use, nothing is kept between calls.
 */
#include "main/notch/NotchShape.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarGeometry.h"

namespace tessaline {

namespace {

// Two top areas this far apart or less are a seam, not a camera housing.
constexpr double kMinNotchWidth = 10;

double barHeightOf(const desk::Screen& screen, std::optional<double> barHeight) {
    if (barHeight) return *barHeight;
    if (const auto h = MenuBarGeometry::height(screen)) return *h;
    // Reached when no height was given or measured: an inset of 0 gives 24, one of 38 gives 38.
    return std::max(screen.safeAreaTop, 24.0);
}

std::optional<NotchShape> hardwareNotch(const desk::Screen& screen, double h) {
    const auto& left = screen.auxiliaryTopLeftArea;
    const auto& right = screen.auxiliaryTopRightArea;
    // Both areas must exist, and a gap of exactly 10 still counts as a seam.
    if (!left || !right || right->minX() - left->maxX() <= kMinNotchWidth) return std::nullopt;
    const double inset = screen.safeAreaTop;
    // Screen positions become offsets from the frame's left edge: with the frame at 1512, a left
    // area ending at 2168 and a right one starting at 2352 give 656 to 840. The inset is the depth
    // only between 1 and the bar height: inset 32 under a 37 bar gives 32, while 0 or 38 gives 37.
    return NotchShape{.x0 = left->maxX() - screen.frame.minX(),
                      .x1 = right->minX() - screen.frame.minX(),
                      .depth = inset > 1 && inset < h ? inset : h};
}

// Works byte by byte. The cast to unsigned char is needed because tolower() is undefined for
// negative values, which bytes of non-ASCII names can be.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<NotchShape> NotchGeometry::shape(const desk::Screen& screen,
                                               std::optional<double> barHeight,
                                               const std::vector<desk::Screen>& screens) {
    const double h = barHeightOf(screen, barHeight);
    if (auto hardware = hardwareNotch(screen, h)) return hardware;
    const auto simulated = DevSim::notchWidth();
    // The first screen is recognised by its number, so an empty list never yields a simulated
    // notch.
    if (!simulated || screens.empty() || screens.front().number != screen.number) {
        return std::nullopt;
    }
    const double w = *simulated;
    const double width = screen.frame.width();
    // Centred on the screen: a width of 200 on a 1440 pt screen runs from 620 to 820.
    return NotchShape{
        .x0 = width * 0.5 - w * 0.5, .x1 = w * 0.5 + width * 0.5, .depth = h, .simulated = true};
}

std::optional<NotchShape> NotchGeometry::shape(const desk::Screen& screen,
                                               std::optional<double> barHeight) {
    return shape(screen, barHeight, desk::screens());
}

bool NotchGeometry::anyNotch(const std::vector<desk::Screen>& screens) {
    if (DevSim::notchWidth()) return true;
    return std::ranges::any_of(screens, [&](const desk::Screen& s) {
        // The whole list is handed on because shape() needs it to tell which screen is first.
        return shape(s, std::nullopt, screens).has_value();
    });
}

bool NotchGeometry::anyNotch() {
    return anyNotch(desk::screens());
}

std::optional<desk::Screen> NotchGeometry::screenWithNotch(
    const std::vector<desk::Screen>& screens) {
    for (const auto& s : screens) {
        if (shape(s, std::nullopt, screens) && MenuBarGeometry::height(s)) return s;
    }
    return std::nullopt;
}

std::optional<desk::Screen> NotchGeometry::screenWithNotch() {
    return screenWithNotch(desk::screens());
}

const std::vector<NotchYield::Known>& NotchYield::known() {
    static const std::vector<Known> table{
        {.id = "lo.cafe.NotchNook", .name = "NotchNook"},
        {.id = "com.henrikruscon.Alcove", .name = "Alcove"},
        {.id = "theboringteam.boringnotch", .name = "boring.notch"},
        {.id = "com.tweety.MediaMate", .name = "MediaMate"},
    };
    return table;
}

// An unknown identifier does not end the search; the application's name is still tried.
std::optional<std::string> NotchYield::match(const desk::RunningApplication& app) {
    if (!app.bundleIdentifier.empty()) {
        const std::string id = lowered(app.bundleIdentifier);
        for (const auto& row : known()) {
            if (id == lowered(row.id)) return std::string(row.name);
        }
        // Matches anywhere in the identifier, unlike the table rows, which must be equal apart
        // from case.
        if (id.find("notchy") != std::string::npos) return "Notchy";
    }
    // Keys must be written in lower case, because the lookup lowers the application's name and
    // then wants the whole name to match. Several spellings lead to one reported name.
    static const std::map<std::string, std::string, std::less<>> names{
        {"notchy", "Notchy"},
        {"notchnook", "NotchNook"},
        {"alcove", "Alcove"},
        {"boringnotch", "boring.notch"},
        {"boring.notch", "boring.notch"},
        {"boring notch", "boring.notch"},
        {"mediamate", "MediaMate"},
    };
    if (const auto hit = names.find(lowered(app.localizedName)); hit != names.end()) {
        return hit->second;
    }
    return std::nullopt;
}

}  // namespace tessaline
