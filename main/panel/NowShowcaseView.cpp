// The now-showing card's views: the hero (strip, little menu bar, pet, decoration) and the
// chip row. The texts and measures are in NowShowcase.cpp.
#include <optional>
#include <utility>
#include <vector>

#include "main/decor/BarDecorText.h"
#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2PetFigure.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2StripView.h"
#include "main/model/BarModel.h"
#include "main/panel/DecorRow.h"
#include "main/panel/DecorStripOverlay.h"
#include "main/panel/NowShowcase.h"
#include "main/panel/PetCard.h"
#include "main/stage/PetKindInfo.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalCalendar.h"
#include "platform/views/Controls.h"
#include "platform/views/DateText.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

constexpr double kShowcaseStripRadius = 14;
constexpr double kShowcasePetInset = 150;

// The clock of the little menu bar: the local hour and minute, made again on every minute.
views::View showcaseClock() {
    // The closure runs again with a new wall time at each 60-second step, so the rest of the menu
    // row need not be rebuilt for the clock. A time that yields no local date draws an empty text.
    return views::WallClockTimelineView(60, [](double wall) {
        const auto local = base::LocalCalendar::date(wall);
        return views::Text(local ? views::hourAndMinute(local->hour, local->minute, L10n::language())
                                 : std::string());
    });
}

// The apple, "Finder", two menu titles and the clock along the strip's top, in the menu ink.
views::View showcaseMenuRow(const gfx::Color& ink) {
    // The inner frame stretches over the whole strip and pins the row to its top. That keeps it
    // there although the enclosing stack aligns its layers to the bottom, as the pet needs.
    return views::HStack({views::SystemImage("apple.logo")
                              .font(views::FontSpec::system(12, text::Weight::Semibold)),
                          views::Text("Finder").bold(), views::Text(tr("Файл")),
                          views::Text(tr("Правка")), views::Spacer(8), showcaseClock()},
                         views::VAlign::Center, 13)
        .font(views::FontSpec::system(12, text::Weight::Medium))
        .foregroundStyle(ink)
        .lineLimit(1)
        .padding(views::EdgeInsets{.leading = 12, .trailing = 12})
        .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                .maxHeight = views::kInfinity,
                                .alignment = views::Alignment::top()})
        .padding(views::EdgeInsets{.top = 9});
}

// Everything the hero draws, read from the model and environment once per body pass. It is a plain
// value, so the layout closure below can hold its own copy.
struct ShowcaseHero {
    SceneSpec scene;
    std::string id;
    double h = NowShowcase::heroHeight;
    bool day = false;
    gfx::Color ink;
    BarDecor decor = BarDecor::none;
    PetKind pet = PetKind::off;
    bool calm = false;
    bool lite = true;
};

// Layers go from back to front: the rendered strip, the menu row, then the pet, so the pet walks
// in front of the titles. The border is laid over all three with the strip's own corner radius.
views::View showcaseStrip(const ShowcaseHero& hero, UI2StripCache* stills) {
    std::vector<views::View> layers;
    // The width is known only at layout, so the request is built inside the reader. `hero` and
    // `stills` are captured by value because the closure can run after this function has returned.
    // A strip 320 points wide asks for a 560-point render.
    layers.push_back(views::GeometryReader([hero, stills](const views::GeometryProxy& proxy) {
        return views::View(UI2StripView{
            .request = UI2StripRequest::scene(hero.scene, hero.id,
                                              NowShowcase::stripSize(proxy.size.width, hero.h),
                                              hero.day),
            .colors = hero.scene.palette,
            .animate = !hero.calm,
            .period = 40,
            .radius = kShowcaseStripRadius,
            .cache = stills});
    }));
    layers.push_back(showcaseMenuRow(hero.ink));
    if (hero.pet != PetKind::off) {
        // The pet's height follows the strip: 52 points on the full 76-point strip and 28 on the
        // 52-point one. The leading inset starts it to the right of the strip's left end, and the
        // bottom inset lifts it one point off the edge.
        layers.push_back(views::View(UI2PetFigure{.kind = hero.pet, .clip = "walk", .animate = !hero.calm})
                             .frame(std::nullopt, hero.h - 24)
                             .padding(views::EdgeInsets{.leading = kShowcasePetInset, .bottom = 1}));
    }
    return views::ZStack(std::move(layers), views::Alignment::bottomLeading())
        .frame(views::FrameSpec{.height = hero.h, .maxWidth = views::kInfinity})
        .overlay(views::RoundedRectangle(kShowcaseStripRadius)
                     .strokeBorder(gfx::Color::rgba(1, 1, 1, 0.12), 1));
}

// The outer height stays at 76 with or without a decoration, so choosing one does not move the
// chips below. The strip gives up its lower 24 points instead, and the top alignment keeps it in
// place.
views::View showcaseHero(const ShowcaseHero& h, UI2StripCache* stills, DecorOverlayCache* decorStills) {
    std::vector<views::View> layers{showcaseStrip(h, stills)};
    if (h.decor != BarDecor::none) {
        // `edge` is the y at which the shortened strip ends, so it must equal the height `body`
        // gives the strip when a decoration is shown. Hit testing is off so the overlay takes no
        // pointer events from the hero beneath it.
        layers.push_back(views::View(DecorStripOverlay{.decor = h.decor,
                                                       .edge = NowShowcase::heroBar,
                                                       .animate = !h.calm && !h.lite,
                                                       .radius = 0,
                                                       .cache = decorStills})
                             .allowsHitTesting(false));
    }
    return views::ZStack(std::move(layers), views::Alignment::topLeading())
        .frame(views::FrameSpec{.height = NowShowcase::heroHeight,
                                .maxWidth = views::kInfinity,
                                .alignment = views::Alignment::topLeading()});
}

// The title is measured before it is moved into the chip; measuring afterwards would read a
// moved-from string.
views::View showcaseChip(std::string symbol, std::string title, std::function<void()> action) {
    const UI2WordWidths widths = NowShowcase::wordWidths(title);
    return ui2WordWidths(views::View(ShowChip{.symbol = std::move(symbol),
                                              .title = std::move(title),
                                              .action = std::move(action)}),
                         widths);
}

}  // namespace

// Gathers one snapshot of the model, then builds the hero and the chips from it, so both parts
// agree on the look, the pet and the decoration. `model` is dereferenced at once and must be set.
// The two still caches may be null.
views::View NowShowcase::body(views::Ctx<NowShowcase>& ctx) const {
    UI2Trace::body("Showcase");
    const BarModel& m = *model;
    ShowcaseHero h;
    h.scene = m.scene();
    // Dark menu text means a light bar, so the same flag picks the day rendering here and the ink
    // on the next line.
    h.day = !m.lightText();
    h.ink = m.lightText() ? gfx::Color::white() : gfx::Color::black().multipliedAlpha(0.85);
    h.decor = m.decorShown();
    // The order matters: the decoration decides the height, and the height goes into the identity.
    // With a decoration the strip is 52 points tall, otherwise 76.
    h.h = h.decor == BarDecor::none ? heroHeight : heroBar;
    h.id = stripID(m, h.h);
    h.pet = m.pet();
    h.calm = ui2Calm(ctx.environment());
    h.lite = ui2Lite(ctx.environment());
    const std::string name = title(m, base::wallTime());
    const std::string line = tr(subtitle(m));
    // The hero is dimmed, not removed, while the bar is off, so the card keeps its size. Its
    // children are hidden from accessibility and replaced by one label, name and description,
    // because the miniature menu titles and clock would otherwise be read out as if they were
    // real.
    views::View top = showcaseHero(h, stills, decorStills)
                          .opacity(m.enabled() ? 1 : 0.35)
                          .contentShape(views::Rectangle())  // the tooltip anywhere on it
                          .help(line)
                          .accessibilityElement(views::AxChildren::Ignore)
                          .accessibilityLabel(name + ", " + line);
    // `go` is copied into each action, so a chip's button does not depend on this view value still
    // existing when it is pressed. With no `go` given, pressing a chip does nothing.
    const auto route = [go = go](PanelTab tab) {
        return [go, tab] {
            if (go) go(tab);
        };
    };
    views::View chips = UI2ShareRow(7)(
        {showcaseChip("circle.lefthalf.filled", name, route(PanelTab::bar)),
         showcaseChip("pawprint.fill", PetCard::title(h.pet),
              route(PanelTab::pet)),
         showcaseChip("sparkles", DecorRow::title(h.decor),
              route(PanelTab::extras))});
    return ui2Card(views::VStack({std::move(top), std::move(chips)}, views::HAlign::Center, 10)
                       .padding(10),
                   UI2::rCard, false);
}

// Tries the 3D picture first and falls back to the system symbol both when pictures are switched
// off and when the set has none for this symbol.
views::View ShowChip::body(views::Ctx<ShowChip>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const views::Shape shape = views::RoundedRectangle(UI2::rChip);
    views::View icon;
    const auto picture = UI2Icons3D::shown()
                             ? UI2Icons3D::pictureIn(UI2Icons3D::showChip(), symbol, true)
                             : std::nullopt;
    if (picture) {
        icon = views::View(UI2Icon3D{.name = *picture, .size = 16})
                   .padding(views::EdgeInsets{.leading = -2});
    } else {
        icon = views::SystemImage(symbol)
                   .font(views::FontSpec::system(10, text::Weight::Semibold))
                   .foregroundStyle(colors.tx2());
    }
    // The title may wrap to two lines and shrink to three quarters, 7.875 points at the least. The
    // empty animation tied to `title` makes a new name replace the old one at once, even inside an
    // animated change of the model.
    views::View name = views::View(UI2FitText{.text = title,
                                              .size = 10.5,
                                              .weight = text::Weight::Semibold,
                                              .lines = 2,
                                              .minScale = 0.75})
                           .foregroundStyle(colors.tx())
                           .animation(std::nullopt, title);
    // The unlimited maximum height lets a chip with a one-line title grow as tall as a neighbour
    // with two. 36 points is the floor.
    views::View label =
        views::HStack({std::move(icon), std::move(name)}, views::VAlign::Center, 5)
            .padding(views::EdgeInsets{.top = 5, .leading = 8, .bottom = 5, .trailing = 8})
            .frame(views::FrameSpec{.maxWidth = views::kInfinity,
                                    .minHeight = 36,
                                    .maxHeight = views::kInfinity})
            .background(shape.fill(colors.fill()))
            .overlay(shape.strokeBorder(colors.line(), 1))
            .contentShape(shape);
    // The style returns the bare label, which drops the system button look and any pressed
    // appearance. The full title is repeated as tooltip and accessibility label, since the drawn
    // one may be shrunk.
    return views::buttonStyle(views::Button(std::move(label), action),
                              [](const views::ButtonConfiguration& c) { return c.label; })
        .help(title)
        .accessibilityLabel(title);
}

}  // namespace tessaline
