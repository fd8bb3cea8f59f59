// PetEnv: the per-frame snapshot of the pet's world. The overlay controller builds one for every
// stage tick, the stage sets `cursorMoved` and hands it to the pet's brain. A plain value, made
// anew each frame, main thread only. Coordinates are points along the bar from its left edge.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/model/PetPrefs.h"
#include "main/model/RGB.h"

namespace tessaline {

struct PetEnv {
    // With a notch: the free width between the end of the menus and the notch (left), and
    // between the notch and the start of the status icons (right); never negative.
    struct NotchRoom {
        double left = 0;
        double right = 0;

        friend bool operator==(const NotchRoom&, const NotchRoom&) = default;
    };

    double width = 0;
    // The menu-bar height.
    double height = 0;
    // Free stretches where the pet may walk, left to right; empty when there is no room.
    std::vector<BarGeometry::Range> zones;
    // The pointer's x while it is over the bar (or within 2 pt above or below it).
    std::optional<double> cursorX;
    bool cursorMoved = false;
    // The user has been away from the computer.
    bool idle = false;
    // The bar follows music and a track is playing.
    bool music = false;
    // The tempo to dance to, in beats per minute.
    double bpm = 110;
    bool night = false;
    bool paused = false;
    PetPrefs prefs;
    std::optional<BarGeometry::Range> notch;
    std::optional<NotchRoom> notchRoom;
    // The settings model's beat vector (the second component is the tempo), its start and
    // whether the music is audible, and the scene's colours: filled for the robot and the alien
    // only; zero, none, false and empty otherwise.
    std::array<double, 3> beat{0, 0, 0};
    std::optional<double> beatStart;
    bool audible = false;
    std::vector<RGB> palette;

    friend bool operator==(const PetEnv&, const PetEnv&) = default;
};

}  // namespace tessaline
