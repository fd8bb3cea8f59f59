// Saved looks: names, saving, refreshing, renaming, deleting, applying, and the stored list.
#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/infra/Usage.h"
#include "main/themes/SavedLooks.h"
#include "platform/base/JsonReader.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

// Exercises the saved-looks list directly on the fixture's own defaults, without views. Tests
// either save looks from a bar model and inspect the items and the stored JSON, or put raw text
// into the defaults and then build a SavedLooks that has to read it. Usage events are collected in
// `counted`, and log lines come from the base fixture.
class SavedLooksTest : public BarModelTest {
  protected:
    void SetUp() override {
        BarModelTest::SetUp();
        Usage::setCounter([this](std::string_view event) { counted.emplace_back(event); });
    }
    void TearDown() override {
        Usage::setCounter({});
        SavedLooks::resetForTesting();
        BarModelTest::TearDown();
    }
    // The stored list as JSON.
    base::Array stored() {
        // No data, text that is not JSON and JSON that is not an array all come back as an empty
        // list. A test that has to tell an empty stored list from a missing one must ask
        // defaults().contains as well.
        auto data = defaults().dataValue(SavedLooks::key);
        if (!data) return {};
        auto json = base::readJson(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        return json && json->array() ? *json->array() : base::Array{};
    }
    // Writes the bytes as they are, past any check by SavedLooks. Tests call it before they build
    // the SavedLooks that is to read them.
    void storeText(const std::string& text) {
        defaults().set(SavedLooks::key, base::Bytes(text.begin(), text.end()));
    }
    std::vector<std::string> counted;
};

TEST_F(SavedLooksTest, NextNameIsTheFirstFreeNumberFromTheCountOn) {
    BarModel& m = makeModel();
    SavedLooks looks(defaults());
    EXPECT_EQ(looks.nextName(), L("Набор %lld", 1));
    looks.save(L("Набор %lld", 1), m);
    looks.save(L("Набор %lld", 3), m);
    // Two looks are saved, so the search starts at 3; that name is taken and 4 is next. Number 2
    // is free but is not offered, because the search never looks below the count plus one.
    EXPECT_EQ(looks.nextName(), L("Набор %lld", 4));
    // A blank name is replaced by the proposed one, here number 4.
    looks.save("  ", m);
    EXPECT_EQ(looks.items().back().name, L("Набор %lld", 4));
    EXPECT_TRUE(logged("looks: saved 3"));
    EXPECT_EQ(counted, (std::vector<std::string>{"look_save", "look_save", "look_save"}));
}

TEST_F(SavedLooksTest, SavingTrimsAndCutsTheNameAndStoresEffectsSorted) {
    BarModel& m = makeModel();
    // Given out of alphabetical order on purpose; the stored list must read glow, sparkles.
    m.setEffects({Effect::sparkles, Effect::glow});
    SavedLooks looks(defaults());
    looks.save("  " + std::string(50, 'n') + "  ", m);
    ASSERT_EQ(looks.items().size(), 1u);
    // Trimming comes before cutting: 54 characters go in, 50 remain without the spaces, and the
    // first 40 are kept. Cutting first would leave only 38 letters after the two leading spaces.
    EXPECT_EQ(looks.items()[0].name, std::string(40, 'n'));
    const base::Array list = stored();
    ASSERT_EQ(list.size(), 1u);
    const base::Value* effects = list[0].dict()->find("effects");
    ASSERT_TRUE(effects);
    EXPECT_EQ(*effects, base::Value(base::Array{"glow", "sparkles"}));
    EXPECT_TRUE(list[0].dict()->find("festive"));
    EXPECT_TRUE(looks.items()[0].matches(m));
}

TEST_F(SavedLooksTest, RefreshKeepsPlaceNameIdentifierAndDate) {
    BarModel& m = makeModel();
    SavedLooks looks(defaults());
    looks.save("A", m);
    advance(60);
    looks.save("B", m);
    // A copy, because the refresh changes the list's own item; a reference would compare that item
    // with itself.
    const SavedLook first = looks.items()[0];
    m.setPet(PetKind::fox);
    EXPECT_FALSE(first.matches(m));
    // The clock moves on before the refresh, so a creation date that was wrongly renewed would
    // differ.
    advance(60);
    looks.update(first.id, m);
    const SavedLook& refreshed = looks.items()[0];
    EXPECT_EQ(refreshed.id, first.id);
    EXPECT_EQ(refreshed.name, "A");
    EXPECT_EQ(refreshed.created, first.created);
    EXPECT_EQ(refreshed.pet, "fox");
    EXPECT_TRUE(refreshed.matches(m));
    EXPECT_EQ(looks.items()[1].name, "B");
}

TEST_F(SavedLooksTest, RenameToBlankChangesNothingAndDeleteStoresAlways) {
    BarModel& m = makeModel();
    SavedLooks looks(defaults());
    looks.save("A", m);
    const std::string id = looks.items()[0].id;
    // With the key gone, any write shows up: the blank rename must leave it absent, while the real
    // rename stores the list again.
    defaults().remove(SavedLooks::key);
    looks.rename(id, "  \n");
    EXPECT_EQ(looks.items()[0].name, "A");
    EXPECT_FALSE(defaults().contains(SavedLooks::key));
    looks.rename(id, " Вечер ");
    EXPECT_EQ(looks.items()[0].name, "Вечер");
    // An unknown id takes nothing away from the list.
    looks.remove("no-such-look");
    EXPECT_EQ(stored().size(), 1u);
    looks.remove(id);
    EXPECT_TRUE(looks.items().empty());
    // stored() is also empty when the key is missing, so this check shows that the empty list
    // itself was written.
    EXPECT_TRUE(defaults().contains(SavedLooks::key));
    EXPECT_TRUE(stored().empty());
}

TEST_F(SavedLooksTest, ApplyingSkipsUnknownValuesAndReadsAbsentFestiveAsOff) {
    BarModel& m = makeModel();
    // Festive and the theme are set first so that the outcome is visible: an absent festive must
    // turn it off, and an unknown theme must leave "moon" in place.
    m.setFestive(true);
    m.setPresetID("moon");
    // Mixes known values with retired ones, leaves out festive and adds an extra key. None of this
    // makes the list unreadable: apply skips the single values it does not know, so of the two
    // effects only sheen is set.
    storeText(R"([{"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"Old","created":1,
        "mode":"theme","presetID":"retired-theme","musicPresetID":"eqpeaks","todVariant":"valley",
        "shape":"gone","speed":2,"intensity":0.5,"effects":["sheen","retired"],"pet":"fox",
        "decor":"unicorns","decorHugNotch":false,"bannerOn":true,"bannerText":" Hi ",
        "bannerStyle":"nope","extra":1}])");
    SavedLooks looks(defaults());
    ASSERT_EQ(looks.items().size(), 1u);
    const SavedLook look = looks.items()[0];
    // The identifier was stored in lower case and is read back in upper case, so ids must not be
    // compared with the raw stored text.
    EXPECT_EQ(look.id, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    looks.apply(look, m);
    EXPECT_EQ(m.presetID(), "moon");
    EXPECT_EQ(m.musicPresetID(), "eqpeaks");
    EXPECT_EQ(m.speed(), 2);
    EXPECT_EQ(m.intensity(), 0.5);
    EXPECT_EQ(m.effects(), EffectSet{Effect::sheen});
    EXPECT_EQ(m.pet(), PetKind::fox);
    EXPECT_EQ(m.bannerText(), " Hi ");
    EXPECT_FALSE(m.festive());
    // A theme that no longer exists appears in the summary under its bare id.
    EXPECT_TRUE(look.summary().starts_with("retired-theme · ")) << look.summary();
    EXPECT_TRUE(logged("looks: applied " + look.summary()));
    EXPECT_EQ(counted, std::vector<std::string>{"look_apply"});
}

TEST_F(SavedLooksTest, AMalformedStoredLookIsSetAsideAndLoggedOnce) {
    // Other required fields are missing here, and unlike an absent festive that makes the list
    // unreadable.
    const std::string text =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Only a name"}])";
    storeText(text);
    BarModel& m = makeModel();
    SavedLooks looks(defaults());
    EXPECT_TRUE(looks.items().empty());
    EXPECT_EQ(defaults().dataValue(SavedLooks::unreadableKey),
              base::Bytes(text.begin(), text.end()));
    looks.save("New", m);
    // Saving writes a fresh list under the normal key and must leave the text set aside earlier as
    // it was.
    EXPECT_EQ(defaults().dataValue(SavedLooks::unreadableKey),
              base::Bytes(text.begin(), text.end()));
    EXPECT_EQ(stored().size(), 1u);
    int lines = 0;
    for (const std::string& line : logLines())
        lines += line ==
                 "looks: the stored list cannot be read; set aside under "
                 "savedLooks.unreadable";
    EXPECT_EQ(lines, 1);
}

TEST_F(SavedLooksTest, StoredListsThatDoNotDecode) {
    // Three ways to fail: no JSON at all, JSON that is not an array, and a look whose only fault
    // is its id. Its missing festive does not matter, as the applying test shows.
    const std::vector<std::string> texts{
        "not json",
        R"({"a": 1})",
        // An identifier that is no UUID.
        R"([{"id":"x","name":"n","created":0,"mode":"theme","presetID":"moon",
            "musicPresetID":"eqpeaks","todVariant":"valley","shape":"flat","speed":1,
            "intensity":1,"effects":[],"pet":"cat","decor":"none","decorHugNotch":true,
            "bannerOn":false,"bannerText":"","bannerStyle":"neon"}])",
    };
    // The rounds share one set of defaults, so each text must also replace the one set aside in
    // the round before.
    for (const std::string& text : texts) {
        storeText(text);
        SavedLooks looks(defaults());
        EXPECT_TRUE(looks.items().empty()) << text;
        EXPECT_EQ(defaults().dataValue(SavedLooks::unreadableKey),
                  base::Bytes(text.begin(), text.end()));
    }
}

TEST_F(SavedLooksTest, TheStoredListReadsBackEqual) {
    BarModel& m = makeModel();
    m.setBannerText("Привет");
    SavedLooks looks(defaults());
    looks.save("A", m);
    looks.save("B", m);
    // A second object on the same defaults has only the stored bytes to go by, so equality shows
    // that the items survive writing and reading, the Cyrillic banner text included.
    SavedLooks again(defaults());
    EXPECT_EQ(again.items(), looks.items());
}

}  // namespace
}  // namespace tessaline::testing
