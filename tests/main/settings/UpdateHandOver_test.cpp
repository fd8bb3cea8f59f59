// The start-up hand-over: which installed version runs in place of the one started, the checks
// an installed version must still pass, the count of unconfirmed starts and the guard against
// handing over twice, and what the run log says about it. The process is never replaced here:
// the tests record the hand-over and stop there.
#include "main/settings/UpdateHandOver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "main/settings/Updates.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/Tar.h"
#include "tests/main/settings/UpdateFixture.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TarBuilder.h"

namespace tessaline::testing {

namespace {

namespace fs = std::filesystem;

// Makes a record without touching the disk, which is enough because choose() decides from records
// alone. The default status is a success, so a case mentions verification only when it fails.
UpdateHandOver::Installed handOverVersion(const std::string& version, base::Status verified = {}) {
    return {.version = version,
            .executable = fs::path("/versions") / version / "tessaline",
            .verified = std::move(verified)};
}

// One row of the table for choose(): the installed versions, the counts and the guard go in, the
// version to run and the notes come out.
struct HandOverCase {
    const char* sentence;
    std::vector<UpdateHandOver::Installed> installed;
    // Starts that were not confirmed, by version. A version without an entry has none.
    std::map<std::string, std::int64_t> failedStarts;
    bool handedOver;
    std::optional<std::string> runs;  // none: 1.0 itself
    // Compared whole and in order, so an empty list means that nothing may be noted.
    std::vector<std::string> notes;
};

TEST(UpdateHandOverChoice, RunsTheNewestVersionThatPassedItsChecksAndHasNotFailedTwice) {
    // The trailing underscore keeps the name apart from the C++ keyword.
    const base::Status unsigned_ = base::fail("the archive's signature does not match");
    // clang-format off
    const std::vector<HandOverCase> cases = {
        {"with nothing newer installed, 1.0 runs itself",
         {handOverVersion("1.0"), handOverVersion("0.9")}, {}, false, std::nullopt, {}},
        {"the newest of the verified versions runs",
         {handOverVersion("1.1"), handOverVersion("1.2"), handOverVersion("1.0.5")}, {}, false,
         "1.2", {}},
        {"versions compare by number, so 1.10 is newer than 1.9",
         {handOverVersion("1.9"), handOverVersion("1.10")}, {}, false, "1.10", {}},
        {"a newest version that fails its checks is passed over, saying why, for the next",
         {handOverVersion("1.2", unsigned_), handOverVersion("1.1")}, {}, false, "1.1",
         {"updates: installed 1.2 not started: the archive's signature does not match"}},
        {"a version that failed to start once is tried again",
         {handOverVersion("1.1")}, {{"1.1", 1}}, false, "1.1", {}},
        {"a version that failed to start twice is passed over and 1.0 runs",
         {handOverVersion("1.1")}, {{"1.1", 2}}, false, std::nullopt,
         {"updates: installed 1.1 not started: it failed to start 2 times"}},
        {"another version's failed starts do not count against it",
         {handOverVersion("1.1")}, {{"1.2", 5}}, false, "1.1", {}},
        {"a process that was handed over never hands over again",
         {handOverVersion("1.2")}, {}, true, std::nullopt, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // With {"1.1", 1} version 1.1 is still chosen and with {"1.1", 2} it is passed over, so
        // two unconfirmed starts are the limit. Rows with several versions list them out of order
        // or oldest first, so the choice cannot rest on their position.
        const auto choice =
            UpdateHandOver::choose("1.0", c.handedOver, c.installed, c.failedStarts);
        // Turning the target into an optional version lets one comparison cover both "runs this
        // version" and "1.0 stays".
        EXPECT_EQ(choice.target ? std::optional(choice.target->version) : std::nullopt, c.runs)
            << c.sentence;
        if (choice.target) {
            EXPECT_EQ(choice.target->executable, fs::path("/versions") / *c.runs / "tessaline")
                << c.sentence;
        }
        EXPECT_EQ(choice.notes, c.notes) << c.sentence;
    }
}

// A versions folder with what the updater leaves there for one version: the unpacked folder,
// the archive and its signature.
class UpdateHandOverTest : public testing_support::ManualTimeTest {
  protected:
    // Leaves what verify() compares later: the unpacked files, the archive they came from, and a
    // line of text with the signature over that archive. All three carry the version in their
    // name, so several versions can lie in one folder.
    void install(const std::string& version, const testing_support::TestSigningKey& signer) {
        // The version is written into both files, so two installed versions differ in content and
        // in signature. Type '5' is the tar mark for a directory.
        const std::string archive = testing_support::makeTar(
            {{.name = "tessaline", .data = "#!/bin/sh\necho " + version + "\n", .mode = 0755},
             {.name = "Resources/", .type = '5', .mode = 0755},
             {.name = "Resources/notes.txt", .data = "notes of " + version}});
        ASSERT_TRUE(base::unpackTar(archive, folder / version));
        ASSERT_TRUE(base::files::writeAtomically(folder / (version + ".tar"), archive));
        ASSERT_TRUE(
            base::files::writeAtomically(folder / (version + ".sig"), signer.sign(archive) + "\n"));
    }
    base::Bytes publicKey() const { return *UpdateChecks::signingKey(key.publicKeyBase64()); }

    // The launch of 1.0 with these arguments, recording any hand-over.
    UpdateHandOver::Launch launch(std::optional<std::string> guard = std::nullopt) {
        // The second argument has blanks, a semicolon and a command substitution in shell syntax.
        // It must arrive unchanged as one argument, which would fail if a shell took part.
        return {.versionsFolder = folder,
                .running = "1.0",
                .keyText = key.publicKeyBase64(),
                .defaults = &defaults,
                .executable = "/opt/tessaline/tessaline",
                .arguments = {"--desktop", "two screens; $(rm -rf ~).json"},
                .guard = std::move(guard),
                .replace = [this](const base::ProcessOptions& options) {
                    // Replacing the process for real would not return on success. Recording the
                    // call and returning lets the test look at what atLaunch() leaves behind.
                    replaced.push_back(options);
                    return replaceResult;
                }};
    }

    // The notes and the bundle's launcher belong to the process and not to the fixture, so they
    // would reach the next test. Taking the notes also empties them.
    void TearDown() override {
        (void)UpdateHandOver::takeNotes();
        base::Bundle::main().launcher.clear();
        ManualTimeTest::TearDown();
    }

    testing_support::TempDir dir;
    fs::path folder = dir / "Versions";
    testing_support::TestSigningKey key;
    // A file of its own, so a test can tell from its existence whether anything was stored.
    base::UserDefaults defaults{dir / "defaults.plist"};
    std::vector<base::ProcessOptions> replaced;
    // A success unless a test puts a failure here to play a program that cannot be started.
    base::Status replaceResult;
};

// One way to spoil an installed version, with the reason verify() should then give.
struct HandOverDamage {
    const char* sentence;
    // Called after 1.1 was installed intact, with the versions folder and not the folder of 1.1,
    // so it can reach the archive and the signature as well.
    std::function<void(const fs::path& folder)> damage;
    std::string why;  // empty: the version passes
};

// Two links tie the installed files to the signer: the signature must fit the kept archive, and
// the unpacked files must equal the archive's entries. A case breaks one link or takes away one
// piece, and the reason tells which.
TEST_F(UpdateHandOverTest, AnInstalledVersionPassesOnlyWhileItIsExactlyWhatWasSigned) {
    // A complete key pair like the fixture's, so what it signs is well formed and fails only for
    // being the wrong key.
    testing_support::TestSigningKey other;
    const std::vector<HandOverDamage> cases = {
        {"an untouched version passes", [](const fs::path&) {}, ""},
        {"an executable with one byte more is not the signed one",
         [](const fs::path& f) { ASSERT_TRUE(base::files::append(f / "1.1" / "tessaline", "x")); },
         "the installed files are not the signed ones: entry \"tessaline\": the file's bytes "
         "differ"},
        {"a changed resource counts as much as the executable",
         [](const fs::path& f) {
             // "notes of 1.x" is as long as "notes of 1.1", 12 bytes, so comparing sizes would not
             // notice the change.
             ASSERT_TRUE(base::files::writeAtomically(f / "1.1" / "Resources" / "notes.txt",
                                                      "notes of 1.x"));
         },
         "entry \"Resources/notes.txt\": the file's bytes differ"},
        {"a removed resource",
         [](const fs::path& f) {
             ASSERT_TRUE(base::files::remove(f / "1.1" / "Resources" / "notes.txt"));
         },
         "entry \"Resources/notes.txt\": the file is missing"},
        {"a missing executable",
         [](const fs::path& f) { ASSERT_TRUE(base::files::remove(f / "1.1" / "tessaline")); },
         "its executable is missing"},
        {"a kept archive altered after it was signed",
         [](const fs::path& f) {
             auto archive = *base::files::readText(f / "1.1.tar");
             // An 'a' becomes 'b' and any other byte becomes 'a', so the byte changes whatever it
             // was. Three entries need at least three headers of 512 bytes, so index 600 lies
             // inside the archive.
             archive[600] = archive[600] == 'a' ? 'b' : 'a';
             ASSERT_TRUE(base::files::writeAtomically(f / "1.1.tar", archive));
         },
         "the archive's signature does not match"},
        {"a signature made with another key",
         [&other](const fs::path& f) {
             // The archive stays as it was and the new signature does fit it, but under a key that
             // verify() is not given.
             const auto archive = *base::files::readText(f / "1.1.tar");
             ASSERT_TRUE(base::files::writeAtomically(f / "1.1.sig", other.sign(archive)));
         },
         "the archive's signature does not match"},
        {"a missing signature",
         [](const fs::path& f) { ASSERT_TRUE(base::files::remove(f / "1.1.sig")); },
         "its signature cannot be read"},
        {"a missing archive",
         [](const fs::path& f) { ASSERT_TRUE(base::files::remove(f / "1.1.tar")); },
         "its signed archive cannot be read"},
    };
    for (const auto& c : cases) {
        (void)base::files::remove(folder);
        // Each case starts from a fresh copy after the folder was removed, so damage does not add
        // up from case to case.
        install("1.1", key);
        c.damage(folder);
        const base::Status verified = UpdateHandOver::verify(folder, "1.1", publicKey());
        if (c.why.empty()) {
            // The text after << is built only when the expectation fails, so a success is not
            // asked for its error.
            EXPECT_TRUE(verified) << c.sentence << ": " << verified.error();
        } else {
            EXPECT_FALSE(verified) << c.sentence;
            EXPECT_NE(verified.error().find(c.why), std::string::npos)
                << c.sentence << ": " << verified.error();
        }
    }
}

TEST_F(UpdateHandOverTest, TheSurveyLooksOnlyAtVersionFoldersNewerThanTheRunningOne) {
    // Properly signed, but older than the running 1.0, so it must not appear in the result.
    install("0.9", key);
    install("1.1", key);
    install("1.2", key);
    // Contains a number above 1.0, but the name as a whole is not a version.
    ASSERT_TRUE(base::files::makeDirectories(folder / ".1.3.partial"));
    // Spoils 1.2 after installing it. The version stays in the survey with its failed status,
    // which lets choose() say why it was passed over.
    ASSERT_TRUE(base::files::append(folder / "1.2" / "tessaline", "x"));
    const auto installed = UpdateHandOver::survey(folder, "1.0", publicKey());
    // Of the four folders and the archives and signatures beside them, 1.1 and 1.2 are left. Stops
    // the test on another count, as the next lines index the list.
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0].version, "1.1");
    EXPECT_TRUE(installed[0].verified);
    EXPECT_EQ(installed[0].executable, folder / "1.1" / "tessaline");
    EXPECT_EQ(installed[1].version, "1.2");
    EXPECT_FALSE(installed[1].verified);

    // Without a signing key nothing can be checked, so nothing passes.
    const auto unkeyed = UpdateHandOver::survey(folder, "1.0", base::fail("is a placeholder"));
    ASSERT_EQ(unkeyed.size(), 2u);
    // The error of the key is carried into the reason, so a bad key is not mistaken for a damaged
    // version.
    EXPECT_EQ(unkeyed[0].verified.error(), "no signing key to check it: is a placeholder");
}

TEST_F(UpdateHandOverTest, HandsOverWithTheSameArgumentsAndFallsBackAfterTwoUnconfirmedStarts) {
    install("1.1", key);
    // One call does the whole sequence: it surveys the folder, chooses, counts the start and calls
    // replace. The choice is returned here only because the recorded replace comes back.
    auto choice = UpdateHandOver::atLaunch(launch());
    ASSERT_TRUE(choice.target);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].executable, (folder / "1.1" / "tessaline").string());
    EXPECT_EQ(replaced[0].arguments,
              (std::vector<std::string>{"--desktop", "two screens; $(rm -rf ~).json"}));
    // The guard holds the path of the program that hands over. The new process finds it in its
    // environment, which is how it knows not to hand over again.
    EXPECT_EQ(replaced[0].environment,
              (std::map<std::string, std::string>{
                  {UpdateHandOver::kGuardVariable, "/opt/tessaline/tessaline"}}));
    // A start counts as failed until the new version confirms it. As a real replacement does not
    // return, the count has to be stored before it is attempted.
    EXPECT_EQ(UpdateHandOver::failedStarts(defaults),
              (std::map<std::string, std::int64_t>{{"1.1", 1}}));

    // 1.1 never confirmed its start: tried once more, then passed over.
    EXPECT_TRUE(UpdateHandOver::atLaunch(launch()).target);
    EXPECT_EQ(UpdateHandOver::failedStarts(defaults),
              (std::map<std::string, std::int64_t>{{"1.1", 2}}));
    (void)UpdateHandOver::takeNotes();
    // The third launch finds the count at 2 and keeps 1.0 running, so replaced stays at two
    // entries. The notes of the earlier launches were taken just before, which leaves this
    // launch's note alone.
    choice = UpdateHandOver::atLaunch(launch());
    EXPECT_FALSE(choice.target);
    EXPECT_EQ(replaced.size(), 2u);
    EXPECT_EQ(UpdateHandOver::takeNotes(),
              (std::vector<std::string>{
                  "updates: installed 1.1 not started: it failed to start 2 times"}));

    // A start that is confirmed clears the count.
    EXPECT_TRUE(UpdateHandOver::forgetStarts(defaults, "1.1"));
    // The entry is gone after the first call, so the second one reports that there was nothing to
    // forget.
    EXPECT_FALSE(UpdateHandOver::forgetStarts(defaults, "1.1"));
    // Once the last count is forgotten the key itself goes, instead of staying as an empty
    // dictionary.
    EXPECT_FALSE(defaults.object(UpdaterKeys::startAttempts));
    EXPECT_TRUE(UpdateHandOver::atLaunch(launch()).target);
    EXPECT_EQ(replaced.size(), 3u);
}

TEST_F(UpdateHandOverTest, AHandedOverProcessStaysAndKnowsItsLauncher) {
    install("1.1", key);
    // Passes the guard as the new process would find it. 1.1 is newer than 1.0 and intact, so the
    // guard is the one thing that prevents a hand-over.
    const auto choice = UpdateHandOver::atLaunch(launch("/opt/tessaline/tessaline"));
    EXPECT_FALSE(choice.target);
    EXPECT_TRUE(replaced.empty());
    // No start was attempted, so none may be counted.
    EXPECT_FALSE(defaults.object(UpdaterKeys::startAttempts));
    EXPECT_EQ(UpdateHandOver::handedOverBy(), fs::path("/opt/tessaline/tessaline"));
    EXPECT_EQ(base::Bundle::main().launcher, fs::path("/opt/tessaline/tessaline"));
}

TEST_F(UpdateHandOverTest, AHandOverThatCannotStartTheNewVersionLeavesTheOldOneRunning) {
    install("1.1", key);
    // Makes the recorded replace return a failure, the one case in which a real replacement comes
    // back too.
    replaceResult = base::fail("cannot start it: Permission denied");
    const auto choice = UpdateHandOver::atLaunch(launch());
    // The version was chosen and tried, but the returned choice has no target, so the caller sees
    // that 1.0 carries on.
    EXPECT_FALSE(choice.target);
    EXPECT_EQ(replaced.size(), 1u);
    // The first note is made before the attempt, since after a successful one nobody would be left
    // to write it.
    EXPECT_EQ(
        UpdateHandOver::takeNotes(),
        (std::vector<std::string>{
            "updates: handing over from 1.0 to 1.1",
            "updates: hand-over to 1.1 failed: cannot start it: Permission denied; running 1.0"}));
    // The failed start counts like a crash.
    EXPECT_EQ(UpdateHandOver::failedStarts(defaults),
              (std::map<std::string, std::int64_t>{{"1.1", 1}}));
}

TEST_F(UpdateHandOverTest, WithoutAnyNewerVersionNothingIsReadOrWritten) {
    install("0.9", key);
    const auto choice = UpdateHandOver::atLaunch(launch());
    EXPECT_FALSE(choice.target);
    EXPECT_TRUE(choice.notes.empty());
    EXPECT_TRUE(UpdateHandOver::takeNotes().empty());
    // The file appears with the first stored value, so its absence shows that no count was
    // written.
    EXPECT_FALSE(base::files::exists(dir / "defaults.plist"));
}

// Joins the hand-over with the checker and its run log. It clears the same process-wide notes and
// launcher as the fixture above, before the checker and the desktop go.
class UpdateHandOverLogTest : public UpdatesTest {
  protected:
    void TearDown() override {
        (void)UpdateHandOver::takeNotes();
        base::Bundle::main().launcher.clear();
        UpdatesTest::TearDown();
    }
};

TEST_F(UpdateHandOverLogTest, TheRunLogSaysWhatTheHandOverDidAndTheStartIsConfirmedAfterAWhile) {
    // An answer stored beforehand keeps start() from asking about automatic checks, and false
    // keeps background checks out of the log.
    base::UserDefaults::standard().set(UpdaterKeys::automaticChecks, false);
    // What a launch of 1.0 noted before the run log existed, and the launcher that handed over.
    testing_support::TempDir versionsDir;
    // An empty folder is enough: 1.3.0 is newer than 1.0, so it is surveyed, and it fails for want
    // of an executable. That is also why the launches below need no replace function.
    ASSERT_TRUE(base::files::makeDirectories(versionsDir / "1.3.0"));
    (void)UpdateHandOver::atLaunch({.versionsFolder = versionsDir.path(),
                                    .running = "1.0",
                                    .keyText = key.publicKeyBase64(),
                                    .defaults = &base::UserDefaults::standard(),
                                    .guard = "/opt/tessaline/tessaline"});
    // The call before this had the guard and recorded the launcher; the one after has none and
    // notes why 1.3.0 is passed over. 1.3.0 now has two unconfirmed starts as well, but the note
    // names the failed check.
    base::UserDefaults::standard().set(UpdaterKeys::startAttempts,
                                       base::Dict{{"1.2.0", 1}, {"1.3.0", 2}});
    (void)UpdateHandOver::atLaunch({.versionsFolder = versionsDir.path(),
                                    .running = "1.0",
                                    .keyText = key.publicKeyBase64(),
                                    .defaults = &base::UserDefaults::standard()});
    // The launches noted their messages before there was a log; start() is what writes them into
    // it.
    make().start();
    EXPECT_EQ(loggedCount("updates: installed 1.3.0 not started: its executable is missing"), 1);
    EXPECT_EQ(loggedCount("updates: running 1.2.0, handed over by /opt/tessaline/tessaline"), 1);

    // Stops half a second short of the confirmation, where the count must still be there. The next
    // step of one second goes past it.
    advance(UpdateHandOver::kConfirmAfter - 0.5);
    EXPECT_EQ(UpdateHandOver::failedStarts(base::UserDefaults::standard()).count("1.2.0"), 1u);
    advance(1);
    // Confirming 1.2.0 removes its own entry and leaves the count of 1.3.0 alone.
    EXPECT_EQ(UpdateHandOver::failedStarts(base::UserDefaults::standard()),
              (std::map<std::string, std::int64_t>{{"1.3.0", 2}}));
    EXPECT_EQ(loggedCount("updates: start of 1.2.0 confirmed"), 1);
    updates->start();  // a later start writes nothing twice
    EXPECT_EQ(loggedCount("updates: installed 1.3.0 not started: its executable is missing"), 1);
}

}  // namespace

}  // namespace tessaline::testing
