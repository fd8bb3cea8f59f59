// Icicles: the state one run of the edge builder shares between its row of icicles and snow cap
// (IcicleEdge.cpp), its pill ends (IciclePill.cpp) and its rare events (IcicleEvents.cpp).
// Private to those files; the builder itself is `DecorBuild::edge` in HangingDecor.h.
//
// Main thread only, inside one decoration build; nothing outlives the run but the layers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "main/decor/HangingDecor.h"
#include "main/decor/NotchHug.h"

namespace tessaline::DecorBuild::IcicleBuild {

// The manifest as the builder reads it, with its compiled defaults.
struct Settings {
    std::map<std::string, std::vector<std::string>> classes;
    std::vector<int> n{1, 2, 3};
    std::vector<double> weight;
    Range start{2, 8}, heroEvery{120, 250}, jitter{0.93, 1.06};
    Range gapIn{0.4, 2.2}, gapBetween{11, 26};
    double rotDeg = 1.5;
    double loneStub = 0;
    std::vector<std::string> tiles;
    double tilePt = 400;
};
Settings read(const base::Dict& manifest);
// The names of an icicle class; none for a class the manifest lacks.
const std::vector<std::string>& classOf(const Settings& s, const std::string& name);

// One placed icicle: its layer, its shine silhouette and its tip's star glint (each none
// without one) and its centre x.
struct Record {
    layers::LayerRef icicle;
    layers::LayerRef shine;
    layers::LayerRef glint;
    double x = 0;
};
// A tip a drop can form at, in box coordinates, with the icicle's own size factor.
struct Anchor {
    double x = 0;
    double y = 0;
    double s = 1;
};

struct Run {
    const DecorPack& pack;
    const Settings s;
    layers::Layer& box;
    double W, T, k, scale;
    SeededRandom& rng;
    double now;
    const DecorKit::Uniform& draw;
    layers::LayerRef container;
    std::vector<Record> records;
    std::vector<Anchor> anchors;
};

// The small icicles bent round both rounded ends, then the cap slices over them.
void pillEnds(Run& run, const PillCorners& pill);
// The rare events, each drawing from the run's generator in this order.
void drops(Run& run);
void breakAndGrow(Run& run);
void glitter(Run& run);
void clumps(Run& run);

}  // namespace tessaline::DecorBuild::IcicleBuild
