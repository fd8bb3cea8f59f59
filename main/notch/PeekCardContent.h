// What the notch card shows right now: the controller's card state (open tab, frozen chip rows,
// recent themes, the last one-shot track, the held title, the transport override, pet taps) and
// the content made from it and the settings model. The controller owns the state; the content
// is rebuilt from scratch on every show and redraw. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/model/PetKind.h"
#include "main/notch/PeekContent.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class BarModel;
class PetBrain;

struct PeekCardState {
    // After a transport tap: the track of that title shows this playing state until `until`
    // (seconds of the media clock).
    struct PlayOverride {
        std::string title;
        bool playing = false;
        double until = 0;
    };

    std::optional<PeekContent::Tab> tab;
    // Each tab's chip ids as first computed, so the row does not reorder under the pointer;
    // emptied whenever the card shows from hidden.
    std::map<PeekContent::Tab, std::vector<std::string>> frozen;
    // Recently chosen theme ids, newest first, at most eight.
    std::vector<std::string> recent;
    // The last track the one-shot read answered.
    std::optional<PeekContent::Music> playing;
    // The title of the track last played or paused from the card.
    std::optional<std::string> heldTitle;
    std::optional<PlayOverride> playOverride;
    // Taps on the pet button so far: even strokes next, odd plays.
    int petTurn = 0;
};

// The live pet on the stage, when there is one.
struct PeekLivePet {
    const PetBrain* brain = nullptr;
    PetKind kind = PetKind::off;
    // The body's sprite layer, for the frame it shows now.
    const layers::Layer* body = nullptr;
};

namespace PeekCardContent {

// The card's content for the model (none: the empty content on the themes tab) at media time
// `mediaNow`; writes only `state.frozen`.
PeekContent make(const BarModel* model, PeekCardState& state, const PeekLivePet& live,
                 double mediaNow);
// The music the card shows: the model's track in music mode, else the one-shot read's; its
// playing state overridden after a transport tap; shown only while playing or held.
std::optional<PeekContent::Music> music(const BarModel& model, const PeekCardState& state,
                                        double mediaNow);
// The pet row for the chosen kind (none when it is off), with the live brain only when it is
// that kind's.
std::optional<PeekContent::Pet> pet(PetKind chosen, const PeekLivePet& live, int petTurn);

}  // namespace PeekCardContent

}  // namespace tessaline
