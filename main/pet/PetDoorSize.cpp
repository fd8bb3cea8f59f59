/*
 * Derives a door's box from the bar's height and the pet's drawn size. One height is worked out
 * first, and each style then takes its own proportions from it. Styles a wide pet could outgrow
 * also have a minimum width based on its half width.
 */
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

gfx::Size PetBrain::doorSize(PetDoorStyle style) const {
    const double barH = env.height;
    const double frameH = body->atlas->frameSize().height;
    // On a 30-point bar a scaled frame of 20 gives max(16.8, 18) = 18; one of 40 gives 33.6,
    // capped at 28.5 and rounded to 29.
    const double f = std::round(std::min(
        std::max(0.84 * frameH * body->s * body->atlas->bodyScale(), 0.6 * barH), barH - 1.5));
    const double h = halfW();
    const auto size = [](double w, double ht) { return gfx::Size{std::round(w), std::round(ht)}; };
    switch (style) {
        case PetDoorStyle::portal: return size(0.62 * f, f);
        case PetDoorStyle::door: return size(0.66 * f, f);
        case PetDoorStyle::garage:
            // The opening must clear the pet between two jambs: with f = 20 and h = 14, 4.4 + 36.4
            // beats 29, giving 41.
            return size(std::max(1.45 * f, 2 * std::max(0.11 * f, 1.6) + 2 * 1.12 * 1.16 * h), f);
        case PetDoorStyle::sack: return size(0.78 * f, 0.86 * f);
        case PetDoorStyle::burrow: return size(std::max(1.05 * f, 2.2 * h), 0.42 * f);
        case PetDoorStyle::egg: return size(0.7 * f, 0.9 * f);
        case PetDoorStyle::crack: return size(std::max(1.1 * f, 2.3 * h), 0.4 * f);
        case PetDoorStyle::chimney: return size(0.56 * f, 0.92 * f);
        case PetDoorStyle::hatch: return size(std::max(0.9 * f, 1.45 * h), 0.9 * f);
        case PetDoorStyle::saucer: return size(2 * h, 4);
    }
    return {};
}

}  // namespace tessaline
