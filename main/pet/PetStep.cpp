/*
 * Answers two questions about a queued step: which clip it plays or loops, and how it reads in the
 * developer log. The log text is picked by the type the step's variant holds at that moment, one
 * overload per type, so a new step type does not compile until it has its own text here.
 */
#include "main/pet/PetStep.h"

#include "main/pet/PetNumbers.h"

namespace tessaline {

namespace {

struct Describe {
    std::string operator()(const PetStep::Play& s) const {
        return "play(" + s.clip + (s.reverse ? ", rev)" : ")");
    }
    std::string operator()(const PetStep::Loop& s) const {
        return "loop(" + s.clip + ", " + petFixed(s.seconds, 1) + ")";
    }
    std::string operator()(const PetStep::Walk& s) const {
        return "walk(" + petWhole(s.x) + ", " + s.clip + ")";
    }
    std::string operator()(const PetStep::Slide& s) const {
        return "slide(" + petWhole(s.x) + ", " + s.clip + ")";
    }
    std::string operator()(const PetStep::Face& s) const {
        return s.right ? "face(right)" : "face(left)";
    }
    std::string operator()(const PetStep::Flip& s) const {
        return s.right ? "flip(right)" : "flip(left)";
    }
    std::string operator()(const PetStep::Emote& s) const { return "emote(" + s.name + ")"; }
    std::string operator()(const PetStep::Act&) const { return "act"; }
    std::string operator()(const PetStep::Wait& s) const {
        return "wait(" + petFixed(s.seconds, 2) + ")";
    }
    // The comma travels with the optional clip, so a fade without one ends right after its
    // seconds.
    std::string operator()(const PetStep::Fade& s) const {
        return "fade(" + petFixed(s.to, 2) + ", " + petFixed(s.seconds, 2) +
               (s.clip ? ", " + *s.clip : std::string()) + ")";
    }
    std::string operator()(const PetStep::Chase& s) const {
        return "chase(" + petWhole(s.near) + ", " + petFixed(s.seconds, 1) + ")";
    }
};

}  // namespace

// Walk, slide, and sometimes fade steps carry a clip too but give none here, so an empty answer
// does not mean that the step shows no clip.
std::optional<std::string> PetStep::clip() const {
    if (const auto* p = as<Play>()) return p->clip;
    if (const auto* l = as<Loop>()) return l->clip;
    return std::nullopt;
}

std::string PetStep::description() const {
    return std::visit(Describe{}, value);
}

}  // namespace tessaline
