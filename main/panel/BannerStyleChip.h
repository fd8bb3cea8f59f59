// The banner section's style chips. `StyleChip` is one chip: the name of a banner style drawn
// in that style on a dark rounded chip, with the accent border, glow and check dot while it is
// the chosen style; a click runs the host's action. `StyleChipArt` draws that name once per
// style into a bitmap at two pixels per point (white letters composed with the style's colours:
// the neon's pink glow, the rainbow, chrome, retro and pixel fills, the meme's outline) and
// keeps it for the process; a drawing that fails is not kept and is tried again at the next
// request. While there is no art the chip shows the title as text coloured in the style's
// manner (`StyleChip::styled`).
//
// Views and a process-wide cache of pictures; main thread only, no locks.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "main/model/BannerStyle.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class StyleChipArt {
  public:
    static constexpr double scale = 2;
    // Draws the art of a style; none when it cannot be drawn.
    using Renderer = std::function<gfx::ImageRef(BannerStyle)>;

    static StyleChipArt& shared();
    explicit StyleChipArt(Renderer render = &StyleChipArt::render);

    // The cached art of the style, drawn on the first request; none when it cannot be drawn
    // (then nothing is kept and the next request draws again).
    gfx::ImageRef image(BannerStyle style);
    std::size_t count() const { return images_.size(); }

    // The text of the art: the style's title, in capitals for the meme style.
    static std::string text(BannerStyle style);
    // The font size: the pixel font's native 10 pt for the pixel style, else 14 pt.
    static double fontSize(BannerStyle style);
    // The art's size in points for text of that measured width and height: the text's size
    // rounded up, plus 5 pt on each side and 4 pt above and below.
    static gfx::Size pointSize(double textWidth, double textHeight);
    // Draws the art (the renderer of the shared cache).
    static gfx::ImageRef render(BannerStyle style);

  private:
    Renderer render_;
    std::map<std::string, gfx::ImageRef> images_;
};

struct StyleChip {
    BannerStyle style = BannerStyle::neon;
    bool selected = false;
    std::function<void()> action;
    StyleChipArt* art = nullptr;  // none: the shared cache

    // The title drawn in the chip's fallback look (bold 13 pt, the style's fill and shadows).
    static views::View styled(const std::string& title, BannerStyle style);
    views::View body(views::Ctx<StyleChip>& ctx) const;
};

}  // namespace tessaline
