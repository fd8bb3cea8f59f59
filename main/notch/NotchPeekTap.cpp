// What a click on the open notch card does: switch the tab, apply a chip's theme, music style
// or decoration, send a transport command and check that the player followed it, or ask the
// pet to be stroked or to play.
#include <algorithm>

#include "main/infra/Log.h"
#include "main/model/BarDecor.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekNowPlaying.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

constexpr double kPetSpacing = 2.5;
// In seconds, like its neighbours. It outlasts the start of both follow-up asks in tapButton(), at
// 0.6 and 1.6 s.
constexpr double kOverrideFor = 2.5;
constexpr double kCheckAfter = 1.0;

}  // namespace

// Compares plain ASCII ranges, so the locale plays no part. "com.apple.Music" passes; a space,
// slash, quote or accented letter fails, as does an empty or overlong id.
bool NotchPeek::validBundleID(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// Judges a command by comparing the state before it with a fresh reading. Play/pause worked if the
// playing flag flipped, the other two if the title changed: after "next", title A still being A
// asks for the player to be opened, while B counts as worked.
NotchPeek::MusicOutcome NotchPeek::musicOutcome(MusicCommand command, const std::string& title,
                                                bool wasPlaying,
                                                const PeekNowPlaying::Reading& after) {
    const std::string name(commandName(command));
    if (!after.answered) return {"peek music: " + name + " unknown (no answer)", false};
    // An answer without any music counts as worked. So the last return is reached only when
    // after.music is set, and it may read the bundle.
    bool worked = true;
    if (after.music)
        worked = command == MusicCommand::togglePlayPause ? after.music->playing != wasPlaying
                                                          : after.music->title != title;
    if (worked) return {"peek music: " + name + " worked", false};
    return {"peek music: " + name + " had no effect — opening the player " + after.music->bundle,
            true};
}

void NotchPeek::tap(const PeekHit& hit) {
    wakeups_ += 1;
    // The indexes in a hit refer to what the window is displaying, so they are looked up in its
    // content and not in a newly made one.
    const PeekContent* content = windows_ ? windows_->content() : nullptr;
    if (!model() || !content) return;
    switch (hit.kind) {
        case PeekHit::Kind::tab: tapTab(*content, hit.index); break;
        case PeekHit::Kind::chip: tapChip(*content, hit.index); break;
        case PeekHit::Kind::button: tapButton(*content, hit.index); break;
        case PeekHit::Kind::pet: tapPet(); break;
        case PeekHit::Kind::none: break;
    }
}

void NotchPeek::tapTab(const PeekContent& content, int index) {
    const auto tab = PeekContent::tabFromRaw(index);
    // An index that is no tab and a tap on the current tab both end here, without a log line or a
    // redraw.
    if (!tab || *tab == content.tab) return;
    card_.tab = tab;
    Log::write(std::string("peek tab: ") + tabName(*tab));
    refreshCard();
}

void NotchPeek::tapChip(const PeekContent& content, int index) {
    if (index < 0 || index >= static_cast<int>(content.chips.size())) return;
    // The id and tab are copied, so the log line below does not depend on the window's content
    // staying put while the model reacts.
    const std::string id = content.chips[static_cast<std::size_t>(index)].id;
    const PeekContent::Tab tab = content.tab;
    switch (tab) {
        case PeekContent::Tab::themes: model()->select(Presets::byID(id)); break;
        case PeekContent::Tab::music:
            // The preset is set before the mode, so a switch to music mode already finds the
            // picked style.
            model()->setMusicPresetID(id);
            if (model()->mode() != Mode::music) model()->setMode(Mode::music);
            break;
        case PeekContent::Tab::decor:
            if (auto decor = BarDecor::fromRaw(id)) model()->setDecor(*decor);
            break;
    }
    Log::write(std::string("peek pick (") + tabName(tab) + "): " + id);
    refreshCard();
}

void NotchPeek::tapButton(const PeekContent& content, int index) {
    // The range test guards the lookup in kCommands: 0 is previous, 1 play/pause, 2 next.
    if (!content.music || index < 0 || index > 2) return;
    static constexpr MusicCommand kCommands[] = {MusicCommand::previous,
                                                 MusicCommand::togglePlayPause, MusicCommand::next};
    const MusicCommand command = kCommands[index];
    // Taken before the command goes out; musicOutcome() needs the old title and playing flag to
    // see whether anything changed.
    const std::string title = content.music->title;
    const bool wasPlaying = content.music->playing;
    if (command == MusicCommand::togglePlayPause) {
        // Lets the card show the flipped state before the player confirms it. Tapping pause at 50
        // s on a playing track stores its title, false and an end time of 52.5 s.
        card_.playOverride =
            PeekCardState::PlayOverride{title, !wasPlaying, base::mediaTime() + kOverrideFor};
        card_.heldTitle = title;
    }
    auto back = weak_.bind([](NotchPeek& p, bool openPlayer, std::string bundle) {
        // Acts only when the player did not follow: the assumed state is dropped, the player is
        // opened if its id passes, and the card is redrawn from what is known.
        if (!openPlayer) return;
        p.card_.playOverride.reset();
        // Only an identifier of plain characters reaches the desktop; it is never a command.
        if (validBundleID(bundle) && p.desk_.openApplication) p.desk_.openApplication(bundle);
        p.refreshCard();
    });
    // The reply's text is ignored; a reading taken one second after it decides. That wait and the
    // reading stay on the command queue, and only the verdict goes to the main thread. The
    // captures are copies because tapButton() has long returned by then.
    PeekNowPlaying::send(command, [command, title, wasPlaying, back](const std::string&) {
        PeekNowPlaying::commandQueue().asyncAfter(kCheckAfter, [=]() mutable {
            const PeekNowPlaying::Reading after = PeekNowPlaying::read();
            const MusicOutcome outcome = musicOutcome(command, title, wasPlaying, after);
            Log::write(outcome.line);
            const std::string bundle = after.music ? after.music->bundle : std::string();
            base::onMain([back, open = outcome.openPlayer, bundle]() mutable {
                back(open, bundle);
            });
        });
    });
    Log::write("peek music: " + std::string(commandName(command)) +
               " via system Now Playing (no permission prompt)");
    refreshCard();
    // Players update at different speeds, so the card asks twice. Forced, because the ordinary 3 s
    // limit would swallow both; an ask already running still makes one of them drop out.
    for (double delay : {0.6, 1.6})
        base::DispatchQueue::main().asyncAfter(delay, weak_.bind([](NotchPeek& p) {
            if (p.visible()) p.askNowPlaying(true);
        }));
}

void NotchPeek::tapPet() {
    const double now = base::mediaTime();
    // The bound is inclusive: after a tap taken at 20 s, one at 22.5 s is refused and one at 22.6
    // s accepted. A refused tap does not move petTapAt_, so impatient tapping does not lengthen
    // the wait.
    if (now - petTapAt_ <= kPetSpacing) {
        Log::write("peek pet: too soon");
        return;
    }
    petTapAt_ = now;
    // Accepted taps alternate: turn 0 asks "pet", turn 1 "play", turn 2 "pet" again.
    const std::string ask = card_.petTurn % 2 == 0 ? "pet" : "play";
    card_.petTurn += 1;
    PetStage::peekPetAsk = ask;
    Log::write("peek pet: " + ask);
    refreshCard();
}

}  // namespace tessaline
