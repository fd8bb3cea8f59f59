// The interface sounds: the synthesis gives each kind its length, pitch direction and envelope;
// the files the build ships are exactly that synthesis; every file, and the "Glass" chime,
// decodes and plays through desk, where the simulated desktop records it with its length.
#include <gtest/gtest.h>

#include <cmath>

#include "main/kit/UI2Sound.h"
#include "platform/base/Bundle.h"
#include "platform/desk/Services.h"
#include "platform/desk/Sound.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using namespace tessaline::UI2Sound;

struct KindCase {
    Kind kind;
    const char* raw;
    std::size_t count;  // samples: the tone plus 20 ms of tail
    double length;      // seconds of tone
    bool rising;
};
const KindCase kCases[] = {
    {Kind::tap, "tap", 3969, 0.07, true},      {Kind::select, "select", 3969, 0.07, true},
    {Kind::on, "on", 3969, 0.07, true},        {Kind::off, "off", 3969, 0.07, false},
    {Kind::open, "open", 6173, 0.12, true},    {Kind::close, "close", 6173, 0.12, false},
    {Kind::error, "error", 7938, 0.16, false},
};

// Upward zero crossings between two sample indices: twice that over the span is the pitch.
int crossings(const std::vector<double>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(UI2SoundSynthTest, EachKindHasItsRawValueAndSampleCount) {
    for (const auto& c : kCases) {
        EXPECT_EQ(rawValue(c.kind), c.raw);
        EXPECT_EQ(kindFromRawValue(c.raw), c.kind);
        EXPECT_EQ(samples(c.kind).size(), c.count) << c.raw;
    }
    EXPECT_FALSE(kindFromRawValue("Tap").has_value());
}

TEST(UI2SoundSynthTest, RisingKindsGlideUpAndFallingKindsGlideDown) {
    for (const auto& c : kCases) {
        if (c.kind == Kind::error) continue;  // its second tone covers the glide
        auto s = samples(c.kind);
        auto at = [&](double t) { return static_cast<std::size_t>(t * kRate); };
        // Past the noise burst (729 samples), early in the glide versus its steady end.
        int early = crossings(s, 729, 729 + at(0.01));
        int late = crossings(s, at(0.7 * c.length), at(0.7 * c.length) + at(0.01));
        if (c.rising) {
            EXPECT_GT(late, early) << c.raw;
        } else {
            EXPECT_LT(late, early) << c.raw;
        }
    }
}

TEST(UI2SoundSynthTest, SoftPeakAndSilenceAfterTheTone) {
    for (const auto& c : kCases) {
        auto s = samples(c.kind);
        double peak = 0;
        for (double v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.02) << c.raw;
        EXPECT_LT(peak, 0.1) << c.raw << ": a soft click, far from full scale";
        // After the tone only the error's low tone may remain, at its 0.0001 floor.
        double tail = 0;
        for (std::size_t i = static_cast<std::size_t>(c.length * kRate) + 1; i < s.size(); ++i) {
            tail = std::max(tail, std::fabs(s[i]));
        }
        EXPECT_LT(tail, c.kind == Kind::error ? 2e-4 : 1e-12) << c.raw;
    }
}

TEST(UI2SoundSynthTest, ErrorCarriesALow250HzToneAfter60ms) {
    auto s = samples(Kind::error);
    // 20 ms from 70 ms: the 330 Hz glide has fallen to about 220 Hz and the 250 Hz tone is
    // louder than it; either way about five cycles, none of the click's kilohertz.
    int n = crossings(s, 3087, 3087 + 882);
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 7);
}

TEST(UI2SoundSynthTest, SynthesisIsDeterministic) {
    for (const auto& c : kCases) EXPECT_EQ(samples(c.kind), samples(c.kind)) << c.raw;
}

class ShippedSoundsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    }
    void TearDown() override {
        base::Bundle::main().resourcePath = saved_;
        DesktopTest::TearDown();
    }
    std::filesystem::path saved_;
};

TEST_F(ShippedSoundsTest, EachFileIsItsSynthesisAndPlaysWithItsLength) {
    auto& desktop = load("macbook-notch.json");
    for (const auto& c : kCases) {
        auto name = std::string("ui_") + c.raw;
        auto sound = desk::Sound::named(name);
        ASSERT_TRUE(sound.has_value()) << name;
        EXPECT_EQ(sound->pcm().sampleRate, 44100);
        EXPECT_EQ(sound->pcm().channels, 1);
        auto synthesised = desk::Sound::fromData(wav(c.kind), name);
        ASSERT_TRUE(synthesised.ok()) << name;
        EXPECT_EQ(sound->pcm().samples, synthesised->pcm().samples)
            << name << " differs from the synthesis";
        ASSERT_TRUE(sound->play()) << name;
        ASSERT_FALSE(desktop.soundLog().empty());
        EXPECT_EQ(desktop.soundLog().back().name, name);
        EXPECT_DOUBLE_EQ(desktop.soundLog().back().duration, c.count / 44100.0);
        EXPECT_TRUE(sound->isPlaying());
        advance(c.count / 44100.0 + 0.01);
        EXPECT_FALSE(sound->isPlaying());
    }
}

TEST_F(ShippedSoundsTest, TheGlassChimeIsAShortBellThatFadesOut) {
    auto& desktop = load("macbook-notch.json");
    auto glass = desk::Sound::named("Glass");
    ASSERT_TRUE(glass.has_value());
    EXPECT_GT(glass->duration(), 0.5);
    EXPECT_LT(glass->duration(), 2.0);
    const auto& pcm = glass->pcm().samples;
    auto rms = [&](std::size_t from, std::size_t count) {
        double sum = 0;
        for (std::size_t i = from; i < from + count; ++i) sum += double(pcm[i]) * pcm[i];
        return std::sqrt(sum / count);
    };
    EXPECT_GT(rms(441, 4410), 2000) << "loud after the strike";
    EXPECT_LT(rms(pcm.size() - 4410, 4410), rms(441, 4410) / 20) << "faded at the end";
    EXPECT_EQ(pcm.back(), 0) << "ends in silence, without a click";

    ASSERT_TRUE(desk::playSystemSound("Glass"));
    ASSERT_FALSE(desktop.soundLog().empty());
    EXPECT_EQ(desktop.soundLog().back().name, "Glass");
    EXPECT_DOUBLE_EQ(desktop.soundLog().back().duration, glass->duration());
    EXPECT_EQ(desktop.soundsPlayed().back(), "Glass");
}

}  // namespace
