// The puppet rig of the pet art generator: a character is data (parts hung on pivots, each a
// shape with a paint), a pose says how every joint is turned for one frame, and drawPose paints
// the character in that pose with flat fills, a soft shade and a thin dark outline.
// Character space is y-up with the origin at the anchor (the ground under the body) and the
// pet facing +x. Owned by the generator; single thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapContext.h"

namespace petgen {

// A fill with its lower shade and upper light, for the soft top-lit look.
struct Paint {
    gfx::Color fill;
    gfx::Color shade;
    gfx::Color light;
};

// A paint from three 0xRRGGBB colours.
Paint paintOf(std::uint32_t fill, std::uint32_t shade, std::uint32_t light);

// A patch of another colour inside a shape (inner ear, white muzzle, stripes): clipped to the
// shape and drawn without an outline.
struct Mark {
    std::vector<gfx::Point> outline;  // a closed smooth curve; empty means the oval
    gfx::Rect oval;
    std::string paint;
};

struct Joint;
class Canvas;

enum class ShapeKind { Ellipse, Blob, Chain, Custom };

struct Shape {
    ShapeKind kind = ShapeKind::Ellipse;
    gfx::Rect oval;                   // Ellipse, in the part's space
    std::vector<gfx::Point> outline;  // Blob: a closed smooth curve through the points
    std::vector<double> segments;     // Chain: segment lengths from the pivot outwards
    double width = 4;                 // Chain: thickness at the pivot ...
    double endWidth = 4;              // ... and at the end
    double rest = -90;                // Chain: direction at rest in degrees (−90 hangs down)
    double knob = 0;                  // Chain: radius of a round end (a paw, a foot)
    std::string knobPaint;            // the knob's paint; empty: the part's
    double knobForward = 0;           // the knob shifted forward by this many radii (a foot)
    double knobFlat = 1;              // and squashed to this fraction of its height
    std::vector<Mark> marks;
    std::function<void(Canvas&, const Joint&)> draw;  // Custom: draws in the part's space
};

struct PartDef {
    std::string name;
    std::string parent;  // "" hangs on the body root, "world" on the frame itself
    gfx::Point pivot;    // where the part hangs, in the parent's space (a chain's end for chains)
    Shape shape;
    std::string paint;
    int z = 0;            // drawing order, low first
    bool hidden = false;  // props: drawn only when a pose shows them
    bool upright = false; // follows its parent's point but not its turn (a staff in a hand)
};

// The character's face, drawn on its head part right after it.
struct FaceDef {
    std::string part = "head";  // empty: the character's face is drawn elsewhere
    gfx::Point eyeNear;
    gfx::Point eyeFar;
    double eyeW = 2.4;  // half width of the near eye; the far one is 80 % as wide
    double eyeH = 3.0;
    std::optional<gfx::Point> nose;
    double noseSize = 2;
    std::optional<gfx::Point> mouth;  // just under the nose; empty for beaks
    double mouthW = 3;
    std::optional<gfx::Point> cheek;
    double centerX = 0;  // the head's middle, where the eyes gather when it faces the viewer
    gfx::Color iris = gfx::Color::hex(0x2a2030);
    gfx::Color nosePaint = gfx::Color::hex(0xf08a9b);
    gfx::Color mouthInk = gfx::Color::hex(0x5a3a38);
};

// Where the festive hat sits: a point and tilt on a part, and its size. A character that wears
// a cap of its own draws its festive touch instead (in the hat's space, scaled by its size).
struct HatDef {
    std::string part = "head";
    gfx::Point at;
    double angle = 0;
    double size = 10;
    std::function<void(Canvas&)> draw;
};

enum class Eyes { Open, Closed, Happy, Wide, Half, Squint };
enum class Mouth { None, Closed, Smile, Open, Wide };

struct Face {
    Eyes eyes = Eyes::Open;
    gfx::Point look;  // pupils' offset in pixels
    Mouth mouth = Mouth::Closed;
    bool tongue = false;
    double front = 0;  // 0: three-quarter view to the right; 1: facing the viewer
};

// One joint of a pose. Angles are degrees, counter-clockwise.
struct Joint {
    double angle = 0;
    double dx = 0;
    double dy = 0;
    double sx = 1;
    double sy = 1;
    std::vector<double> bend;  // chains: extra angle per segment
    std::optional<bool> shown;  // overrides the part's hidden flag
    double value = 0;           // free parameter for custom parts (a wheel's turn, a wing's spread)
    std::optional<int> z;
};

enum class FxKind { Z, Sweat, Steam, Lines, Puff, Honk, Sparkle, Fire, Smoke, Flake, Bolt, Note };

// A little effect drawn over the pet (sleep z's, a sweat drop, steam).
struct Fx {
    FxKind kind = FxKind::Z;
    gfx::Point at;  // character space
    double size = 6;
    double angle = 0;
    double alpha = 1;
};

struct Pose {
    double x = 0;  // the body's offset from the anchor
    double y = 0;
    double angle = 0;  // body tilt about the character's pivot
    double sx = 1;     // squash about the ground
    double sy = 1;
    std::map<std::string, Joint> joints;
    Face face;
    std::vector<Fx> fx;

    Joint& operator[](const std::string& name) { return joints[name]; }
};

struct Character {
    std::string name;
    double scale = 1;  // the whole character drawn this much larger (a duckling is a small duck)
    gfx::Point pivot;  // what the body tilts about
    std::vector<PartDef> parts;
    std::map<std::string, Paint> paints;
    gfx::Color ink;
    double line = 1.3;  // outline width
    FaceDef face;
    HatDef hat;
};

// Blend two poses: t = 0 gives a, 1 gives b.
Pose mix(const Pose& a, const Pose& b, double t);
// Smooth 0…1 ramps for blends.
double ease(double t);
double clamp01(double t);

// A drawing surface in character space with the rig's paint style.
class Canvas {
  public:
    Canvas(gfx::BitmapContext& context, const Character& character);
    gfx::BitmapContext& context() { return context_; }
    const Character& character() const { return character_; }
    const Paint& paint(const std::string& name) const;

    // A shape filled with its paint, shaded softly from above and outlined.
    void shaded(const gfx::Path& path, const Paint& paint, const std::vector<Mark>& marks = {});
    // A flat fill with an outline (small parts such as eyes' whites or buttons).
    void flat(const gfx::Path& path, const gfx::Color& fill, bool outline = true);
    // A round-capped line with an outline: a tube.
    void tube(const std::vector<gfx::Point>& points, double width, const gfx::Color& fill,
              bool outline = true);
    void line(const std::vector<gfx::Point>& points, double width, const gfx::Color& color);

  private:
    gfx::BitmapContext& context_;
    const Character& character_;
};

// A closed smooth curve through the points (Catmull-Rom turned into Béziers).
gfx::Path smoothLoop(const std::vector<gfx::Point>& points);
// An open smooth curve through the points.
gfx::Path smoothLine(const std::vector<gfx::Point>& points);

// Where a point of a part (in the part's own space; for chains, from the chain's end when
// `atEnd`) lands in character space in this pose.
gfx::Point locate(const Character& character, const Pose& pose, const std::string& part,
                  gfx::Point local = {}, bool atEnd = false);

// Draws the character in the pose, with the hat when asked. The context's transform must map
// character space to the frame (see Atlas).
void drawPose(gfx::BitmapContext& context, const Character& character, const Pose& pose,
              bool hat);

}  // namespace petgen
