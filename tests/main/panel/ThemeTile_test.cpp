// Theme tiles compare equal on what they show: a change of the style, speed, effects or the
// actions keeps a tile equal (it is not redrawn), any shown change does not.
#include <gtest/gtest.h>

#include <functional>

#include "main/panel/ThemeTile.h"

namespace {

using namespace tessaline;

// Each call builds a new tile with its own apply closure, so a changed tile can be compared with
// an untouched one. The tooltip and the edit action are not set here, which lets the rows below
// make a difference just by setting them.
ThemeTile sampleTile() {
    return ThemeTile{.item = TileItem{.id = "aiglow",
                                      .preset = Preset{"aiglow", "Свечение ИИ",
                                                       {RGB::fromHex(0x112233)}, RenderStyle::aiGlow,
                                                       1.0, {}, false, ThemeCategory::abstract},
                                      .selected = false,
                                      .apply = [] {}},
                     .day = false};
}

struct TileChange {
    const char* what;
    std::function<void(ThemeTile&)> change;
    // The expected result of comparing the changed tile with a fresh sample, not a flag for
    // whether the change took effect.
    bool equal;
};

TEST(ThemeTileEquality, OnlyWhatTheTileShowsMakesItUnequal) {
    // Each row changes one field, so a failure points at that field alone. The new value has to
    // differ from the sample's: the selection and the day look start false and are set to true,
    // and the palette grows from one colour to two.
    const TileChange changes[] = {
        {"another style stays equal", [](ThemeTile& t) { t.item.preset.style = RenderStyle::aurora; }, true},
        {"another speed stays equal", [](ThemeTile& t) { t.item.preset.speed = 2; }, true},
        {"other effects stay equal", [](ThemeTile& t) { t.item.preset.effects = {Effect::glow}; }, true},
        {"another apply action stays equal", [](ThemeTile& t) { t.item.apply = [] {}; }, true},
        {"selection differs", [](ThemeTile& t) { t.item.selected = true; }, false},
        {"the day look differs", [](ThemeTile& t) { t.day = true; }, false},
        {"one more colour differs",
         [](ThemeTile& t) { t.item.preset.colors.push_back(RGB::white); }, false},
        {"a renamed theme differs", [](ThemeTile& t) { t.item.preset.name = "Другое"; }, false},
        {"a tooltip differs", [](ThemeTile& t) { t.item.help = "Подсказка"; }, false},
        {"an edit button differs", [](ThemeTile& t) { t.item.onEdit = [] {}; }, false},
        {"another id differs", [](ThemeTile& t) { t.item.id = "absmesh"; }, false},
    };
    for (const TileChange& c : changes) {
        // Built anew for each row, so that changes do not add up.
        ThemeTile changed = sampleTile();
        c.change(changed);
        EXPECT_EQ(changed == sampleTile(), c.equal) << c.what;
    }
}

}  // namespace
