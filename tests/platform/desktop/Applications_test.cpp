// Other applications of the simulated Mac as the application meets them: their bundles with
// localisations and localised names, bringing one to the front, and this application taking
// the menu bar when it activates as a regular application.
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/AppBundle.h"
#include "platform/desk/Application.h"
#include "platform/desk/Workspace.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using namespace desk;

// Writer lists its localisations with English first and gives a name only for German, while Plain
// gives neither list nor names. The first test leans on both differences: the order the bundle
// reports, and an application that has no bundle path.
desktop::Scenario writerScenario() {
    auto s = desktop::parseScenario(R"({
        "applications": [
          {"bundle": "com.example.Writer", "name": "Writer", "localizations": ["en", "de"],
           "developmentRegion": "en", "bundleNames": {"de": "Schreiber"}},
          {"bundle": "com.example.Plain", "name": "Plain"}
        ]})");
    // A parse error is recorded as a failure here, yet the caller still gets an empty scenario.
    // ASSERT_TRUE could not be used, because it returns without a value and this function must
    // return one.
    EXPECT_TRUE(s.ok()) << s.error();
    return s.valueOr({});
}

TEST_F(DesktopTest, ApplicationsWithLocalisationsHaveABundleToRead) {
    install(writerScenario());
    auto writer = runningApplications("com.example.Writer");
    // The size is asserted, not merely expected, because the following lines index the first
    // element.
    ASSERT_EQ(writer.size(), 1u);
    ASSERT_TRUE(writer[0].bundlePath);
    auto bundle = AppBundle::open(*writer[0].bundlePath);
    ASSERT_TRUE(bundle);
    // The scenario says en, de and the bundle answers de, en, so the order of the scenario is not
    // kept.
    EXPECT_EQ(bundle->localizations, (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(bundle->developmentLocalization, "en");
    EXPECT_EQ(bundle->info.find("CFBundleName")->asString(), "Writer");
    auto de = bundle->stringsTable("InfoPlist", "de");
    ASSERT_TRUE(de);
    EXPECT_EQ(de->find("CFBundleName")->asString(), "Schreiber");
    auto en = bundle->stringsTable("InfoPlist", "en");
    ASSERT_TRUE(en);
    // The English table exists but holds no name, since bundleNames covers German alone. That
    // differs from French, which is not among the localisations and has no table.
    EXPECT_FALSE(en->contains("CFBundleName"));
    EXPECT_FALSE(bundle->stringsTable("InfoPlist", "fr"));
    // Names that would leave the bundle are refused.
    EXPECT_FALSE(bundle->stringsTable("../Info", "de"));
    // The language is checked as well as the table name, since ".." here would step out just as
    // "../Info" does.
    EXPECT_FALSE(bundle->stringsTable("InfoPlist", ".."));
    // Without localisations there is no bundle, as for an application we know nothing of.
    EXPECT_FALSE(runningApplications("com.example.Plain").at(0).bundlePath);
}

TEST_F(DesktopTest, AFolderWithoutAnInformationDictionaryIsNoBundle) {
    const auto folder = home() / "Broken.app" / "Contents";
    std::filesystem::create_directories(folder);
    // At this point Contents exists but is empty, so the folder's shape and its .app ending are
    // not enough.
    EXPECT_FALSE(AppBundle::open(home() / "Broken.app"));
    std::FILE* f = std::fopen((folder / "Info.plist").c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("<plist><array/></plist>", f);  // a list, not a dictionary
    // Closing flushes the buffered text to disk, so it has to come before the bundle is opened
    // again.
    std::fclose(f);
    EXPECT_FALSE(AppBundle::open(home() / "Broken.app"));
    EXPECT_FALSE(AppBundle::open(home() / "Missing.app"));
}

TEST_F(DesktopTest, OpeningAnApplicationBringsItForwardAndTakesTheMenuBar) {
    load("macbook-notch.json");
    // Declared before the token, so it is destroyed after it and the callback's reference stays
    // valid while the token lives.
    std::vector<std::int64_t> owners;
    auto token = workspaceCenter().addObserver(kMenuBarOwnerDidChange, [&](const auto& n) {
        owners.push_back(n.userInfo.find("pid")->asInteger().value_or(-1));
    });
    EXPECT_TRUE(openApplication("com.apple.Music"));
    EXPECT_EQ(menuBarOwningApplication()->bundleIdentifier, "com.apple.Music");
    EXPECT_FALSE(openApplication("com.example.NotInstalled"));
    EXPECT_EQ(menuBarOwningApplication()->bundleIdentifier, "com.apple.Music");
    // Only opening Music counts. The refused application neither changed the owner nor posted a
    // notice.
    EXPECT_EQ(owners.size(), 1u);
}

TEST_F(DesktopTest, ARegularApplicationTakesTheMenuBarWhenItActivatesAnAccessoryOneDoesNot) {
    auto& d = load("macbook-notch.json");
    std::vector<std::int64_t> owners;
    auto token = workspaceCenter().addObserver(kMenuBarOwnerDidChange, [&](const auto& n) {
        owners.push_back(n.userInfo.find("pid")->asInteger().value_or(-1));
    });
    Application::shared().setActivationPolicy(ActivationPolicy::Accessory);
    d.activateApplication();
    EXPECT_TRUE(owners.empty());
    EXPECT_EQ(menuBarOwningApplication()->bundleIdentifier, "com.apple.Safari");
    d.setFrontApplication("com.apple.Music");
    Application::shared().setActivationPolicy(ActivationPolicy::Regular);
    d.activateApplication();
    // The first notice comes from Music being put in front and the second from our own activation
    // as a regular application. The accessory activation added none.
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_EQ(owners.back(), Application::shared().processIdentifier());
    EXPECT_EQ(menuBarOwningApplication()->pid, Application::shared().processIdentifier());
}

}  // namespace
