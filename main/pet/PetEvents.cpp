// The pet's named events: the menu of its kind (with the letters games that may be played now
// and without the lively events under Reduce Motion), the lunch hour and the Friday dance, the
// weighted draw that keeps the last three events out, and the start of an event on request.
#include <algorithm>
#include <numeric>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/PowerMonitor.h"
#include "platform/desk/Power.h"

namespace tessaline {

namespace {

// The events Reduce Motion leaves out.
bool lively(const std::string& name) {
    // Built once, on the first call. The set mixes names from several kinds' menus, so a new event
    // with big movement has to be entered here as well as on its menu. For the cat's base menu it
    // takes out chase_tail, jump and fly, which lowers the total weight from 26 to 18.
    static const std::set<std::string> names{"zoomies",    "jump",    "fly",  "chase_tail",
                                             "car",        "hop",     "flap", "mousing",
                                             "tail_chase", "hop_fly", "fire", "leap"};
    return names.contains(name);
}

// The numbers are relative weights, not percentages: the cat's add up to 26, so "hide" with 7
// comes up in about 27 of 100 draws before extra entries and the last-events rule shift the odds.
// The default is the ducks' menu, as eventMenu() sends the extra kinds to trioMenu() instead.
PetBrain::Menu baseMenu(PetKind kind) {
    switch (kind) {
        case PetKind::cat:
            return {{"chase_tail", 3}, {"groom", 2}, {"knead", 2}, {"stretch", 2},
                    {"sneeze", 2},     {"jump", 2},  {"fly", 3},   {"hide", 7},
                    {"wave", 1},       {"belly", 1}, {"meow", 1}};
        case PetKind::capybara:
            return {{"bath", 4},   {"bird", 4}, {"chew", 2}, {"yawn", 2},
                    {"squeak", 1}, {"hide", 3}, {"shake", 1}};
        default:
            return {{"quack", 3}, {"flap", 3}, {"preen", 3}, {"peck", 3},
                    {"hide", 3},  {"nest", 2}, {"shake", 1}, {"hop", 2}};
    }
}

}  // namespace

PetBrain::Menu PetBrain::eventMenu() const {
    const auto zone = currentZone();
    // Without a zone the width counts as 0, which fails the width tests below and so keeps the
    // running events off the menu.
    const double zoneW = zone ? zone->upper - zone->lower : 0;
    const double h = halfW();
    const PetKind kind = sp.kind;
    Menu menu = extraKind(kind) ? trioMenu(zoneW) : baseMenu(kind);
    if (kind == PetKind::cat) {
        // Measured in half-widths so that the room needed grows with the pet: at a halfW of 20
        // points zoomies needs a zone wider than 140, and the capybara's car one wider than 220.
        if (zoneW > 7 * h) menu.emplace_back("zoomies", 2);
        if (toyAllowed()) menu.emplace_back("toy", 3);
    } else if (kind == PetKind::capybara) {
        if (toyAllowed()) menu.emplace_back("toy", 3);
        if (zoneW > 11 * h) menu.emplace_back("car", 5);
        if (zoneW > 7 * h) menu.emplace_back("zoomies", 1);
    } else {
        if (toyAllowed()) menu.emplace_back("toy", 3);
        // The condition groups as (fox or not an extra kind): the ducks and the fox get weight 2,
        // the remaining extra characters 1.
        const double zoomies = kind == PetKind::fox || !extraKind(kind) ? 2 : 1;
        if (zoneW > 7 * h) menu.emplace_back("zoomies", zoomies);
    }
    if (lettersOffered())
        for (auto& game : lettersMenu()) menu.push_back(std::move(game));
    // Must stay behind all the additions, since "zoomies" and "car" are appended above and have to
    // be filtered too.
    if (Motion::reduced())
        std::erase_if(menu, [](const auto& entry) { return lively(entry.first); });
    return menu;
}

// Every condition must hold at the moment of the draw. The banner is held weakly, so it is locked
// first and tested before its glyphs are touched; fewer than three glyphs are too few to play
// with.
bool PetBrain::lettersOffered() const {
    const auto banner = letters.banner.lock();
    if (!banner || banner->glyphs().size() < 3 || letters.game || env.prefs.events <= 0)
        return false;
    // Two waits of 120 s: one from the start of the pet's clock, one from the time in
    // letters.textAt.
    if (clock <= 120 || clock - letters.textAt < 120 || env.idle || sleeping()) return false;
    if (hidden || inDoor || toyPlay || posture == PetPosture::air || mode == Mode::car)
        return false;
    if (sensors.typing || desk::secondsSinceLastInput(desk::InputKind::KeyDown) < 10) return false;
    if (Power::low()) return false;
    const auto& ink = banner->inkRange();
    // Keeps the game away from a cursor on or near the text: with ink from 100 to 300, a cursor
    // between 88 and 312 blocks it. Without a cursor position or an ink range this test does not
    // object.
    return !(env.cursorX && ink && ink->lower - 12 < *env.cursorX &&
             *env.cursorX < ink->upper + 12);
}

PetBrain::Menu PetBrain::lettersMenu() const {
    Menu games;
    switch (sp.kind) {
        case PetKind::cat:
        case PetKind::fox:
            games = {{"textSwat", 2}, {"textPeek", 1}};
            break;
        case PetKind::capybara:
            games = {{"textLean", 2}};
            break;
        case PetKind::ducks:
            // The bonk needs at least one duck besides the leader; otherwise the menu stays empty.
            if (squadSize >= 1) games = {{"textBonk", 2}};
            break;
        case PetKind::santa:
        case PetKind::robot:
        case PetKind::alien:
            games = {{"textTap", 2}};
            break;
        case PetKind::dragon:
            games = {{"textSneeze", 2}};
            break;
        case PetKind::rumpel:
            games = {{"textTiptoe", 2}};
            break;
        case PetKind::krampus:
            games = {{"textWhip", 2}};
            break;
        default:
            break;
    }
    std::erase_if(games, [&](const auto& game) {
        // The game named in letters.last waits twice as long. With a gap of 300 s and lastAt at
        // 1000, another game is back from 1300 and the same one from 1600. The plan is only worked
        // out once the gap has passed, and a game without a plan is dropped.
        const double gap = game.first == letters.last ? 2 * letters.gap : letters.gap;
        return clock - letters.lastAt < gap || !lettersPlan(game.first);
    });
    return games;
}

// With now set, the running chain is cut off and the function calls itself once with now false;
// false means that nothing was started. States that must not be interrupted, such as a drag, a
// fall or the car, are refused before anything is changed.
bool PetBrain::startEvent(const std::optional<std::string>& name, bool now) {
    if (now) {
        if (mode == Mode::drag || mode == Mode::fall || mode == Mode::car || hidden || inDoor)
            return false;
        clearChain();
        planned = posture;
        mode = Mode::busy;
        const bool started = startEvent(name, false);
        // Nothing was built, so the busy mode set above is taken back; otherwise the pet would
        // stay busy with an empty chain.
        if (!started) mode = Mode::ambient;
        return started;
    }
    std::optional<std::string> event = name;
    // The calendar comes before the draw, and is not asked for a named event because asking uses
    // up the day's lunch or the week's dance.
    if (!event) event = calendarEvent();
    if (!event) event = drawEvent(eventMenu());
    if (!event) return false;
    // Noted before the build, so an event that then fails to build also counts among the last
    // three, as do requested and calendar events.
    rememberEvent(*event);
    Log::write("pet: event " + *event);
    if (name) {
        clearChain();
        planned = posture;
        mode = Mode::busy;
    }
    return build(*event);
}

// Lunch in the first 40 minutes after one o'clock once a day; the Friday dance in the hour
// after six on Fridays once a week.
std::optional<std::string> PetBrain::calendarEvent() {
    const PetDate date = calendar ? calendar() : PetDate{};
    if (date.hour == 13 && date.minute <= 39 && date.day != lunchDay) {
        // Noted as soon as lunch is chosen, so a second call within the 40 minutes falls through
        // to the menu. The week of the dance is kept in the same way.
        lunchDay = date.day;
        return "lunch";
    }
    if (date.weekday == 6 && date.hour == 18 && date.week != fridayWeek) {
        fridayWeek = date.week;
        return "friday";
    }
    return std::nullopt;
}

// The entries not among the last events (all of them when that leaves none), drawn by weight.
std::optional<std::string> PetBrain::drawEvent(const Menu& menu) {
    if (menu.empty()) return std::nullopt;
    Menu candidates;
    for (const auto& entry : menu)
        if (std::find(lastEvents.begin(), lastEvents.end(), entry.first) == lastEvents.end())
            candidates.push_back(entry);
    if (candidates.empty()) candidates = menu;
    const double sum =
        std::accumulate(candidates.begin(), candidates.end(), 0.0,
                        [](double total, const auto& e) { return total + e.second; });
    // Subtracts weights until one exceeds the rest of r. With quack 3, flap 3, preen 3 and u() at
    // 0.5, r is 4.5: quack leaves 1.5, and flap's 3 is more, so flap is drawn. An entry of weight
    // 0 cannot win, and if all are 0 the result is nullopt.
    double r = u() * std::max(sum, 0.01);
    for (const auto& [event, weight] : candidates) {
        if (weight > r) return event;
        r -= weight;
    }
    return std::nullopt;
}

void PetBrain::rememberEvent(const std::string& name) {
    // The oldest name goes first. Repeats are stored too, so one event can fill more than one of
    // the three places.
    if (lastEvents.size() >= 3) lastEvents.erase(lastEvents.begin());
    lastEvents.push_back(name);
}

}  // namespace tessaline
