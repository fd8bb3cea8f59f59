// DecorRow: one cell of the extras tab's decoration grid: a still of the decoration hanging
// under a mock bar, its name and a check badge while it is the chosen one. A click plays the
// kit's "select" and runs the host's action; the row itself never touches the model.
//
// The still comes from the decoration engine's thumbnails (Decor::thumbnail), asked at every
// evaluation and cached there. While a decoration's art is not ready its build fails and the
// row shows a dark placeholder; it then also asks the decoration stills cache
// (DecorOverlayCache) for the same decoration, which keeps trying until the art is there and
// announces the still, and it follows those announcements (ThumbCache::notices), so the row
// asks again and shows the picture instead of keeping the placeholder.
//
// A view of the panel; main thread only.
#pragma once

#include <functional>
#include <string>

#include "main/model/BarDecor.h"
#include "main/panel/DecorOverlayCache.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct DecorRow {
    struct State {
        bool hover = false;
    };

    // The still's frame in points; it is drawn at two pixels per point.
    static constexpr gfx::Size previewSize{136, 38};
    static constexpr double previewScale = 2;

    BarDecor decor = BarDecor::none;
    bool selected = false;
    std::function<void()> action;
    DecorOverlayCache* stills = nullptr;  // none: the shared one

    // The name shown and the tooltip: "Без украшения" for none, else the decoration's own.
    static std::string title(BarDecor decor);
    static std::string hint(BarDecor decor);
    // The decoration's finished still, or none while it cannot be drawn (its art is missing);
    // in that case the stills cache is asked to announce when it can. Never asked for none.
    static gfx::ImageRef still(BarDecor decor, DecorOverlayCache& stills);

    views::View preview() const;
    views::View body(views::Ctx<DecorRow>& ctx) const;
};

}  // namespace tessaline
