// The extra characters' toys that the application can also draw itself: the files are made by
// the very same drawing code, so the shipped strips and the fallback agree pixel for pixel.
#include "main/pet/PetToyArt.h"
#include "tools/toygen/ToyArt.h"

namespace toygen {

namespace {

using tessaline::PetToyArt;
using tessaline::PetToyKind;

struct Variant {
    std::string colorway;  // empty: the single "roll" record
    int index = 0;
};

ToyFolder drawnToy(PetToyKind kind, const std::string& kindName,
                   const std::vector<Variant>& variants) {
    ToyFolder toy{.kind = kindName, .manifest = base::Json::object()};
    base::Json sprites = base::Json::object(), colorways = base::Json::array();
    for (const Variant& v : variants) {
        const auto art = PetToyArt::make(kind, v.index);
        if (!art) continue;
        const base::Json drawn = base::toJson(base::Value(art->manifest));
        const std::string record = v.colorway.empty() ? "roll" : "roll_" + v.colorway;
        const std::string file =
            kindName + (v.colorway.empty() ? "" : "_" + v.colorway) + "_roll.png";
        base::Json roll = drawn["sprites"]["roll"];
        roll["file"] = file;
        sprites[record] = roll;
        toy.manifest["radius_pt"] = drawn["radius_pt"];
        if (!v.colorway.empty()) colorways.push_back(v.colorway);
        toy.files.push_back({file, art->strip});
    }
    if (!colorways.empty()) toy.manifest["colorways"] = colorways;
    toy.manifest["sprites"] = sprites;
    return toy;
}

}  // namespace

std::vector<ToyFolder> drawnToys() {
    return {
        drawnToy(PetToyKind::gift, "gift", {{"red", 0}, {"blue", 1}, {"green", 2}}),
        drawnToy(PetToyKind::mouse, "mouse", {{}}),
        drawnToy(PetToyKind::gem, "gem",
                 {{"ruby", 0}, {"emerald", 1}, {"sapphire", 2}, {"amethyst", 3}, {"topaz", 4}}),
        drawnToy(PetToyKind::wheel, "wheel", {{}}),
        drawnToy(PetToyKind::bell, "bell", {{}}),
    };
}

std::vector<ToyFolder> allToys() {
    std::vector<ToyFolder> toys{yarnToy(), yuzuToy(), dandelionToy()};
    for (ToyFolder& toy : drawnToys()) toys.push_back(std::move(toy));
    toys.push_back(nutToy());
    toys.push_back(orbToy());
    return toys;
}

}  // namespace toygen
