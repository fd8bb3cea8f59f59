// The saved-looks block of the looks section: `LooksModule` lists the user's saved looks
// (SavedLooks) as rows that apply with one click, saves the current state under a name (a name
// row opened by "Сохранить текущий", filled with the next free name) and offers per look a
// refresh from the current state, renaming (the row becomes a name field) and deleting.
// `LookRow` is one look: its theme strip, name and summary, a check badge while the model wears
// it, and a menu with the three actions. The list follows SavedLooks as it changes, here or
// elsewhere. Views over the shared BarModel; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/kit/UI2Colors.h"
#include "main/model/Preset.h"
#include "main/themes/SavedLooks.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct LooksModule {
    BarModel* model = nullptr;

    struct State {
        bool naming = false;       // the name row for a new look is open
        std::string draft;         // its text
        std::optional<std::string> renaming;  // the look whose row is a rename field
        std::string renameDraft;
    };

    // The theme a look's preview shows: its music theme for a music look, else its theme;
    // none when the catalogue no longer holds it.
    static std::optional<Preset> previewTheme(const SavedLook& look);

    views::View body(views::Ctx<LooksModule>& ctx) const;

  private:
    // The entry of one look: its rename row while it is renamed, else its LookRow.
    views::View row(const SavedLook& look, const State& state,
                    const views::StateHandle<State>& handle, const UI2Colors& c) const;
};

struct LookRow {
    SavedLook look;
    std::optional<Preset> preset;
    bool on = false;  // the model wears the look
    std::function<void()> apply;
    std::function<void()> update;
    std::function<void()> rename;
    std::function<void()> remove;

    struct State {
        bool hover = false;
    };

    views::View body(views::Ctx<LookRow>& ctx) const;
};

}  // namespace tessaline
