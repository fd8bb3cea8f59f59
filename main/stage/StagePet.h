// StagePet and StageToy: what the stage window asks of the pet it hosts and of the pet's toy.
// The pet's behaviour lives above the stage; it implements these interfaces, and the
// application hands the stage a factory that makes one pet per configured kind. The stage owns
// the pet it made, steps it on its frame clock, reads where its body stands, how it is held and
// where its door and toy are, and installs the callbacks through which the pet asks for badges,
// the car prop, effects, notch runs and duckling tricks. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/model/PetKind.h"
#include "main/stage/PetBody.h"
#include "main/stage/PetEnv.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class BannerLayer;
class DucklingSquad;

// The toy currently on the bar.
class StageToy {
  public:
    enum class Kind { yarn, yuzu, dandelion, gift, mouse, gem, wheel, bell, nut, orb };

    virtual ~StageToy() = default;

    virtual Kind kind() const = 0;
    // The toy's root layer; the stage adds it to the pet root while the toy is shown.
    virtual layers::LayerRef layer() const = 0;
    // Stage x of its centre, height of its centre above the base line, radius (points).
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual double r() const = 0;
    // It has left or been eaten; it is leaving.
    virtual bool gone() const = 0;
    virtual bool exiting() const = 0;
    // False only for the dandelion.
    virtual bool canHold() const = 0;

    // The clickable rectangle in stage coordinates.
    virtual gfx::Rect hitRect(double baseY) const = 0;
    // Held at x, `height` above the base line, kept within the free zones.
    virtual void hold(double x, double height, double barH,
                      const std::vector<BarGeometry::Range>& zones, double now) = 0;
    // Let go with a velocity in points per second.
    virtual void release(double vx, double vy, double now) = 0;
    virtual void render(double baseY) = 0;
    // Takes the toy's layers off the stage.
    virtual void detach() = 0;
};

// A per-frame drawer of an extra character (the robot's face, the alien's beam), given the
// display's media time.
class StageDrawer {
  public:
    virtual ~StageDrawer() = default;
    virtual void render(double now) = 0;
};

class StagePet {
  public:
    enum class Mode { ambient, busy, drag, fall, car };
    enum class DoorStyle { portal, door, garage, sack, burrow, egg, crack, chimney, hatch, saucer };

    // The pet's door.
    struct Door {
        DoorStyle style = DoorStyle::portal;
        double x = 0;
        gfx::Size size;
        bool hingeRight = false;
        // How far it has appeared (above 1 while it overshoots), how far open, and the
        // openness it moves to.
        double shown = 0;
        double open = 0;
        double openTo = 0;
    };
    // The pet's passage through its door: in at x, or out at x from `start` of its clock.
    struct Gate {
        enum class Kind { none, intake, outlet };
        Kind kind = Kind::none;
        double x = 0;
        double start = 0;
    };
    // A door puff to burst: a new sequence number asks for one at x, spread over `width`.
    struct Puff {
        int seq = 0;
        double x = 0;
        double width = 0;
    };

    // What the application gives the stage: a pet for a body, a kind and the first world.
    using Factory = std::function<std::unique_ptr<StagePet>(std::unique_ptr<PetBody> body,
                                                            PetKind kind, const PetEnv& env)>;

    virtual ~StagePet() = default;

    // ---- Stepping
    // Advances the pet by dt seconds (at most 0.1 from the stage) in the given world.
    virtual void update(double dt, const PetEnv& env) = 0;
    // Per frame: a toy carried on the head stays on the head.
    virtual void toyFollowHead() = 0;
    // Per frame after the ducklings moved: they may knock banner letters.
    virtual void lettersAfterSquad(DucklingSquad* squad) = 0;

    // ---- What the stage reads
    virtual PetBody& body() = 0;
    virtual const PetEnv& env() const = 0;
    virtual Mode mode() const = 0;
    virtual bool hidden() const = 0;
    virtual bool inDoor() const = 0;
    virtual StageToy* toy() const = 0;
    virtual Door door() const = 0;
    virtual Puff puff() const = 0;
    virtual StageDrawer* robotFace() const { return nullptr; }
    virtual StageDrawer* alienBeam() const { return nullptr; }
    // The pet's own clock in seconds.
    virtual double now() const = 0;
    virtual Gate gate() const = 0;
    // Grows by one at every change of the gate.
    virtual int gateID() const = 0;
    // It may be picked up now.
    virtual bool canGrab() const = 0;
    // One line of its state for the developer log.
    virtual std::string debugState() const = 0;
    // The size of its door in that style.
    virtual gfx::Size doorSize(DoorStyle style) const = 0;

    // ---- Requests
    // Starts the named event (none: one from its menu), at once when `now`.
    virtual bool startEvent(const std::optional<std::string>& name, bool now) = 0;
    virtual bool startToy(bool forced) = 0;
    // The notch card's play (true) or stroke (false).
    virtual void peekPet(bool play) = 0;
    virtual void dev(const std::string& command) = 0;
    virtual void beginDrag() = 0;
    // The held pet's grab point follows `p` (base line baseY), never lower than minLift.
    virtual void dragTo(gfx::Point p, double baseY, double minLift) = 0;
    virtual void drop() = 0;
    virtual void click() = 0;
    virtual void startle() = 0;
    virtual void toyPoked(double from) = 0;
    virtual void toyReact() = 0;
    virtual void bannerChanged(const std::string& text,
                               const std::optional<BarGeometry::Range>& ink) = 0;
    // The banner whose letters the pet plays with.
    virtual void setLettersBanner(std::weak_ptr<BannerLayer> banner) = 0;

    // ---- Written by the stage
    double toyScale = 1;
    std::function<void(const std::string& name, gfx::Point point)> onEmote;
    std::function<void(const std::string& name)> onEffect;
    std::function<void(bool show, double x, bool facingRight)> onProp;
    std::function<void(double from, double to, double dur, bool heavy)> onNotchRun;
    std::function<void()> squadHop;
    std::function<void()> squadTumble;
    int squadSize = 0;
    std::weak_ptr<DucklingSquad> squad;
};

// The case name of a door style ("portal", "door" ...).
std::string doorStyleName(StagePet::DoorStyle style);
// The text that names one frame of door art, "door|0|20.0x30.0|false|false|2.0": style, frame,
// size, hinge on the right, festive and backing scale. The stage and the door art's cache use
// the same text.
std::string doorArtKey(StagePet::DoorStyle style, int frame, gfx::Size size, bool hingeRight,
                       bool festive, double scale);

// A frame of door art: the picture, its size in points, its anchor (unit coordinates) and lift.
struct PetDoorFrame {
    gfx::ImageRef image;
    gfx::Size size;
    gfx::Point anchor{0.5, 0};
    double lift = 0;
};

// The art the stage borrows from the pet's subsystem; an unset function answers "none".
struct StageArt {
    // The door art of a style at an animation frame (style, frame, size, hinge on the right,
    // festive, backing scale); none for a style that draws nothing.
    std::function<std::optional<PetDoorFrame>(StagePet::DoorStyle, int, gfx::Size, bool, bool,
                                              double)>
        doorArt;
    // Developer contact sheets of the door styles at the given sizes, and of every toy.
    std::function<gfx::ImageRef(const std::vector<gfx::Size>& sizes, double scale)> doorSheet;
    std::function<gfx::ImageRef()> toyArtSheet;

    static StageArt& shared();
};

}  // namespace tessaline
