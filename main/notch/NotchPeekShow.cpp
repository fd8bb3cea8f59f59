// The notch card coming out and going away: the hover timing on the catcher and the card,
// showing and hiding with their log lines, placing the card panel under the menu bar, keeping
// the open card current and asking for the track that plays.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekNowPlaying.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetBody.h"
#include "main/stage/PetStage.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// The now-playing asks: off the main thread, one at a time.
base::DispatchQueue& askQueue() {
    // Allocated on first use and deliberately not deleted, so no destructor runs at exit while an
    // ask may still be waiting on the queue.
    static auto* queue = new base::DispatchQueue("peek ask");
    return *queue;
}

// Text past 511 characters is cut off. The arguments go through C varargs, so each must match its
// specifier exactly: pass a std::string as c_str() and cast sizes, as show() does for %ld.
std::string format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

const char* NotchPeek::tabName(PeekContent::Tab tab) {
    switch (tab) {
        case PeekContent::Tab::themes: return "themes";
        case PeekContent::Tab::music: return "music";
        case PeekContent::Tab::decor: return "decor";
    }
    return "themes";
}

// The cast gives null both when the stage offers no brain and when the brain is of another class;
// either way the card gets an empty pet. The pointers are borrowed, so makeContent() fetches them
// anew for each content instead of keeping them.
PeekLivePet NotchPeek::livePet() {
    const auto* onStage = dynamic_cast<const PetOnStage*>(PetStage::peekBrain());
    if (!onStage) return {};
    const PetBrain& brain = onStage->brain();
    return {.brain = &brain,
            .kind = brain.sp.kind,
            .body = brain.body ? brain.body->layer.get() : nullptr};
}

PeekContent NotchPeek::makeContent() {
    return PeekCardContent::make(model(), card_, livePet(), base::mediaTime());
}

// What entering does depends on the phase: hidden starts the dwell, hiding turns the card round at
// once, and for an open card cancelling the pending hide is all that is needed.
void NotchPeek::catcherEntered() {
    wakeups_ += 1;
    inCatcher_ = true;
    hoverAt_ = base::mediaTime();
    if (hideWork_) hideWork_->cancel();
    hideWork_.reset();
    if (phase_ == Phase::hidden) {
        // Asked before the dwell ends, so the track has a chance to be known by the time the card
        // is built; a later answer arrives through refreshCard().
        askNowPlaying(false);
        if (showWork_) showWork_->cancel();
        showWork_ = base::DispatchQueue::main().asyncAfter(dwell, weak_.bind([](NotchPeek& p) {
            // Cleared first, because catcherExited() takes a pending showWork_ to mean that the
            // card has not come out.
            p.showWork_.reset();
            // The cursor may have left or begun a drag during the dwell, so both are tested again.
            // With no mousePressed hook set, the button counts as up.
            if (p.inCatcher_ && !(p.desk_.mousePressed && p.desk_.mousePressed())) p.show("hover");
        }));
    } else if (phase_ == Phase::hiding) {
        show("back");
    }
}

void NotchPeek::catcherExited() {
    wakeups_ += 1;
    inCatcher_ = false;
    if (showWork_) {
        // A show still pending means the cursor left before the dwell ran out. Entering at 10.0 s
        // and leaving at 10.125 s logs 125 ms.
        if (hoverAt_) {
            const auto ms = static_cast<long long>((base::mediaTime() - *hoverAt_) * 1000);
            Log::write("peek: fly-by " + std::to_string(ms) + " ms — not shown");
        }
        showWork_->cancel();
        showWork_.reset();
    }
    scheduleHide();
}

void NotchPeek::catcherClicked() {
    wakeups_ += 1;
    // A click skips the dwell, and also brings back a card that is sliding out; on an open card it
    // does nothing.
    if (phase_ != Phase::hidden && phase_ != Phase::hiding) return;
    if (showWork_) showWork_->cancel();
    showWork_.reset();
    show("click");
}

// Moving from the notch to the card first runs catcherExited(), which starts the linger; arriving
// here in time cancels that hide.
void NotchPeek::cardEntered() {
    wakeups_ += 1;
    inCard_ = true;
    if (hideWork_) hideWork_->cancel();
    hideWork_.reset();
}

void NotchPeek::cardExited() {
    wakeups_ += 1;
    inCard_ = false;
    scheduleHide();
}

// Keeps at most one hide pending and restarts the linger each time. The flags are read again when
// it fires, since the cursor may have come back to either area.
void NotchPeek::scheduleHide() {
    if (inCatcher_ || inCard_ || !visible()) return;
    if (hideWork_) hideWork_->cancel();
    hideWork_ = base::DispatchQueue::main().asyncAfter(linger, weak_.bind([](NotchPeek& p) {
        if (!p.inCatcher_ && !p.inCard_) p.hide("left");
    }));
}

void NotchPeek::show(const std::string& reason) {
    if (!place_ || !model()) {
        Log::write("peek show (" + reason + "): not active (" + status().text() + ")");
        return;
    }
    if (visible()) return;
    const double t0 = base::mediaTime();
    // A card caught while sliding out keeps its frozen state and tab, is not counted as another
    // opening, and tells animateIn() to start from where it is.
    const bool fromCurrent = phase_ == Phase::hiding;
    if (!fromCurrent) {
        card_.frozen.clear();
        // Only an unset tab is chosen from the mode, so a tab the user picked earlier survives
        // closing and reopening.
        if (!card_.tab)
            card_.tab = model()->mode() == Mode::music ? PeekContent::Tab::music
                                                          : PeekContent::Tab::themes;
    }
    const PeekContent content = makeContent();
    if (!fromCurrent) Usage::count("notch_card");
    const bool created = windows_ && windows_->makeCard();
    const auto layout = placeCard(content);
    // Without windows or a card there is no layout. phase_ has not been touched yet, so it still
    // tells the truth after this return.
    if (!layout) return;
    windows_->orderCardFront();
    windows_->showNeck(true, 0.12);
    phase_ = Phase::showing;
    const double built = base::mediaTime() - t0;
    std::string latency;
    // Measured to the start of show(), not to its end: a cursor that came at 5.0 s and a show at
    // 5.25 s give 250 ms. The time is then cleared so that a later show does not report an old
    // hover.
    if (hoverAt_) latency = format(", %.0f ms after the cursor came", (t0 - *hoverAt_) * 1000);
    hoverAt_.reset();
    const double notchWidth = place_->notch ? place_->notch->width() : place_->catcher.width();
    windows_->animateIn(notchWidth, fromCurrent, weak_.bind([t0](NotchPeek& p) {
        // The slide can end after hide() or resetCard() has moved the phase on; only a card still
        // coming out may become shown.
        if (p.phase_ != Phase::showing) return;
        p.phase_ = Phase::shown;
        Log::write(format("peek visible: %.0f ms after show (slide %s)",
                          (base::mediaTime() - t0) * 1000,
                          Motion::reduced() ? "off — fade, Reduce Motion" : "0.2 s"));
    }));
    startClock();
    Log::write(format("peek show (%s)%s: built in %.1f ms%s · card %.0f pt · music %s · pet %s · "
                      "tab %s · chips %ld",
                      reason.c_str(), created ? " · card window created" : "", built * 1000,
                      latency.c_str(), layout->h, content.music ? "yes" : "no",
                      content.pet ? "yes" : "no", tabName(content.tab),
                      static_cast<long>(content.chips.size())));
}

std::optional<PeekArt::Layout> NotchPeek::placeCard(const PeekContent& content) {
    if (!place_ || !windows_ || !windows_->hasCard()) return std::nullopt;
    PeekArt::Layout layout = PeekArt::layout(content);
    const double height = layout.h + 22;
    const desk::Rect& frame = place_->frame;
    // Centred under the notch, then held inside the screen. The right-hand limit is applied last,
    // so on a screen narrower than the card the right edges would line up.
    double x = std::max(place_->midX - cardWidth / 2, frame.minX());
    x = std::min(x, frame.maxX() - cardWidth);
    // The y axis points up, so the card's origin is its lower edge. With a screen top of 982, a
    // bar of 32 and a layout of 200, height is 222 and y is 728, which puts the card's top at 950,
    // right under the bar.
    const double y = frame.maxY() - place_->barH - height;
    windows_->setCardFrame({x, y, cardWidth, height});
    // The notch's middle is passed relative to the card's left edge, so it stays correct when the
    // clamping above has moved the card off centre.
    windows_->present(content, place_->midX - x, place_->scale);
    return layout;
}

void NotchPeek::hide(const std::string& reason) {
    if (!visible() || !windows_ || !windows_->hasCard()) return;
    if (hideWork_) hideWork_->cancel();
    hideWork_.reset();
    phase_ = Phase::hiding;
    windows_->showNeck(false, 0.14);
    windows_->animateOut(weak_.bind([](NotchPeek& p) {
        // If show() brought the card back during the slide, the phase is no longer hiding and this
        // late ending must not take the window away.
        if (p.phase_ != Phase::hiding) return;
        p.windows_->orderCardOut();
        p.phase_ = Phase::hidden;
        p.stopWatches();
    }));
    Log::write("peek hide (" + reason + ")");
}

// Closes at once, without a slide. Setting the phase to hidden also disarms the endings of
// animateIn() and animateOut(), which act only on showing and hiding.
void NotchPeek::resetCard() {
    if (windows_) {
        windows_->stopAnimations();
        windows_->orderCardOut();
        windows_->showNeck(false, 0);
    }
    phase_ = Phase::hidden;
    stopWatches();
    // Left true, this would keep scheduleHide() from arming for the next card until a cardExited()
    // came.
    inCard_ = false;
}

void NotchPeek::stopWatches() {
    if (clock_) clock_->cancel();
    clock_.reset();
}

void NotchPeek::refreshCard() {
    if (!visible() || !windows_ || !windows_->hasCard()) return;
    const PeekContent content = makeContent();
    const double h = PeekArt::layout(content).h;
    const auto current = windows_->layoutHeight();
    // A changed height needs a new window frame, so the card is placed again; otherwise the
    // content is swapped in place. With no height recorded yet, any height but zero counts as a
    // change.
    if ((!current && h != 0) || (current && *current != h))
        placeCard(content);
    else
        windows_->update(content);
}

void NotchPeek::startClock() {
    stopWatches();
    clock_ = base::DispatchQueue::main().scheduleTimer(
        1.0, 1.0, 0.25, weak_.bind([](NotchPeek& p) {
            if (!p.visible()) {
                p.stopWatches();
                return;
            }
            const PeekContent* shown = p.windows_ ? p.windows_->content() : nullptr;
            // Only a playing track with known progress changes by itself from second to second.
            // Other changes reach the card through taps and now-playing answers.
            if (shown && shown->music && shown->music->playing && shown->music->hasProgress())
                p.refreshCard();
        }));
}

void NotchPeek::askNowPlaying(bool force) {
    if (!model() || asking_) return;
    const double now = base::mediaTime();
    // An unforced ask is skipped in music mode and within 3 s of the start of the last one: after
    // an ask at 100 s, a hover at 102.5 s is skipped and one at 103.5 s asks. Forcing passes both
    // limits, but not the asking_ test above.
    if (!force && (model()->mode() == Mode::music || now - playingAt_ <= 3)) return;
    asking_ = true;
    playingAt_ = now;
    auto back = weak_.bind([](NotchPeek& p, std::optional<PeekContent::Music> music) {
        p.asking_ = false;
        // A reference to the stored track, not a copy, so the comparisons and log lines must come
        // before the assignment below.
        const auto& old = p.card_.playing;
        if (music && (!old || old->title != music->title || old->playing != music->playing))
            Log::write("peek music: " + music->title + " · playing " +
                       (music->playing ? "true" : "false"));
        if (!music && old) Log::write("peek music: nothing playing");
        p.card_.playing = std::move(music);
        p.refreshCard();
    });
    // The slow ask runs on its own queue, and the answer hops to the main thread before it touches
    // the card. An empty answer makes the trip too, since asking_ has to be cleared and the old
    // track removed.
    askQueue().async([back]() mutable {
        auto music = PeekNowPlaying::ask();
        base::onMain([back, music = std::move(music)]() mutable { back(std::move(music)); });
    });
}

}  // namespace tessaline
