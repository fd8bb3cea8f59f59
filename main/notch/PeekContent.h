// PeekContent: everything the notch card shows, as one value — the music, the pet, the three
// tab titles, the chips of the open tab, which chip is current and the theme palette that
// tints the card. The controller builds it afresh on every change, the card drawing and the tap
// handling read it, the one-shot now-playing read answers with its Music record. Plain values
// that own their images; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/model/RGB.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct PeekContent {
    enum class Tab { themes = 0, music = 1, decor = 2 };
    // The tab of a raw value; none outside 0…2.
    static std::optional<Tab> tabFromRaw(int raw);
    static constexpr Tab kTabs[] = {Tab::themes, Tab::music, Tab::decor};

    struct Music {
        std::string title;
        std::string artist;
        gfx::ImageRef art;
        bool playing = false;
        // Seconds since 1970 at which playback position 0 lay, while playing.
        std::optional<double> start;
        // The position in seconds, while paused.
        std::optional<double> pos;
        std::optional<double> duration;
        // The player's identifier; may be empty.
        std::string bundle;

        // While playing with a start: the time since it, never below 0; else `pos`.
        std::optional<double> position(double now) const;
        // A duration above 1 s and a position at any time (a playing start, or a pos).
        bool hasProgress() const {
            return duration && *duration > 1 && (pos || (playing && start));
        }
    };

    struct Pet {
        std::string name;
        std::string mood;
        gfx::ImageRef portrait;
        // The pet button's label, and whether its next tap plays (else it strokes).
        std::string action;
        bool play = false;
    };

    struct Chip {
        // A theme id (themes and music tabs) or a decoration id (decor tab).
        std::string id;
        std::string title;
        // A still of the theme or decoration; none while not rendered and for "none".
        gfx::ImageRef thumb;
        // The theme's colours (empty for decorations), drawn where there is no still.
        std::vector<RGB> colors;
        bool none = false;
    };

    std::optional<Music> music;
    std::optional<Pet> pet;
    Tab tab = Tab::themes;
    std::vector<std::string> tabTitles;
    std::vector<Chip> chips;
    // The id of the chip marked as chosen; empty when none is.
    std::string currentID;
    std::vector<RGB> palette;
};

}  // namespace tessaline
