// PetToyKind: the kinds of toys, one per pet kind, with what the physics needs of each kind:
// how hard it slides, how it bounces off the bar and off walls. Stored and looked up by their
// names, which are also the toy folders' names under "Pets/toys/". Plain values, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "main/model/PetKind.h"

namespace tessaline {

enum class PetToyKind { yarn, yuzu, dandelion, gift, mouse, gem, wheel, bell, nut, orb };

struct PetToyKindInfo {
    // Sliding friction in toy units per second squared.
    double slide = 1.4;
    // Share of the speed kept when bouncing off the bar and off a wall.
    double floor = 0.55;
    double wall = 0.6;
};

// "yarn", "yuzu", … "orb".
std::string_view rawValue(PetToyKind kind);
// The toy of a pet kind, one each in the kinds' order (the cat's yarn first); none for `off`.
std::optional<PetToyKind> petToyKind(PetKind pet);
// The kind of a name; none for any other text (names match exactly).
std::optional<PetToyKind> petToyKind(std::string_view raw);
const PetToyKindInfo& info(PetToyKind kind);
// The extra characters' toys, gift to orb: drawn in code when their files are missing.
bool trio(PetToyKind kind);
// The wheel and the bell.
bool duo(PetToyKind kind);

inline constexpr PetToyKind kAllToyKinds[] = {
    PetToyKind::yarn, PetToyKind::yuzu,  PetToyKind::dandelion, PetToyKind::gift, PetToyKind::mouse,
    PetToyKind::gem,  PetToyKind::wheel, PetToyKind::bell,      PetToyKind::nut,  PetToyKind::orb};

}  // namespace tessaline
