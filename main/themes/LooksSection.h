// The looks section: a ready-made block that a page of the interface can host. `LooksTab`
// stacks the ready looks (`LookPresetsModule`: the catalogue's looks as cards that apply with
// one click, with a short-lived "Вернуть как было" bar that returns to the state before the
// first of several applies) over the user's saved looks (`LooksModule`, SavedLooksViews.h).
// `LookPresetCard` is one card: the look's theme strip with its pet, a check badge, the name and
// the decoration; its context menu saves the look among the user's own. Views over the shared
// BarModel; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/themes/LookPresets.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct LooksTab {
    BarModel* model = nullptr;

    views::View body(views::Ctx<LooksTab>& ctx) const;
};

struct LookPresetsModule {
    BarModel* model = nullptr;

    // Seconds the undo bar stays after the latest apply.
    static constexpr double kUndoFor = 15;

    struct Last {
        std::string id;              // the look applied last
        LookPresetSnapshot before;   // the state before the first apply of the row
    };
    struct State {
        std::optional<Last> last;
        int tick = 0;  // raised at each apply, so a delayed clean-up sees a newer apply
    };

    views::View body(views::Ctx<LookPresetsModule>& ctx) const;
};

struct LookPresetCard {
    LookPreset preset;
    bool on = false;    // the model wears the look
    bool wide = false;  // the card spans a wider column
    std::function<void()> apply;
    std::function<void()> save;

    struct State {
        bool hover = false;
    };

    views::View body(views::Ctx<LookPresetCard>& ctx) const;
};

}  // namespace tessaline
