// UI2Accent: the two-colour accent of the interface, chosen from the palette of what the bar
// shows now (the two most vivid, distinct hues, tuned so they read on the kit's backgrounds),
// and the environment values through which the kit root hands it and the motion flags down to
// every view. Views take the accent from their environment, never from the model. Values and
// pure functions; main thread only.
#pragma once

#include <optional>
#include <vector>

#include "main/model/RGB.h"
#include "platform/views/Environment.h"
#include "platform/views/Paint.h"

namespace tessaline {

class BarModel;

struct UI2Accent {
    RGB c1;
    RGB c2;

    // #5B6BFF and #E04FB0: the accent of a palette without a vivid colour.
    static UI2Accent fallback();
    // The accent of a palette.
    static UI2Accent from(const std::vector<RGB>& palette);
    // The accent of what the model's bar shows now.
    static UI2Accent current(const BarModel& model);

    gfx::Color color1() const { return c1.color(); }
    gfx::Color color2() const { return c2.color(); }
    // c1 to c2, top-leading to bottom-trailing.
    views::LinearGradient gradient() const;
    // c1 to c2, leading to trailing.
    views::LinearGradient horizontal() const;
    // A darker, more saturated c1 for text on a light background.
    RGB ink() const;

    friend bool operator==(const UI2Accent&, const UI2Accent&) = default;
};

// The palette of what the bar shows now: the scene's for the clock and battery modes, the music
// style's for the music mode, the theme's for the theme mode.
std::vector<RGB> shownPalette(const BarModel& model);

// The kit's environment values; the kit root sets them, views read them with the getters.
namespace ui2env {
inline const views::EnvKey<UI2Accent> accent{UI2Accent::fallback()};
// Unset, reduce and calm follow the system's reduce-motion setting, read when asked.
inline const views::EnvKey<std::optional<bool>> reduce{std::nullopt};
inline const views::EnvKey<std::optional<bool>> calm{std::nullopt};
// The GPU is not strong: lighter preview paths.
inline const views::EnvKey<std::optional<bool>> lite{std::nullopt};
}  // namespace ui2env

const UI2Accent& ui2Accent(const views::Environment& env);
bool ui2Reduce(const views::Environment& env);
bool ui2Calm(const views::Environment& env);
bool ui2Lite(const views::Environment& env);

}  // namespace tessaline
