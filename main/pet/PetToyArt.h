// PetToyArt: the toys drawn in code. For the gift, the wind-up mouse, the gem, the spinning
// wheel and the bell it draws one strip of 16 rolling frames with a soft floor shadow under
// each frame, together with a manifest holding the same keys as a toy folder's
// "manifest.json", so the toy reads drawn and shipped art alike. The same drawings make the
// shipped files (tools/toygen), the toy's fallback when its files are missing, the toy buttons'
// icons and the developer contact sheet. Drawn art is cached by key for the process.
// Static functions, main thread only (the generator calls them from its own single thread).
//
// Drawing is in pixels of one frame, origin at the frame's lower-left corner, y up; manifest
// pixel positions are from the frame's top-left corner, y down, as in the shipped manifests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "main/pet/PetToyKind.h"
#include "platform/base/Value.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct PetToyArt {
    // Frames of every drawn strip.
    static constexpr int frames = 16;

    struct Art {
        // The 16 frames side by side, left to right.
        gfx::ImageRef strip;
        // "radius_pt" and "sprites" → "roll" with "file" ("drawn"), "frames", "anchor",
        // "anchor_px" and "center_px".
        base::Dict manifest;
        // The toy's main colour; the toy glows in it.
        gfx::Color tint;
    };

    // Uniform numbers in [0, 1) for the variant choice.
    using Random = std::function<double()>;

    // The drawn art of a kind: the gift variant (0 … 2) or gem variant (0 … 4), or a random one
    // without a variant; other kinds ignore the variant. None for kinds without drawn art
    // (yarn, yuzu, dandelion, nut, orb) and when drawing fails. Cached under "gift<v>",
    // "gem<v>", "mouse", "wheel" and "bell"; a variant beyond the table draws v mod 3 (gift)
    // or v mod 5 (gem) but keeps its own key. An empty random source uses the process's own.
    static std::optional<Art> make(PetToyKind kind, std::optional<int> variant = std::nullopt,
                                   const Random& random = {});

    // The frame drawing of a strip: the context is translated to the frame and clipped to it.
    using Draw = std::function<void(gfx::BitmapContext&, int frame)>;
    // A strip of `frames` frames of w × h pixels: per frame the floor shadow (0.72 w wide,
    // 2.6 px below the contact line) and then the caller's drawing. `contact` is the floor line
    // counted down from the frame's top, `centerUp` how far the toy's centre lies above it,
    // `radius` the toy's radius in points. None when the bitmap cannot be made.
    static std::optional<Art> strip(int w, int h, double contact, double centerUp, double radius,
                                    const gfx::Color& tint, const Draw& draw);

    // An sRGB colour from 0xRRGGBB: each channel times `shade` (above 1 lightens, below 1
    // darkens), capped at 1; alpha as given.
    static gfx::Color color(std::uint32_t rgb, double alpha = 1, double shade = 1);
    // The gem colourways' colours ("ruby", "emerald", "sapphire", "amethyst", "topaz"); none
    // for any other name (matched exactly).
    static std::optional<gfx::Color> tint(const std::string& colorway);

    // The drawings of the extra characters' toys.
    static std::optional<Art> gift(int variant);
    static std::optional<Art> mouse();
    static std::optional<Art> gem(int variant);
    static std::optional<Art> wheel();
    static std::optional<Art> bell();

    // The developer contact sheet: gift 0 … 2, mouse, gem 0 … 4, wheel, bell, each strip three
    // times enlarged (pixel-sharp) on a dark row and again on a light row. None when no art
    // can be drawn.
    static gfx::ImageRef sheet();

    // The toy button's picture: the first frame of the "roll" strip named in the toy folder's
    // manifest, which cuts the strip into its "frames" (16 when missing or not whole; below 2
    // the whole strip). Without a usable folder (no manifest, record, plain file name or
    // picture) the first of the drawn art's 16 frames; none without either. Made anew on every
    // call.
    static gfx::ImageRef icon(PetToyKind kind);

    // Tests: forget every drawn art.
    static void resetForTesting();

  private:
    static std::map<std::string, Art>& cache();
};

}  // namespace tessaline
