/*
 * Picks one pet kind's clip names in a single switch and returns them as a freshly built value.
 * The internal lookup fills in the clips alone, and the public function stamps the requested kind
 * on the result before handing it out. Nothing is kept between calls, so the caller owns what it
 * gets.
 */
#include "main/stage/PetPostures.h"

namespace tessaline {

namespace {

// Leaves `kind` at its default, so PetSpecies::of has to set it afterwards.
PetSpecies clips(PetKind kind) {
    switch (kind) {
        // `off` falls through to the cat, so a switched-off pet still has a full table instead of
        // empty names.
        case PetKind::off:
        case PetKind::cat:
            return {.sit = {"sit", "groom", "dance", "pant", "swat", "look_up", "beg", "wave",
                            "meow", "dance_disco", "dance_headbang", "dance_twirl"},
                    .lie = {"loaf", "sleep", "sleep_belly", "knead", "exhausted", "watch_typing"},
                    .lieDown = "lie_down",
                    .click = "meow"};
        case PetKind::capybara:
            return {.sit = {"sit", "dance", "yawn", "squeak", "look_up", "dance_bounce"},
                    .lie = {"loaf", "sleep", "exhausted", "watch_typing"},
                    .lieDown = "lie_down",
                    .click = "squeak"};
        case PetKind::ducks:
            // The ducks never lie down: they rest sitting.
            return {.sit = {"sit", "sleep", "exhausted", "look_up", "watch_typing"},
                    .lie = {},
                    .lieDown = "sit_down",
                    .click = "quack"};
        // Sleeping, exhaustion and typing-watching count as sitting here, while the cat has them
        // under `lie`; the same clip name can mean a different posture per kind.
        case PetKind::santa:
            return {.sit = {"sit", "sleep", "tea", "watch_typing", "exhausted", "beard_stroke",
                            "dance_clap"},
                    .lie = {"loaf"},
                    .lieDown = "lie_down",
                    .click = "laugh"};
        case PetKind::fox:
            return {.sit = {"sit", "groom", "swat", "look_up", "beg", "chew", "pant"},
                    .lie = {"loaf", "sleep", "exhausted", "watch_typing"},
                    .lieDown = "lie_down",
                    .click = "yip"};
        case PetKind::dragon:
            return {.sit = {"sit", "preen", "chomp", "look_up", "pant", "dance_bob"},
                    .lie = {"loaf", "sleep", "exhausted", "watch_typing"},
                    .lieDown = "lie_down",
                    .click = "roar"};
        case PetKind::rumpel:
            return {.sit = {"sit", "spinning", "munch", "watch_typing", "exhausted"},
                    .lie = {"loaf", "sleep"},
                    .lieDown = "lie_down",
                    .click = "giggle"};
        case PetKind::krampus:
            return {.sit = {"sit", "munch", "watch_typing", "exhausted"},
                    .lie = {"loaf", "sleep"},
                    .lieDown = "lie_down",
                    .click = "tongue"};
        case PetKind::robot:
            return {.sit = {"sit", "charge", "watch_typing", "exhausted"},
                    .lie = {"loaf", "sleep"},
                    .lieDown = "lie_down",
                    .click = "beep"};
        case PetKind::alien:
            return {.sit = {"sit", "watch_typing", "exhausted"},
                    .lie = {"loaf", "sleep"},
                    .lieDown = "lie_down",
                    .click = "boop"};
    }
    // A value that matches no case gets empty sets and empty clip names, so a lookup in `sit` or
    // `lie` finds nothing.
    return {};
}

}  // namespace

PetSpecies PetSpecies::of(PetKind kind) {
    PetSpecies species = clips(kind);
    // `off` and `cat` share their clips, so this field alone makes of(off) and of(cat) compare
    // unequal.
    species.kind = kind;
    return species;
}

}  // namespace tessaline
