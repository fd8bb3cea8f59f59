// PetBody: one animated sprite on the stage, the pet itself or one duckling. It plays the clips
// of an atlas on its own layer, keeps the clip clock, knows where the pet stands, which way it
// faces and how large it is, and puts the current frame on the layer when the stage renders.
// It has no will of its own: callers start clips, advance the clock, move and turn it and set
// its lift, fade, rate, hat and skin. Owned by the pet's brain or the duckling squad; its layer
// is added to the stage's pet layer by the stage. Main thread only.
//
// Units: stage points in the stage's root layer (origin bottom-left, y up); sprite measures are
// the atlas's sprite pixels; `s` is points per sprite pixel. `x` is where the pet really is,
// `anchorX` where its layer stands: they differ by the current frame's "mx" offset, so a clip
// whose art moves the pet inside its frames moves `x` while the layer stays.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/stage/PetAtlas.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PetBody {
  public:
    // Where a clip's strike lands: its frame, and the point relative to the standing point
    // (points; dx towards the facing side once the caller multiplies it by `dir`, dy up).
    struct Hit {
        int frame = 0;
        double dx = 0;
        double dy = 0;
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    struct Head {
        double fx = 0.55;
        double fy = 0.62;
    };

    explicit PetBody(PetAtlas::Ref atlas);

    const PetAtlas::Ref atlas;
    const layers::LayerRef layer = std::make_shared<layers::Layer>();
    bool hat = false;
    std::optional<std::string> skin;
    double lift = 0;
    double s = 0.45;
    double rate = 1;
    double fade = 1;
    Head head;

    double x() const { return x_; }
    bool facingRight() const { return facingRight_; }
    // The clip last started, as the caller named it, and its record (null before any).
    const std::string& clip() const { return clip_; }
    const PetClipInfo* info() const { return info_; }
    bool reversed() const { return reversed_; }
    double t() const { return t_; }
    double anchorX() const { return anchorX_; }
    const gfx::ImageRef& shown() const { return shown_; }

    // Starts a clip from its beginning (rate back to 1), keeping `x`. False, with nothing
    // changed, when the atlas lacks the clip or the clip cannot be played (fewer than one
    // frame, a rate that is not a positive number).
    bool play(const std::string& clip, bool reverse = false);
    // Runs the clip clock by dt × rate and moves the layer by `moveBy` points.
    void advance(double dt, double moveBy = 0);
    // Turns on the spot; nothing when already facing that way.
    void setFacing(bool right);
    // Puts the pet at a stage x.
    void place(double x);
    // The scruff clip's hold point relative to the standing point (x towards the facing side,
    // y up); none without a "scruff" clip with a two-number "grab".
    std::optional<gfx::Point> grab() const;
    // Where the clip's strike lands: its "hit" [frame, x, y], else the middle frame at
    // (fx × halfWidth, fy × height). None without the clip.
    std::optional<Hit> hit(const std::string& clip, double fx = 0.75, double fy = 0.2) const;
    // Puts the current frame on the layer; `snap` rounds a coordinate to device pixels.
    void render(double baseY, const std::function<double(double)>& snap);

    // +1 facing right, −1 facing left.
    double dir() const { return facingRight_ ? 1 : -1; }
    double duration() const;
    bool finished() const;
    double progress() const;
    // The frame shown now; 0 without a clip or when the clock is not a finite number.
    int frame() const;
    // Points per second of travel.
    double speed() const;
    double width() const;
    double height() const;
    double halfWidth() const;
    // The head's point: x on the stage, y as a height above the baseline.
    gfx::Point headPoint() const;
    bool movedSinceRender() const;

  private:
    double offsetPoints() const;

    double x_ = 0;
    bool facingRight_ = true;
    std::string clip_;
    const PetClipInfo* info_ = nullptr;
    bool reversed_ = false;
    double t_ = 0;
    double anchorX_ = 0;
    gfx::ImageRef shown_;
    double lastRenderX_ = -1;
    double lastRenderLift_ = 0;
};

}  // namespace tessaline
