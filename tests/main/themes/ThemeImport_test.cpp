// The import button, the export and the open-URL entry, against a scripted pasteboard and
// open and save panels and a settings model made from fresh defaults.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "main/infra/Localization.h"
#include "main/model/Presets.h"
#include "main/themes/ThemeImport.h"
#include "main/themes/ThemeLink.h"
#include "platform/base/Files.h"
#include "platform/desk/NullBackend.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Panels that answer from fields the test fills, and remember what they were asked.
class ScriptedPanels : public desk::NullBackend {
  public:
    // An empty list stands for Cancel: the case "nothing, then Cancel" passes {} and expects
    // cancelled to be true.
    std::vector<std::filesystem::path> openReply;
    std::optional<std::filesystem::path> saveReply;
    // Stays empty until openPanel runs, which is how a test proves that no panel was shown. A test
    // that imports several times has to reset it in between.
    std::optional<desk::OpenPanelOptions> openAsked;
    std::optional<desk::SavePanelOptions> saveAsked;

    std::vector<std::filesystem::path> openPanel(const desk::OpenPanelOptions& options) override {
        openAsked = options;
        return openReply;
    }
    std::optional<std::filesystem::path> savePanel(const desk::SavePanelOptions& options) override {
        saveAsked = options;
        return saveReply;
    }
};

// The identifier is a fixed, recognisable text, so tests can tell a freshly made one from it. The
// speed is within the accepted range and the colour is exact in hex, so a write and a read leave
// both unchanged.
Preset sea() {
    return {.id = "custom-sea",
            .name = "Sea",
            .colors = {RGB::fromHex(0x0A84FF)},
            .style = RenderStyle::aurora,
            .speed = 1,
            .effects = {},
            .custom = true,
            .category = ThemeCategory::custom};
}

class ThemeImportTest : public BarModelTest {
  protected:
    // The base fixture is set up first and the panels are installed after it; TearDown undoes the
    // two in reverse, so the scripted backend does not stay installed after the test.
    void SetUp() override {
        BarModelTest::SetUp();
        panels = std::make_shared<ScriptedPanels>();
        desk::installBackend(panels);
    }
    void TearDown() override {
        desk::installBackend(nullptr);
        BarModelTest::TearDown();
    }

    // The calls are counted because a callback that ran twice with the same arguments would leave
    // the other two fields looking right.
    struct Outcome {
        int calls = 0;
        std::optional<Preset> theme;
        bool cancelled = false;
    };
    // The callback writes into the local by reference, so it has to be done before the return.
    // Reading comes after advance(0.1), which also gives a callback delivered later than the call
    // itself its turn; if none came, calls is still 0.
    Outcome runImport() {
        Outcome out;
        ThemeStore::importInteractively([&](std::optional<Preset> theme, bool cancelled) {
            ++out.calls;
            out.theme = std::move(theme);
            out.cancelled = cancelled;
        });
        advance(0.1);
        return out;
    }

    std::shared_ptr<ScriptedPanels> panels;
    testing_support::TempDir dir;
};

TEST_F(ThemeImportTest, ALinkOnThePasteboardImportsWithoutAPanel) {
    panels->setPasteboard("look: " + ThemeStore::link(sea()));
    const Outcome out = runImport();
    EXPECT_EQ(out.calls, 1);
    ASSERT_TRUE(out.theme);
    EXPECT_EQ(out.theme->name, "Sea");
    EXPECT_FALSE(out.cancelled);
    EXPECT_FALSE(panels->openAsked);
}

TEST_F(ThemeImportTest, TheOpenPanelAnswersEachWay) {
    const auto good = dir / "Sea.tessaline";
    const auto notATheme = dir / "other.json";
    ASSERT_TRUE(ThemeStore::write(sea(), good));
    ASSERT_TRUE(base::files::writeAtomically(notATheme, R"({"hello": 1})"));
    struct Case {
        const char* what;
        std::optional<std::string> pasteboard;
        std::vector<std::filesystem::path> reply;
        bool theme;
        bool cancelled;
    };
    const std::vector<Case> cases{
        {"a damaged link, then a theme file",
         ThemeStore::link(sea()).substr(0, 30),
         {good},
         true,
         false},
        {"plain text, then a JSON file that is no theme", "hello", {notATheme}, false, false},
        {"nothing, then Cancel", std::nullopt, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panels->setPasteboard(c.pasteboard);
        panels->openReply = c.reply;
        // Without this the options kept from the previous case would satisfy the check below even
        // if no panel was shown this time.
        panels->openAsked.reset();
        const Outcome out = runImport();
        EXPECT_EQ(out.calls, 1);
        // Three outcomes have to stay apart: a theme, a Cancel, and a chosen file that is no
        // theme, which gives neither a theme nor cancelled.
        EXPECT_EQ(out.theme.has_value(), c.theme);
        EXPECT_EQ(out.cancelled, c.cancelled);
        ASSERT_TRUE(panels->openAsked);
        EXPECT_EQ(panels->openAsked->allowedExtensions,
                  (std::vector<std::string>{"tessaline", "json"}));
        EXPECT_FALSE(panels->openAsked->allowsMultipleSelection);
    }
}

TEST_F(ThemeImportTest, ExportProposesTheNameAndWritesTheFile) {
    // The proposed name comes from the theme, but the file has to land at the path the panel
    // returns, so the two names differ here on purpose.
    panels->saveReply = dir / "chosen.tessaline";
    ThemeStore::exportInteractively(sea());
    advance(0.1);
    ASSERT_TRUE(panels->saveAsked);
    EXPECT_EQ(panels->saveAsked->nameFieldValue, "Sea.tessaline");
    const auto back = ThemeStore::read(dir / "chosen.tessaline");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Sea");
    // The written record has no identifier, so reading it back makes a new one.
    EXPECT_NE(back->id, "custom-sea");
}

TEST_F(ThemeImportTest, AFailedExportIsLogged) {
    // The parent folder does not exist, which makes the write fail.
    panels->saveReply = dir / "missing-folder" / "Sea.tessaline";
    ThemeStore::exportInteractively(sea());
    advance(0.1);
    bool found = false;
    // Searching backwards from position 0 can only match at the start of the line, so this is a
    // starts-with test.
    for (const std::string& line : logLines()) found |= line.rfind("export failed: ", 0) == 0;
    EXPECT_TRUE(found);
}

TEST_F(ThemeImportTest, AnOpenedLinkIsSavedFirstAndSelected) {
    BarModel& m = makeModel();
    const auto read = ThemeStore::readOpened(ThemeStore::link(sea()));
    ASSERT_TRUE(read);
    // The later comparison uses the returned theme and not *read, because saving may give the
    // theme another identifier when its own is already taken.
    const Preset theme = ThemeStore::saveImported(m, *read);
    ASSERT_EQ(m.customThemes().size(), 1u);
    EXPECT_EQ(m.customThemes()[0].name, "Sea");
    EXPECT_EQ(m.presetID(), theme.id);
    EXPECT_EQ(m.mode(), Mode::theme);
}

TEST_F(ThemeImportTest, AnOpenedFileURLIsReadAsAThemeFile) {
    BarModel& m = makeModel();
    const auto path = dir / "Sea and sky.tessaline";
    ASSERT_TRUE(ThemeStore::write(sea(), path));
    std::string url = "file://" + path.string();
    // Each replace encodes the first space still left, so two calls cover the two in "Sea and
    // sky".
    url.replace(url.find(' '), 1, "%20");
    url.replace(url.find(' '), 1, "%20");
    const auto read = ThemeStore::readOpened(url);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Sea");
    // Reading only hands the theme back; the stored list changes when saveImported is called.
    EXPECT_TRUE(m.customThemes().empty());
}

TEST_F(ThemeImportTest, AnOpenedURLThatIsNeitherLinkNorFileReadsAsNothing) {
    // The payload is well-formed base64, 100 characters for 75 zero bytes, so it is refused for
    // not being JSON.
    const std::string url = "tessaline://theme/" + std::string(100, 'A');
    EXPECT_FALSE(ThemeStore::readOpened(url));
    EXPECT_FALSE(ThemeStore::readOpened("file://relative/Sea.tessaline"));
}

TEST_F(ThemeImportTest, AnOpenedURLNamesALocalFileOnlyAsAnAbsolutePath) {
    // Escapes are decoded, so "a%2Fb" turns into two path components. The explicit length 15 keeps
    // the text behind the zero byte, which a plain C string would cut off at "/nul".
    const struct {
        std::string url;
        std::optional<std::string> path;
    } cases[] = {
        {"/home/me/Sea.tessaline", "/home/me/Sea.tessaline"},
        {"file:///home/me/Sea%20and%20sky.tessaline", "/home/me/Sea and sky.tessaline"},
        {"file://localhost/tmp/%D0%A2%D0%B5%D0%BC%D0%B0", "/tmp/Тема"},
        {"file:///a%2Fb", "/a/b"},
        {"file://server/share/Sea.tessaline", std::nullopt},  // another machine's file
        {"file://relative/Sea.tessaline", std::nullopt},
        {"file:///broken%2", std::nullopt},
        {"file:///broken%zz", std::nullopt},
        {"file:///nul%00.tessaline", std::nullopt},
        {std::string("/nul\0.tessaline", 15), std::nullopt},
        {"https://example.com/Sea.tessaline", std::nullopt},
        {"Sea.tessaline", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto path = ThemeStore::openedFilePath(c.url);
        EXPECT_EQ(path ? std::optional(path->string()) : std::nullopt, c.path) << c.url;
    }
}

TEST_F(ThemeImportTest, AnImportNeverReplacesAStoredThemeOfTheSameIdentifier) {
    BarModel& m = makeModel();
    m.saveCustom(sea());
    Preset other = sea();
    other.name = "Other";
    const Preset saved = ThemeStore::saveImported(m, other);
    EXPECT_NE(saved.id, "custom-sea");
    // The newest theme stands first, so the import is at 0 and the older "Sea" moves to 1 with its
    // identifier untouched.
    ASSERT_EQ(m.customThemes().size(), 2u);
    EXPECT_EQ(m.customThemes()[0].name, "Other");
    EXPECT_EQ(m.customThemes()[1].name, "Sea");
    EXPECT_EQ(m.customThemes()[1].id, "custom-sea");
}

TEST_F(ThemeImportTest, ColoursOutOfRangeAreClampedWhenSaved) {
    BarModel& m = makeModel();
    Preset wild = sea();
    // One component for each kind of bad number: 1.5 comes down to 1, while -0.5 and NaN both
    // become 0.
    wild.colors = {RGB{1.5, -0.5, std::numeric_limits<double>::quiet_NaN()}};
    m.saveCustom(wild);
    EXPECT_EQ(m.customThemes()[0].colors, std::vector<RGB>{(RGB{1, 0, 0})});
    // Loaded again from the defaults, since clamping only the copy in memory would leave the bad
    // numbers stored.
    const auto stored = ThemeStore::load(defaults());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].colors, std::vector<RGB>{(RGB{1, 0, 0})});
}

}  // namespace
}  // namespace tessaline::testing
