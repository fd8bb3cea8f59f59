// Pendants: the state one run of the pendants builder shares between its layout (Pendants.cpp)
// and its motion (PendantMotion.cpp). Private to those two files; the builder itself is
// `DecorBuild::pendants` in HangingDecor.h.
//
// Main thread only, inside one decoration build; nothing outlives the run but the layers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/decor/HangingDecor.h"

namespace tessaline::DecorBuild::PendantBuild {

// The manifest as the builder reads it, with its compiled defaults.
struct Settings {
    const base::Dict& threads;
    const base::Dict& hardware;
    const base::Dict& swing;
    const base::Dict& spin;
    double stillShare = 0;
    Range thread{1.2, 13};
    const base::Dict* beads = nullptr;
    const base::Dict* hero = nullptr;
    Range heroEvery{150, 240};
    Range start{4, 18};
    std::map<std::string, double> items;
    std::vector<int> counts;
    std::vector<double> levels;
    Range innerGap{0.5, 3};
    Range gap{20, 42};
    Range bottom{9, 19.5};
    const base::Value* clusterThread = nullptr;
    std::optional<std::string> clusterHardware;
    Range scaleJitter{0.92, 1.08};
    Range restDeg{-1.5, 1.5};
    double sizeBoost = 1;
    bool stars = false;
    const base::Dict* gust = nullptr;
    const base::Dict* twirl = nullptr;
    const base::Dict* glint = nullptr;
    const base::Dict* sequin = nullptr;
};

struct Turning {
    layers::LayerRef layer;
    const DecorSprite* sprite = nullptr;
    double fps = 12;
    bool hero = false;
};
struct Sparkle {
    layers::LayerRef holder;
    gfx::Point c;  // centre of the solid body in holder coordinates
    double size = 0;
    double x = 0;
};
struct Foil {
    layers::LayerRef holder;
    gfx::Point c;
    double depth = 0;  // of c below T, points at size factor 1
};

struct Run {
    const DecorPack& pack;
    const Settings s;
    layers::Layer& box;
    double W, T, k, scale;
    SeededRandom& rng;
    double now;
    const DecorKit::Uniform& draw;
    double wf = 1;
    double G1 = 8, G2 = 0;  // gust cycle and offset, seconds
    layers::LayerRef ornaments, caps;
    std::vector<Turning> turning;
    std::vector<Sparkle> sparkles;
    std::vector<Foil> foils;
};

// One ornament to hang: `bottom` is the wanted depth of its lowest solid point below T.
struct Hang {
    std::string name;
    double x = 0;
    double bottom = 0;
    const base::Value* threadSpec = nullptr;
    std::optional<std::string> hw;
    bool isHero = false;
};
void hang(Run& run, const Hang& h);

// An ornament as hung: thread length L and solid depth d in points at size factor 1.
struct Ornament {
    layers::LayerRef holder;
    layers::LayerRef body;
    const DecorSprite* art = nullptr;
    double L = 0, d = 0, sigma = 1, x = 0;
    bool hero = false;
};
// Swing, gust, turning or still frame, glint.
void ownMotion(Run& run, const Ornament& o);
// The turning of the turning list, twirlers chosen first.
void turningOf(Run& run);
// Sparkles and shooting star, turning, sequins.
void wholeSetMotion(Run& run);

}  // namespace tessaline::DecorBuild::PendantBuild
