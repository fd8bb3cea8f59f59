// Pet kinds, their names and atlases, which kinds are offered, the settings record's strict
// JSON reading and the species table.
#include <gtest/gtest.h>

#include "main/model/PetPrefs.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetPostures.h"
#include "main/stage/PetHooks.h"
#include "platform/base/Bundle.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// Turns the JSON text into the bytes that PetPrefs::decode takes, so the cases can be written as
// plain strings.
base::Result<PetPrefs> decode(const std::string& json) {
    return PetPrefs::decode(base::Bytes(json.begin(), json.end()));
}

// A missing key or a null is no error, so a record saved with fewer keys still loads. A value of
// the wrong type fails everything instead of falling back for that one key, so a half-read record
// does not reach the caller.
TEST(PetPrefsReading, MissingKeysAndNullsKeepDefaultsButAWrongTypeFailsTheWholeRecord) {
    struct Case {
        const char* what;
        const char* json;
        std::optional<PetPrefs> prefs;  // none: the reading fails
    };
    const PetPrefs defaults;
    // The expected records start as copies of the defaults and change only the keys in the JSON,
    // so the cases stay right if a default changes.
    PetPrefs fewerDucklings = defaults;
    fewerDucklings.ducklings = 1;
    fewerDucklings.grab = false;
    PetPrefs eventful = defaults;
    eventful.events = 2.0;
    const Case cases[] = {
        {"an empty object is the default record", "{}", defaults},
        {"present keys are taken, missing ones keep their defaults",
         R"({"ducklings": 1, "grab": false})", fewerDucklings},
        {"a whole number reads as a rate and a null as the default",
         R"({"events": 2, "mainScreenOnly": null})", eventful},
        {"a boolean where a number belongs fails", R"({"events": true})", std::nullopt},
        {"a number where a boolean belongs fails", R"({"cursor": 1})", std::nullopt},
        {"one bad key fails even with good ones around",
         R"({"ducklings": 2, "size": "big", "grab": false})", std::nullopt},
        {"keys not in the record are ignored", R"({"colour": "red"})", defaults},
    };
    for (const auto& c : cases) {
        auto read = decode(c.json);
        // This must stop the test on a mismatch, because the comparison below reads the record and
        // a failed result has none.
        ASSERT_EQ(read.ok(), c.prefs.has_value()) << c.what;
        if (c.prefs) {
            EXPECT_EQ(*read, *c.prefs) << c.what;
        }
    }
    EXPECT_NE(decode(R"({"events": true})").error().find("events"), std::string::npos)
        << "the error names the key";
}

// The size is moved off its default before encoding. With an untouched record the round trip would
// pass even if size were neither written nor read back.
TEST(PetPrefsReading, EncodingReadsBackEqualAndEveryFieldCountsForEquality) {
    PetPrefs prefs;
    prefs.size = 1.5;
    auto bytes = prefs.encode();
    ASSERT_TRUE(bytes.has_value());
    auto back = PetPrefs::decode(*bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, prefs);
    // This guards the equality check above: a comparison that ignored size would make it pass
    // without proving anything.
    EXPECT_NE(*back, PetPrefs{}) << "records that differ only in size are not equal";
}

// A kind has an identifier and an atlas name, and they can differ: capybara uses the atlas capy,
// and ducks uses duck. Only the identifier is accepted by fromRaw, in its exact letter case. The
// kind off has a title but no atlas.
TEST(PetKindNames, IdentifiersAtlasesAndTitles) {
    struct Case {
        PetKind kind;
        std::optional<std::string> atlas;
        const char* russian;
    };
    const Case cases[] = {
        {PetKind::off, std::nullopt, "Нет"},
        {PetKind::cat, "cat", "Кот"},
        {PetKind::capybara, "capy", "Капибара"},
        {PetKind::ducks, "duck", "Утки"},
        {PetKind::santa, "santa", "Санта-Клаус"},
        {PetKind::rumpel, "rumpel", "Румпельштильцхен"},
        {PetKind::alien, "alien", "Пришелец"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PetKindInfo::atlasName(c.kind), c.atlas) << c.kind.id();
        EXPECT_EQ(PetKindInfo::titleRU(c.kind), c.russian) << c.kind.id();
    }
    EXPECT_EQ(PetKindInfo::title(PetKind::ducks), "Утки") << "no translation: the Russian name";
    EXPECT_EQ(PetKind::fromRaw("capybara"), PetKind(PetKind::capybara));
    EXPECT_FALSE(PetKind::fromRaw("Cat").has_value()) << "letter case counts";
    EXPECT_FALSE(PetKind::fromRaw("capy").has_value()) << "the atlas name is no identifier";
}

class PetKindChoices : public StageTest {};

TEST_F(PetKindChoices, OnlyKindsWhoseAtlasIsThereAreOffered) {
    // A manifest without clips is enough, since being offered depends on the atlas being there and
    // not on what it can play.
    writeManifest("cat", manifest(""));
    writeManifest("capy", manifest(""));
    // The kind off comes first and needs no atlas, so a user can always choose to have no pet.
    EXPECT_EQ(PetKindInfo::choices(),
              (std::vector<PetKind>{PetKind::off, PetKind::cat, PetKind::capybara}));
    EXPECT_FALSE(PetKindInfo::ready(PetKind::fox));
    EXPECT_TRUE(PetKindInfo::ready(PetKind::off));

    // The hook answers by atlas name and makes fox ready although no fox manifest exists. It adds
    // to the kinds found on disk and does not replace them.
    PetHooks::shared().standInActive = [](const std::string& name) { return name == "fox"; };
    EXPECT_EQ(PetKindInfo::choices(),
              (std::vector<PetKind>{PetKind::off, PetKind::cat, PetKind::capybara, PetKind::fox}))
        << "a substitute atlas makes a kind ready";

    // The duck manifest is written after ready() and choices() have already looked, so a
    // remembered answer would fail here.
    writeManifest("duck", manifest(""));
    EXPECT_TRUE(PetKindInfo::ready(PetKind::ducks)) << "the files are checked at every call";

    // Both sources have to go: the empty path hides the manifests and the cleared hook withdraws
    // the substitute, which would otherwise keep fox on the list.
    base::Bundle::main().resourcePath.clear();
    PetHooks::shared().standInActive = nullptr;
    EXPECT_EQ(PetKindInfo::choices(), std::vector<PetKind>{PetKind::off})
        << "without a resource folder no atlas exists";
}

// The sets lie and sit tell which posture a clip belongs to, while lieDown and click name single
// clips to play. The checks pick the entries where species differ.
TEST(PetSpeciesTable, ClipsOfEachPosture) {
    const PetSpecies cat = PetSpecies::of(PetKind::cat);
    PetSpecies off = PetSpecies::of(PetKind::off);
    EXPECT_EQ(off.kind, PetKind(PetKind::off));
    // The kind takes part in the comparison, so it is made equal first; what remains to compare is
    // the clips.
    off.kind = PetKind::cat;
    EXPECT_EQ(off, cat) << "no pet has the cat's clips";
    const PetSpecies ducks = PetSpecies::of(PetKind::ducks);
    EXPECT_TRUE(ducks.lie.empty()) << "the ducks never lie down";
    // The ducks have no lying clips, yet lieDown still names one: they sit down instead, and their
    // sleep counts as sitting.
    EXPECT_EQ(ducks.lieDown, "sit_down");
    EXPECT_TRUE(ducks.sit.contains("sleep"));
    EXPECT_EQ(PetSpecies::of(PetKind::krampus).click, "tongue");
    EXPECT_EQ(PetSpecies::of(PetKind::capybara).click, "squeak");
    EXPECT_TRUE(PetSpecies::of(PetKind::santa).lie.contains("loaf"));
}

}  // namespace
}  // namespace tessaline::testing
