/*
 * Draws the panel's top row from the model and passes the master switch back to it. Each pass
 * reads the enabled state for the tile and, through `status`, for the line under the name.
 * Flipping the switch writes to the model inside an animation, and no copy of the state is kept
 * here.
 */
#include "main/panel/PanelHeader.h"

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "platform/views/Animation.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

constexpr double kTile = 34;
constexpr double kTileCorner = 11;

// While on, the glow goes first into the stack so that it lies behind the accent fill. The rim
// fades from 40% white at the top to nothing at the centre, leaving the lower half without an
// edge. The icon serves as a mask over white, so its own colours do not show.
views::View iconTile(bool on, const UI2Accent& accent, const gfx::ImageRef& icon) {
    const views::Shape shape = views::RoundedRectangle(kTileCorner);
    views::View fill =
        on ? shape.fill(accent.gradient())
           : shape.fill(views::LinearGradient{gfx::Gradient::evenlySpaced(UI2Icon::gray()),
                                              {0, 0}, {1, 1}});
    if (on) {
        fill = views::ZStack({views::View(UI2Glow{.color = accent.c1,
                                                  .radius = 8,
                                                  .corner = kTileCorner,
                                                  .opacity = 0.4,
                                                  .y = 4}),
                              std::move(fill)});
    }
    const views::LinearGradient rim{
        gfx::Gradient{{{0, gfx::Color::rgba(1, 1, 1, 0.4)}, {1, gfx::Color::rgba(1, 1, 1, 0)}}},
        views::UnitPoint::top(), views::UnitPoint::center()};
    views::View glyph = views::Fill(gfx::Color::white())
                            .mask(views::Image(icon, true))
                            .frame(20, 20);
    return views::ZStack({std::move(fill), shape.strokeBorder(rim, 1), std::move(glyph)})
        .frame(kTile, kTile)
        .accessibilityHidden();
}

}  // namespace

// Being switched off wins over a pause, so a pause reason is not shown for a disabled bar.
std::string PanelHeader::status(const BarModel& model) {
    if (!model.enabled()) return L("Выключено");
    const std::optional<std::string> reason = model.pauseReason();
    if (!reason) return L("Включено");
    // The reason is compared both as source text and as its translation, so this wording is chosen
    // whichever form the model gives. Other reasons are put into the general pause line.
    if (*reason == "энергосбережение" || *reason == tr("энергосбережение")) return L("Пауза · режим энергосбережения");
    return L("Пауза · %@", tr(*reason));
}

views::View PanelHeader::body(views::Ctx<PanelHeader>& ctx) const {
    UI2Trace::body("Header");
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const UI2Accent& accent = ui2Accent(ctx.environment());
    // The binding captures the model pointer, not this view, so it stays usable after the view
    // value is gone. The reduce-motion setting is read at the moment of the flip.
    BarModel* shared = model;
    const views::Binding<bool> enabled(
        [shared] { return shared->enabled(); },
        [shared](bool on) {
            views::withAnimation(UI2::spring(shared->reduceMotion(), 0.3, 0.8),
                                 [&] { shared->setEnabled(on); });
        });
    views::View names = views::VStack(
        {views::Text("Tessaline").font(UI2::title()).foregroundStyle(colors.tx()).fixedSize(),
         views::Text(status(*model)).font(UI2::caption()).foregroundStyle(colors.tx2()).lineLimit(1)},
        views::HAlign::Leading, 2);
    // The names get layout priority over their neighbours, and the status is held to one line, so
    // a long pause reason is cut short instead of making the row taller.
    return views::HStack({iconTile(model->enabled(), accent, icon),
                          std::move(names).layoutPriority(1), views::Spacer(4),
                          ui2Switch(views::Text(tr("Tessaline")), enabled)
                              .help(tr("Включить или выключить всё оформление (⌃⌥⌘B)"))},
                         views::VAlign::Center, 8)
        .padding(views::EdgeInsets{.top = 2, .leading = 2, .bottom = 0, .trailing = 2});
}

}  // namespace tessaline
