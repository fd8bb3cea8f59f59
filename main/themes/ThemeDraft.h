// ThemeDraft: the editable copy of a theme that the theme editor works on. It is made from a
// theme (`ThemeDraft::from`, the one way every caller makes one: the editor of the application
// window, the control panel and the bar tab's "edit" buttons) and becomes a custom theme again
// through `preset()` when the user saves, shares or exports it. The palette is kept within two
// to six colours by the editor's buttons; colours are kept in 0...1 whenever they enter the
// draft. Nothing here touches the model. Plain value; main thread only (the copy's name is
// localised).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "main/model/Effect.h"
#include "main/model/Preset.h"
#include "main/model/RGB.h"
#include "main/model/RenderStyle.h"

namespace tessaline {

struct ThemeDraft {
    static constexpr std::size_t kMaxColors = 6;
    static constexpr std::size_t kMinColors = 2;

    std::string id;    // the theme being made or changed
    std::string name;  // as typed
    RenderStyle style = RenderStyle::liquid;
    std::vector<RGB> colors;  // first colour first
    double speed = 1;
    // The editor has no control for them: they travel unchanged from the theme.
    EffectSet effects;
    bool isNew = true;  // made as a copy; false while a saved custom theme is changed

    // A copy (`asCopy`): a new identifier, named "<name> 2" after a custom theme and
    // "<localised title> · моя" after a built-in one. Otherwise the theme's identifier and
    // name, so saving changes that theme. Always the theme's style, speed and effects and its
    // first six colours (clamped to 0...1, NaN as 0), or #7F5AF0 and #2CB1FF when it has none.
    static ThemeDraft from(const Preset& theme, bool asCopy);

    // The draft as a custom theme: its name unchanged unless it holds nothing but spaces and
    // tabs, then the localised "Моя тема".
    Preset preset() const;

    // The editor's "plus" shows while the palette has room, "minus" while it has more than two.
    bool canAddColor() const { return colors.size() < kMaxColors; }
    bool canRemoveColor() const { return colors.size() > kMinColors; }
    // "plus": the last colour moved 30 % towards white (white for an empty palette).
    void addColor();
    // "minus": drops the last colour.
    void removeLastColor();
    // A colour picked in the well at `index`, kept in 0...1; a position that no longer exists
    // is ignored.
    void setColor(std::size_t index, RGB color);
    // What the well at `index` shows: the draft's colour there, black when there is none.
    RGB colorAt(std::size_t index) const;

    friend bool operator==(const ThemeDraft&, const ThemeDraft&) = default;
};

}  // namespace tessaline
