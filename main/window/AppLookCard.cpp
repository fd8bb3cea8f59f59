/*
 * Draws one look as a pressable card: a picture of the strip, pet and decoration above a caption.
 * The hover flag lives in the view's state; onHover writes it through a handle, and body passes it
 * on to choose the border and whether the part chips appear. A press on the card runs action,
 * while the badge, the chips and the context menu call open with the part to edit. The strip, the
 * pet and the decoration are all requested without animation.
 */
#include "main/window/AppLookCard.h"

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2PetFigure.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2StripView.h"
#include "main/panel/DecorStripOverlay.h"
#include "main/panel/PanelTab.h"
#include "main/panel/PlainButton.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

using namespace views;

// The badge and the chips play the tap first, then open their part.
std::function<void()> tapThenOpen(const std::function<void(AppEditTab)>& open, AppEditTab part) {
    // Both values are captured by copy because the handler runs long after this call. Without an
    // open callback the tap still sounds, but nothing opens.
    return [open, part] {
        UI2Sound::play(UI2Sound::Kind::tap);
        if (open) open(part);
    };
}

// Ties the edit page's tab to the chip's symbol and to the panel tab that supplies its title. The
// two enumerations differ in naming: decor here is extras in the panel.
struct PartChip {
    AppEditTab part;
    const char* symbol;
    PanelTab::Case tab;
};
// The order of the rows is the order of the chips from left to right.
constexpr PartChip kPartChips[] = {
    {AppEditTab::bar, "rectangle.topthird.inset.filled", PanelTab::bar},
    {AppEditTab::pet, "pawprint.fill", PanelTab::pet},
    {AppEditTab::decor, "sparkles", PanelTab::extras},
};

}  // namespace

AppLookCard::Border AppLookCard::border(bool on, bool hover, const UI2Colors& colors) {
    // The worn state is tested first, so a worn card keeps its green 1.5 border under the pointer.
    // Hover changes just the colour of the other cards, whose width stays 1.
    if (on) return {wornGreen().multipliedAlpha(0.8), 1.5};
    return {hover ? colors.hi() : colors.line(), 1};
}

View AppLookCard::editBadge() const {
    const View circle = ZStack({Circle().fill(gfx::Color::black().multipliedAlpha(0.55)),
                                Circle().strokeBorder(gfx::Color::white().multipliedAlpha(0.35), 1),
                                SystemImage("pencil")
                                    .font(FontSpec::system(11, text::Weight::Bold))
                                    .foregroundStyle(gfx::Color::white())})
                            .frame(24, 24);
    // The padding belongs to the button's label, so the button measures 24 + 2 × 6 = 36 on a side
    // while the circle stays at 24. The same 6 sets the chips in from their corner.
    return plainButton(circle.padding(6), tapThenOpen(open, AppEditTab::bar))
        .help(tr("Открыть и изменить"))
        .accessibilityLabel(tr("Открыть и изменить"))
        .id(badgeID());
}

View AppLookCard::partChips() const {
    std::vector<View> chips;
    for (const PartChip& chip : kPartChips) {
        const View label =
            HStack({SystemImage(chip.symbol).font(FontSpec::system(9.5, text::Weight::Bold)),
                    Text(PanelTab(chip.tab).title())
                        .font(FontSpec::system(10.5, text::Weight::Semibold))
                        .lineLimit(1)},
                   VAlign::Center, 4)
                .foregroundStyle(gfx::Color::white())
                .padding(EdgeInsets{.leading = 8, .trailing = 8})
                .frame(std::nullopt, 22)
                .background(
                    ZStack({Capsule().fill(gfx::Color::black().multipliedAlpha(0.6)),
                            Capsule().strokeBorder(gfx::Color::white().multipliedAlpha(0.3), 1)}));
        // The handler takes its own copy of the part, so it does not refer to the loop variable.
        chips.push_back(plainButton(label, tapThenOpen(open, chip.part)).id(chipID(chip.part)));
    }
    return HStack(std::move(chips), VAlign::Center, 5).padding(6);
}

View AppLookCard::picture(bool hover) const {
    std::vector<View> layers;
    // Layers are added from back to front, so the strip comes first. Without a preset it gets no
    // request and an empty colour list, and the layer still keeps its height.
    layers.push_back(View(UI2StripView{
                              .request = preset ? std::optional(UI2StripRequest::preset(
                                                      *preset, {260, kStripHeight}, false))
                                                : std::nullopt,
                              .colors = preset ? preset->colors : std::vector<RGB>{},
                              .animate = false,
                              .radius = 0,
                          })
                         .frame(std::nullopt, kStripHeight));
    // The figure is 30 high and set in 6 from the right. The outer frame is as high as the strip
    // and aligned to its bottom right, which stands the pet on the strip's lower edge rather than
    // on the picture's.
    if (pet != PetKind::off)
        layers.push_back(View(UI2PetFigure{.kind = pet, .clip = "idle", .animate = false})
                             .frame(std::nullopt, 30)
                             .padding(EdgeInsets{.trailing = 6})
                             .frame(FrameSpec{.height = kStripHeight,
                                              .maxWidth = kInfinity,
                                              .alignment = Alignment::bottomTrailing()}));
    // Laid over the strip and the pet, with the frame of the whole picture, while the edge is
    // given as the strip's height. Hit testing is off so that the decoration does not take presses
    // meant for the card.
    if (decor != BarDecor::none)
        layers.push_back(
            View(DecorStripOverlay{
                     .decor = decor, .edge = kStripHeight, .animate = false, .radius = 0})
                .frame(std::nullopt, kPictureHeight)
                .allowsHitTesting(false));
    // Top alignment keeps the strip at the picture's upper edge. The badge is an overlay, added
    // after the stack, so no layer covers it.
    View shown =
        ZStack(std::move(layers), Alignment::top())
            .frame(FrameSpec{
                .height = kPictureHeight, .maxWidth = kInfinity, .alignment = Alignment::top()})
            .overlay(editBadge(), Alignment::topLeading());
    // The chips are inserted and removed rather than hidden, which is what lets the fade
    // transition run; its timing comes from the animation around the hover change in body.
    if (chipsShown(on, hover))
        shown =
            shown.overlay(partChips().transition(Transition::fade()), Alignment::bottomLeading());
    return shown;
}

View AppLookCard::caption(const UI2Colors& colors) const {
    // The detail text has a fixed height of 30 whether it fills one line or two, so the tag below
    // it sits at the same level on cards side by side.
    std::vector<View> lines{
        Text(title)
            .font(FontSpec::system(13.5, text::Weight::Bold))
            .foregroundStyle(colors.tx())
            .lineLimit(1),
        Text(detail)
            .font(UI2::small())
            .foregroundStyle(colors.tx2())
            .lineLimit(2)
            .frame(FrameSpec{
                .height = 30, .maxWidth = kInfinity, .alignment = Alignment::topLeading()}),
        Text(tag)
            .font(FontSpec::system(10.5, text::Weight::Semibold))
            .foregroundStyle(tagHoliday ? holidayPink() : colors.tx2().multipliedAlpha(0.85))
            .lineLimit(1),
    };
    std::vector<View> row{VStack(std::move(lines), HAlign::Leading, 2), Spacer(4)};
    // The worn mark's identifier extends the card's own, so it can be told apart from the marks of
    // other cards.
    if (on)
        row.push_back(LocalizedText("ВКЛ")
                          .font(FontSpec::system(9.5, text::Weight::Heavy))
                          .foregroundStyle(gfx::Color::black().multipliedAlpha(0.8))
                          .padding(EdgeInsets{2, 6, 2, 6})
                          .background(Capsule().fill(wornGreen()))
                          .id(viewID() + ".worn"));
    return HStack(std::move(row), VAlign::Center, 8).padding(EdgeInsets{9, 11, 9, 11});
}

View AppLookCard::body(Ctx<AppLookCard>& ctx) const {
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const bool hover = ctx.state().hover;
    const Border edge = border(on, hover, colors);
    // One shape serves the ground, the clipping, the border and the hit area, so their corners
    // agree.
    const Shape shape = RoundedRectangle(kRadius);
    // The order matters: clipping trims the square picture to the rounded corners, and the border
    // is laid on afterwards so the picture cannot cover it.
    const View label =
        VStack({picture(hover).accessibilityHidden(), caption(colors)}, HAlign::Leading, 0)
            .background(shape.fill(colors.card()))
            .clipShape(shape)
            .overlay(shape.strokeBorder(edge.color, edge.width))
            .contentShape(shape);
    // The hover handler runs after body has returned, so it keeps this handle rather than a
    // reference to ctx.
    const auto handle = ctx.handle();
    return plainButton(label, action)
        .onHover([handle](bool inside) {
            // Updating inside withAnimation eases the border colour and the chips together over
            // 0.15 s.
            withAnimation(UI2::ease(0.15),
                          [&] { handle.update([inside](State& s) { s.hover = inside; }); });
        })
        .contextMenu({MenuEntry{.title = tr("Открыть и изменить"),
                                .action =
                                    [open = open] {
                                        // Opens the same part as the badge, but without the tap
                                        // sound, since it does not go through tapThenOpen.
                                        if (open) open(AppEditTab::bar);
                                    }}})
        .id(viewID());
}

}  // namespace tessaline
