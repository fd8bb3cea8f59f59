// The theme editor's blocks below its header (the style grid, the colours with their picker,
// the speed row and the action buttons) and the actions they run, shared by ThemeEditor.cpp and
// ThemeEditorParts.cpp only. Views; main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "main/kit/UI2Colors.h"
#include "main/window/ThemeEditor.h"
#include "platform/views/Binding.h"
#include "platform/views/View.h"

namespace tessaline {

// What the editor's buttons do with the draft, the model and the editor's state.
struct EditorActions {
    BarModel* model = nullptr;
    views::Binding<ThemeDraft> draft;
    views::StateHandle<ThemeEditor::State> state;
    std::function<void()> onClose;

    // "Сохранить": the draft as a custom theme into the model (which selects it), then close.
    void save() const;
    // "Поделиться": the draft's link onto the pasteboard; "Ссылка скопирована" for 2 s.
    void share() const;
    // "Экспорт…": the draft as a theme file, where the user chooses.
    void exportFile() const;
    // The trash button: asks, and on "Удалить" deletes the theme and closes.
    void confirmDelete() const;
    // A tap on a well opens its picker, a second tap closes it.
    void togglePicker(std::size_t index) const;
};

// "Анимация" and one tile per style the editor offers.
views::View themeEditorStyles(const ThemeDraft& draft, const views::Binding<ThemeDraft>& bound,
                              const UI2Colors& c);
// "Цвета": the wells, "plus" and "minus", the open well's picker and the hint.
views::View themeEditorColours(const ThemeDraft& draft, std::optional<std::size_t> picking,
                               const EditorActions& actions, const UI2Colors& c);
// "Скорость" over 0.2...3.
views::View themeEditorSpeed(const views::Binding<ThemeDraft>& bound);
// Save (and delete for a saved theme), then share and export.
views::View themeEditorActions(const ThemeDraft& draft, bool copied, const EditorActions& actions);

}  // namespace tessaline
