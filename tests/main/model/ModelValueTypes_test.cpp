// The value types the settings model stores: pet settings, decoration and banner kinds, music
// records and commands, theme records with their import rules, the welcome bootstrap, the
// autostart entry and the text helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/infra/Localization.h"
#include "main/model/BannerStyle.h"
#include "main/model/BarDecor.h"
#include "main/model/LoginItem.h"
#include "main/model/MusicCommand.h"
#include "main/model/MusicInfo.h"
#include "main/model/PetKind.h"
#include "main/model/PetPrefs.h"
#include "main/model/ThemeStore.h"
#include "main/model/UnicodeText.h"
#include "main/model/Welcome.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Decodes from text and drops the error message, so results compare directly with a PetPrefs value
// or with an empty optional.
std::optional<PetPrefs> decodeText(const std::string& text) {
    auto prefs = PetPrefs::decode(base::Bytes(text.begin(), text.end()));
    if (!prefs) return std::nullopt;
    return *prefs;
}

// A missing key or a null keeps the default and an unknown key is ignored, but one value of the
// wrong type fails the whole record. Numbers and booleans do not stand in for each other: neither
// true for events nor 1 for cursor is accepted.
TEST(PetPrefs, TolerantOfMissingKeysStrictAboutTypes) {
    EXPECT_EQ(decodeText("{}"), PetPrefs{});
    PetPrefs two;
    two.ducklings = 1;
    two.grab = false;
    EXPECT_EQ(decodeText(R"({"ducklings": 1, "grab": false, "other": "x"})"), two);
    PetPrefs events;
    events.events = 2;
    EXPECT_EQ(decodeText(R"({"events": 2, "mainScreenOnly": null})"), events);
    EXPECT_FALSE(decodeText(R"({"events": true})"));
    EXPECT_FALSE(decodeText(R"({"cursor": 1})"));
    EXPECT_FALSE(decodeText(R"({"ducklings": 1.5})"));
    EXPECT_FALSE(decodeText("[]"));
    EXPECT_FALSE(decodeText("not json"));

    PetPrefs tuned;
    tuned.size = 1.25;
    tuned.emotes = false;
    auto data = tuned.encode();
    ASSERT_TRUE(data);
    EXPECT_EQ(decodeText(std::string(data->begin(), data->end())), tuned);
    EXPECT_NE(tuned, PetPrefs{});
    // JSON has no way to write NaN, so encoding must fail instead of producing text that cannot be
    // read back.
    tuned.size = std::nan("");
    EXPECT_FALSE(tuned.encode());
}

// Error texts start with the key path. 1e10 is whole but exceeds 32 bits, so it gets the same
// message as 1.5. Broken JSON and valid JSON that is not an object are told apart.
TEST(PetPrefs, AWrongTypeNamesItsKeyPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"cursor": 1})", "petPrefs.cursor: expected true or false"},
        {R"({"ducklings": 1.5})",
         "petPrefs.ducklings: expected a whole number from -2147483648 to 2147483647"},
        {R"({"ducklings": 1e10})",
         "petPrefs.ducklings: expected a whole number from -2147483648 to 2147483647"},
        {R"({"size": "big"})", "petPrefs.size: expected a number"},
        {"[]", "petPrefs: expected an object"},
        {"{", "petPrefs: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(PetPrefs::decode(base::Bytes(text.begin(), text.end())).error(), c.error);
    }
    // What counts is the value and not the spelling: 4.0 has no fraction and passes as 4.
    EXPECT_EQ(decodeText(R"({"ducklings": 4.0})")->ducklings, 4);
}

// Contrasts two ways in. fromRaw() takes exact current names only, while BarDecor::restore() gives
// a decoration for every input tried here: the old names "pearls" and "hearts" lead to fairy and
// stars, and an unknown, empty or missing name leads to none.
TEST(ModelKinds, RawValuesAndRestore) {
    EXPECT_FALSE(PetKind::fromRaw("Cat"));
    EXPECT_FALSE(PetKind::fromRaw("capy"));
    EXPECT_EQ(PetKind::fromRaw("capybara"), PetKind::capybara);
    EXPECT_EQ(PetKind::allCases().size(), 11u);
    EXPECT_EQ(BannerStyle::fromRaw("hand"), BannerStyle::hand);
    EXPECT_FALSE(BannerStyle::fromRaw("Neon"));

    EXPECT_EQ(BarDecor::allCases().size(), 15u);
    EXPECT_EQ(BarDecor::allCases()[2], BarDecor::cables);
    EXPECT_FALSE(BarDecor::fromRaw("pearls"));
    EXPECT_EQ(BarDecor::restore("pearls"), BarDecor::fairy);
    EXPECT_EQ(BarDecor::restore("hearts"), BarDecor::stars);
    EXPECT_EQ(BarDecor::restore("leaves"), BarDecor::leaves);
    EXPECT_EQ(BarDecor::restore("Leaves"), BarDecor::none);
    EXPECT_EQ(BarDecor::restore(""), BarDecor::none);
    EXPECT_EQ(BarDecor::restore(std::nullopt), BarDecor::none);
}

// The line joins artist and title with a dash, and without an artist it is the title alone.
TEST(MusicInfo, LineEqualityAndPosition) {
    MusicInfo a;
    a.title = "Song";
    EXPECT_EQ(a.line(), "Song");
    a.artist = "Band";
    EXPECT_EQ(a.line(), "Band \u2014 Song");
    MusicInfo b = a;
    EXPECT_EQ(a, b);
    b.artwork = gfx::Image::filled(1, 1, gfx::Color::rgba(1, 0, 0, 1));
    EXPECT_NE(a, b);  // identity of the artwork
    a.playing = true;
    a.start = 100;
    // While playing, the position is the given time minus the start: 130 - 100 = 30. A time before
    // the start would give -10 and is raised to 0.
    EXPECT_EQ(a.position(130), 30);
    EXPECT_EQ(a.position(90), 0);
    a.playing = false;
    a.pos = 12;
    // When paused, the stored position counts, and the time passed in no longer matters.
    EXPECT_EQ(a.position(130), 12);

    // Commands map to fixed numbers in both directions; a number without a command, such as 3,
    // gives an empty result.
    EXPECT_EQ(commandNumber(MusicCommand::previous), 5);
    EXPECT_EQ(musicCommandFromNumber(4), MusicCommand::next);
    EXPECT_FALSE(musicCommandFromNumber(3));
    EXPECT_EQ(commandName(MusicCommand::togglePlayPause), "togglePlayPause");
}

// Builds a small theme record; speed and effects keep the defaults of ThemeFile, so each test sets
// only what it examines.
ThemeFile record(std::string style, std::vector<std::string> colors) {
    ThemeFile f;
    f.name = "Sea";
    f.style = std::move(style);
    f.colors = std::move(colors);
    return f;
}

// Old style names are translated on import, "clouds" to fogForest and "chrome" to silk, while an
// unknown name, even one that differs only in case, rejects the record.
TEST(ThemeImportRules, StyleColoursNameSpeedEffects) {
    EXPECT_EQ(ThemeStore::preset(record("clouds", {"#000000"}), "x")->style,
              RenderStyle::fogForest);
    EXPECT_EQ(ThemeStore::preset(record("chrome", {"#000000"}), "x")->style, RenderStyle::silk);
    EXPECT_EQ(ThemeStore::preset(record("todValley", {"#000000"}), "x")->style,
              RenderStyle::todValley);
    EXPECT_FALSE(ThemeStore::preset(record("Aurora", {"#000000"}), "x"));

    // Unreadable colours are dropped one by one and the rest keep their order. The import fails
    // only when no colour is left.
    auto colours = ThemeStore::preset(record("aurora", {"#GGGGGG", "0A84FF", "#abcdef"}), "x");
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->colors, (std::vector<RGB>{RGB::fromHex(0x0A84FF), RGB::fromHex(0xABCDEF)}));
    EXPECT_FALSE(ThemeStore::preset(record("aurora", {"#GGGGGG"}), "x"));

    ThemeFile f = record("aurora", {"#000000"});
    f.name = std::string(50, 'a');
    // Out-of-range values are adjusted, not rejected: speed is held between 0.2 and 3, a long name
    // is cut to 40 characters, and repeated or unknown effects disappear.
    f.speed = 10;
    f.effects = {"glow", "glow", "nope"};
    auto p = ThemeStore::preset(f, std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, std::string(40, 'a'));
    EXPECT_EQ(p->speed, 3);
    EXPECT_EQ(p->effects, EffectSet{Effect::glow});
    EXPECT_TRUE(p->custom);
    // rfind with position 0 looks only at the start of the text. The prefix takes 7 of the 43
    // characters, which leaves 36 for the generated part.
    EXPECT_EQ(p->id.rfind("custom-", 0), 0u);
    EXPECT_EQ(p->id.size(), 43u);
    f.speed = -1;
    // A name of blanks counts as empty and gets the fallback name. The comparison goes through
    // tr(), so it does not depend on the interface language.
    f.name = "   ";
    p = ThemeStore::preset(f, "kept");
    EXPECT_EQ(p->speed, 0.2);
    EXPECT_EQ(p->name, tr("Моя тема"));
    EXPECT_EQ(p->id, "kept");
}

// Shows which fields may be absent: v may be missing or null, whereas a missing effects list is an
// error.
TEST(ThemeImportRules, RecordJsonRoundTrip) {
    auto json = base::readJson(
        R"({"name":"N","style":"aurora","colors":["#010203"],"speed":1,"effects":[]})");
    ASSERT_TRUE(json);
    // A copy that the steps below edit one key at a time. Its name hides the helper function
    // record() inside this test.
    base::Dict record = *json->dict();
    auto f = ThemeFile::fromJson(record);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->v);
    auto back = ThemeFile::fromJson(f->toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *f);
    record.set("v", 7);
    EXPECT_EQ(ThemeFile::fromJson(record)->v, 7);
    record.set("v", 7.5);
    // The second argument becomes the root of the key path in the message. 7.5 is refused even
    // though v is optional.
    EXPECT_EQ(ThemeFile::fromJson(record, "file").error(),
              "file.v: expected a whole number from -9223372036854775808 to 9223372036854775807");
    record.set("v", base::Value());
    EXPECT_FALSE(ThemeFile::fromJson(record)->v);
    record.erase("effects");
    EXPECT_EQ(ThemeFile::fromJson(record, "file").error(),
              "file.effects: missing (expected a list of texts)");
}

// Trimming covers Unicode blanks such as the no-break and the ideographic space, and leaves inner
// spaces alone. Cutting counts visible characters, not bytes: three Cyrillic letters take six
// bytes. A limit beyond the end returns the whole text.
TEST(UnicodeText, TrimAndCut) {
    EXPECT_EQ(trimmedWhitespaceAndNewlines("\u00a0 Привет мир\u3000\n"), "Привет мир");
    EXPECT_EQ(prefixCharacters("Привет", 3), "При");
    // A letter keeps its combining accent; a flag-free emoji keeps its skin tone.
    EXPECT_EQ(prefixCharacters("e\u0301e\u0301", 1), "e\u0301");
    EXPECT_EQ(prefixCharacters("\U0001F44D\U0001F3FDx", 1), "\U0001F44D\U0001F3FD");
    EXPECT_EQ(prefixCharacters("ab", 5), "ab");
}

// Adds nothing to BarModelTest; it only gathers the tests that need stored defaults, a model or
// the log under one name.
class ModelServices : public BarModelTest {};

// The correctly typed grab value is not kept on its own, because one wrong field sends the whole
// record back to the defaults. The text is stored before makeModel() so that the model meets it on
// creation.
TEST_F(ModelServices, AWronglyTypedStoredPetSettingIsLoggedWithItsKeyPathAndDefaultsApply) {
    const std::string stored = R"({"grab": false, "ducklings": "three"})";
    defaults().set("petPrefs", base::Bytes(stored.begin(), stored.end()));
    BarModel& m = makeModel();
    EXPECT_EQ(m.petPrefs(), PetPrefs{});
    EXPECT_TRUE(
        logged("pet settings: petPrefs.ducklings: expected a whole number from "
               "-2147483648 to 2147483647; using the defaults"));
}

// The first call finds no marker, so it reports a fresh start and stores the first pet and its
// settings.
TEST_F(ModelServices, WelcomeBootstrapDecidesOnce) {
    Welcome::bootstrap(defaults());
    EXPECT_TRUE(Welcome::fresh());
    EXPECT_EQ(defaults().stringValue("pet"), "cat");
    auto prefs = PetPrefs::decode(*defaults().dataValue("petPrefs"));
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->mainScreenOnly);

    // "welcomeDone" present: nothing more happens.
    defaults().set("pet", "fox");
    // Clears what Welcome remembers in memory, so the second call has to decide from the stored
    // defaults, as a new process would. The chosen "fox" must survive it.
    Welcome::resetForTesting();
    Welcome::bootstrap(defaults());
    EXPECT_FALSE(Welcome::fresh());
    EXPECT_EQ(defaults().stringValue("pet"), "fox");
}

// Quotes keep an executable path with spaces together as one argument of the Exec line.
TEST_F(ModelServices, AutostartEntryQuotesTheExecutable) {
    ASSERT_TRUE(LoginItem::registerItem());
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::enabled);
    std::ifstream file(LoginItem::entryPath());
    std::stringstream text;
    text << file.rdbuf();
    const std::string entry = text.str();
    // The leading line feed in the search text makes sure that the key starts a line and is not
    // part of another one, such as TryExec.
    const auto exec = entry.find("\nExec=\"");
    ASSERT_NE(exec, std::string::npos);
    const auto end = entry.find('\n', exec + 1);
    // exec points at the line feed before the key, so the cut starts one further on and its length
    // leaves out both line feeds.
    const std::string line = entry.substr(exec + 1, end - exec - 1);
    EXPECT_EQ(line.back(), '"');
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 0);
    ASSERT_TRUE(LoginItem::unregisterItem());
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(LoginItem::unregisterItem());  // nothing to remove is fine
}

// The autostart entry's line that starts with `key` ("Icon="), without its line feed.
std::string autostartLine(const std::string& key) {
    std::ifstream file(LoginItem::entryPath());
    std::string line;
    // getline() removes the line feed, so the result can be compared with a plain text.
    while (std::getline(file, line)) {
        if (line.starts_with(key)) return line;
    }
    // An unreadable file and a missing key both give an empty text, which fails the caller's
    // comparison.
    return "";
}

// The bundle as it was, back when the test ends.
struct AutostartBundleKept {
    // The copy is taken on construction, so the object has to be created before a test changes the
    // bundle.
    base::Bundle saved = base::Bundle::main();
    // A destructor also runs when a failed assertion leaves the test early, so the changed bundle
    // cannot leak into later tests.
    ~AutostartBundleKept() { base::Bundle::main() = saved; }
};

TEST_F(ModelServices, AutostartEntryNamesTheApplicationIconAndTheExecutableTheUserStarts) {
    const AutostartBundleKept kept;
    testing_support::TempDir bundle;
    // The folder name contains a space on purpose: the icon path must appear in the entry as it
    // is, without quotes or escapes.
    const auto icons = bundle / "Resources Folder" / "Icons";
    ASSERT_TRUE(base::files::makeDirectories(icons));
    // The content is no real image, so registering must work from the file's presence and not from
    // decoding it.
    ASSERT_TRUE(base::files::writeAtomically(icons / "AppIcon-256.png", "picture"));
    base::Bundle::main().resourcePath = bundle / "Resources Folder";

    ASSERT_TRUE(LoginItem::registerItem());
    EXPECT_EQ(autostartLine("Icon="), "Icon=" + (icons / "AppIcon-256.png").string());

    // Without the build's icons the entry still names one, for an icon theme to supply.
    base::Bundle::main().resourcePath = bundle / "elsewhere";
    // Registering again without removing the entry first must replace its contents.
    ASSERT_TRUE(LoginItem::registerItem());
    EXPECT_EQ(autostartLine("Icon="), "Icon=tessaline");

    // A newer version running in the launcher's place registers the launcher, whose path
    // outlives the version's own folder.
    base::Bundle::main().launcher = "/opt/tessaline/tessaline";
    ASSERT_TRUE(LoginItem::registerItem());
    EXPECT_EQ(autostartLine("Exec="), "Exec=\"/opt/tessaline/tessaline\"");
    ASSERT_TRUE(LoginItem::unregisterItem());
}

}  // namespace
}  // namespace tessaline::testing
