// ThemeEditor: the theme editor, a panel-wide view that makes or changes a custom theme from a
// ThemeDraft: the live preview of the bar and the name, the animation style, two to six
// colours and the speed; then save, share (the theme link onto the pasteboard), export (a
// theme file) and, for a saved theme, delete. Its host shows it in place of its page (the
// application window) or of its screen (the control panel, when forced) and removes it when
// `onClose` is called; nothing reaches the model before "Сохранить". A colour is changed in a
// well's picker, which opens under the wells (hue, saturation and brightness sliders).
//
// `StyleOption` is one tile of the style grid. Views; main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "main/model/BarGeometry.h"
#include "main/model/FrameParams.h"
#include "main/themes/ThemeDraft.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct ThemeEditor {
    BarModel* model = nullptr;  // the shared model, which outlives the editor
    ThemeDraft draft;           // what the editor starts with
    std::function<void()> onClose;

    struct State {
        std::optional<ThemeDraft> edited;  // none until the first change
        bool copied = false;               // for 2 s after each share
        std::optional<std::size_t> picking;  // the well whose picker is open
    };

    // Seconds the share button says "Ссылка скопирована".
    static constexpr double kCopiedFor = 2;

    // The frame the live preview draws: the draft's scene (without "react") full width and
    // opaque over the bar geometry given, night by the clock's label of `wallDate` (seconds
    // since 1970), and a fixed demonstration beat so music styles move without music.
    static FrameParams previewParams(const ThemeDraft& draft, const BarGeometry& geometry,
                                     double wallDate);

    views::View body(views::Ctx<ThemeEditor>& ctx) const;
};

struct StyleOption {
    std::string title;  // localised
    bool on = false;
    std::function<void()> action;

    struct State {
        bool hover = false;
    };

    views::View body(views::Ctx<StyleOption>& ctx) const;
};

}  // namespace tessaline
