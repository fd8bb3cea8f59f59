/*
 * Builds the short list of looks and applies one on a click. body() draws a header and a row for
 * each entry from rows(), which takes saved looks first and fills the remaining places from
 * readyOrder(). Each entry carries its own apply closure, so rowView() draws and applies both
 * kinds without telling them apart. Check marks come from comparing each look with the model while
 * the rows are built.
 */
#include "main/window/QuickLooks.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2StripView.h"
#include "main/model/BarModel.h"
#include "main/panel/DecorStripOverlay.h"
#include "main/panel/PlainButton.h"
#include "main/window/AppLooksPage.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

View rowPicture(const QuickLooks::Row& row) {
    // The strip is requested at 96 by 27 and framed at 64 by 18, the same proportions at two
    // thirds of the size. Without a preset it gets no request and no colours, but the frame keeps
    // its place and the names stay aligned.
    std::vector<View> layers{
        View(UI2StripView{
                 .request = row.preset ? std::optional(
                                             UI2StripRequest::preset(*row.preset, {96, 27}, false))
                                       : std::nullopt,
                 .colors = row.preset ? row.preset->colors : std::vector<RGB>{},
                 .animate = false,
                 .radius = 6,
             })
            .frame(64, 18)};
    // Drawn over the strip and closed to hits, so a click on the decor still reaches the row's
    // button.
    if (row.decor != BarDecor::none)
        layers.push_back(
            View(DecorStripOverlay{.decor = row.decor, .edge = 18, .animate = false, .radius = 0})
                .allowsHitTesting(false));
    // The strip is aligned to the top of a 28 point box, which leaves 10 points free below it. The
    // name beside the picture says what it shows, so accessibility skips it.
    return ZStack(std::move(layers), Alignment::top()).frame(64, 28).accessibilityHidden();
}

View rowView(const QuickLooks::Row& row, const UI2Colors& colors) {
    // The rectangular content shape makes the empty space between the name and the badge part of
    // the click area.
    const View label = HStack({rowPicture(row),
                               Text(row.name)
                                   .font(FontSpec::system(13, text::Weight::Semibold))
                                   .foregroundStyle(colors.tx())
                                   .lineLimit(1),
                               Spacer(4), View(UI2CheckBadge{.on = row.on})},
                              VAlign::Center, 10)
                           .padding(5)
                           .contentShape(Rectangle());
    // Copied because the list of rows in body() is gone by the time of a click.
    const std::function<void()> apply = row.apply;
    return plainButton(ui2Row(label, row.on, false),
                       [apply] {
                           UI2Sound::play(UI2Sound::Kind::select);
                           withAnimation(UI2::ease(0.2), [&] {
                               // Calling an empty std::function throws, so a row without an action
                               // is passed over.
                               if (apply) apply();
                           });
                       })
        .id("quickLook." + row.id);
}

}  // namespace

std::vector<LookPreset> QuickLooks::readyOrder() {
    std::vector<LookPreset> order = LookPreset::all();
    // The sort has to be stable to keep catalogue order within each group: A, festive B, C,
    // festive D becomes B, D, A, C.
    std::stable_sort(order.begin(), order.end(), [](const LookPreset& a, const LookPreset& b) {
        return a.variant.festive && !b.variant.festive;
    });
    return order;
}

// The apply closures keep the model's address, so the model must outlive the rows.
std::vector<QuickLooks::Row> QuickLooks::rows(BarModel& model,
                                              const std::vector<SavedLook>& saved) {
    BarModel* m = &model;
    std::vector<Row> rows;
    // Six saved looks give four rows and leave one place for a ready look; with none saved, all
    // five places go to ready looks.
    for (std::size_t i = 0; i < std::min(saved.size(), kSavedRows); ++i) {
        const SavedLook& look = saved[i];
        // An unreadable decor falls back to none and the row stays. The closure copies the whole
        // look, so it does not depend on the saved list after this call.
        rows.push_back(Row{
            .id = look.id,
            .name = look.name,
            .preset = AppLooks::pictureOf(look),
            .decor = BarDecor::fromRaw(look.decor).value_or(BarDecor::none),
            .on = look.matches(model),
            .apply = [m, look] { SavedLooks::shared().apply(look, *m); },
        });
    }
    for (const LookPreset& look : readyOrder()) {
        // The limit counts the saved rows already in the list. It is tested before each addition,
        // so a short catalogue simply gives fewer rows.
        if (rows.size() >= kRows) break;
        rows.push_back(Row{
            .id = look.id,
            .name = tr(look.name),
            .preset = look.thumb(),
            .decor = look.variant.decor,
            .on = look.matches(model),
            .apply = [m, look] { (void)LookPresets::apply(look, *m); },
        });
    }
    return rows;
}

View QuickLooks::body(Ctx<QuickLooks>& ctx) const {
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const View header = HStack({LocalizedText("НАБОРЫ")
                                    .font(FontSpec::system(10.5, text::Weight::Bold))
                                    .tracking(0.8)
                                    .foregroundStyle(colors.tx2()),
                                Spacer(4),
                                plainButton(LocalizedText("Все →")
                                                .font(FontSpec::system(12, text::Weight::Semibold))
                                                .foregroundStyle(colors.tx2()),
                                            openAll)
                                    .id("quickLooks.all")},
                               VAlign::Center, 8)
                            .padding(EdgeInsets{0, 4, 2, 4});
    std::vector<View> column{header};
    for (const Row& row : rows(*model, SavedLooks::shared().items()))
        column.push_back(rowView(row, colors));
    return VStack(std::move(column), HAlign::Leading, 4).id("quickLooks");
}

}  // namespace tessaline
