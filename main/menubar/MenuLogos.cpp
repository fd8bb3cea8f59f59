/*
 * Holds the fixed logo catalog and works out when each logo can be claimed. The item functions
 * feed styles and specials, these feed all, and byID searches that. A claim check takes its moment
 * from the override or the wall clock and picks a rule by identifier, with local midnights as the
 * boundaries.
 */
#include "main/menubar/MenuLogos.h"

#include "main/infra/Localization.h"
#include "main/model/MenuLogoCatalog.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalCalendar.h"
#include "platform/views/DateText.h"

namespace tessaline::MenuLogos {

namespace {

using Group = MenuLogoItem::Group;

// The last minute of a window ends 60 s before its boundary at midnight.
constexpr double kLastMinute = 60;

// Local midnight of a day, or `at` itself when the calendar cannot build it.
double midnight(int year, int month, int day, double at) {
    // With this fallback a comparison of at with the boundary fails, so a date that cannot be
    // built never counts as still ahead.
    return base::LocalCalendar::startOfDay(year, month, day).value_or(at);
}

// The test uses midnight of 1 February, but the date handed out is 23:59 on 31 January, so dayText
// names the last day and not the day after. At 23:59:30 the window is still open, though its date
// has passed.
Window earlyWindow(double at) {
    const double boundary = midnight(2027, 2, 1, at);
    if (at < boundary) return Window::open(boundary - kLastMinute);
    return Window::closed();
}

// The window spans two calendar years, so the year of its end depends on the month. On 10 December
// 2026 it is open until 15 January 2027, 23:59; on 5 January 2027 it gives that same end; from 16
// January 2027 it is not yet open and names 1 December 2027.
Window newYearWindow(double at) {
    const auto local = base::LocalCalendar::date(at);
    if (!local) return Window::notYet(at);
    if (local->month == 12) return Window::open(midnight(local->year + 1, 1, 16, at) - kLastMinute);
    const double boundary = midnight(local->year, 1, 16, at);
    if (at < boundary) return Window::open(boundary - kLastMinute);
    return Window::notYet(midnight(local->year, 12, 1, at));
}

}  // namespace

const MenuLogoItem& neon() {
    static const MenuLogoItem item{.id = "neon", .name = "Неон",
                                   .about = "Неоновая вывеска: светится и иногда мигает.",
                                   .group = Group::style};
    return item;
}

const MenuLogoItem& retro() {
    static const MenuLogoItem item{
        .id = "retro", .name = "Ретро", .about = "Закатное солнце в стиле 80-х.", .group = Group::style};
    return item;
}

const MenuLogoItem& glitter() {
    static const MenuLogoItem item{.id = "glitter", .name = "Блёстки",
                                   .about = "Вся в блёстках и переливается.", .group = Group::style};
    return item;
}

const MenuLogoItem& disco() {
    static const MenuLogoItem item{.id = "disco", .name = "Диско",
                                   .about = "Зеркальный шар крутится и сверкает.",
                                   .group = Group::style};
    return item;
}

const MenuLogoItem& early() {
    static const MenuLogoItem item{.id = "early", .name = "Первые пользователи",
                                   .about = "Для тех, кто с Tessaline с самого начала.",
                                   .group = Group::special};
    return item;
}

const MenuLogoItem& newYear() {
    static const MenuLogoItem item{.id = "newyear", .name = "Новый год",
                                   .about = "Ёлочный шар на праздники.", .group = Group::special};
    return item;
}

// The lists hold copies made on the first call, so they do not depend on the order in which static
// objects are initialised.
const std::vector<MenuLogoItem>& styles() {
    static const std::vector<MenuLogoItem> list{neon(), retro(), glitter(), disco()};
    return list;
}

const std::vector<MenuLogoItem>& specials() {
    static const std::vector<MenuLogoItem> list{early(), newYear()};
    return list;
}

const std::vector<MenuLogoItem>& all() {
    static const std::vector<MenuLogoItem> list = [] {
        std::vector<MenuLogoItem> out = styles();
        out.insert(out.end(), specials().begin(), specials().end());
        return out;
    }();
    return list;
}

std::optional<MenuLogoItem> byID(std::string_view id) {
    for (const auto& item : all()) {
        if (item.id == id) return item;
    }
    return std::nullopt;
}

// Returned by reference so that a caller can assign a moment or reset it; now reads it afresh on
// each call.
std::optional<double>& simNow() {
    static std::optional<double> value;
    return value;
}

double now() {
    return simNow().value_or(base::wallTime());
}

// The special logos are matched before the catalog is searched. A special without its own branch
// here would come out closed, as an unknown identifier does.
Window window(std::string_view id, double at) {
    if (id == "early") return earlyWindow(at);
    if (id == "newyear") return newYearWindow(at);
    const auto item = byID(id);
    if (item && item->group == Group::style) return Window::anytime();
    return Window::closed();
}

std::string dayText(double date) {
    const auto local = base::LocalCalendar::date(date);
    // A date the calendar cannot read gives empty text.
    if (!local) return {};
    return views::dayAndMonth(local->month, local->day, L10n::language());
}

void installInModel() {
    MenuLogoCatalog::install([](std::string_view id) { return byID(id).has_value(); });
}

}  // namespace tessaline::MenuLogos
