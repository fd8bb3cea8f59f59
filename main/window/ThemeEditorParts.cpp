/*
 * Builds the editor's blocks below the header and wires their controls to the draft. A control
 * reads the whole draft from the binding, alters one part and writes the whole back, which makes
 * the page build again with the new values. Which picker is open is kept apart from the draft, in
 * the editor's state, as a position in the colour list. The save, share, export and delete buttons
 * only forward to `EditorActions`.
 */
#include "main/window/ThemeEditorParts.h"

#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Slider.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/panel/CCSliderRow.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

// A style that returns the label untouched: wells and tiles draw their own shape and fill, and the
// default button look would be added around them.
View plainButton(View button) {
    return buttonStyle(std::move(button), [](const ButtonConfiguration& c) { return c.label; });
}

// The draft with one change applied, written back through the binding.
template <class F>
void changeDraft(const Binding<ThemeDraft>& bound, F&& change) {
    // Starts from the draft as it is now, not as it was when the control was built, so quick
    // successive changes add up instead of undoing each other. The single `set` at the end
    // publishes the change in one piece.
    ThemeDraft next = bound.get();
    std::forward<F>(change)(next);
    bound.set(std::move(next));
}

View well(std::size_t index, const RGB& colour, bool open, const EditorActions& actions,
          const UI2Colors& c) {
    const Shape circle = Circle();
    // The open well is told apart by its ring alone: 2 pt in the text colour instead of 1 pt in
    // the line colour.
    View swatch = circle.fill(colour.color())
                      .frame(26, 26)
                      .overlay(circle.strokeBorder(open ? c.tx() : c.line(), open ? 2 : 1));
    // The spoken label counts from one and the id from zero: index 0 is "Цвет 1" and
    // "themeEditor.well.0".
    return plainButton(Button(swatch, [actions, index] { actions.togglePicker(index); }))
        .accessibilityLabel(L("Цвет %lld", static_cast<long long>(index + 1)))
        .id("themeEditor.well." + std::to_string(index));
}

// One channel of the colour at `index`, in hue, saturation and value.
Binding<double> hsvChannel(const Binding<ThemeDraft>& bound, std::size_t index,
                           double HSV::*channel) {
    // The channel is worked out from the draft's colour at each read; no separate hue, saturation
    // and value are kept beside it.
    return Binding<double>([bound, index, channel] { return bound.get().colorAt(index).hsv().*channel; },
                           [bound, index, channel](double v) {
                               changeDraft(bound, [&](ThemeDraft& d) {
                                   // A colour can only be rebuilt from all three channels, so the
                                   // other two are taken from the present colour and just the
                                   // chosen one is replaced.
                                   HSV hsv = d.colorAt(index).hsv();
                                   hsv.*channel = v;
                                   d.setColor(index, RGB::fromHSV(hsv.h, hsv.s, hsv.v));
                               });
                           });
}

View picker(std::size_t index, const EditorActions& actions) {
    // Adding 0.5 before the cast rounds to the nearest whole percent: 0.456 gives 46.1 and shows
    // "46%". Hue uses the same 0 to 1 scale, so it reads as a share of the colour circle, not in
    // degrees.
    const auto percent = [](double v) { return std::to_string(static_cast<int>(v * 100 + 0.5)) + "%"; };
    std::vector<View> rows;
    // Pointers to the HSV members let one loop build the three rows. The titles here are
    // untranslated keys: `tr` localises what is shown, while the row ids below keep the key and so
    // stay the same in each language.
    const std::pair<const char*, double HSV::*> channels[] = {
        {"Тон", &HSV::h}, {"Насыщенность", &HSV::s}, {"Яркость", &HSV::v}};
    for (const auto& [title, channel] : channels) {
        rows.push_back(View(UI2SliderRow{.title = tr(title),
                                         .value = hsvChannel(actions.draft, index, channel),
                                         .range = {0, 1},
                                         .labelWidth = 96,
                                         .text = percent})
                           .id(std::string("themeEditor.picker.") + title));
    }
    return VStack(std::move(rows), HAlign::Leading, 6)
        .id("themeEditor.picker")
        .id("themeEditor.picker." + std::to_string(index));
}

}  // namespace

void EditorActions::togglePicker(std::size_t index) const {
    UI2Sound::play(UI2Sound::Kind::tap);
    // One optional holds the open well, so opening another closes the first. With 1 open, a tap on
    // 1 gives none and a tap on 2 gives 2; an empty optional equals no index, so the first tap
    // opens.
    state.update([index](ThemeEditor::State& s) {
        s.picking = s.picking == index ? std::nullopt : std::optional<std::size_t>(index);
    });
}

View StyleOption::body(Ctx<StyleOption>& ctx) const {
    const UI2Colors c = UI2Colors::of(ctx.environment());
    const UI2Accent accent = ui2Accent(ctx.environment());
    const bool hover = ctx.state().hover;
    const Shape shape = RoundedRectangle(UI2::rSmall);
    // The selected tile lays the accent gradient over a glow of the same accent. The others have a
    // flat fill with a border, and only they show the hover state.
    View background =
        on ? ZStack({View(UI2Glow{.color = accent.c1, .radius = 7, .corner = UI2::rSmall,
                                  .opacity = 0.38, .y = 3}),
                     shape.fill(accent.gradient())})
           : shape.fill(hover ? c.fillHover() : c.fill()).overlay(shape.strokeBorder(c.line(), 1));
    View label = Text(title)
                     .font(FontSpec::system(11, on ? text::Weight::Semibold : text::Weight::Medium))
                     .lineLimit(2)
                     .multilineTextAlignment(TextAlignment::Center)
                     .foregroundStyle(on ? gfx::Color::white() : c.tx())
                     .padding(EdgeInsets{.leading = 4, .trailing = 4})
                     .frame(FrameSpec{.maxWidth = kInfinity, .minHeight = 30})
                     .background(background)
                     .contentShape(shape);
    const auto handle = ctx.handle();
    View tile = plainButton(Button(label, action)).onHover([handle](bool inside) {
        if (UI2::weakGPU()) return;  // the tile keeps its plain fill
        handle.update([inside](State& s) { s.hover = inside; });
    });
    tile = tile.accessibilityLabel(title);
    // Selection is otherwise visible only by colour and weight; the trait passes it to assistive
    // technology.
    return on ? tile.accessibilityAddTraits(kAxSelected) : tile;
}

View themeEditorStyles(const ThemeDraft& draft, const Binding<ThemeDraft>& bound,
                       const UI2Colors& c) {
    std::vector<View> tiles;
    // The tiles follow the order of `creative()`, and the one equal to the draft's style is drawn
    // as selected. If the draft has a style outside that list, no tile is selected.
    for (const RenderStyle style : RenderStyle::creative()) {
        const auto choose = [bound, style] {
            UI2Sound::play(UI2Sound::Kind::select);
            // The draft is changed inside the animation block so that the resulting redraw moves
            // over 0.2 s instead of jumping.
            withAnimation(UI2::ease(0.2),
                          [&] { changeDraft(bound, [&](ThemeDraft& d) { d.style = style; }); });
        };
        tiles.push_back(View(StyleOption{.title = style.title(), .on = style == draft.style,
                                         .action = choose})
                            .id("themeEditor.style." + std::string(style.rawValue())));
    }
    // Three flexible columns share the width, so each fourth tile starts a new row.
    const std::vector<GridItem> columns(3, GridItem::flexible(10));
    return VStack({Text(tr("Анимация")).font(UI2::header()).foregroundStyle(c.tx()),
                   LazyVGrid(columns, std::move(tiles), HAlign::Center, 6, 6)},
                  HAlign::Leading, 9);
}

View themeEditorColours(const ThemeDraft& draft, std::optional<std::size_t> picking,
                        const EditorActions& actions, const UI2Colors& c) {
    std::vector<View> row;
    // The loop index is the colour's position in the draft, and the well, the picker and
    // `setColor` all use that same number.
    for (std::size_t i = 0; i < draft.colors.size(); ++i)
        row.push_back(well(i, draft.colorAt(i), picking == i, actions, c));
    const Binding<ThemeDraft> bound = actions.draft;
    // The draft itself decides whether a colour can be added or removed. A button that could do
    // nothing is left out of the row rather than shown disabled, so the limits need not be
    // repeated here.
    if (draft.canAddColor())
        row.push_back(View(UI2RoundButton{.symbol = "plus", .help = tr("Добавить цвет"), .size = 24,
                                          .action = [bound] {
                                              changeDraft(bound, [](ThemeDraft& d) { d.addColor(); });
                                          }})
                          .id("themeEditor.plus"));
    if (draft.canRemoveColor())
        row.push_back(View(UI2RoundButton{.symbol = "minus", .help = tr("Убрать последний цвет"),
                                          .size = 24,
                                          .action = [bound] {
                                              changeDraft(bound, [](ThemeDraft& d) { d.removeLastColor(); });
                                          }})
                          .id("themeEditor.minus"));
    std::vector<View> block{Text(tr("Цвета")).font(UI2::header()).foregroundStyle(c.tx()),
                            HStack(std::move(row), VAlign::Center, 8)};
    // "minus" can remove the very colour whose picker is open: with four colours and well 3 open,
    // three remain and 3 < 3 fails. Without the size test the picker would read a colour that no
    // longer exists.
    if (picking && *picking < draft.colors.size()) block.push_back(picker(*picking, actions));
    block.push_back(View(UI2Hint(Text(
        tr("Первый цвет — фон сцены, остальные — огни, волны, рыбки и прочее.")))));
    return VStack(std::move(block), HAlign::Leading, 8);
}

View themeEditorSpeed(const Binding<ThemeDraft>& bound) {
    // The slider writes straight into the draft's speed through the shared binding, so the preview
    // follows it like any other edit.
    return View(CCSliderRow::make("Скорость", bound.member(&ThemeDraft::speed), {0.2, 3},
                                  "figure.walk", "figure.run"))
        .id("themeEditor.speed");
}

View themeEditorActions(const ThemeDraft& draft, bool copied, const EditorActions& actions) {
    std::vector<View> first{
        buttonStyle(Button(Text(tr("Сохранить")), [actions] { actions.save(); }),
                    UI2PrimaryButtonStyle{.height = 34, .full = true})
            .id("themeEditor.save")};
    // A new draft has no saved theme to delete, so it gets no trash button. `fixedSize` keeps the
    // trash button at its own width and leaves the rest of the row to the full-width save button.
    if (!draft.isNew)
        first.push_back(buttonStyle(Button(SystemImage("trash"), [actions] { actions.confirmDelete(); },
                                           ButtonRole::Destructive),
                                    UI2SecondaryButtonStyle{.height = 34})
                            .fixedSize()
                            .help(tr("Удалить тему"))
                            .accessibilityLabel(tr("Удалить тему"))
                            .id("themeEditor.delete"));
    // Title and id switch together on `copied`, which `share` sets and its delayed callback
    // clears, so the confirmation can be found by id as well as by text.
    View share = buttonStyle(Button(Text(tr(copied ? "Ссылка скопирована" : "Поделиться")),
                                    [actions] { actions.share(); }),
                             UI2SecondaryButtonStyle{.height = 32})
                     .id(copied ? "themeEditor.share.copied" : "themeEditor.share");
    View exportButton = buttonStyle(Button(Text(tr("Экспорт…")), [actions] { actions.exportFile(); }),
                                    UI2SecondaryButtonStyle{.height = 32})
                            .id("themeEditor.export");
    return VStack({HStack(std::move(first), VAlign::Center, 8),
                   HStack({share, exportButton, Spacer(0)}, VAlign::Center, 8)},
                  HAlign::Leading, 8);
}

}  // namespace tessaline
