// What each page of the application window shows that a test can find by its id: the built pages'
// own marks, and the marked stand-in of a page still waiting for its module. Shared by the
// window's presenter tests and the application's.
#pragma once

#include <map>
#include <string>

#include "main/window/AppPage.h"

namespace tessaline::testing {

inline std::string appPageMark(AppPage page) {
    static const std::map<AppPage, std::string> built{
        {AppPage::looks, "looksPage"},          {AppPage::newYear, "newYearPage"},
        {AppPage::icons, "iconsCard"},          {AppPage::settings, "settings.card.command"},
        {AppPage::barLook, "barTab.look"},      {AppPage::music, "barTab.music"},
        {AppPage::text, "extras.banner"},       {AppPage::notch, "notch.on"},
        {AppPage::logo, "logoPage"}};
    const auto found = built.find(page);
    return found != built.end() ? found->second : "standIn." + std::string(rawValue(page));
}

}  // namespace tessaline::testing
