// PanelHeader: the first row of the control panel's main page: the application's icon on a small
// tile (the interface accent with a glow while the decoration is on, grey while it is off), the
// product name with a one-line status under it, and the master switch that turns the whole
// decoration on and off through the model's `enabled`. It keeps no state: the accent and the
// colour scheme come from the kit root above it, the rest from the model under observation.
// The icon image is handed in by the application shell, which owns the application's icons.
// A view of the panel; main thread only.
#pragma once

#include <string>

#include "platform/gfx/Image.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct PanelHeader {
    BarModel* model = nullptr;  // the shared model, which outlives every view
    gfx::ImageRef icon;         // the menu-bar icon, drawn white as a template

    // "Выключено", "Включено" or a pause line, localised, as the model says now.
    static std::string status(const BarModel& model);

    views::View body(views::Ctx<PanelHeader>& ctx) const;
};

}  // namespace tessaline
