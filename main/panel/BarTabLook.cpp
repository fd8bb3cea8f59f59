// The bar editor's look section: the shape choice with its drawn glyphs, the Accessibility
// notice for islands, transparency and speed, and the effect chips.
#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Chip.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Segmented.h"
#include "main/kit/UI2Slider.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/panel/BarTab.h"
#include "main/panel/PanelNotices.h"
#include "main/panel/PanelTab.h"
#include "main/sensing/AXMenus.h"
#include "platform/desk/Workspace.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

// The outline and the widest marks share this width, and the smaller marks in glyphMark are sized
// by hand against it, so changing it means revisiting those numbers too.
constexpr double kGlyphWidth = 13;
constexpr double kGlyphHeight = 9;
constexpr double kLabelMax = 120;
// Upper end of the transparency slider. As transparency is stored inverted, 0.8 here means the
// slider can lower the model's intensity to 0.2 and no further.
constexpr double kMostTransparent = 0.8;

// Draws only the bar inside the glyph; ShapeGlyph::body adds the outline around it. The ink is
// passed in so that both are painted with the same style.
views::View glyphMark(BarShape shape, const views::Paint& ink) {
    switch (shape) {
        case BarShape::full:
            // Rounded at the top only: a rounded band with its lower half squared off.
            return views::ZStack({views::RoundedRectangle(2).fill(ink).frame(kGlyphWidth, 3.2),
                                  views::Rectangle().fill(ink).frame(kGlyphWidth, 1.6).offset(0, 1.6)},
                                 views::Alignment::top());
        case BarShape::pill:
            return views::Capsule().fill(ink).frame(9, 2.6).padding(views::EdgeInsets{.top = 1.2});
        case BarShape::islands:
            // The zero-minimum spacer takes what is left between the capsules: 13 wide, less 1.5
            // of padding on each side, less 4.5 and 3.5, leaves a gap of 2. Widening a capsule
            // eats into that gap.
            return views::HStack({views::Capsule().fill(ink).frame(4.5, 2.6), views::Spacer(0),
                                  views::Capsule().fill(ink).frame(3.5, 2.6)},
                                 views::VAlign::Top, 0)
                .padding(views::EdgeInsets{.top = 1.2, .leading = 1.5, .trailing = 1.5});
        case BarShape::line:
            return views::Rectangle().fill(ink).frame(kGlyphWidth, 1).padding(
                views::EdgeInsets{.top = 3.4});
    }
    // Each case above returns, so this is reached only by a value outside them and yields an empty
    // view.
    return {};
}

// Makes the access request first, then opens the settings page where the permission is granted. It
// captures nothing, so lookSection can hand it to the notice as a plain function.
void askForAccess() {
    AXMenus::requestAccess();
    desk::openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
}

}  // namespace

// The Russian source text for each shape, which lookSection passes to trk along with a key. The
// views point at string literals, so they stay valid for the whole run.
std::string_view ShapeGlyph::hint(BarShape shape) {
    switch (shape) {
        case BarShape::full: return "Полоса: тема на всю строку меню";
        case BarShape::pill: return "Капсула: скруглённая полоса свисает сверху";
        case BarShape::islands: return "Острова: две капсулы — вокруг меню и вокруг значков";
        case BarShape::line: return "Линия: тонкая светящаяся полоска";
    }
    return {};
}

// The ink comes from the surrounding foreground style, so the glyph follows the colour of the
// control that holds it. The outline is dimmed to 0.4 to let the mark stand out. Accessibility
// skips the drawing because the segment carries a title of its own.
views::View ShapeGlyph::body(views::Ctx<ShapeGlyph>& ctx) const {
    const views::Paint ink = ctx.env(views::env::foregroundStyle);
    return views::ZStack({views::RoundedRectangle(2).strokeBorder(ink, 0.8).opacity(0.4),
                          glyphMark(shape, ink)},
                         views::Alignment::top())
        .frame(kGlyphWidth, kGlyphHeight, views::Alignment::top())
        .accessibilityHidden();
}

// Builds one chip per offered effect. The lit state is read from the model at build time, while a
// press goes straight to the model through the captured pointer, so the model must outlive these
// views.
views::View BarTab::effectChips() const {
    BarModel* m = model;
    std::vector<views::View> chips;
    for (Effect e : Effect::allCases()) {
        // Sparkles gets no chip, so this section neither shows nor changes whether the model has
        // it on.
        if (e == Effect::sparkles) continue;
        const std::string hint = PanelTexts::effectHint(e);
        chips.push_back(views::View(UI2Chip{.title = PanelTexts::effectTitle(e),
                                            .on = m->effects().contains(e),
                                            .symbol = std::string(e.icon()),
                                            .help = hint,
                                            .action = [m, e] { m->toggle(e); }})
                            .accessibilityHint(hint));
    }
    // One column description is used twice, giving two equal columns with a gap of 8.
    views::GridItem column = views::GridItem::flexible(10);
    column.spacing = 8;
    // The line shape disables the chips instead of hiding them, and leaves the chosen set in the
    // model untouched. lookSection tests the same condition to explain why, so the two checks must
    // change together.
    return views::LazyVGrid({column, column}, std::move(chips), views::HAlign::Center, 8, 8)
        .disabled(m->shape() == BarShape::line);
}

views::View BarTab::lookSection(views::Ctx<BarTab>& ctx) const {
    (void)ctx;
    BarModel* m = model;
    const std::string transparencyTitle = tr("Прозрачность");
    const std::string speedTitle = tr("Скорость");
    // Both sliders get this one width so that their tracks start at the same place. It is the
    // wider title plus 4, capped at 120: titles of 86 and 62 give 90, while one of 130 would give
    // 134 and is cut to 120.
    const double labelWidth = std::min(
        kLabelMax,
        std::max(UI2::textWidth(transparencyTitle, 13), UI2::textWidth(speedTitle, 13)) + 4);

    // Bound by case: the segmented control needs a value with a default.
    using ShapeCase = BarShape::Case;
    std::vector<UI2Segmented<ShapeCase>::Item> shapes;
    for (BarShape s : BarShape::allCases()) {
        // The hint key is built from the shape's raw value, so renaming a raw value also changes
        // the key that translations must use. The label argument stays empty and the visible title
        // is set on the next step.
        UI2Segmented<ShapeCase>::Item item(s, "", views::View(ShapeGlyph{.shape = s}),
                                          trk("shape." + std::string(s.rawValue()) + ".hint",
                                              ShapeGlyph::hint(s)));
        item.title = s.title();
        shapes.push_back(std::move(item));
    }
    std::vector<views::View> content{views::View(UI2Segmented<ShapeCase>{
        .items = std::move(shapes),
        .selection = views::Binding<ShapeCase>([m] { return ShapeCase(m->shape()); },
                                               [m](ShapeCase s) { m->setShape(s); }),
        .height = 46,
        .stacked = true})};
    // The notice shows only while islands are chosen and access is not granted; both are checked
    // again on each build. It is pushed here to sit directly under the shape choice.
    if (m->shape() == BarShape::islands && !m->axTrusted()) {
        content.push_back(views::View(PanelNotice(PanelNotice::Kind::warning,
                                                  "exclamationmark.triangle.fill",
                                                  "Без «Универсального доступа» края меню примерные.",
                                                  "Разрешить…", askForAccess)));
    }
    // The slider shows transparency but the model stores intensity, so both directions subtract
    // from 1: an intensity of 0.7 reads as 0.3, and dragging to 0.8 stores 0.2.
    content.push_back(views::View(UI2SliderRow{
        .title = transparencyTitle,
        .value = views::Binding<double>([m] { return 1 - m->intensity(); },
                                        [m](double v) { m->setIntensity(1 - v); }),
        .range = {0, kMostTransparent},
        .labelWidth = labelWidth,
        .text = percent}));
    // Unlike transparency, speed passes through unchanged, with the slider limited to 0.3 to 3.0.
    content.push_back(views::View(UI2SliderRow{
        .title = speedTitle,
        .value = views::Binding<double>([m] { return m->speed(); },
                                        [m](double v) { m->setSpeed(v); }),
        .range = {0.3, 3.0},
        .labelWidth = labelWidth,
        .text = speedText}));
    content.push_back(views::View(UI2Caption{.text = tr("Эффекты")}));
    content.push_back(effectChips());
    // Explains the disabled chips, so it has to follow them in the list.
    if (m->shape() == BarShape::line) {
        content.push_back(views::View(
            UI2Hint(views::LocalizedText("В «Линии» эффектов нет — только светящаяся полоска."))));
    }
    return views::View(UI2Section{.id = "look",
                                  .icon = "slider.horizontal.3",
                                  .tint = UI2Icon::look(),
                                  .title = tr("Вид бара"),
                                  .defaultOpen = true,
                                  .value = views::Text(m->shape().title()),
                                  .content = views::VStack(std::move(content),
                                                           views::HAlign::Leading, 13)});
}

}  // namespace tessaline
