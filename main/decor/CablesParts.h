// The cables decoration's build state, shared by its layout (Cables.cpp) and its rare events
// (CablesEvents.cpp): the five group layers, the cable styles, ports, cable entries, LEDs and
// plugs. Lives for one build on the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/decor/Procedural.h"

namespace tessaline::DecorFX::CablesParts {

struct Style {
    double w;
    RGB base, mid, spec;
    bool braid, fibre;
    RGB pulse;
    double sag;
};
const Style& style(int row);

struct Port {
    gfx::Point exit;
    const DecorSprite* s = nullptr;
    std::string name;
    std::optional<gfx::Point> led;  // its first LED, the one that reboots
};

// One cable segment. `from` and `to` are where it really starts and ends: a port's exit for
// the cables between ports, the curl's outer end for the pieces round a pill's ends.
struct Cable {
    int row = 0;
    int a = 0, b = 0;  // port indices (the pill pieces name the port they leave from)
    gfx::Path path;
    double length = 0;
    gfx::Point from, to;
    std::optional<gfx::Path> reversed;  // the way back, for the routes round the notch
};

struct Led {
    layers::LayerRef layer;
    gfx::Point at;
};

struct Plug {
    layers::LayerRef anchor;
    gfx::Point tip;  // in the anchor's coordinates
};

struct Build {
    layers::Layer& box;
    double W, T, k, scale, now;
    bool narrow;
    SeededRandom& rng;
    layers::LayerRef cableLayer, plugLayer, portLayer, packetLayer, surgeLayer;
    std::vector<Port> ports;
    std::vector<Cable> cables;
    std::vector<Led> leds;
    std::vector<Plug> plugs;
};

// The LED colour of the n-th LED (from 0) of a port sprite of that name.
RGB ledColor(const std::string& portName, int n);

// One cable stroked into the painting at scale factor k: its body with a shadow, a fibre's
// glow, the mid stripe (dashed on a braid row) and the highlight. The context's caps and joins
// are round.
void strokeCable(gfx::BitmapContext& c, const Cable& cable, double k);

// The way a packet runs back along a cable at scale factor k: the route round the notch
// reversed when the cable has one, else a cubic from the end port to the start port (row 1
// shifted 0.7 k right, like its cable) dipping as deep as the cable does.
gfx::Path backward(const Cable& cable, double k);

// The plug crackles and the power cycle, drawing from b.rng after the layout.
void events(Build& b);

}  // namespace tessaline::DecorFX::CablesParts
