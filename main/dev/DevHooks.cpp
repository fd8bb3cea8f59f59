// Where the developer commands of the other subsystems plug into the control file: each line
// names a control key (or a hook, "@…", which runs on every application) and the subsystem's
// own function. To plug in a new one, add a line here with the subsystem's
// `void dev(const base::Dict& control, BarModel& model)`; a key that the fixed order does not
// name runs after all the others. A command whose value is a file name in the developer
// directory also declares its key with DevFiles::declare, so unsafe names never reach it.
#include "main/banner/BannerDev.h"
#include "main/dev/DevCommands.h"
#include "main/dev/DevControl.h"
#include "main/dev/DevFiles.h"
#include "main/dev/DevSystem.h"
#include "main/dev/PetDevTrial.h"
#include "main/kit/UI2LiveDev.h"
#include "main/menubar/MenuLogoWindow.h"
#include "main/menubar/MenuLogos.h"
#include "main/notch/NotchPeek.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/LookPresets.h"
#include "platform/base/InternetDate.h"

namespace tessaline::DevHooks {

void registerAll() {
    using DevCommands::add;
    using Handler = DevCommands::Handler;
    add("petTrial", Handler([](DevContext& c) {
            if (const base::Dict* trial = c.object("petTrial")) PetDevTrial::run(*trial, c.model());
        }));
    add("@usage", Handler([](DevContext& c) { Usage::shared().dev(c.control()); }));
    add("snapshotPanel", Handler([](DevContext& c) {
            if (c.isTrue("snapshotPanel") && c.devDir()) c.action(&DevControl::snapshotPanel);
        }));
    add("@lookPresets", DevCommands::Plain(LookPresets::dev));
    add("@ui2LiveDev", Handler([](DevContext& c) {
            DevControl* owner = c.owner();
            UI2LiveDev::apply(c.control(), c.model(), owner ? owner->openPanel : nullptr,
                              owner ? owner->closePanel : nullptr);
        }));
    add("wallpaperProbe", Handler(DevSystem::wallpaperProbe));
    add("copyWallpaperStore", Handler(DevSystem::copyWallpaperStore));
    add("menuLogoX", Handler([](DevContext& c) {
            if (auto x = c.number("menuLogoX")) MenuLogoPlace::appleX = *x;
        }));
    add("menuLogoDY", Handler([](DevContext& c) {
            if (auto dy = c.number("menuLogoDY")) MenuLogoPlace::dyAboveMiddle = *dy;
        }));
    // A date the claim windows take for now; "" or an unreadable text clears it.
    add("logoNow", Handler([](DevContext& c) {
            const auto text = c.text("logoNow");
            MenuLogos::simNow() = text ? base::parseInternetDate(*text) : std::nullopt;
        }));
    // The notch card reads its own keys ("peek…", "simNotch") from the whole object.
    DevFiles::declare("peekSheet");
    DevFiles::declare("peekCard");
    add("@notchPeek", DevCommands::Plain([](const base::Dict& control, BarModel& model) {
            NotchPeek::shared().dev(control, model);
        }));
    add("bannerSheet", Handler([](DevContext& c) {
            const auto file = c.text("bannerSheet");
            if (file && c.devDir()) (void)BannerDev::sheet(c.control(), *file, *c.devDir());
        }));
}

}  // namespace tessaline::DevHooks
