// Reading the banner: what a text is about, when a new text is waiting to be read, the walk up
// to the letters and the reactions by kind.
#include <gtest/gtest.h>

#include "main/pet/PetWords.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;
using Range = BarGeometry::Range;

// Follows a banner text through its stages: PetWords sorts it into a topic, bannerChanged decides
// whether it becomes readPending, readBanner queues the walk and the look, and wordReaction queues
// what the kind does about the topic. Each stage is called directly, with the clock, the position
// or the mode set by hand where it matters. Most checks compare the queued steps, written out as
// strings by plan, without playing them; only the ember test at the end runs frames, because its
// effect depends on a clip's timing.
class PetReadingTest : public BrainTest {
  protected:
    // Every pet gets one free zone from 0 to 600, so positions in the tests are bar coordinates
    // within a single stretch. A test passes its own clips to see what happens when one is absent
    // or added.
    std::unique_ptr<PetBrain> pet(PetKind kind, const std::string& clips = catClips()) {
        return make(kind, atlas(clips), bar({{0, 600}}), 1.0);
    }
};

// A text can hold words of several lists, and the order of the lists settles it: "cat party" is
// about the cat although "party" alone is a topic. A new entry in an earlier list can therefore
// take texts away from a later one.
TEST(PetWords, ATextIsAboutTheFirstListThatMatchesIt) {
    struct Case {
        const char* text;
        PetTopic topic;
    };
    const Case cases[] = {
        {"Hello!", PetTopic::greetings},          // "hello" is a word of the text
        {"hellothere", PetTopic::none},           // but not inside another word
        {"Привет, мир", PetTopic::greetings},     // the prefix "привет*"
        {"ёлка", PetTopic::santa},                // "ё" reads as "е": "елк*"
        {"ЁЛКИ-ПАЛКИ", PetTopic::santa},          // in capitals too
        {"こんにちは世界", PetTopic::greetings},  // a phrase inside unspaced text
        {"Santa Claus", PetTopic::santa},
        {"cat party", PetTopic::cat},  // the earlier list decides
        {"party time 🎉", PetTopic::party},
        {"🎉", PetTopic::party},
        {"12:30 — !!!", PetTopic::none},
        {"", PetTopic::none},
        {"Дед Мороз пришёл", PetTopic::santa},
        {"капибары", PetTopic::capybara},
        {"Duckling", PetTopic::duck},
        {"fire!", PetTopic::dragon},
        {"firewall", PetTopic::none},
        {"Gute Nacht, müde", PetTopic::sleep},
        {"I ❤ you", PetTopic::love},
        {"UFO", PetTopic::alien},
        {"deadline", PetTopic::work},
        {"Rumpelstilzchen", PetTopic::rumpel},
        {"jingle bells", PetTopic::bell},
        {"spinning wheel", PetTopic::gold},
        {"猫が好き", PetTopic::cat},
    };
    // The topics are compared as integers so that a failure prints plain numbers; the text is
    // added because the numbers alone would not tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(PetWords::topic(c.text)), static_cast<int>(c.topic)) << c.text;
}

TEST(PetWords, EntriesAreListedAsMadeAndTokensSplitAtEverythingButLettersAndDigits) {
    // These counts pin the lists' lengths, so an entry that gets lost or merged shows up here.
    // Adding or removing one on purpose means changing its count in the same step.
    const std::pair<PetTopic, std::size_t> sizes[] = {
        {PetTopic::greetings, 20}, {PetTopic::cat, 33},   {PetTopic::capybara, 7},
        {PetTopic::duck, 21},      {PetTopic::santa, 50}, {PetTopic::fox, 21},
        {PetTopic::dragon, 16},    {PetTopic::mouse, 19}, {PetTopic::gift, 10},
        {PetTopic::sleep, 28},     {PetTopic::party, 20}, {PetTopic::food, 30},
        {PetTopic::love, 13},      {PetTopic::music, 20}, {PetTopic::robot, 11},
        {PetTopic::alien, 17},     {PetTopic::work, 19},  {PetTopic::rumpel, 6},
        {PetTopic::krampus, 4},    {PetTopic::gold, 20},  {PetTopic::bell, 21},
    };
    for (const auto& [topic, size] : sizes) EXPECT_EQ(PetWords::list(topic).size(), size);
    // Normalising comes first and turns "Ё" into "е"; the split then cuts at the comma, the
    // hyphen, the exclamation mark and the spaces. Runs of separators leave no empty tokens, and
    // digits stay together as "2024".
    EXPECT_EQ(PetWords::tokens(PetWords::normalised("Ёж, кот-2024!  x")),
              (std::vector<std::string>{"еж", "кот", "2024", "x"}));
    // The category is not simply the topic's name: capybara shortens to "capy", no topic still
    // yields "other", and party yields an empty string although it is a real topic.
    EXPECT_EQ(PetWords::category(PetTopic::capybara), "capy");
    EXPECT_EQ(PetWords::category(PetTopic::none), "other");
    EXPECT_EQ(PetWords::category(PetTopic::party), "");
}

TEST_F(PetReadingTest, TheTextStandingWhenThePetArrivesCountsAsReadAndComesBackAfterAMinute) {
    auto brain = pet(PetKind::cat);
    brain->bannerChanged("  привет\n", Range{100, 200});
    EXPECT_FALSE(brain->readPending) << "the first 10 s mark the text as read";
    // The key is the trimmed text, without the spaces and the newline it arrived with, so the same
    // words match later however they are padded.
    EXPECT_EQ(brain->recentReads.count("привет"), 1u);
    EXPECT_EQ(brain->bannerInk, (Range{100, 200}));
    // The clock is moved by hand past the first 10 s, so from here on a new text waits to be read
    // instead of being marked as read.
    brain->clock = 30;
    brain->bannerChanged("мир", Range{100, 180});
    ASSERT_TRUE(brain->readPending);
    EXPECT_EQ(brain->readPending->text, "мир");
    brain->bannerChanged(" мир ", Range{100, 181});
    EXPECT_EQ(brain->readPending->since, 30) << "spaces around the text are no change";
    EXPECT_EQ(brain->bannerInk, (Range{100, 181})) << "the ink always follows";
    brain->clock = 50;
    // "привет" was marked at 0 and returns at 50, within the minute, so it does not wait. It also
    // displaces "мир", which was still pending: only the text now standing can be waiting.
    brain->bannerChanged("привет", std::nullopt);
    EXPECT_FALSE(brain->readPending) << "read 50 s ago";
    brain->clock = 61;
    // Another text comes in between so that "привет" arrives at 61 as a change, not as a repeat of
    // the text standing since 50.
    brain->bannerChanged("мир", std::nullopt);
    brain->bannerChanged("привет", std::nullopt);
    ASSERT_TRUE(brain->readPending) << "61 s after it was marked read";
    EXPECT_EQ(brain->readPending->text, "привет");
    brain->bannerChanged("", std::nullopt);
    EXPECT_FALSE(brain->readPending) << "the banner switched off";
}

// The nearer end of the ink picks the side, and the distance to the spot picks the gait. From 340
// the right end is 10 away and the left 90, so the spot is 350 + 25 = 375, a walk of 35. From 500
// the same spot is 125 away, more than 3 × 30 = 90, so the pet runs. For ink starting at 50 the
// spot 50 - 25 = 25 is moved in to 34.
TEST_F(PetReadingTest, ThePetReadsFromTheNearerEndOfTheInkJustOutsideTheLetters) {
    struct Case {
        const char* sentence;
        double x;
        Range ink;
        Steps steps;
    };
    // halfW is 30, so the spots lie 0.7 × 30 + 4 = 25 pt outside the ink.
    const Case cases[] = {
        {"nearer the right end: it walks there and faces left",
         340,
         {250, 350},
         {"face(right)", "wait(0.35)", "walk(375, walk)", "face(left)", "loop(look_up, 1.6)",
          "emote(question)", "wait(0.30)"}},
        {"exactly in the middle it reads from the left",
         300,
         {250, 350},
         {"face(left)", "wait(0.35)", "walk(225, walk)", "face(right)", "loop(look_up, 1.6)",
          "emote(question)", "wait(0.30)"}},
        {"a spot 2 pt away needs no walk",
         227,
         {250, 350},
         {"face(right)", "loop(look_up, 1.6)", "emote(question)", "wait(0.30)"}},
        {"a spot more than three half widths away is run to",
         500,
         {250, 350},
         {"face(left)", "wait(0.35)", "walk(375, run)", "face(left)", "loop(look_up, 1.6)",
          "emote(question)", "wait(0.30)"}},
        {"the spot stays inside the usable stretch",
         100,
         {50, 150},
         {"face(left)", "wait(0.35)", "walk(34, walk)", "face(right)", "loop(look_up, 1.6)",
          "emote(question)", "wait(0.30)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(PetKind::fox);
        // The position must be set before readBanner, which works out side, gait and facing from
        // where the body stands.
        brain->body->place(c.x);
        brain->readBanner("12345", c.ink);
        Steps steps = plan(*brain);
        // The reaction follows the reading steps and is not part of these rows, so the plan is cut
        // to the expected length. Taking the minimum keeps a plan that is too short from being
        // padded with empty strings.
        steps.resize(std::min(steps.size(), c.steps.size()));
        EXPECT_EQ(steps, c.steps) << c.sentence;
    }
    auto plain = pet(PetKind::fox, R"("idle": {"n": 4, "fps": 8, "loop": true},
        "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40})");
    plain->body->place(227);
    plain->readBanner("12345", Range{250, 350});
    EXPECT_EQ(plan(*plain),
              (Steps{"face(right)", "wait(1.20)", "emote(question)", "wait(0.30)", "emote(heart)"}))
        << "without look_up it waits; digits alone get the no-match reaction";
}

// An "act" is a step whose work happens only when it runs, so these rows fix where it stands among
// the other steps, not what it does.
TEST_F(PetReadingTest, EachKindReactsToWhatTheTextIsAbout) {
    struct Case {
        PetKind kind;
        const char* text;
        Steps steps;
    };
    const Case cases[] = {
        {PetKind::cat, "Hello!", {"play(wave)", "emote(heart)"}},
        {PetKind::cat, "cat party", {"play(meow)", "emote(heart)", "wait(0.35)", "emote(heart)"}},
        {PetKind::cat, "party", {"act", "emote(note)", "loop(dance, 6.0)"}},
        {PetKind::cat, "с днём рождения", {"act", "emote(note)", "loop(dance, 6.0)"}},
        {PetKind::cat,
         "люблю",
         {"emote(heart)", "wait(0.30)", "emote(heart)", "wait(0.30)", "emote(heart)"}},
        {PetKind::cat, "обед", {"emote(food)"}},
        {PetKind::cat, "deadline", {"emote(sweat)"}},
        {PetKind::cat, "спать", {"play(stretch_yawn)", "loop(sleep, 25.0)"}},
        {PetKind::cat, "подарок", {"emote(gift)", "play(wave)", "emote(heart)"}},
        {PetKind::ducks, "привет", {"emote(quack)", "act"}},
        {PetKind::ducks, "утка", {"emote(quack)", "act"}},
        {PetKind::santa, "ёлка", {"act", "emote(snow)", "emote(heart)"}},
        {PetKind::santa, "party", {"act", "act", "emote(note)", "loop(dance, 6.0)"}},
        {PetKind::dragon, "огонь", {"act", "emote(fire)", "emote(heart)"}},
        {PetKind::capybara, "спать", {"loop(sleep, 25.0)"}},
        {PetKind::robot, "подарок", {"emote(gift)", "play(wave)", "emote(sparkle)", "emote(heart)"}},
        {PetKind::robot, "deadline", {"emote(sweat)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind);
        brain->wordReaction(c.text);
        EXPECT_EQ(plan(*brain), c.steps) << c.kind.rawValue() << " reading " << c.text;
    }
    // Only the sleep loop depends on the preference; the yawn before it stays.
    auto tired = pet(PetKind::cat);
    tired->env.prefs.sleep = false;
    tired->wordReaction("спать");
    EXPECT_EQ(plan(*tired), (Steps{"play(stretch_yawn)"})) << "no sleep when sleeping is off";
}

TEST_F(PetReadingTest, TheDragonsFirePuffLightsEmbersOnItsStrikeFrame) {
    const std::string clips = catClips() + R"(,
        "fire_puff": {"n": 10, "fps": 10, "loop": false, "hit": [3, 80, 30]})";
    auto dragon = pet(PetKind::dragon, clips);
    std::vector<std::string> effects;
    dragon->onEffect = [&](const std::string& name) { effects.push_back(name); };
    dragon->wordReaction("fire");
    // wordReaction only queues the steps, so the test sets the busy mode itself before it lets
    // frames run.
    dragon->mode = PetBrain::Mode::busy;
    frames(*dragon, 8);
    EXPECT_TRUE(effects.empty()) << "not before frame 3 (0.27 s at 10 frames a second)";
    // Frame 3 begins at 0.3 s. Eight frames of 1/30 s stop short of it, and three more reach 0.37
    // s, so the effect must have fired exactly once.
    frames(*dragon, 3);
    EXPECT_EQ(effects, (std::vector<std::string>{"ember"}));
}

}  // namespace
}  // namespace tessaline::testing
