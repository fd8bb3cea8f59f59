// CC: the control panel's shared metrics and the developer snapshot switch, and `ccGlass`, the
// flat card background (white with a soft shadow, or the kit's card fill with a hairline) that
// the panel and the usage notice line draw on. `snapshotPlain` is set by the developer snapshot
// tools only while they draw: the backdrop is then opaque and interface sounds stay silent.
// Main thread only.
#pragma once

#include "platform/views/Component.h"
#include "platform/views/Shape.h"
#include "platform/views/View.h"

namespace tessaline {

namespace CC {
// Padding around the panel's main page (points).
inline constexpr double pad = 14;
// Width of the panel (points).
inline constexpr double panelWidth = 364;
// True only while a developer snapshot draws.
inline bool snapshotPlain = false;
}  // namespace CC

// The card background behind `content`, shaped by `shape`: with `white`, pure white with a
// black shadow at 0.14 (radius 3, 1 pt down); otherwise the kit's card fill behind and a 1 pt
// hairline of the kit's line colour inside the edge over the content.
struct CCGlassModifier {
    views::View content;
    views::Shape shape;
    bool white = false;

    views::View body(views::Ctx<CCGlassModifier>& ctx) const;
};

views::View ccGlass(views::View content, views::Shape shape, bool white = false);

}  // namespace tessaline
