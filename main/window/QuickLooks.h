// QuickLooks: the control panel's short list of looks: a header with a link to the window's
// looks page and at most five one-line rows, each a look worn with one click: up to four saved
// looks first, then ready looks with the festive ones in front. The rows are built afresh from
// SavedLooks, the ready looks and the model at every evaluation, so check marks follow the
// model. A view; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BarDecor.h"
#include "main/model/Preset.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct QuickLooks {
    BarModel* model = nullptr;
    std::function<void()> openAll;  // the header's "Все →"

    static constexpr std::size_t kRows = 5;
    static constexpr std::size_t kSavedRows = 4;

    struct Row {
        std::string id;  // a saved look's UUID text or a ready look's identifier
        std::string name;
        std::optional<Preset> preset;
        BarDecor decor = BarDecor::none;
        bool on = false;
        std::function<void()> apply;
    };
    // The rows for these saved looks and the model, in the order shown.
    static std::vector<Row> rows(BarModel& model, const std::vector<SavedLook>& saved);
    // The ready looks in the order the list offers them: festive first, each group in
    // catalogue order.
    static std::vector<LookPreset> readyOrder();

    views::View body(views::Ctx<QuickLooks>& ctx) const;
};

}  // namespace tessaline
