#include "main/themes/ThemeDraft.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/model/Presets.h"
#include "main/model/ThemeStore.h"

namespace tessaline {

namespace {

// The palette of a theme that has no colour at all.
const std::vector<RGB>& noColorPalette() {
    static const std::vector<RGB> palette{RGB::fromHex(0x7F5AF0), RGB::fromHex(0x2CB1FF)};
    return palette;
}

bool onlyHorizontalBlanks(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

ThemeDraft ThemeDraft::from(const Preset& theme, bool asCopy) {
    ThemeDraft draft{.style = theme.style, .speed = theme.speed, .effects = theme.effects};
    if (asCopy) {
        draft.id = ThemeStore::newID();
        draft.name = theme.custom ? theme.name + " 2"
                                  : Presets::title(theme, false) + tr(" · моя");
        draft.isNew = true;
    } else {
        draft.id = theme.id;
        draft.name = theme.name;
        draft.isNew = false;
    }
    // Colours from a stored or imported theme may lie outside 0...1 (or be NaN); the editor's
    // wells, its preview and the shared link all expect them in range.
    const std::size_t kept = std::min(theme.colors.size(), kMaxColors);
    for (std::size_t i = 0; i < kept; ++i) draft.colors.push_back(theme.colors[i].clamped());
    if (draft.colors.empty()) draft.colors = noColorPalette();
    return draft;
}

Preset ThemeDraft::preset() const {
    return Preset{.id = id,
                  .name = onlyHorizontalBlanks(name) ? L("Моя тема") : name,
                  .colors = colors,
                  .style = style,
                  .speed = speed,
                  .effects = effects,
                  .custom = true,
                  // As for any theme made here: the custom flag, not the category, shelves it.
                  .category = ThemeCategory::scenes};
}

void ThemeDraft::addColor() {
    colors.push_back(colors.empty() ? RGB::white : colors.back().mix(RGB::white, 0.3));
}

void ThemeDraft::removeLastColor() {
    if (!colors.empty()) colors.pop_back();
}

void ThemeDraft::setColor(std::size_t index, RGB color) {
    if (index < colors.size()) colors[index] = color.clamped();
}

RGB ThemeDraft::colorAt(std::size_t index) const {
    return index < colors.size() ? colors[index] : RGB::black;
}

}  // namespace tessaline
