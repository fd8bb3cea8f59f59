// The desktop pictures of the simulated Mac, drawn by our own code: a sky gradient, or a
// landscape of a sky, a sun and layered hills. Deterministic for a given spec and size.
#pragma once

#include "platform/desktop/Model.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"

namespace desktop {

// Draws the wallpaper filling `rect` of the context (y up).
void drawWallpaper(gfx::BitmapContext& context, const WallpaperSpec& spec, const desk::Rect& rect);
// The wallpaper as an image of `width` × `height` pixels.
gfx::ImageRef makeWallpaper(const WallpaperSpec& spec, int width, int height);

}  // namespace desktop
