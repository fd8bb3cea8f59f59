// Reading the banner: the stage reports every banner layout; a new text waits to be read; the
// pet walks up to the letters, looks at them and reacts to what they say (greets back, is
// delighted by its own kind, startles at fire, falls asleep at bedtime words, dances at a
// party ...).
#include <charconv>
#include <cmath>

#include "main/pet/PetBrain.h"
#include "platform/text/Unicode.h"

namespace tessaline {

namespace {

// Works on decoded code points, so a whitespace character that takes several bytes is tested whole
// and a cut can't split a character. The second loop stops at start, so text made only of
// whitespace gives an empty string and end - start can't wrap below zero.
std::string trimmed(const std::string& value) {
    std::u32string points = text::codePoints(value);
    std::size_t start = 0;
    while (start < points.size() && text::isWhitespace(points[start])) ++start;
    std::size_t end = points.size();
    while (end > start && text::isWhitespace(points[end - 1])) --end;
    return text::fromCodePoints(std::u32string_view(points).substr(start, end - start));
}

// A reaction as a list of words: "play:wave", "loop:look_up:1", "emote:heart", "wait:0.35",
// "effect:snow", "hop", "toy", "cue:staff_tap:snow:6".
using Script = std::vector<std::string_view>;

// The reactions of the six base kinds (cat, capybara, ducks, santa, fox, dragon) to the topics
// that differ by kind, in topic order up to "sleep" (whose capybara and tail are special), then
// food, love, work and no match.
struct KindScripts {
    PetTopic topic;
    // Indexed by column(): cat 0, capybara 1, ducks 2, santa 3, fox 4, dragon 5. The initialisers
    // below depend on that order, and an empty script queues nothing.
    Script kinds[6];
};

// Words are split at colons by kindWordSteps, which reads the parts by position without checking
// how many there are: a loop needs its seconds and a cue its clip, effect and frame. The views
// point at string literals, so they stay valid for the whole run.
const KindScripts kScripts[] = {
    {PetTopic::greetings,
     {{"play:wave", "emote:heart"},
      {"play:squeak", "emote:heart"},
      {"play:quack", "emote:quack", "hop"},
      {"play:wave", "play:laugh", "emote:heart"},
      {"play:yip", "play:play_bow", "emote:heart"},
      {"play:roar", "emote:heart", "play:flap"}}},
    {PetTopic::cat,
     {{"play:meow", "emote:heart", "wait:0.35", "emote:heart"},
      {"loop:look_up:1", "emote:question"},
      {"play:startle", "emote:bang"},
      {"play:laugh", "emote:heart"},
      {"loop:listen:1", "emote:bang"},
      {"loop:sniff:1", "emote:question"}}},
    {PetTopic::capybara,
     {{"loop:look_up:1", "emote:question"},
      {"play:squeak", "emote:sparkle", "emote:heart"},
      {"play:quack"},
      {"loop:beard_stroke:1.5", "emote:heart"},
      {"loop:look_up:1", "emote:question"},
      {"loop:look_up:1", "emote:question"}}},
    {PetTopic::duck,
     {{"loop:hunt:1", "emote:bang"},
      {"play:squeak"},
      {"play:quack", "emote:quack", "play:quack", "hop"},
      {"play:wave", "emote:heart"},
      {"loop:listen:1.2", "emote:bang"},
      {"loop:look_up:1", "emote:bang"}}},
    {PetTopic::santa,
     {{"effect:snow", "loop:look_up:1.4", "emote:snow"},
      {"effect:snow", "loop:look_up:1.4", "emote:sparkle"},
      {"effect:snow", "loop:look_up:1.2", "play:quack", "hop"},
      {"play:laugh", "cue:staff_tap:snow:6", "play:staff_tap", "emote:snow", "emote:heart"},
      {"effect:snow", "loop:look_up:1.4", "play:play_bow", "emote:snow"},
      {"effect:snow", "loop:look_up:1.4", "play:sneeze", "emote:snow"}}},
    {PetTopic::fox,
     {{"loop:look_up:1", "emote:question"},
      {"loop:look_up:1", "emote:question"},
      {"play:startle", "emote:bang", "hop"},
      {"play:laugh"},
      {"play:yip", "emote:sparkle", "emote:heart"},
      {"loop:look_up:1", "emote:question"}}},
    {PetTopic::dragon,
     {{"play:startle", "emote:bang"},
      {"loop:look_up:1", "emote:question"},
      {"play:startle", "emote:bang", "hop"},
      {"play:frost_breath", "emote:snow"},
      {"play:startle", "emote:bang"},
      {"cue:fire_puff:ember:7", "play:fire_puff", "emote:fire", "emote:heart"}}},
    {PetTopic::mouse,
     {{"loop:hunt:1.2", "play:pounce", "emote:bang"},
      {"loop:look_up:1", "emote:question"},
      {"loop:look_up:1", "emote:question"},
      {"loop:look_up:1", "emote:question"},
      {"loop:listen:1.2", "play:pounce", "emote:bang"},
      {"loop:look_up:1", "emote:question"}}},
    {PetTopic::gift,
     {{"play:wave", "emote:heart"},
      {"play:squeak", "emote:heart"},
      {"play:quack", "hop", "emote:heart"},
      {"play:laugh", "toy", "emote:heart"},
      {"play:play_bow", "emote:heart"},
      {"play:flap", "emote:sparkle", "emote:heart"}}},
    {PetTopic::sleep,
     {{"play:stretch_yawn"},
      {},
      {"loop:sit:1"},
      {"play:stretch_yawn"},
      {"play:stretch_yawn"},
      {"play:stretch_yawn"}}},
    {PetTopic::food,
     {{"loop:beg:3"},
      {"loop:chew:4"},
      {"play:peck", "play:peck", "play:peck"},
      {"loop:tea:4"},
      {"loop:beg:3"},
      {"loop:chomp:3"}}},
    {PetTopic::love,
     {{"loop:knead:3"},
      {"play:nudge"},
      {"loop:preen:3"},
      {"play:laugh"},
      {"play:play_bow"},
      {"play:nudge"}}},
    {PetTopic::work,
     {{"loop:exhausted:4"},
      {"loop:exhausted:4"},
      {"play:flap"},
      {"loop:exhausted:4"},
      {"loop:exhausted:4"},
      {"loop:exhausted:4"}}},
    {PetTopic::none,
     {{"play:blink", "emote:heart"},
      {"loop:chew:2"},
      {"play:quack"},
      {"loop:beard_stroke:2", "emote:heart"},
      {"play:blink", "emote:heart"},
      {"play:blink", "emote:sparkle"}}},
};

// Ducks have no case of their own and take column 2 through the default. Another kind passed here
// would get the ducks' script too, which is why wordSteps sends only the six base kinds this way.
int column(PetKind kind) {
    switch (kind) {
        case PetKind::cat:
            return 0;
        case PetKind::capybara:
            return 1;
        case PetKind::santa:
            return 3;
        case PetKind::fox:
            return 4;
        case PetKind::dragon:
            return 5;
        default:
            return 2;
    }
}

// from_chars ignores the locale, so "0.35" parses the same everywhere. It leaves value untouched
// on failure, so an unreadable word gives 0.
double number(const std::string& word) {
    double value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

// "loop:look_up:1" gives "loop", "look_up" and "1". The result has at least one entry, even for an
// empty word, so reading f[0] is valid.
std::vector<std::string> fields(std::string_view word) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto colon = word.find(':', start);
        // After the last colon, colon is npos and the length becomes a huge number; substr cuts it
        // to what is left of the word.
        out.emplace_back(word.substr(start, colon - start));
        if (colon == std::string_view::npos) return out;
        start = colon + 1;
    }
}

}  // namespace

void PetBrain::bannerChanged(const std::string& value, std::optional<Range> ink) {
    // Stored before the comparison below, so a layout that only moves the same text still updates
    // where the letters are.
    bannerInk = ink;
    const std::string text = trimmed(value);
    if (text == bannerText) return;
    bannerText = text;
    if (clock < 10) {
        // The text standing on the bar when the pet comes onto it counts as read.
        if (!text.empty()) recentReads[text] = clock;
        // Drops a text still waiting from before, since it is no longer the one on the bar.
        readPending.reset();
        return;
    }
    const auto read = recentReads.find(text);
    // A text with no entry counts as read at -1000, which makes its age over 1000 and so unread.
    // One read at 100 is skipped if it returns at 130 (age 30) but waits again at 160, because 60
    // is not below the limit.
    const double age = clock - (read == recentReads.end() ? -1000 : read->second);
    if (text.empty() || age < 60) {
        readPending.reset();
    } else {
        // Replaces a text that was already waiting, so only the latest one is kept, with its
        // waiting time counted from now.
        readPending = ReadPending{.text = text, .since = clock};
    }
}

// From the nearer end of the ink, just outside the letters: turn, walk up, face the letters,
// look up, wonder, then react.
void PetBrain::readBanner(const std::string& text, Range ink) {
    const double x = body->x();
    const double h = halfW();
    // True when the lower end is at least as near, so a tie goes to the left. With ink from 100 to
    // 200 and the pet at 120, the distances are 80 and 20; at a half width of 20 the spot is 100 -
    // 14 - 4 = 82.
    const bool fromLeft = std::fabs(x - ink.upper) >= std::fabs(x - ink.lower);
    double spot = fromLeft ? ink.lower - 0.7 * h - 4 : ink.upper + 0.7 * h + 4;
    // Keeps the walk inside the usable stretch of the zone the pet stands in now. The spot can
    // then end up away from the chosen end of the ink; with no zone or stretch it stays as
    // computed.
    if (const auto zone = zoneOf(x))
        if (const auto stretch = usable(*zone))
            spot = std::clamp(spot, stretch->lower, stretch->upper);
    // A pet within 2 of the spot skips the turn, the pause and the walk. At a half width of 20 it
    // runs when the distance is over 60.
    if (std::fabs(spot - x) > 2) {
        add(PetStep::face(spot > x));
        add(PetStep::wait(0.35));
        add(PetStep::walk(spot, std::fabs(spot - x) > 3 * h ? "run" : "walk"));
    }
    // Needed even after the walk: the turn above follows the direction of travel, which can point
    // away from the letters when the pet starts among them.
    add(PetStep::face(fromLeft));
    if (body->atlas->has("look_up")) {
        add(PetStep::loop("look_up", 1.6));
    } else {
        add(PetStep::wait(1.2));
    }
    add(PetStep::emote("question"));
    add(PetStep::wait(0.3));
    wordReaction(text);
}

// The topic is settled when the steps are queued, not when the pet reaches the letters.
void PetBrain::wordReaction(const std::string& text) {
    wordSteps(PetWords::topic(text));
}

// What every kind does around its own steps: the leading badges of gifts, food and love, the
// closing heart of a gift, the sleep that follows bedtime words and the sweat after work; the
// party, music and the extra characters' names are the same for every kind.
void PetBrain::wordSteps(PetTopic topic) {
    // Cases that return have queued their whole answer. Those that break add a leading badge and
    // go on to the steps for the pet's kind below, as do topics without a case.
    switch (topic) {
        case PetTopic::party:
            add(PetStep::act([this] { effect("confetti"); }));
            if (sp.kind == PetKind::santa) add(PetStep::act([this] { effect("snow"); }));
            danceSteps(6);
            return;
        case PetTopic::music:
            danceSteps(6);
            return;
        case PetTopic::robot:
            robotWordAll();
            return;
        case PetTopic::alien:
            alienWordAll();
            return;
        case PetTopic::rumpel:
            duoWordAll("rumpelName");
            return;
        case PetTopic::krampus:
            duoWordAll("krampusName");
            return;
        case PetTopic::gold:
            duoWordAll("gold");
            return;
        case PetTopic::bell:
            duoWordAll("bell");
            return;
        case PetTopic::gift:
            add(PetStep::emote("gift"));
            break;
        case PetTopic::food:
            add(PetStep::emote("food"));
            break;
        case PetTopic::love:
            for (int i = 0; i < 3; ++i) {
                if (i > 0) add(PetStep::wait(0.3));
                add(PetStep::emote("heart"));
            }
            break;
        default:
            break;
    }
    // True for exactly the kinds that have a column in kScripts. Santa, fox and dragon are named
    // because extraKind alone would not let them through.
    const bool base = !extraKind(sp.kind) || sp.kind == PetKind::santa || sp.kind == PetKind::fox ||
                      sp.kind == PetKind::dragon;
    // The capybara's row for sleep is empty, so its steps are chosen here. When
    // lettersLeanAfterRead returns true the answer ends there, with neither the yawn nor the sleep
    // below.
    if (topic == PetTopic::sleep && sp.kind == PetKind::capybara) {
        if (lettersLeanAfterRead()) return;
        if (body->atlas->has("yawn")) add(PetStep::play("yawn"));
    } else if (base) {
        kindWordSteps(topic);
    } else {
        const std::string category = PetWords::category(topic);
        if (sp.kind == PetKind::robot) {
            robotWord(category);
        } else if (sp.kind == PetKind::alien) {
            alienWord(category);
        } else {
            duoWord(category);
        }
        // Only for the kinds outside the table; the six scripts for a gift already end with their
        // own heart.
        if (topic == PetTopic::gift) add(PetStep::emote("heart"));
    }
    // Comes after the kind's own steps, so a yawn plays before the sleep. It needs both the sleep
    // preference and the clip; otherwise the pet stops after those steps.
    if (topic == PetTopic::sleep && env.prefs.sleep && body->atlas->has("sleep"))
        add(PetStep::loop("sleep", uniform(20, 30)));
    if (topic == PetTopic::work) add(PetStep::emote("sweat"));
}

// The base kinds' own steps for a topic; clips the atlas lacks are left out.
void PetBrain::kindWordSteps(PetTopic topic) {
    const Script* script = nullptr;
    // The loop doesn't stop at a match, so a second row for the same topic would win over the
    // first. A topic without a row leaves script null and queues nothing.
    for (const auto& entry : kScripts)
        if (entry.topic == topic) script = &entry.kinds[column(sp.kind)];
    if (script == nullptr) return;
    for (const std::string_view word : *script) {
        const auto f = fields(word);
        const std::string& verb = f[0];
        // When the clip is missing, the word matches no later branch either and is skipped, while
        // the emotes and effects around it still run.
        if (verb == "play" && body->atlas->has(f[1])) {
            add(PetStep::play(f[1]));
        } else if (verb == "loop" && body->atlas->has(f[1])) {
            add(PetStep::loop(f[1], number(f[2])));
        } else if (verb == "emote") {
            add(PetStep::emote(f[1]));
        } else if (verb == "wait") {
            add(PetStep::wait(number(f[1])));
        } else if (verb == "effect") {
            // The name is copied into the step because f is gone by the time the step runs.
            add(PetStep::act([this, name = f[1]] { effect(name); }));
        } else if (verb == "hop") {
            add(PetStep::act([this] {
                if (squadHop) squadHop();
            }));
        } else if (verb == "toy") {
            add(PetStep::act([this] { startToy(true); }));
        } else if (verb == "cue") {
            // "cue:staff_tap:snow:6" ties the snow effect to frame 6 of staff_tap. In the scripts
            // a cue stands before the play of its clip, so that it is set when the clip starts.
            add(PetStep::act(
                [this, clip = f[1], name = f[2], frame = static_cast<int>(number(f[3]))] {
                    const PetClipInfo* info = body->atlas->info(clip);
                    // The clip's own hit frame is preferred when its hit data has at least three
                    // entries; otherwise the frame written in the script is used. The test also
                    // guards the dereference of body->hit on the next line.
                    const bool struck = info && info->hit && info->hit->size() >= 3;
                    const int at = struck ? body->hit(clip)->frame : frame;
                    cue(clip, at, [this, name] { effect(name); });
                }));
        }
    }
}

}  // namespace tessaline
