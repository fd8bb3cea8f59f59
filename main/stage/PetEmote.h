// PetEmote: the small badges the stage floats above the pet's head when it expresses something
// (a heart, "zz", a note, a question mark, a low battery, a bell with a count ...). Each emote
// name has a tint and a list of symbol names tried in order; the badge is the first symbol the
// desk has, drawn heavy in the tint with a dark soft halo at the screen's backing scale, and
// kept in a process-wide cache. "shh" and "tongue" are drawn by the extra characters; "bell:"
// followed by a count gives the bell with a red count bubble, drawn anew each time. Names match
// exactly; any other name has no badge. Static functions, main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct PetEmote {
    struct Look {
        gfx::Color tint;
        std::vector<std::string> symbols;
    };

    // The badge of an emote at a point size and backing scale; null when the name has none,
    // no symbol of its list exists or the bitmap cannot be made. Its size in points is its
    // pixel size ÷ scale.
    static gfx::ImageRef image(std::string_view name, double pt, double scale);
    // The bell with a red bubble showing the count ("9+" from 10 on).
    static gfx::ImageRef bellBadge(double pt, double scale, int count);

    // The emotes drawn from symbols, in table order, and the look of one of them.
    static const std::vector<std::string>& names();
    static std::optional<Look> look(std::string_view name);
    // The text in the bell's bubble.
    static std::string bellText(int count);
    // The count a "bell:" name asks for: its decimal rest, 2 when empty or unreadable.
    static int bellCount(std::string_view rest);
    // The cache key: name, "|", the integer part of 10 × pt, "|", the scale ("2.0").
    static std::string cacheKey(std::string_view name, double pt, double scale);
    // The rendered badges by key; entries are never removed.
    static std::map<std::string, gfx::ImageRef>& cache();

    // The halo around a symbol badge: the padding on each side and the shadow's blur (points).
    static double pad(double pt);
    static double haloBlur(double pt);
};

}  // namespace tessaline
