/*
 * Checks that settings kept by UserDefaults hold their types and values on disk, and what a load
 * does when the file is missing, damaged, unreadable or written by another process. Loading
 * happens in the constructor, so tests plant bytes at the fixture's path first and construct an
 * instance after. Two helpers write and check one shared set of typed values, which lets a round
 * trip be split between instances or processes. Log observers have to be in place before the load
 * whose line they catch. Later tests cover the global domain, change announcements across threads
 * and leftover temporary files.
 */
#include "platform/base/UserDefaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Process.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"
#include "tests/support/DeepInputs.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestSupport.h"

namespace {

namespace files = base::files;
using base::Array;
using base::Bytes;
using base::Date;
using base::Dict;
using base::UserDefaults;
using base::Value;

// One value of every type, under keys named for their type.
void writeEveryType(UserDefaults& d) {
    d.set("bool", true);
    // The int, text and real entries all stand for two, so a store that confused their types would
    // still return something plausible and has to be caught by type.
    d.set("int", 2);
    d.set("text", "2");
    d.set("real", 2.0);
    // The zero byte would end a C string early and 0xff is not valid UTF-8, so data handled as
    // text would not come back whole.
    d.set("data", Bytes{0, 0xff, 2});
    // The half second shows that fractions survive; 0.5 is exact in binary, so the date can be
    // compared with plain equality.
    d.set("date", Date{1'750'000'000.5});
    d.set("array", Array{Value(1), Value("one")});
    d.set("dict", Dict{{"b", Value(1)}, {"a", Value(false)}});
}

// The literals repeat those of writeEveryType and must change together with them. EXPECT rather
// than ASSERT lets one wrong type be reported without hiding the rest.
void expectEveryType(const UserDefaults& d) {
    EXPECT_EQ(d.boolValue("bool"), true);
    EXPECT_EQ(d.integerValue("int"), 2);
    EXPECT_EQ(d.stringValue("text"), "2");
    EXPECT_EQ(d.doubleValue("real"), 2.0);
    EXPECT_EQ(d.dataValue("data"), (Bytes{0, 0xff, 2}));
    EXPECT_EQ(d.dateValue("date"), Date{1'750'000'000.5});
    EXPECT_EQ(d.arrayValue("array"), (Array{Value(1), Value("one")}));
    // Dict equality ignores order, so this line checks the content of the nested dictionary and
    // not the order of its keys.
    EXPECT_EQ(d.dictValue("dict"), (Dict{{"b", Value(1)}, {"a", Value(false)}}));
}

// Collects system-log lines while it lives.
struct LogCapture {
    // The callback holds `this`, so the object must stay where it was built; the deleted copy
    // operations also rule out moving it.
    LogCapture() {
        base::setSystemLogObserverForTesting([this](const std::string& l) { lines.push_back(l); });
    }
    // Replacing the observer with an empty one keeps later log lines from reaching a vector that
    // has been destroyed.
    ~LogCapture() { base::setSystemLogObserverForTesting({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};

class UserDefaultsTest : public testing_support::ManualTimeTest {
  protected:
    std::filesystem::path file() const { return home() / "Library" / "Preferences" / "app.plist"; }

    // Makes the parent folder first, as a test may plant its bytes before any UserDefaults has
    // written there. An ASSERT that fails in here ends this helper but not the test that called
    // it.
    void writeRaw(const Bytes& bytes) {
        ASSERT_TRUE(files::makeDirectories(file().parent_path()));
        ASSERT_TRUE(files::writeAtomically(
            file(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }

    // Gives the name under which the n-th damaged file is set aside: corrupt(1) is
    // app.plist.corrupt-1 in the same folder. The += extends the file name, where / would add a
    // path component.
    std::filesystem::path corrupt(int n) const {
        auto path = file();
        path += ".corrupt-" + std::to_string(n);
        return path;
    }
};

TEST_F(UserDefaultsTest, ValuesSurviveANewInstanceOnTheSameFile) {
    {
        // The block ends this instance before the next one loads, so the values checked below come
        // from the file.
        UserDefaults first(file());
        writeEveryType(first);
        first.set("gone", 5);
        first.remove("gone");
    }
    UserDefaults second(file());
    expectEveryType(second);
    EXPECT_FALSE(second.contains("gone"));
    // The file is a binary property list holding exactly the domain, in the order written.
    auto stored = files::readBytes(file());
    // Stops here when the file could not be read, since the lines below dereference the result.
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->begin(), stored->begin() + 8), "bplist00");
    auto parsed = base::plist::parse(*stored);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, Value(second.dictionaryRepresentation()));
    // Dict equality does not look at order, so order gets its own check: "bool" is the first key
    // writeEveryType sets.
    EXPECT_EQ(second.dictionaryRepresentation().begin()->first, "bool");
}

TEST_F(UserDefaultsTest, TypesStayDistinct) {
    UserDefaults d(file());
    writeEveryType(d);
    UserDefaults reread(file());
    // The same checks run on the instance that wrote the values and on one loaded from its file,
    // so neither memory nor the file format may convert a type.
    for (const UserDefaults* defaults : {&d, &reread}) {
        const UserDefaults& u = *defaults;
        EXPECT_NE(u.object("int"), u.object("text"));
        EXPECT_NE(u.object("int"), u.object("real"));
        EXPECT_NE(u.object("int"), u.object("bool"));
        EXPECT_FALSE(u.stringValue("int"));
        EXPECT_FALSE(u.integerValue("text"));
        EXPECT_FALSE(u.integerValue("real"));
        EXPECT_FALSE(u.integerValue("bool"));
        EXPECT_FALSE(u.boolValue("int"));
        EXPECT_FALSE(u.doubleValue("text"));
        EXPECT_FALSE(u.dataValue("text"));
        EXPECT_FALSE(u.dateValue("real"));
        // A double read accepts either number type, as the platform's does.
        EXPECT_EQ(u.doubleValue("int"), 2.0);
        EXPECT_EQ(u.object("int")->type(), Value::Type::Integer);
        EXPECT_EQ(u.object("real")->type(), Value::Type::Real);
    }
}

// Run only as a child of the next test: writes the file named in the environment.
TEST(UserDefaultsChild, DISABLED_WritesTheFileNamedInTheEnvironment) {
    const char* path = std::getenv("TESSALINE_DEFAULTS_CHILD_FILE");
    // When disabled tests are run by hand the variable is normally unset; the assertion then ends
    // the test before a path is built from a null pointer.
    ASSERT_NE(path, nullptr);
    UserDefaults d(path);
    writeEveryType(d);
}

// Starts this same executable again with a filter for the child test, waits for it to end, then
// loads the file it wrote. The path travels in an environment variable.
TEST_F(UserDefaultsTest, ValuesWrittenByAnotherProcessAreRead) {
    base::ProcessOptions options;
    options.executable = base::executablePath();
    // GoogleTest skips names starting with DISABLED_ unless told otherwise, so the flag is needed
    // as well as the filter.
    options.arguments = {"--gtest_also_run_disabled_tests",
                         "--gtest_filter=UserDefaultsChild.DISABLED_*"};
    options.environment["TESSALINE_DEFAULTS_CHILD_FILE"] = file().string();
    // The child runs one case of this executable: it must not inherit CTest's sharding.
    options.environment["GTEST_TOTAL_SHARDS"] = "1";
    // With a total of one shard, index 0 covers the whole filtered set.
    options.environment["GTEST_SHARD_INDEX"] = "0";
    base::ProcessExit exit;
    auto output = base::runAndCapture(options, &exit);
    ASSERT_TRUE(output) << output.error();
    // The exit status carries the child's own test result; its captured output is printed when it
    // failed.
    ASSERT_TRUE(exit.exited && exit.status == 0) << *output;
    UserDefaults d(file());
    expectEveryType(d);
}

TEST_F(UserDefaultsTest, MissingFileGivesEmptyDefaultsAndIsCreatedOnFirstWrite) {
    // Loading alone must not create the file. The first set does, at once and with no separate
    // save call.
    UserDefaults d(file());
    EXPECT_TRUE(d.dictionaryRepresentation().empty());
    EXPECT_FALSE(files::exists(file()));
    d.set("mode", "theme");
    EXPECT_TRUE(files::exists(file()));
}

// All cases share one folder, so each round adds a kept file: the case numbered n ends up as
// corrupt-n, with those of the earlier rounds still beside it.
TEST_F(UserDefaultsTest, DamagedFilesGiveEmptyDefaultsAndAreKeptAside) {
    UserDefaults good(file());
    writeEveryType(good);
    const Bytes valid = *files::readBytes(file());

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(11);
    Bytes noise(700);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    const auto nulKey = files::readBytes(testing_support::sourceDir() /
                                         "tests/fixtures/hostile/plist-nul-in-key.bplist");
    ASSERT_TRUE(nulKey) << nulKey.error();
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"truncated", Bytes(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
        {"random bytes", noise},
        {"empty", Bytes{}},
        {"not a dictionary", base::plist::toBinary(Array{Value(1)})},
        // Once these crashed the process inside the system's property-list library, at every
        // launch, before the file could be set aside.
        {"a key holding U+0000", *nulKey},
        {"100,000 arrays deep", hostile::deepBinaryPlist(100'000)},
    };
    // Installed after the valid file was written and before the first damaged one is loaded.
    LogCapture capture;
    std::vector<std::string>& logged = capture.lines;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        writeRaw(c.bytes);
        // Clearing per round lets the checks below expect exactly one line for this case.
        logged.clear();
        UserDefaults d(file());
        EXPECT_TRUE(d.dictionaryRepresentation().empty());
        // The next lines index the first entry, so a wrong count has to stop the test here.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(corrupt(n).filename().string()), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("starting empty"), std::string::npos) << logged[0];
        // The damaged file is moved, not copied: its old path is free until the next write.
        EXPECT_FALSE(files::exists(file()));
        // The bad file is kept byte for byte, and earlier kept files are not replaced.
        EXPECT_EQ(files::readBytes(corrupt(n)).valueOr({}), c.bytes);
        for (int earlier = 1; earlier < n; ++earlier) EXPECT_TRUE(files::exists(corrupt(earlier)));
        // Writing again starts a fresh, valid file.
        d.set("after", 1);
        // A temporary instance reads the value back from disk. It loads a valid file, so it adds
        // nothing to the count checked next.
        EXPECT_EQ(UserDefaults(file()).integerValue("after"), 1);
        EXPECT_EQ(logged.size(), 1u);  // once, not on every write
    }
}

TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder where the file should be: unreadable as a file and impossible to set aside
    // without losing track of it, so the defaults run in memory only.
    ASSERT_TRUE(files::makeDirectories(file() / "inside"));
    // Neither the load nor the set below may replace the folder. The value is still readable from
    // this instance, and the inner folder is checked afterwards.
    UserDefaults d(file());
    d.set("mode", "music");
    EXPECT_EQ(d.stringValue("mode"), "music");
    EXPECT_TRUE(files::isDirectory(file() / "inside"));
}

TEST_F(UserDefaultsTest, StoringNullRemovesTheKey) {
    UserDefaults d(file());
    d.set("a", 1);
    // Setting a null Value acts as a removal, both in the live instance and in the file a new one
    // loads.
    d.set("a", Value());
    EXPECT_FALSE(d.contains("a"));
    EXPECT_FALSE(UserDefaults(file()).contains("a"));
}

TEST_F(UserDefaultsTest, GlobalDomainIsReadBehindTheApplicationAndNeverStored) {
    UserDefaults d(file());
    d.setGlobalDomain(
        Dict{{"AppleLanguages", Value(Array{Value("ru")})}, {"_HIHideMenuBar", Value(false)}});
    EXPECT_EQ(d.arrayValue("AppleLanguages"), (Array{Value("ru")}));
    EXPECT_EQ(d.boolValue("_HIHideMenuBar"), false);
    // The application's value now hides the global one in ordinary reads, while globalObject still
    // returns the false underneath.
    d.set("_HIHideMenuBar", true);
    EXPECT_EQ(d.boolValue("_HIHideMenuBar"), true);
    EXPECT_EQ(d.globalObject("_HIHideMenuBar"), Value(false));
    EXPECT_FALSE(d.dictionaryRepresentation().contains("AppleLanguages"));
    EXPECT_FALSE(UserDefaults(file()).contains("AppleLanguages"));
}

TEST_F(UserDefaultsTest, EverySetAndRemoveAnnouncesItsKey) {
    UserDefaults d(file());
    std::vector<std::string> modeCalls;
    std::vector<std::string> allCalls;
    std::vector<std::string> posted;
    // The returned token keeps the observation alive, so it is held in a local; resetting it
    // further down ends the calls.
    auto mode = d.observe("mode", [&](const std::string& key) { modeCalls.push_back(key); });
    auto all = d.observe("", [&](const std::string& key) { allCalls.push_back(key); });
    auto note = base::NotificationCenter::shared().addObserver(
        base::kUserDefaultsDidChange, [&](const base::Notification& n) {
            // The pointer from find is dereferenced, so the notification must carry "key". A value
            // that is not text would show up as "?" in the comparison.
            posted.push_back(n.userInfo.find("key")->asString().value_or("?"));
        });
    d.set("mode", "theme");
    d.set("preset", "aiglow");
    d.set("mode", "theme");  // the same value is still a write
    d.remove("mode");
    // The main loop is not run before these comparisons, so changes made on this thread have to be
    // announced before set and remove return. Three of the four changes concern "mode".
    EXPECT_EQ(modeCalls, (std::vector<std::string>{"mode", "mode", "mode"}));
    EXPECT_EQ(allCalls, (std::vector<std::string>{"mode", "preset", "mode", "mode"}));
    EXPECT_EQ(posted, allCalls);

    mode.reset();
    d.set("mode", "music");
    EXPECT_EQ(modeCalls.size(), 3u);
}

TEST_F(UserDefaultsTest, ChangesFromAnotherThreadAreAnnouncedOnTheMainThread) {
    UserDefaults d(file());
    // Plain variables are enough: the callback runs on the main thread, the one that reads them.
    bool onMain = false;
    int calls = 0;
    auto token = d.observe("zones", [&](const std::string&) {
        onMain = base::RunLoop::main().isMainThread();
        ++calls;
    });
    std::thread writer([&] { d.set("zones", Array{Value(0.34), Value(0.72)}); });
    // After the join the set has returned, so a count of zero shows that the announcement was
    // queued and not made on the writer thread.
    writer.join();
    EXPECT_EQ(calls, 0);  // not before the main loop runs
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }, 5));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(UserDefaultsTest, StandardDefaultsLiveInTheLibraryUnderTheBundleIdentifier) {
    // Drops any shared instance first, so that standard() takes its path from this test's home
    // folder and not from an earlier one.
    UserDefaults::setStandard(nullptr);
    EXPECT_EQ(UserDefaults::standard().file(),
              home() / "Library" / "Preferences" / (base::Bundle::main().identifier + ".plist"));
    UserDefaults::standard().set("launches", 1);
    EXPECT_TRUE(files::exists(UserDefaults::standard().file()));
}

TEST_F(UserDefaultsTest, ASettingsFileThatCannotBeReadIsKeptAsideWithOneLine) {
    // Each round first removes what the last one left, the settings file and its kept copy, so the
    // name set aside ends in 1 again.
    for (const hostile::Planted what : hostile::kEveryPlanted) {
        SCOPED_TRACE(hostile::plantedName(what));
        (void)files::remove(file());
        (void)files::remove(corrupt(1));
        ASSERT_TRUE(hostile::plant(what, file()));
        LogCapture capture;
        UserDefaults d(file());
        EXPECT_TRUE(d.dictionaryRepresentation().empty());
        ASSERT_EQ(capture.lines.size(), 1u);
        const std::string& line = capture.lines[0];
        const std::string start = "[Quorvel] defaults: cannot read " + file().string() + ": " +
                                  hostile::plantedRefusal(what);
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        // A folder is left in place and not renamed, so this branch expects a different ending to
        // the line and checks the folder after a write.
        if (what == hostile::Planted::folder) {
            // A folder and what it holds stay; the defaults live in memory only.
            EXPECT_TRUE(line.ends_with(", running on empty defaults")) << line;
            d.set("after", 1);
            EXPECT_TRUE(hostile::stillPlanted(what, file()));
            continue;
        }
        EXPECT_TRUE(line.ends_with(", kept as app.plist.corrupt-1, starting empty")) << line;
        // What was planted must have moved to the new name unchanged, which shows it was renamed
        // rather than read and rewritten.
        EXPECT_TRUE(hostile::stillPlanted(what, corrupt(1)));
        d.set("after", 1);
        EXPECT_EQ(UserDefaults(file()).integerValue("after"), 1);
        EXPECT_EQ(capture.lines.size(), 1u);
    }
}

TEST_F(UserDefaultsTest, TheKeptAsideLineWaitsForTheRunLogAndThenGoesStraightThere) {
    writeRaw(Bytes{'n', 'o', 't'});
    UserDefaults d(file());
    std::vector<std::string> runLog;
    // The load above ran before this writer existed, so its line has to be held and then handed
    // over by this call; it is counted straight after.
    base::setNoticeWriter([&](std::string_view line) { runLog.emplace_back(line); });
    ASSERT_EQ(runLog.size(), 1u);
    EXPECT_TRUE(runLog[0].starts_with("defaults: damaged " + file().string() + " (")) << runLog[0];
    EXPECT_TRUE(runLog[0].ends_with("), kept as app.plist.corrupt-1, starting empty")) << runLog[0];
    // Once the run log is open a later line reaches it at once.
    writeRaw(Bytes{'a', 'g', 'a', 'i', 'n'});
    UserDefaults again(file());
    // Two in total means the first line was not repeated. The second file gets suffix 2 because
    // corrupt-1 is still there.
    ASSERT_EQ(runLog.size(), 2u);
    EXPECT_TRUE(runLog[1].ends_with("kept as app.plist.corrupt-2, starting empty")) << runLog[1];
    // The writer refers to the local vector, so it is removed before the vector goes out of scope.
    base::resetNoticesForTesting();
}

// Sets the modification time of `path` itself (a link is not followed).
void setChanged(const std::filesystem::path& path, double seconds) {
    // The cast drops the fraction: 1'799'999'999.5 is set as 1'799'999'999, which still lies
    // before the start time used below.
    const timespec when{.tv_sec = static_cast<time_t>(seconds), .tv_nsec = 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(UserDefaultsTest, LoadingRemovesOnlyItsOwnTemporaryFilesLeftBeforeTheProcessStarted) {
    // Handed to the constructor as the process start time, so the cases are placed around a fixed
    // moment and not around the real start.
    const double startedAt = 1'800'000'000;
    writeRaw(base::plist::toBinary(Value(Dict{{"kept", Value(7)}})));
    const auto folder = file().parent_path();
    const struct {
        const char* name;
        double changed;
        bool removed;
    } cases[] = {
        {".app.plist.tmp-A1b2C3", startedAt - 3600, true},     // a save cut short by a kill
        {".app.plist.tmp-D4e5F6", startedAt - 0.5, true},      // just before this start
        {".app.plist.tmp-G7h8I9", startedAt + 1, false},       // written since this start
        {".other.plist.tmp-J1k2L3", startedAt - 3600, false},  // another file's
        {".app.plist.tmp-M4n5O6x", startedAt - 3600, false},   // not of the pattern
        {"app.plist.tmp-P7q8R9", startedAt - 3600, false},     // not of the pattern
        {".app.plist.tmp-LOCKED", startedAt - 3600, false},    // a process still writing it
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(files::writeAtomically(folder / c.name, "partial"));
        // Comes after the write, which would otherwise leave the current time on the file.
        setChanged(folder / c.name, c.changed);
    }
    const int writing = ::open((folder / ".app.plist.tmp-LOCKED").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    // A flock lock belongs to the open file description, so it also conflicts with a second open
    // of the file in this same process. That lets the test play the other writer; the lock must
    // last until the load is over.
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    // A link of the pattern points elsewhere: never followed, never removed.
    ASSERT_TRUE(files::writeAtomically(home() / "elsewhere", "mine"));
    ASSERT_EQ(::symlink((home() / "elsewhere").c_str(), (folder / ".app.plist.tmp-S1t2U3").c_str()),
              0);

    UserDefaults d(file(), startedAt);
    ::close(writing);
    EXPECT_EQ(d.integerValue("kept"), 7);
    // The first two cases must be gone and the other five still there.
    for (const auto& c : cases) EXPECT_EQ(files::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(files::exists(folder / ".app.plist.tmp-S1t2U3"));
    EXPECT_EQ(files::readText(home() / "elsewhere").valueOr(""), "mine");
}

}  // namespace
