// PetStep: one small step of the pet's step queue: play a clip, loop a clip for a while, walk
// or slide to an x, turn, show an emote, run a closure, wait, fade, chase a moving target. The
// brain runs one step at a time (PetBrain). Plain values; closures are called on the main
// thread by the brain that holds the step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tessaline {

struct PetStep {
    // Plays a clip once (backwards when `reverse`); a looping clip keeps playing until the
    // step is cleared, except a posture change, which ends after one pass.
    struct Play {
        std::string clip;
        bool reverse = false;
    };
    struct Loop {
        std::string clip;
        double seconds = 0;
    };
    // Walks to x with the clip, turning first when the pet faces away.
    struct Walk {
        double x = 0;
        std::string clip;
    };
    // Moves to x with the clip, without turning.
    struct Slide {
        double x = 0;
        std::string clip;
    };
    struct Face {
        bool right = true;
    };
    // Sets the facing at once, without a turn.
    struct Flip {
        bool right = true;
    };
    struct Emote {
        std::string name;
    };
    struct Act {
        std::function<void()> action;
    };
    struct Wait {
        double seconds = 0;
    };
    // Fades the body to `to` (opacity 0…1) over the seconds, playing the clip when given.
    struct Fade {
        double to = 1;
        double seconds = 0;
        std::optional<std::string> clip;
    };
    // Follows a moving target until it is within `near` points, gives no x or time is up.
    struct Chase {
        std::function<std::optional<double>()> target;
        double near = 0;
        double seconds = 0;
    };

    using Value = std::variant<Play, Loop, Walk, Slide, Face, Flip, Emote, Act, Wait, Fade, Chase>;
    Value value;

    static PetStep play(std::string clip, bool reverse = false) {
        return {Play{.clip = std::move(clip), .reverse = reverse}};
    }
    static PetStep loop(std::string clip, double seconds) {
        return {Loop{.clip = std::move(clip), .seconds = seconds}};
    }
    static PetStep walk(double x, std::string clip) {
        return {Walk{.x = x, .clip = std::move(clip)}};
    }
    static PetStep slide(double x, std::string clip) {
        return {Slide{.x = x, .clip = std::move(clip)}};
    }
    static PetStep face(bool right) { return {Face{.right = right}}; }
    static PetStep flip(bool right) { return {Flip{.right = right}}; }
    static PetStep emote(std::string name) { return {Emote{.name = std::move(name)}}; }
    static PetStep act(std::function<void()> action) {
        return {Act{.action = std::move(action)}};
    }
    static PetStep wait(double seconds) { return {Wait{.seconds = seconds}}; }
    static PetStep fade(double to, double seconds) {
        Fade step;
        step.to = to;
        step.seconds = seconds;
        return {std::move(step)};
    }
    static PetStep fade(double to, double seconds, std::string clip) {
        return {Fade{.to = to, .seconds = seconds, .clip = std::move(clip)}};
    }
    static PetStep chase(std::function<std::optional<double>()> target, double near,
                         double seconds) {
        return {Chase{.target = std::move(target), .near = near, .seconds = seconds}};
    }

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    // The clip of a play or loop step; none for the other steps.
    std::optional<std::string> clip() const;
    // The step as the developer log prints it: "play(sit_down, rev)", "walk(120, run)" ...
    std::string description() const;
};

}  // namespace tessaline
