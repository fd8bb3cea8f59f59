/*
 * Gathers the model, both callbacks and the menu-bar icon into a control panel wrapped as a view.
 * The model is passed as a pointer, so it must outlive the panel.
 */
#include "main/app/PanelContent.h"

#include "main/app/TessalineIcon.h"
#include "main/popover/ControlPanel.h"

namespace tessaline::PanelContent {

views::View make(BarModel& model, std::function<void()> onQuit,
                 std::function<void(bool sticky)> setSticky) {
    return views::View(ControlPanel{.model = &model,
                                    .onQuit = std::move(onQuit),
                                    .setSticky = std::move(setSticky),
                                    .icon = TessalineIcon::menuBar()});
}

}  // namespace tessaline::PanelContent
