// PetFlyer: what the robot and the alien have in common. Both fly (the robot on its jets, the
// alien in its saucer), cheer with a clip of their own ("beep", "boop"), dash across their zone
// in the air and react to the banner's words from a small table. The two characters' files
// (PetRobot.cpp, PetAlien.cpp) describe themselves with a PetFlyer and queue these shared
// sequences on their brain.
//
// Free functions that only append steps to the brain's queue (PetBrain::add); main thread only,
// like the brain. Clips written "a|b" mean the brain's pick(a, b), chosen when queued.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

class PetBrain;

struct PetFlyer {
    std::string cheer;  // the happy noise, "wave" when the atlas lacks it
    std::string up;     // take-off
    std::string hover;  // airborne, standing still
    std::string down;   // landing
    std::string fly;    // airborne, travelling
    double settle = 0;  // seconds of hovering at the end of a dash, before landing
};

// One step of a word reaction. play and loop queue their clip only when the atlas has it, or
// pick(a, b) when the name is "a|b"; cheer plays the character's cheer; snow asks the stage for
// its "snow" effect and hop makes the ducklings hop, both when the step runs.
struct PetBeat {
    enum class Kind { play, loop, cheer, emote, snow, hop };
    Kind kind = Kind::play;
    std::string_view name = {};
    double seconds = 0;
};

// The reaction to the categories listed; an empty list of categories marks the row for any
// other category (the last row).
struct PetWordRow {
    std::vector<std::string_view> categories;
    std::vector<PetBeat> beats;
};

namespace flyer {

// Once cheer|wave.
void cheer(PetBrain& brain, const PetFlyer& flyer);
// Queues the beats in order.
void perform(PetBrain& brain, const PetFlyer& flyer, std::initializer_list<PetBeat> beats);
void perform(PetBrain& brain, const PetFlyer& flyer, const std::vector<PetBeat>& beats);
// The first row naming the category, else the last row.
void word(PetBrain& brain, const PetFlyer& flyer, const std::vector<PetWordRow>& rows,
          const std::string& category);
// Up, hovering for `seconds`, a sparkle, down and a short rest; a single "jump" when the atlas
// lacks the take-off, the hover or the landing.
void hoverHop(PetBrain& brain, const PetFlyer& flyer, double seconds);
// The hover of a menu event: 1.4 s under Reduce Motion, else 1.8 to 3.2 s.
void hoverEvent(PetBrain& brain, const PetFlyer& flyer);
// Out from x by 150 × tk toward the far side of the usable stretch (the high end on a tie,
// stopping at its end) and back to 40 % of the way out: flying when the atlas has the flight
// clips and motion is not reduced, else running, with a shake at the end. False, with nothing
// queued, when the pet stands in no zone or the zone has no usable stretch.
bool zoomies(PetBrain& brain, const PetFlyer& flyer);
// Toward a cursor at x: when it is more than near × halfW away, walks to stop × halfW short of
// it (running beyond `far` points); otherwise only turns to it.
void approach(PetBrain& brain, double x, double near, double stop, double far);
// A hover of the cursor on the pet: turns to the side, cheers, a heart.
void greet(PetBrain& brain, const PetFlyer& flyer, bool right);
// Waking: stretch and yawn, shake, cheer, sparkle.
void wake(PetBrain& brain, const PetFlyer& flyer);
// The daily lunch: the badge, `clip`|sit for the seconds, cheer, a heart.
void lunch(PetBrain& brain, const PetFlyer& flyer, const std::string& badge,
           const std::string& clip, double seconds);
// The cheer event: cheer, heart, a short rest, cheer again.
void cheerTwice(PetBrain& brain, const PetFlyer& flyer);
// Under the notch: a look about (`look`|`fallback` for the seconds), then the pet counts as in a
// passage and tucks in to inX.
void notchEntry(PetBrain& brain, const std::string& look, const std::string& fallback,
                double seconds, double inX);
// Out from under the notch: shake, cheer.
void notchExit(PetBrain& brain, const PetFlyer& flyer);
// The ducks hear of robots or aliens: a fright, a bang and, when the step runs, the ducklings
// hop. Other kinds wonder: look_up for the seconds (when the atlas has it), a question mark.
void startleDucks(PetBrain& brain, const PetFlyer& flyer);
void wonder(PetBrain& brain, const PetFlyer& flyer, double seconds);

}  // namespace flyer

}  // namespace tessaline
