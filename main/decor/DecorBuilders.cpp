// The sprite-pack builders the application ships, by the pack id or layout that runs them.
// One line per builder.
#include "main/decor/DecorBuild.h"
#include "main/decor/HangingDecor.h"
#include "main/decor/LightStrings.h"

namespace tessaline::DecorBuild {
namespace {

using EventBuilder = void (*)(const DecorPack&, layers::Layer&, double, double, double, double,
                              SeededRandom&, double, const DecorKit::Uniform&);

// The builder with its rare events timed by the system's generator.
Builder timedBySystem(EventBuilder build) {
    return [build](const DecorPack& pack, layers::Layer& box, double W, double T, double k,
                   double scale, SeededRandom& rng, double now) {
        build(pack, box, W, T, k, scale, rng, now, DecorKit::systemUniform());
    };
}

}  // namespace

std::map<std::string, Builder> shippedBuilders() {
    std::map<std::string, Builder> builders;
    builders["garland"] = timedBySystem(garland);
    builders["fairy"] = timedBySystem(fairy);
    builders["edison"] = timedBySystem(edison);
    builders["pendants"] = timedBySystem(pendants);
    builders["edge"] = timedBySystem(edge);
    builders["bunting"] = bunting;
    builders["sakura"] = sakura;
    builders["leaves"] = leaves;
    return builders;
}

}  // namespace tessaline::DecorBuild
