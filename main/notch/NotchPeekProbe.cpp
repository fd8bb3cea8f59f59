// The notch card's window probe, a developer command: which window a click would reach at a few
// points under and around the catcher and the card, read from the window list as the window
// server orders it.
#include <algorithm>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"

namespace tessaline {

namespace {

// The window list's windows at the screen saver's level and above never take a click here.
constexpr int kTopLayer = 999;

// Drops the fraction, so points in the log can be up to one point off.
std::string wholeNumber(double v) { return std::to_string(static_cast<long long>(v)); }

// Expects the point in the window list's top-left space.
bool takesClick(const desk::WindowInfo& w, desk::Point at,
                const std::vector<NotchPeek::OwnWindow>& own) {
    if (!w.bounds.contains(at)) return false;
    if (w.alpha <= 0.01) return false;
    if (w.layer > kTopLayer) return false;
    // Our own windows answer with their mouse setting, so a click passes through one that ignores
    // the mouse. Windows of other applications are taken to accept clicks. A number of 0 matches
    // nothing.
    for (const auto& mine : own)
        if (mine.number != 0 && mine.number == w.number) return !mine.ignoresMouse;
    return true;
}

}  // namespace

std::string NotchPeek::probeAnswer(desk::Point at, double firstScreenHeight,
                                   const std::vector<desk::WindowInfo>& list,
                                   const std::vector<OwnWindow>& own) {
    // Flips the vertical axis: on a 900 point high first screen, a point at 880 from the bottom is
    // 20 from the top.
    const desk::Point listed{at.x, firstScreenHeight - at.y};
    // The list runs front to back, so the first window that takes the click is the answer.
    for (const auto& w : list) {
        if (!takesClick(w, listed, own)) continue;
        for (const auto& mine : own)
            if (mine.number != 0 && mine.number == w.number)
                return "Tessaline «" + mine.title + "» layer " + std::to_string(w.layer);
        return (w.ownerName.empty() ? std::string("?") : w.ownerName) + " layer " +
               std::to_string(w.layer) + " (" + wholeNumber(w.bounds.minX()) + "…" +
               wholeNumber(w.bounds.maxX()) + ")";
    }
    return "nothing";
}

void NotchPeek::hitTest() {
    if (!place_) {
        Log::write("peek hit: not active (" + status().text() + ")");
        return;
    }
    const Place& p = *place_;
    // Half way down the menu bar: a top edge of 900 and a 24 point bar give 888.
    const double y = p.frame.maxY() - p.barH * 0.5;
    std::vector<std::pair<std::string, desk::Point>> points{
        {"catcher middle", {p.catcher.midX(), y}},
        {"catcher left +1", {p.catcher.minX() + 1, y}},
        {"catcher right -1", {p.catcher.maxX() - 1, y}},
        {"4 pt left of catcher", {p.catcher.minX() - 4, y}},
        {"4 pt right of catcher", {p.catcher.maxX() + 4, y}}};
    if (const BarModel* m = model()) {
        points.push_back({"last menu item", {p.frame.minX() + m->geometry().leftEnd - 30, y}});
        points.push_back(
            {"first icon on the right", {p.frame.minX() + m->geometry().rightStart + 22, y}});
    }
    const auto card = windows_ ? windows_->cardFrame() : std::nullopt;
    // The card's points are added only while it is open or moving and its panel exists.
    if (phase_ != Phase::hidden && card) {
        const double x = card->minX() + card->width() / 2;
        const double h = windows_->layoutHeight().value_or(0);
        // Measured down from the panel's top edge by half the layout's height, not half the
        // panel's.
        points.push_back({"card middle", {x, card->maxY() - h / 2}});
        points.push_back({"below the card", {x, card->minY() - 6}});
    }
    // A list that cannot be read becomes an empty one, and then each point is logged as "nothing".
    const auto list =
        desk_.windowList ? desk_.windowList().value_or(std::vector<desk::WindowInfo>{})
                         : std::vector<desk::WindowInfo>{};
    const auto own = desk_.ownWindows ? desk_.ownWindows() : std::vector<OwnWindow>{};
    const auto screens = desk_.screens();
    // The flip needs the first screen's height even when the card lives on another screen; the
    // place's own height stands in only when no screen is reported.
    const double height = screens.empty() ? p.frame.height() : screens.front().frame.height();
    for (const auto& [label, at] : points)
        Log::write("peek hit " + label + " (" + wholeNumber(at.x) + ", " + wholeNumber(at.y) +
                   ") → " + probeAnswer(at, height, list, own));
}

}  // namespace tessaline
