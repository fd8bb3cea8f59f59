// The wallpaper store's safety check and picture decoding: nothing in a protected folder of
// the home folder or on an external volume is ever opened, however the path reaches it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "main/sensing/WallpaperMonitor.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/sensing/SensingFixture.h"
#include "tests/platform/media/VideoFixture.h"

namespace tessaline::testing {
namespace {

using WallpaperStoreTest = SensingTest;

struct PathCase {
    std::string path;  // "~" stands for the home folder
    // The answer promptFree should give: true if the path may be read without a permission prompt.
    bool free;
};

// The table pairs refused folders with near neighbours. DesktopPics and /VolumesX show that whole
// path components are compared, not leading characters, and the path through Pictures/../Desktop
// shows that ".." is resolved before the comparison. The system's own /Library/Desktop Pictures
// stays readable although the Library of the home folder has refused parts.
TEST_F(WallpaperStoreTest, PromptFreeRefusesProtectedFoldersAndExternalVolumes) {
    load("macbook-notch.json");
    const std::string home = desk::homeDirectory().string();
    const std::vector<PathCase> cases = {
        {"~/Desktop/a.jpg", false},
        {"~/DesktopPics/a.jpg", true},
        {"/Volumes/x", false},
        {"~/Documents/deep/down/b.heic", false},
        {"~/Downloads/c.png", false},
        {"~/Library/Mobile Documents/com~apple~CloudDocs/d.png", false},
        {"~/Library/Containers/x/e.png", false},
        {"~/Library/Group Containers/x/f.png", false},
        {"~/Library/CloudStorage/Drive/g.png", false},
        {"~/Pictures/h.png", true},
        {"~/Pictures/../Desktop/i.png", false},
        {"/Library/Desktop Pictures/j.heic", true},
        {"/VolumesX/k.png", true},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        // Only the tilde is cut off, so "~/Desktop/a.jpg" keeps its slash and becomes the home
        // folder followed by "/Desktop/a.jpg".
        if (path.starts_with("~")) path = home + path.substr(1);
        EXPECT_EQ(WallpaperStore::promptFree(path), c.free) << c.path;
    }
}

// Both paths look harmless as text, since they start in Pictures. One ends in a link to a file,
// the other passes through a linked folder, so the check has to resolve links at each component
// and not just the last one. The scenario's own picture serves as the counterexample that must
// stay readable.
TEST_F(WallpaperStoreTest, PromptFreeFollowsSymbolicLinksIntoProtectedFolders) {
    load("macbook-notch.json");
    const auto home = desk::homeDirectory();
    std::filesystem::create_directories(home / "Desktop");
    std::filesystem::create_directories(home / "Pictures");
    ASSERT_TRUE(
        gfx::writePNG(*gfx::Image::filled(4, 4, gfx::Color::white()), home / "Desktop" / "secret.png"));
    std::filesystem::create_symlink(home / "Desktop" / "secret.png", home / "Pictures" / "link.png");
    std::filesystem::create_directory_symlink(home / "Desktop", home / "Pictures" / "folder");
    EXPECT_FALSE(WallpaperStore::promptFree(home / "Pictures" / "link.png"));
    EXPECT_FALSE(WallpaperStore::promptFree(home / "Pictures" / "folder" / "secret.png"));
    EXPECT_TRUE(WallpaperStore::promptFree(desktop_->wallpaperPath(0)));
}

TEST_F(WallpaperStoreTest, ImageDecodesAStillAndNamesIt) {
    auto& d = load("macbook-notch.json");
    auto found = WallpaperStore::image(d.wallpaperPath(0), false, "system API", false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Dunes");
    EXPECT_EQ(found->why, "system API: Dunes.png");
    EXPECT_FALSE(found->exact);
    // Stills are decoded at a reduced size, with the longer side at most 360 pixels.
    EXPECT_LE(std::max(found->image->width(), found->image->height()), 360);
    EXPECT_FALSE(WallpaperStore::image(home() / "missing.png", false, "x", true));
    EXPECT_EQ(WallpaperStore::indexURL(),
              desk::homeDirectory() /
                  "Library/Application Support/com.apple.wallpaper/Store/Index.plist");
}

}  // namespace
}  // namespace tessaline::testing

namespace tessaline::testing {
namespace {

// Adds three small pictures in a folder that may be read, named a, b and c so that the name of a
// result tells which setting the store walk chose. A failed ASSERT in SetUp keeps the test body
// from running.
class WallpaperStoreWalkTest : public SensingTest {
  protected:
    void SetUp() override {
        SensingTest::SetUp();
        load("macbook-notch.json");
        pictures = desk::homeDirectory() / "Pictures" / "Store";
        std::filesystem::create_directories(pictures);
        for (const char* name : {"a", "b", "c"}) {
            ASSERT_TRUE(gfx::writePNG(*gfx::Image::filled(8, 6, gfx::Color::white()),
                                      pictures / (std::string(name) + ".png")));
        }
    }
    std::string picture(const char* name) { return (pictures / (std::string(name) + ".png")).string(); }
    std::filesystem::path pictures;
};

// The settings sit at different depths, under a dictionary and inside an array, so the walk has to
// descend into both. By date alone "a" would win with 3000, but Idle is passed over; "b" and "c"
// tie at 2000.
TEST_F(WallpaperStoreWalkTest, TheLatestDesktopSettingWinsAndTheScreenSaverNever) {
    writeWallpaperStore(base::Dict{
        {"AllSpacesAndDisplays",
         base::Dict{{"Idle", wallpaperSetting(picture("a"), 3000)},  // newest, but the screen saver
                    {"Desktop", wallpaperSetting(picture("b"), 2000)}}},
        {"Spaces",
         base::Array{base::Value(base::Dict{{"Linked", wallpaperSetting(picture("c"), 2000)}})}},
    });
    auto found = WallpaperStore::current(false, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "b");  // of equal dates the first met
    EXPECT_TRUE(found->exact);
    EXPECT_EQ(found->why, "image: b.png");
    // The reference is cut to its last 70 characters.
    const std::string ref = "file://" + picture("b");
    // The size test guards the unsigned subtraction: a reference of 60 characters would otherwise
    // wrap round to a huge offset and make substr throw.
    EXPECT_TRUE(logged("wallpaper: provider image, 1 refs: [\"" +
                       ref.substr(ref.size() > 70 ? ref.size() - 70 : 0) + "\"]"));
}

TEST_F(WallpaperStoreWalkTest, ProtectedPicturesAreRefusedDirectlyOrThroughALink) {
    const auto home = desk::homeDirectory();
    std::filesystem::create_directories(home / "Desktop");
    ASSERT_TRUE(
        gfx::writePNG(*gfx::Image::filled(4, 4, gfx::Color::black()), home / "Desktop" / "d.png"));
    std::filesystem::create_symlink(home / "Desktop" / "d.png", pictures / "link.png");
    for (const std::string& file : {(home / "Desktop" / "d.png").string(),
                                    (pictures / "link.png").string()}) {
        SCOPED_TRACE(file);
        writeWallpaperStore(base::Dict{{"Desktop", wallpaperSetting(file, 100)}});
        EXPECT_FALSE(WallpaperStore::current(false, false));
    }
    // The log names the file as the store gives it, not the link's target. The link leads to d.png
    // too, yet d.png is logged once and link.png once.
    EXPECT_EQ(countLogged("wallpaper: d.png is in a protected folder — not reading it (no "
                          "permission prompt)"),
              1);
    EXPECT_EQ(countLogged("wallpaper: link.png is in a protected folder — not reading it (no "
                          "permission prompt)"),
              1);
    // The next reference is tried.
    base::Dict choice{{"Provider", "image"},
                      {"Files", base::Array{base::Value(base::Dict{{"relative", "/Volumes/x/e.png"}}),
                                            base::Value(base::Dict{{"relative", picture("a")}})}}};
    writeWallpaperStore(base::Dict{{"Desktop", base::Dict{{"Content", base::Dict{{"Choices",
                                                                         base::Array{base::Value(choice)}}}}}}});
    auto found = WallpaperStore::current(false, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "a");
}

TEST_F(WallpaperStoreWalkTest, ABrokenOrStrangeStoreGivesNothing) {
    writeWallpaperStore(base::Dict{{"Desktop", wallpaperSetting(picture("a"), 1)}});
    auto bytes = base::files::readBytes(WallpaperStore::indexURL());
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() / 2);  // truncated
    // Overwrites the good store in place with its first half, so the file exists but can't be
    // parsed. Both current() and choiceStyle() have to cope with that.
    std::ofstream(WallpaperStore::indexURL(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    EXPECT_FALSE(WallpaperStore::current(false, false));
    EXPECT_FALSE(WallpaperStore::choiceStyle());
    EXPECT_TRUE(logged("wallpaper: store not readable"));
    // This store parses, but its root is an array, and the word "Desktop" is a plain string there,
    // not a key. The outline gives the count and the type of the first element, hence two strings
    // although the second is a number.
    writeWallpaperStore(base::Value(base::Array{base::Value("Desktop"), base::Value(3)}));
    EXPECT_FALSE(WallpaperStore::current(false, false));
    EXPECT_TRUE(logged("wallpaper: no desktop choice in store; shape: [2×str]"));
}

TEST(WallpaperStoreShapeTest, OutlineStopsAtDepthThreeAndTwelveKeys) {
    base::Dict wide;
    // Sets fourteen keys in reverse, from n down to a. The outline comes out sorted and stops
    // after twelve, so m and n are missing.
    for (char c = 'n'; c >= 'a'; --c) wide.set(std::string(1, c), base::Value(1));
    EXPECT_EQ(WallpaperStore::shape(base::Value(wide)),
              "{a: Int, b: Int, c: Int, d: Int, e: Int, f: Int, g: Int, h: Int, i: Int, j: Int, "
              "k: Int, l: Int}");
    // Counting the root as depth zero, x holds depth one, y's array is depth two and the
    // dictionary with z is depth three. Its key still shows, but its value is cut to an ellipsis.
    // Data and dates appear by type, without their contents.
    base::Value deep(base::Dict{
        {"x", base::Dict{{"y", base::Array{base::Value(base::Dict{{"z", base::Dict{{"w", 1}}}})}}}},
        {"d", base::Bytes{1, 2}}, {"t", base::Date{5}}});
    EXPECT_EQ(WallpaperStore::shape(deep), "{d: data, t: date, x: {y: [1×{z: …}]}}");
    EXPECT_EQ(WallpaperStore::shape(base::Value(base::Array{})), "[0×]");
}

TEST_F(WallpaperStoreWalkTest, ChoiceStyleComesFromTheContentsEncodedOptions) {
    // The simulated desktop's own store names its picture with the "fill" style.
    desktop_->writeWallpaperStore();
    auto choice = WallpaperStore::choiceStyle();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->provider, "com.apple.wallpaper.choice.image");
    EXPECT_EQ(choice->style, "fill");
    // The helper's setting carries no encoded options. The provider must still come back, with the
    // style left empty, rather than the whole choice being lost.
    writeWallpaperStore(base::Dict{{"Desktop", wallpaperSetting(picture("a"), 1)}});
    choice = WallpaperStore::choiceStyle();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->provider, "image");
    EXPECT_FALSE(choice->style);
}

}  // namespace
}  // namespace tessaline::testing

namespace tessaline::testing {
namespace {

TEST_F(WallpaperStoreTest, JpegPicturesAreReadAndBrokenOnesGiveNothing) {
    load("macbook-notch.json");
    const auto folder = desk::homeDirectory() / "Pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(gfx::writeJPEG(*gfx::Image::filled(800, 500, gfx::Color::rgba(0.2, 0.5, 0.8)),
                               folder / "Lake.jpg")
                    .ok());
    auto found = WallpaperStore::image(folder / "Lake.jpg", false, "image", true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Lake");
    // The 800 × 500 picture is scaled by 0.45, which brings the longer side down to 360.
    EXPECT_EQ(found->image->width(), 360);
    EXPECT_EQ(found->why, "image: Lake.jpg");
    // The text starts with the JPEG start marker, so neither the extension nor the first bytes
    // give it away; the decoder itself has to fail. The space after \xE0 ends the hex escape.
    std::ofstream(folder / "Broken.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not really";
    EXPECT_FALSE(WallpaperStore::image(folder / "Broken.jpg", false, "image", true));
}

}  // namespace
}  // namespace tessaline::testing

// Video wallpapers: the frame at 3 s, within 480 × 480, if it arrives within 5 s.
namespace tessaline::testing {
namespace {

using testing_support::colourDistance;
using testing_support::colourSeconds;
using testing_support::secondColours;

// Puts the real frame generator back however the test ends.
struct FakeGenerator {
    // Takes effect on construction and lasts for the object's scope, so declare it before the
    // first request and keep it alive until the last one.
    explicit FakeGenerator(media::FrameRequest request) {
        media::setGeneratorForTesting(std::move(request));
    }
    ~FakeGenerator() { media::setGeneratorForTesting(std::nullopt); }
};

class WallpaperVideoTest : public WallpaperStoreWalkTest {
  protected:
    void SetUp() override {
        WallpaperStoreWalkTest::SetUp();
        movies = desk::homeDirectory() / "Movies";
        std::filesystem::create_directories(movies);
    }
    // A fake generator that answers with a yellow frame `after` seconds after the request.
    // It says when it was asked only once the answer is on its way, so that a test waiting
    // for the request from another thread moves the clock on from the answer's start.
    media::FrameRequest answeringAfter(double after) {
        // The posted answer uses the fixture through this, so a test has to move the clock past
        // the answer before it ends. The path and size are ignored: the frame is the same for any
        // video. The count rises before the handler runs, so it also includes answers that the
        // reader drops.
        return [this, after](const std::filesystem::path&, double seconds, media::MaxSize,
                             media::FrameHandler handler) {
            base::RunLoop::main().post(
                [this, handler] {
                    ++answers;
                    handler(gfx::Image::filled(8, 6, secondColours()[3]));
                },
                after);
            requestedAt = seconds;
        };
    }
    std::filesystem::path movies;
    // Atomic because a reader on another thread writes it while the test polls it. The value -1
    // means that no request has come yet, since a real request time is not negative.
    std::atomic<double> requestedAt = -1;
    std::atomic<int> answers = 0;
};

// A 640 × 360 frame fitted into 480 × 480 is scaled by 0.75, giving 480 × 270, and the colour is
// taken at its centre. The clip is 4 s long, so the frame at 3 s exists. The upper-case extension
// shows that videos are recognised whatever the case.
TEST_F(WallpaperVideoTest, AVideoWallpaperShowsItsFrameAtThreeSecondsFittedWithinTheBox) {
    ASSERT_TRUE(colourSeconds(movies / "Clip.MOV", 4, 640, 360));
    writeWallpaperStore(
        base::Dict{{"Desktop", wallpaperSetting((movies / "Clip.MOV").string(), 100)}});
    auto found = WallpaperStore::current(false, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Clip");
    EXPECT_EQ(found->why, "image: video frame");
    EXPECT_FALSE(found->exact);  // a video frame is never certainly what the desktop shows
    ASSERT_EQ(found->image->width(), 480);
    ASSERT_EQ(found->image->height(), 270);
    // Blue until 3 s, yellow from then on.
    EXPECT_LT(colourDistance(found->image->color(240, 135), secondColours()[3]), 0.15);
}

TEST_F(WallpaperVideoTest, ZeroLengthAndCorruptVideosAreNothingFound) {
    std::filesystem::remove(desktop_->wallpaperPath(0));  // no desktop picture to fall back on
    // Opening the stream creates the file, and nothing is written, so its length is zero.
    std::ofstream(movies / "empty.mp4").flush();
    std::ofstream(movies / "noise.m4v") << std::string(2048, '\x11') << "ftypqt  moov";
    for (const char* name : {"empty.mp4", "noise.m4v"}) {
        SCOPED_TRACE(name);
        writeWallpaperStore(
            base::Dict{{"Desktop", wallpaperSetting((movies / name).string(), 100)}});
        // Exactly one false is expected per video: the monitor must report once, with every part
        // empty, rather than stay silent or deliver half a result.
        std::vector<bool> delivered;  // whether each delivery held a picture
        WallpaperMonitor monitor;
        monitor.onUpdate = [&](auto colors, auto image, auto pictureName, bool exact) {
            delivered.push_back(colors || image || pictureName || exact);
        };
        monitor.setActive(true);
        base::RunLoop::main().drain();
        EXPECT_EQ(delivered, std::vector<bool>{false});
        monitor.setActive(false);
    }
    // One message for each of the two videos; the log is not cleared between the rounds.
    EXPECT_EQ(countLogged("wallpaper: nothing found -> could not read"), 2);
}

struct LateCase {
    double answerAfter;
    bool found;
};

// image() is called on the main thread, where the answer is posted too, so it has to run the loop
// while it waits; otherwise the answer due at 4.9 s could never be found. In the last case it
// gives up at 5 s, and advancing by 2 s then passes the answer's time of 6 s.
TEST_F(WallpaperVideoTest, AFrameThatArrivesAfterFiveSecondsIsDropped) {
    const std::vector<LateCase> cases = {{0.0, true}, {4.9, true}, {6.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answerAfter);
        FakeGenerator fake(answeringAfter(c.answerAfter));
        // Reset for each round, so that the count of one below belongs to this round's request.
        answers = 0;
        auto found = WallpaperStore::image(movies / "Wave.mp4", false, "p", false);
        EXPECT_EQ(requestedAt, 3.0);
        EXPECT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->why, "p: video frame");
        }
        advance(2);  // the late answer comes and is dropped
        EXPECT_EQ(answers, 1);
    }
}

// Here the main thread moves the clock while the reader waits on its own thread. The answer is due
// at 6 s: advancing by 4.9 leaves the reader waiting, another 0.1 reaches the limit of 5 s, and
// the last 1 s brings the answer after the reader has gone.
TEST_F(WallpaperVideoTest, AReaderOffTheMainThreadStopsWaitingAtFiveSeconds) {
    // Queues run inline in these tests by default, which would run the reader on the main thread
    // and leave nobody to move the clock.
    base::DispatchQueue::setInlineForTesting(false);
    FakeGenerator fake(answeringAfter(6.0));
    // The outer optional says whether the reader ran, the inner one whether it found a picture.
    // The test needs the first filled and the second empty.
    std::optional<std::optional<WallpaperStore::Found>> result;
    std::atomic<bool> finished = false;
    {
        base::DispatchQueue reader("test.reader");
        reader.async([&] {
            result = WallpaperStore::image(movies / "Wave.mp4", false, "p", false);
            // Set after the result is stored. Because the flag is atomic, the main thread may read
            // the result once it sees true.
            finished = true;
        });
        while (requestedAt < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        advance(4.9);
        // A pause in real time, as the manual clock stands still: it gives a reader that stopped
        // too early the chance to show it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(finished);  // still waiting
        advance(0.1);
        while (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    advance(1);
    EXPECT_EQ(answers, 1);  // arrived, and dropped
}

}  // namespace
}  // namespace tessaline::testing
