// The names by which the rest of the application addresses the application window: its pages
// (`AppPage`) and the tabs of its edit page (`AppEditTab`), each identified by a raw string equal
// to the case name. Plain values, usable from any thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessaline {

// The window's pages, in sidebar order; the first is the default.
enum class AppPage { looks, edit, newYear, logo, barLook, music, text, notch, icons, settings };
enum class AppEditTab { bar, pet, decor };

inline constexpr std::array<AppPage, 10> kAllAppPages = {
    AppPage::looks, AppPage::edit,    AppPage::newYear, AppPage::logo,  AppPage::barLook,
    AppPage::music, AppPage::text,    AppPage::notch,   AppPage::icons, AppPage::settings};
inline constexpr std::array<std::string_view, 10> kAppPageRaws = {
    "looks", "edit", "newYear", "logo", "barLook", "music", "text", "notch", "icons", "settings"};
inline constexpr std::array<AppEditTab, 3> kAllAppEditTabs = {AppEditTab::bar, AppEditTab::pet,
                                                              AppEditTab::decor};
inline constexpr std::array<std::string_view, 3> kAppEditTabRaws = {"bar", "pet", "decor"};

inline std::string_view rawValue(AppPage page) {
    return kAppPageRaws[static_cast<std::size_t>(page)];
}
inline std::string_view rawValue(AppEditTab tab) {
    return kAppEditTabRaws[static_cast<std::size_t>(tab)];
}

// The page of an exact raw value ("looks", "edit", …); none for any other text, also for the
// same letters in another case.
std::optional<AppPage> appPageFromRaw(std::string_view raw);
// The tab of an exact raw value ("bar", "pet", "decor"); none otherwise.
std::optional<AppEditTab> appEditTabFromRaw(std::string_view raw);

}  // namespace tessaline
