// UI2Live: the registry that makes the kit's small animated previews (theme strips, pet sprites,
// shine bands) behave as one family, and the switch of the live previews.
//
// Previews register their hosted view under a key the client chooses ("tile:" + a theme's
// identifier, "pet:" + a pet kind). At most one key is hovered at a time (`current`); every
// change posts `changed` ("UI2LiveHover") with the key whose state changed as the notification's
// object (userInfo "object", read back with `object`), and the previews compare it with their
// own key. Closing any popover clears the hover. `fade`, `zoom` and `rate` animate the previews'
// layers from what is on screen and at modest frame rates; `visible` and `probe` let the
// developer tools find the previews on screen and see what they animate.
//
// The switch is on at every launch and not stored; only developer commands turn it off.
// Reading it registers an observation, so the kit root and the previews follow a change.
// Everything here lives on the main thread and nothing is persisted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/layers/Layer.h"
#include "platform/views/Hosted.h"

namespace tessaline::UI2Live {

bool enabled();
void setEnabled(bool on);
// The previews run as layer animations: exactly while the switch is on (the GPU counts as weak).
// Reading it observes the switch.
bool layersOnly();

// Posted on base::NotificationCenter::shared() when the hovered key changes.
inline constexpr const char* changed = "UI2LiveHover";
// The userInfo entry that carries a notification's object (a key text) in the kit's posts.
inline constexpr const char* objectKey = "object";
// Posts `name` with `key` as its object.
void post(const std::string& name, const std::string& key);
// The object text of a kit post; none when it carries none.
std::optional<std::string> object(const base::Notification& note);

// The key hovered now; none when no preview is.
const std::optional<std::string>& current();

// Stores `view` under `key`, replacing an earlier entry of that key. The view is held weakly.
void registerView(const std::string& key, std::weak_ptr<views::LayerView> view);
// Removes the key's entry only when it still refers to this very view (freed or not).
void unregisterView(const std::string& key, const std::weak_ptr<views::LayerView>& view);
// Moves a view's entry from the key it is registered under (`registered`, none: no entry) to
// `wanted` (none: no entry), and records the new key in `registered`. Nothing when they match.
void relink(std::optional<std::string>& registered, const std::optional<std::string>& wanted,
            const std::weak_ptr<views::LayerView>& view);
// Sets (`on`) or clears the hovered key. Moving the hover from A to B posts A, then B; hovering
// the current key again posts nothing; a late leave of a key that is no longer the hovered one
// changes nothing.
void hover(const std::string& key, bool on);
// Un-hovers the current key, as a leave of it would.
void clear();

// Keys beginning with `prefix` whose views are on screen (alive, in a visible window, not
// scrolled out), in reading order: rows from the top (centres more than 4 pt apart), then
// left to right.
std::vector<std::string> visible(const std::string& prefix);
// One line on what the key's view animates (its layers down to depth 3): per animated layer
// "[keys] x=<contents rect x> op=<opacity> s=<scale> y=<translation y>", joined by blanks;
// "нет вида" without a live view, "без анимаций" when nothing runs.
std::string probe(const std::string& key);

// Sets the layer's opacity; with `animated`, a duration above 0 and a visible change (more than
// 0.01), fades to it from the opacity on screen (ease-out, under "fade", 8–30 frames a second).
void fade(const layers::LayerRef& layer, double to, double duration, bool animated);
// Sets the layer's "transform.scale"; with `animated` and a visible change (more than 0.001),
// springs to it from the scale on screen (mass 1, stiffness 240, damping 17, under "zoom").
void zoom(const layers::LayerRef& layer, double to, bool animated);
// The frame rates a repeating preview animation asks for: `fps`, accepting down to min(fps, 8).
void rate(layers::Animation& animation, double fps);

// A hosted layer view of the live previews that knows when it enters and leaves its window: the
// host shows it from its first layout or update on, and takes it away when it dismantles it.
class WindowedView : public views::LayerView {
  public:
    bool inWindow() const { return inWindow_; }
    // Enters the window when the host shows the view and it is not in yet; true when it did.
    bool noteWindow();
    // Leaves the window it is in.
    void leaveWindow();

  protected:
    virtual void didEnterWindow() {}
    virtual void didLeaveWindow() {}

  private:
    bool inWindow_ = false;
};

// Tests: forgets the registry, the hover and the popover observer, and turns the switch on.
void resetForTesting();

}  // namespace tessaline::UI2Live
