// The window's New Year page: the full New Year card with the fireworks button, the four tiles
// of what the mode brings, the festive ready looks and the festive pets.
#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2PetFigure.h"
#include "main/kit/UI2Sound.h"
#include "main/model/BarModel.h"
#include "main/themes/LookTitles.h"
#include "main/window/AppFestive.h"
#include "main/window/AppLooksPage.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

using namespace views;

// Plain pointers to string literals, which live as long as the program and let the table be
// constexpr. `symbol` names a system image; the other two are localisation keys.
struct FeatureTile {
    const char* symbol;
    const char* title;
    const char* description;
};
// The order here is the order of the tiles in the row, from the leading edge.
constexpr FeatureTile kFeatureTiles[] = {
    {"snowflake", "Снег", "Падает внутри бара и наметает сугроб. Никогда не поверх окон."},
    {"light.recessed.3", "Гирлянда", "Огоньки под строкой меню, и вокруг выреза тоже."},
    {"hat.widebrim", "Шапка Санты", "Питомец надевает её на праздники."},
    {"sparkles", "Салют", "В полночь 1 января. Или прямо сейчас — кнопкой."},
};

// One tile of what the mode brings; it reacts to nothing.
struct PartTile {
    // Owned strings, since the body may run after the caller's texts are gone.
    std::string symbol, title, description;

    // The description keeps the width it is offered but takes the full height it needs, so a long
    // translation wraps and makes the tile taller than 128 instead of being cut off. The unlimited
    // maximum width lets the tiles share the row.
    View body(Ctx<PartTile>& ctx) const {
        const UI2Colors colors = UI2Colors::of(ctx.environment());
        // Fill and border use the same shape, so their corners coincide.
        const Shape shape = RoundedRectangle(13);
        return VStack({SystemImage(symbol)
                           .font(FontSpec::system(16, text::Weight::Semibold))
                           .foregroundStyle(FestiveColors::snow)
                           .frame(std::nullopt, 20),
                       LocalizedText(title)
                           .font(FontSpec::system(14.5, text::Weight::Bold))
                           .foregroundStyle(colors.tx()),
                       LocalizedText(description)
                           .font(FontSpec::system(12))
                           .foregroundStyle(colors.tx2())
                           .fixedSize(false, true)},
                      HAlign::Leading, 6)
            .padding(14)
            .frame(FrameSpec{
                .maxWidth = kInfinity, .minHeight = 128, .alignment = Alignment::topLeading()})
            .background(shape.fill(colors.card()))
            .overlay(shape.strokeBorder(colors.line(), 1));
    }
};

View heading(const char* key, const UI2Colors& colors) {
    return LocalizedText(key)
        .font(FontSpec::system(17, text::Weight::Bold))
        .foregroundStyle(colors.tx());
}

// A tile of fixed width, 120, with a still figure. It sets the pet directly through the model and
// applies no look.
View petTile(BarModel& model, PetKind kind, const UI2Colors& colors) {
    BarModel* m = &model;
    // Compared while the tile is built, so the thick border moves to another pet when the page is
    // built again.
    const bool chosen = model.pet() == kind;
    const Shape shape = RoundedRectangle(12);
    // The content shape makes the whole rounded tile clickable, including the empty space around
    // the figure and the name.
    const View label =
        VStack({View(UI2PetFigure{.kind = kind, .clip = "idle", .animate = false}).frame(90, 70),
                Text(LookTitles::pet(kind))
                    .font(FontSpec::system(12.5, text::Weight::Semibold))
                    .foregroundStyle(colors.tx())
                    .lineLimit(1)},
               HAlign::Center, 6)
            .padding(EdgeInsets{.top = 10, .bottom = 10})
            .frame(120, std::nullopt)
            .background(shape.fill(colors.card()))
            .overlay(chosen ? shape.strokeBorder(FestiveColors::chosen, 2)
                            : shape.strokeBorder(colors.line(), 1))
            .contentShape(shape);
    return buttonStyle(Button(label,
                              [m, kind] {
                                  UI2Sound::play(UI2Sound::Kind::select);
                                  // The inner block's references point at this closure's own
                                  // copies of `m` and `kind`, not at petTile's parameters, which
                                  // are gone by the time of a click.
                                  withAnimation(UI2::ease(0.2), [&] { m->setPet(kind); });
                              }),
                       [](const ButtonConfiguration& c) { return c.label; })
        .id("festivePet." + std::string(kind.rawValue()));
}

}  // namespace

// The tile copies the three texts, so temporaries made from the table's literals are fine as
// arguments.
View AppNewYearPage::part(const std::string& symbol, const std::string& title,
                          const std::string& description) {
    return View(PartTile{.symbol = symbol, .title = title, .description = description});
}

// `model` must be set. The chosen pet and the worn look are read from it here, so this body has to
// run again for the marks to follow a change.
View AppNewYearPage::body(Ctx<AppNewYearPage>& ctx) const {
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    std::vector<View> tiles;
    for (const FeatureTile& t : kFeatureTiles)
        tiles.push_back(part(t.symbol, t.title, t.description));
    std::vector<View> looks;
    for (const LookPreset& look : LookPreset::all()) {
        // The same flag that makes a ready look a holiday look on the looks page. Saved looks are
        // left out here, even holiday ones.
        if (!look.variant.festive) continue;
        AppLookCard card = AppLooks::readyCard(*model, look, open);
        // Taken before the move, which may empty the card's strings.
        const std::string id = card.viewID();
        looks.push_back(View(std::move(card)).id(id + ".cell"));
    }
    std::vector<View> pets;
    // The tiles follow the order of kPets, and tapping one replaces the pet now worn.
    for (PetKind kind : kPets) pets.push_back(petTile(*model, kind, colors));
    std::vector<View> column{
        View(AppFestiveCard{.model = model, .big = true}),
        HStack(std::move(tiles), VAlign::Top, 12),
        heading("Праздничные наборы", colors),
        LazyVGrid({GridItem::adaptive(AppLooksPage::kColumnMin, AppLooksPage::kColumnMax)},
                  std::move(looks), HAlign::Leading, AppLooksPage::kSpacing,
                  AppLooksPage::kSpacing),
        heading("Праздничные питомцы", colors),
        HStack(std::move(pets), VAlign::Center, 12),
    };
    // Unlike the looks page there is no 900 limit, so the feature tiles and the grid use the full
    // width inside the padding. In a row 900 wide the four tiles get (900 − 3 × 12) / 4 = 216
    // each.
    return ScrollView(
               VStack(std::move(column), HAlign::Leading, 20)
                   .padding(EdgeInsets{34, 30, 24, 30})
                   .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::topLeading()}))
        .id("newYearPage");
}

}  // namespace tessaline
