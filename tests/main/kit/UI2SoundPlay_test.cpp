// Playing the interface sounds: the WAV layout of the synthesis, the 0.03 s guard on the manual
// clock, the panel's switch (which the preview ignores), the global system switch, the snapshot
// switch, loading from the bundle's file or the synthesis, and the developer log of each kind.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "main/infra/Log.h"
#include "main/kit/CC.h"
#include "main/kit/UI2Sound.h"
#include "platform/base/Bundle.h"
#include "platform/base/SystemLog.h"
#include "platform/base/UserDefaults.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using tessaline::UI2Sound::Kind;
namespace snd = tessaline::UI2Sound;

// The last byte is cast before its shift because a promoted int would reach the sign bit for
// values of 128 and up. Nothing checks the bounds, so the caller must know that `at + 3` lies
// inside the data.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

TEST(UI2SoundWavTest, TheSynthesisIsAPlainSixteenBitMonoRiffFile) {
    const auto tap = snd::wav(Kind::tap);
    // This stops the test before any header read could run past the end. The count is 0.09 s ×
    // 44100 = 3969 samples of two bytes each, after a 44-byte header.
    ASSERT_EQ(tap.size(), 7982u);  // 44 + 2 × 3969
    EXPECT_EQ(tag(tap, 0), "RIFF");
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself: 7982 - 8
    // = 7974.
    EXPECT_EQ(le32(tap, 4), 36u + 2 * 3969);
    EXPECT_EQ(tag(tap, 8), "WAVE");
    EXPECT_EQ(tag(tap, 12), "fmt ");
    EXPECT_EQ(le32(tap, 16), 16u);
    EXPECT_EQ(le16(tap, 20), 1);  // PCM
    EXPECT_EQ(le16(tap, 22), 1);  // mono
    EXPECT_EQ(le32(tap, 24), 44100u);
    // Bytes per second are the sample rate times the block size: 44100 × 2, where a block is one
    // channel of two bytes.
    EXPECT_EQ(le32(tap, 28), 88200u);
    EXPECT_EQ(le16(tap, 32), 2);
    EXPECT_EQ(le16(tap, 34), 16);
    EXPECT_EQ(tag(tap, 36), "data");
    EXPECT_EQ(le32(tap, 40), 2u * 3969);
    // Samples are the synthesis × 32767, truncated towards zero.
    const auto s = snd::samples(Kind::tap);
    for (std::size_t i : {0u, 100u, 220u, 1000u, 3968u}) {
        // `le16` returns an unsigned value, so the cast brings back the sign of negative samples.
        // Index 3968 is the last sample and reads bytes 7980 and 7981, the end of the file.
        EXPECT_EQ(static_cast<std::int16_t>(le16(tap, 44 + 2 * i)),
                  static_cast<std::int16_t>(s[i] * 32767))
            << "sample " << i;
    }
    EXPECT_EQ(snd::wav(Kind::error).size(), 15920u);  // 44 + 2 × 7938
}

// The bundle's resource path, the sound state and the snapshot switch are shared by the whole
// process, so `TearDown` puts each back for the tests that follow.
class UI2SoundPlayTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        // An empty directory makes every kind fall back to the synthesis unless a test writes a
        // file there itself.
        base::Bundle::main().resourcePath = resources_.path();  // no sound files
        snd::resetForTesting();
        desktop_ = &load("macbook-notch.json");
    }
    void TearDown() override {
        snd::resetForTesting();
        // Reset here as well, since a test that ends early could leave the switch on and silence
        // later ones.
        tessaline::CC::snapshotPlain = false;
        base::Bundle::main().resourcePath = saved_;
        DesktopTest::TearDown();
    }
    std::size_t played() const { return desktop_->soundLog().size(); }
    // The empty case is handled first because `back()` on an empty log is undefined.
    std::string lastName() const {
        return desktop_->soundLog().empty() ? "" : desktop_->soundLog().back().name;
    }

    desktop::Desktop* desktop_ = nullptr;
    testing_support::TempDir resources_;
    std::filesystem::path saved_;
};

TEST_F(UI2SoundPlayTest, AClickWithin30msOfTheLastIsRefused) {
    EXPECT_TRUE(snd::play(Kind::tap));
    advance(0.02);
    EXPECT_FALSE(snd::play(Kind::select)) << "0.02 s after a play";
    advance(0.02);
    // This click comes 0.04 s after the accepted one but only 0.02 s after the refused one, so a
    // refusal must not restart the guard.
    EXPECT_TRUE(snd::play(Kind::select)) << "0.04 s after the first";
    EXPECT_EQ(played(), 2u);
    EXPECT_EQ(lastName(), "ui_select");
    EXPECT_DOUBLE_EQ(desktop_->soundLog().back().duration, 3969 / 44100.0);
    advance(0.04);
    // Only 0.04 s of the 0.09 s sound have passed, so the same kind is accepted while its previous
    // play is still running.
    EXPECT_TRUE(snd::play(Kind::select)) << "the same kind restarts";
    EXPECT_EQ(played(), 3u);
}

TEST_F(UI2SoundPlayTest, ThePanelSwitchSilencesClicksButNotThePreview) {
    EXPECT_TRUE(snd::userEnabled()) << "never written: on";
    // The key is written directly, since `setUserEnabled` could not store a value of the wrong
    // type.
    base::UserDefaults::standard().set(snd::key, "no");
    EXPECT_TRUE(snd::userEnabled()) << "not a Bool: on";
    snd::setUserEnabled(false);
    EXPECT_FALSE(snd::play(Kind::tap));
    EXPECT_EQ(played(), 0u);
    snd::preview();
    EXPECT_EQ(played(), 1u);
    EXPECT_EQ(lastName(), "ui_on");
    snd::setUserEnabled(true);
    // The clock has not moved since the preview, so a guard started by it would refuse this tap.
    EXPECT_TRUE(snd::play(Kind::tap)) << "the preview does not start the guard";
}

TEST_F(UI2SoundPlayTest, TheSystemSwitchSilencesBoth) {
    desktop_->setGlobalDefaults(base::Dict{{snd::systemKey, false}});
    EXPECT_FALSE(snd::systemAllows());
    EXPECT_FALSE(snd::play(Kind::tap));
    snd::preview();
    EXPECT_EQ(played(), 0u);
    desktop_->setGlobalDefaults(base::Dict{{snd::systemKey, 0}});
    EXPECT_FALSE(snd::systemAllows()) << "a number 0 is off";
    desktop_->setGlobalDefaults(base::Dict{{snd::systemKey, "false"}});
    EXPECT_TRUE(snd::systemAllows()) << "a text is not a number: on";
    // No time has passed since the refused plays, so this also shows that a play the system switch
    // stops leaves the guard alone.
    EXPECT_TRUE(snd::play(Kind::tap));
}

TEST_F(UI2SoundPlayTest, ASnapshotIsDrawnInSilence) {
    tessaline::CC::snapshotPlain = true;
    EXPECT_FALSE(snd::play(Kind::open));
    tessaline::CC::snapshotPlain = false;
    EXPECT_TRUE(snd::play(Kind::open));
    EXPECT_EQ(played(), 1u);
}

TEST_F(UI2SoundPlayTest, TheBundlesFileIsPreferredToTheSynthesis) {
    // A file of another length shows which one played.
    std::filesystem::create_directories(resources_.path() / "Sounds");
    // The error's bytes are stored under the tap's name: 7938 samples last 0.18 s where the tap's
    // own synthesis lasts 0.09 s, so the logged duration tells the source.
    auto bytes = snd::wav(Kind::error);
    {
        // The inner block closes the stream, so the whole file is on disk before `play` looks for
        // it.
        std::ofstream out(resources_.path() / "Sounds" / "ui_tap.wav", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    ASSERT_TRUE(snd::fileURL(Kind::tap).has_value());
    EXPECT_FALSE(snd::fileURL(Kind::on).has_value());
    EXPECT_TRUE(snd::play(Kind::tap));
    EXPECT_DOUBLE_EQ(desktop_->soundLog().back().duration, 7938 / 44100.0);
    advance(0.05);
    EXPECT_TRUE(snd::play(Kind::on));
    EXPECT_DOUBLE_EQ(desktop_->soundLog().back().duration, 3969 / 44100.0);
}

TEST_F(UI2SoundPlayTest, AnUnreadableFileFallsBackToTheSynthesis) {
    std::filesystem::create_directories(resources_.path() / "Sounds");
    // The temporary stream closes at the end of this statement. The file then exists but cannot be
    // decoded, which is a different case from a missing one.
    std::ofstream(resources_.path() / "Sounds" / "ui_close.wav") << "not a wav";
    EXPECT_TRUE(snd::play(Kind::close));
    EXPECT_DOUBLE_EQ(desktop_->soundLog().back().duration, 6173 / 44100.0);
}

TEST_F(UI2SoundPlayTest, WithoutTheDeveloperDirectoryNothingIsLogged) {
    ASSERT_FALSE(tessaline::Log::devDir().has_value());
    EXPECT_TRUE(snd::play(Kind::tap));
    snd::devTest("nothing");
    advance(1);
    EXPECT_EQ(played(), 1u) << "a name that is no kind plays nothing";
    snd::devTest("all");
    // Seven sounds 0.5 s apart put the last one 6 × 0.5 = 3 s after the first; the extra 0.1 s
    // lets it play. With the earlier tap that makes 1 + 7 = 8.
    advance(3.1);
    EXPECT_EQ(played(), 8u) << "all seven, 0.5 s apart, past the guard";
    EXPECT_EQ(lastName(), "ui_error");
}

TEST_F(UI2SoundPlayTest, OnARealSessionASoundWithoutADeviceIsNotPlayedAndSaidOnce) {
    std::vector<std::string> said;
    base::setSystemLogObserverForTesting([&](const std::string& line) {
        if (line.find("no sound device") != std::string::npos) said.push_back(line);
    });
    desktop_->setAudible(true);  // as under the presenter: sounds go to the ALSA device
    const bool first = snd::play(Kind::tap);
    // Moving past the 0.03 s guard leaves the device as the only thing that can decide the second
    // play.
    advance(0.05);
    const bool second = snd::play(Kind::select);
    desktop_->setAudible(false);
    // The observer holds `said` by reference and must be removed before that local goes away.
    base::setSystemLogObserverForTesting({});
    // Whether a sound device exists depends on the machine running the test, so both outcomes are
    // accepted as long as they agree.
    EXPECT_EQ(first, second) << "the device is there for both or for neither";
    if (first) {
        EXPECT_TRUE(said.empty()) << "a device played them";
    } else {
        EXPECT_EQ(said.size(), 1u) << "refused twice, said once";
    }
    EXPECT_EQ(played(), 2u) << "the desktop records what it was asked to play either way";
}

TEST_F(UI2SoundPlayTest, DeveloperBuildsLogEachKindOnceAndTheTestSaysWhyNot) {
    testing_support::TempDir dev;
    base::Bundle::main().info.set("QVDebugLogDir", dev.path().string());
    tessaline::Log::reloadForTesting();
    EXPECT_TRUE(snd::play(Kind::tap));
    advance(0.05);
    EXPECT_TRUE(snd::play(Kind::tap));
    snd::setUserEnabled(false);
    snd::devTest("tap");
    advance(0.1);
    const auto lines = testing_support::logMessages(dev.path() / "runtime.log");
    // The entry is removed and the log reloaded before `dev` is deleted, so later tests do not log
    // into a directory that is gone.
    base::Bundle::main().info.erase("QVDebugLogDir");
    tessaline::Log::reloadForTesting();
    // The whole list is compared, so a second line for the repeated tap would fail. The 90 ms are
    // 3969 / 44100 s, and `Sounds` is false because the fixture's resource directory is empty.
    const std::vector<std::string> want = {
        "ui2 sound tap: synth 90 ms played=true",
        "ui2 sound test: switch=false system=true bundle Sounds=false",
        "ui2 sound test tap: not played (switch=false system=true)"};
    EXPECT_EQ(lines, want);
}

}  // namespace
