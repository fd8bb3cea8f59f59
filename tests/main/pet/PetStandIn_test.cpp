// The substitute atlases of developer builds: a kind without its own art borrows another pet's,
// with its clip names translated, only while a developer directory is set and its own atlas is
// missing; the stage reaches them through the hooks the pets install.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/infra/Log.h"
#include "main/pet/PetOnStage.h"
#include "main/pet/PetStandIn.h"
#include "main/stage/PetHooks.h"
#include "main/stage/PetKindInfo.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

// Log lines are compared with this by equality, so the wording and the dash must match the logged
// text exactly. After a change of wording, the checks for 1 and 2 would fail, but the check for 0
// would still pass and prove nothing.
constexpr const char* kFoxLine =
    "pets: TEMP stand-in for fox — cat frames (dev build only, not for release)";

// The atlas cache, the stage hooks and the main bundle are shared by the whole process, so the
// fixture clears its traces before and after each test. A test starts without a developer
// directory and opts in through developerBuild().
class PetStandInTest : public BrainTest {
  protected:
    void SetUp() override {
        BrainTest::SetUp();
        std::filesystem::create_directories(home() / "Resources" / "Pets");
        base::Bundle::main().resourcePath = home() / "Resources";
        PetAtlas::all().clear();
        PetHooks::shared() = PetHooks{};
    }
    // The key is erased before the log reloads, the same order as in developerBuild(): first the
    // setting, then the reload. The base fixture is torn down last.
    void TearDown() override {
        PetAtlas::all().clear();
        PetHooks::shared() = PetHooks{};
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        BrainTest::TearDown();
    }
    void developerBuild() {
        std::filesystem::create_directories(home() / "dev");
        base::Bundle::main().info.set("QVDebugLogDir", (home() / "dev").string());
        Log::reloadForTesting();
    }
    // Pets/<atlas>/manifest.json with the named clips.
    void writeAtlas(const std::string& name, const std::vector<std::string>& clips) const {
        std::string members;
        // The comma goes in front of each clip but the first, so {"idle", "meow"} gives two
        // members with one comma between them. An empty list would give an empty "clips" object.
        for (const auto& clip : clips)
            members += (members.empty() ? "" : ",") +
                       ("\"" + clip + R"(": {"n": 2, "fps": 4, "loop": true})");
        const auto folder = home() / "Resources" / "Pets" / name;
        std::filesystem::create_directories(folder);
        // A failed ASSERT here leaves only this helper, not the calling test, which would run on
        // without the atlas. Only a manifest is written, no pictures: these tests ask about clip
        // names and their info.
        ASSERT_TRUE(base::files::writeAtomically(
                        folder / "manifest.json",
                        R"({"frame": [100, 80], "anchor": [50, 60], "pxPerBar": 40,)"
                        R"( "clips": {)" +
                            members + "}}")
                        .ok());
    }
    // Counts whole lines, not parts of them, and rereads the log at each call, so a later count in
    // the same test includes the earlier lines.
    long count(const std::string& line) const {
        const auto lines = logLines();
        return std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(PetStandInTest, TheTableLendsEachBorrowerItsSourceAndNeverTheRobotOrTheAlien) {
    struct Row {
        const char* target;
        const char* source;
        std::size_t aliases;
    };
    const Row rows[] = {{"fox", "cat", 11},
                        {"santa", "capy", 13},
                        {"dragon", "duck", 16},
                        {"rumpel", "santa", 11},
                        {"krampus", "dragon", 10}};
    // Together with the five different targets checked below, this size proves that the table has
    // no further borrower.
    EXPECT_EQ(PetStandIn::plan().size(), 5U);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        ASSERT_TRUE(PetStandIn::plan().contains(row.target));
        EXPECT_EQ(PetStandIn::plan().at(row.target).atlas, row.source);
        EXPECT_EQ(PetStandIn::plan().at(row.target).alias.size(), row.aliases);
    }
    EXPECT_EQ(PetStandIn::plan().at("fox").alias.at("tail_chase"), "chase_tail");
    EXPECT_EQ(PetStandIn::plan().at("dragon").alias.at("fire_puff"), "quack");
    EXPECT_EQ(PetStandIn::plan().at("krampus").alias.at("dance_headbang"), "dance_bob");

    // The developer directory and a cat atlas are in place, so the refusals below cannot be blamed
    // on a missing directory. The cat is a source with its own art, and the other names are not in
    // the table.
    developerBuild();
    writeAtlas("cat", {"idle"});
    for (const char* name : {"robot", "alien", "cat", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PetStandIn::active(name));
        EXPECT_EQ(PetStandIn::atlas(name), nullptr);
    }
}

TEST_F(PetStandInTest, WithoutADeveloperDirectoryNothingStandsInAndTheKindIsNotOffered) {
    // Fox, santa and dragon would find their sources here, which leaves the missing developer
    // directory as the reason that they stay inactive.
    writeAtlas("cat", {"idle", "meow"});
    writeAtlas("capy", {"idle"});
    writeAtlas("duck", {"idle"});
    PetOnStage::installHooks({});
    for (const auto& [target, source] : PetStandIn::plan()) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(PetStandIn::active(target));
    }
    EXPECT_EQ(PetStandIn::atlas("fox"), nullptr);
    EXPECT_EQ(PetAtlas::named("fox"), nullptr);
    const auto choices = PetKindInfo::choices();
    EXPECT_EQ(std::count(choices.begin(), choices.end(), PetKind::fox), 0);
    EXPECT_EQ(count(kFoxLine), 0);
    // One line in total, although both the atlas lookup and the list of choices have run by now.
    EXPECT_EQ(count("pets: no atlas fox"), 1);
}

TEST_F(PetStandInTest, ADeveloperBuildDrawsTheFoxWithCatFramesAndLogsItOncePerLoad) {
    developerBuild();
    // The cat has its own sniff (the fox's alias is dropped) and no pounce (so is "dive").
    writeAtlas("cat", {"idle", "walk", "meow", "hunt", "chase_tail", "sniff"});
    PetOnStage::installHooks({});
    EXPECT_TRUE(PetStandIn::active("fox"));
    EXPECT_TRUE(PetKindInfo::ready(PetKind::fox));
    const auto choices = PetKindInfo::choices();
    EXPECT_EQ(std::count(choices.begin(), choices.end(), PetKind::fox), 1);

    const auto fox = PetAtlas::named("fox");
    ASSERT_NE(fox, nullptr);
    // Three of the fox's 11 aliases remain. One is kept only if the cat has the clip it points to
    // and has no clip of the alias's own name.
    EXPECT_EQ(fox->alias(),
              (std::map<std::string, std::string>{
                  {"yip", "meow"}, {"listen", "hunt"}, {"tail_chase", "chase_tail"}}));
    // Asking by the alias gives the same info as asking by the cat's own clip name, so callers
    // need not translate.
    EXPECT_EQ(fox->info("tail_chase"), fox->info("chase_tail"));
    EXPECT_TRUE(fox->has("sniff"));
    EXPECT_FALSE(fox->has("dive"));
    EXPECT_EQ(PetAtlas::named("fox"), fox) << "kept in the atlas cache";
    // Two lookups have been made, but the second came from the cache and logged nothing. Clearing
    // the cache below forces a new load and with it a second line.
    EXPECT_EQ(count(kFoxLine), 1);
    EXPECT_EQ(count("pets: no atlas fox"), 0);

    PetAtlas::all().clear();
    ASSERT_NE(PetAtlas::named("fox"), nullptr);
    EXPECT_EQ(count(kFoxLine), 2) << "logged again at the next load";
}

TEST_F(PetStandInTest, ARealAtlasWinsAndSubstitutesNeverBorrowFromSubstitutes) {
    developerBuild();
    writeAtlas("cat", {"idle"});
    // The cat's atlas is there as well, so borrowing would be possible; the fox's own manifest
    // alone turns it off.
    writeAtlas("fox", {"idle", "pounce"});
    EXPECT_FALSE(PetStandIn::active("fox"));
    EXPECT_EQ(PetStandIn::atlas("fox"), nullptr);

    // Rumpelstiltskin borrows Santa's art; Santa's own is missing and the capybara's would
    // stand in for it, but not for a borrower of his.
    writeAtlas("capy", {"idle", "squeak"});
    EXPECT_TRUE(PetStandIn::active("santa"));
    // Active only says that a substitute is allowed: rumpel is active although santa's own atlas
    // is missing, and the lookup below still gives null. Callers must check the atlas too.
    EXPECT_TRUE(PetStandIn::active("rumpel"));
    EXPECT_EQ(PetStandIn::atlas("rumpel"), nullptr);
    EXPECT_NE(PetStandIn::atlas("santa"), nullptr);
    EXPECT_EQ(
        count("pets: TEMP stand-in for santa — capy frames (dev build only, not for release)"), 1);
    EXPECT_EQ(count("pets: TEMP stand-in for rumpel — santa frames (dev build only, not for "
                    "release)"),
              0);
}

}  // namespace
}  // namespace tessaline::testing
