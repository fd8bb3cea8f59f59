// Sounds in desk: WAV files read and written, bad files refused with the reason, and a sound
// played, timed and stopped through the desktop.
#include <gtest/gtest.h>

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/desk/Backend.h"
#include "platform/desk/NullBackend.h"
#include "platform/desk/Sound.h"
#include "platform/desk/Wav.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace desk;

// Fills the sound with a rising ramp, so that neighbouring samples differ and a lost, swapped or
// shifted one shows. Samples are interleaved, frames * channels in all. From i = 910 the value is
// 32770, past the 16-bit range, and the cast wraps it; the longer tones only need a length, so
// this does no harm.
PcmSound tone(int frames, int channels = 1, int rate = 8000) {
    PcmSound s{.sampleRate = rate, .channels = channels, .samples = {}};
    for (int i = 0; i < frames * channels; ++i) s.samples.push_back(static_cast<std::int16_t>(i * 37 - 900));
    return s;
}

TEST(WavTest, WrittenFilesReadBackTheSameSamples) {
    for (int channels : {1, 2}) {
        auto sound = tone(441, channels, 44100);
        auto bytes = encodeWav(sound);
        // A 44-byte header, then two bytes per sample: 441 stereo frames are 882 samples and 1808
        // bytes.
        EXPECT_EQ(bytes.size(), 44 + sound.samples.size() * 2);
        auto back = decodeWav(bytes);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back->channels, channels);
        EXPECT_EQ(back->sampleRate, 44100);
        EXPECT_EQ(back->samples, sound.samples);
        // The length counts frames, not samples, so 441 / 44100 is 0.01 seconds for mono and
        // stereo alike.
        EXPECT_DOUBLE_EQ(back->duration(), 0.01);
    }
}

TEST(WavTest, SamplesAreClampedAndRoundedTo16Bits) {
    // Full scale is 32767 both ways, so -1 gives -32767 and not -32768. 0.5 gives 16383.5, which
    // rounds to 16384, and a NaN becomes silence.
    std::vector<double> in = {0, 1, -1, 2, -7, 0.5, std::nan("")};
    auto pcm = pcmFromSamples(in, 44100);
    EXPECT_EQ(pcm.samples, (std::vector<std::int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
}

TEST(WavTest, ForeignChunksAreSkippedAndAnOddChunkIsPadded) {
    auto bytes = encodeWav(tone(10));
    // Put a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
    std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of the 12-byte RIFF header and the 24-byte "fmt " chunk. The RIFF
    // length field keeps its old value, so decoding must not depend on it matching the longer
    // file.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    auto back = decodeWav(bytes);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->samples, tone(10).samples);
}

TEST(WavTest, BadFilesAreRefusedWithTheReason) {
    auto good = encodeWav(tone(10));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // Returns a copy of the good file with one byte replaced, so each refusal has a single cause.
    // The header's fields are little-endian: 20 is the low byte of the format code, 22 of the
    // channel count and 34 of the bits per sample.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not a RIFF WAVE"},
        {"not RIFF", with(0, 'X'), "not a RIFF WAVE"},
        {"compressed", with(20, 2), "only PCM"},
        {"24-bit", with(34, 24), "24-bit"},
        {"no channels", with(22, 0), "channel"},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no data"},
    };
    for (const auto& c : cases) {
        auto r = decodeWav(c.bytes);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
    }
    // A data chunk that claims more than the file holds keeps the whole frames present.
    auto cut = std::vector<std::uint8_t>(good.begin(), good.end() - 5);
    // Ten samples take 20 bytes; with 5 cut off, 15 remain, which hold 7 whole samples and a stray
    // byte that is dropped.
    auto r = decodeWav(cut);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->samples.size(), 7u);
}

// A desktop that records what it is asked to play and stop instead of making sound. It reports
// success for each play, so whether a sound still runs is decided by the clock and not by this
// class.
class Speaker : public NullBackend {
  public:
    std::vector<SoundPlayback> played;
    std::vector<std::uint64_t> stopped;
    bool playSoundBuffer(const SoundPlayback& p) override {
        played.push_back(p);
        return true;
    }
    void stopSoundBuffer(std::uint64_t id) override { stopped.push_back(id); }
};

// Installs a fresh Speaker for each test on top of the manual clock. The fixture shares ownership
// of it, so the tests can look at its records while it is the installed backend.
class SoundTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        speaker_ = std::make_shared<Speaker>();
        installBackend(speaker_);
    }
    void TearDown() override {
        // The backend is process-wide, so it is removed here, before the base class ends, and no
        // later test meets this speaker.
        installBackend(nullptr);
        ManualTimeTest::TearDown();
    }
    std::shared_ptr<Speaker> speaker_;
};

TEST_F(SoundTest, PlayHandsTheSoundToTheDesktopAndRunsForItsDuration) {
    auto sound = Sound::fromData(encodeWav(tone(4000)), "beep");  // half a second at 8 kHz
    ASSERT_TRUE(sound.ok()) << sound.error();
    EXPECT_DOUBLE_EQ(sound->duration(), 0.5);
    // The volume travels with the play request, so it is set before play.
    sound->setVolume(0.25);
    ASSERT_TRUE(sound->play());
    ASSERT_EQ(speaker_->played.size(), 1u);
    EXPECT_EQ(speaker_->played[0].name, "beep");
    EXPECT_DOUBLE_EQ(speaker_->played[0].volume, 0.25);
    EXPECT_EQ(speaker_->played[0].pcm->frameCount(), 4000u);
    // At 0.4 seconds the half-second sound still runs; the next step reaches 0.6 and is past its
    // end.
    advance(0.4);
    EXPECT_TRUE(sound->isPlaying());
    advance(0.2);
    EXPECT_FALSE(sound->isPlaying());
    sound->stop();
    EXPECT_TRUE(speaker_->stopped.empty()) << "a finished sound is not stopped again";
}

TEST_F(SoundTest, PlayingAgainStopsTheFirstPlayAndStartsOver) {
    auto sound = Sound::fromData(encodeWav(tone(4000)), "beep");
    ASSERT_TRUE(sound.ok());
    ASSERT_TRUE(sound->play());
    advance(0.1);
    ASSERT_TRUE(sound->play());
    ASSERT_EQ(speaker_->played.size(), 2u);
    ASSERT_EQ(speaker_->stopped.size(), 1u);
    // The stop must name the first play's id. Each play gets its own id, so stopping the old one
    // cannot silence the new one.
    EXPECT_EQ(speaker_->stopped[0], speaker_->played[0].id);
    EXPECT_NE(speaker_->played[0].id, speaker_->played[1].id);
    // The clock is now at 0.55 seconds. The first play would have ended at 0.5, while the second,
    // started at 0.1, runs until 0.6.
    advance(0.45);
    EXPECT_TRUE(sound->isPlaying()) << "timed from the second start";
}

TEST_F(SoundTest, WithoutADesktopThatPlaysNothingStarts) {
    // Takes away the speaker that SetUp installed, so play has nobody to hand the sound to and
    // must report false.
    installBackend(nullptr);
    auto sound = Sound::fromData(encodeWav(tone(100)), "beep");
    ASSERT_TRUE(sound.ok());
    EXPECT_FALSE(sound->play());
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundTest, BadDataAndUnknownNamesGiveNoSound) {
    EXPECT_FALSE(Sound::fromData(std::vector<std::uint8_t>{1, 2, 3}, "x").ok());
    // The bytes here form a proper header with zero frames, so this refusal is about the missing
    // samples and not the format.
    EXPECT_FALSE(Sound::fromData(encodeWav(tone(0)), "x").ok()) << "no samples";
    auto missing = Sound::fromFile(home() / "nothing.wav");
    EXPECT_FALSE(missing.ok());
    base::Bundle::main().resourcePath = home();
    // Besides an unknown name, the list holds an empty one and two with path separators, one of
    // which climbs out of the resource folder.
    for (std::string name : {"NoSuchSound", "../Glass", "", "a/b"}) {
        EXPECT_FALSE(Sound::named(name).has_value()) << name;
    }
}

}  // namespace
