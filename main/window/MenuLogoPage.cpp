/*
 * Draws the logo page and turns its clicks into writes to the model. body() stacks a preview strip
 * and two grids, the styles, led by the plain system logo, and the specials, each closed by a
 * placeholder card. For a catalog logo, the claimed list, the shown id and the claim window are
 * read at each evaluation and decide the bottom line and the fading. Choosing goes through
 * choose(); claiming writes the model, marks the logo as popped in the page's state and posts a
 * task to the main run loop that takes the mark away.
 */
#include "main/window/MenuLogoPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/menubar/MenuLogoViews.h"
#include "main/model/BarModel.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Path.h"
#include "platform/views/Animation.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

using namespace views;

// Applied to the 56 point emblem of a card, this gives about 68 points at the peak.
constexpr double kPopScale = 1.22;
// Seconds between a claim and the task that clears the popped mark; the emblem starts back to its
// normal size only then.
constexpr double kPopTime = 0.35;

View sectionTitle(const char* key, const UI2Colors& c) {
    return LocalizedText(key)
        .font(FontSpec::system(15, text::Weight::Bold))
        .foregroundStyle(c.tx())
        .padding(EdgeInsets{.top = 4});
}

View cardTitle(View text, const UI2Colors& c) {
    return text.font(FontSpec::system(13, text::Weight::Bold))
        .foregroundStyle(c.tx())
        .lineLimit(1)
        .minimumScaleFactor(0.8);
}

// The height follows the text up to two lines, so a short description does not reserve an empty
// second line.
View cardAbout(View text, const UI2Colors& c) {
    return text.font(UI2::small()).foregroundStyle(c.tx2()).lineLimit(2).fixedSize(false, true);
}

// The frame every card of the grids shares.
View cardFrame(std::vector<View> content) {
    // Cards fill their column and are at least 176 points high, with the content starting at the
    // top left. The Spacer that the logo cards put before their last line takes up the spare
    // height and moves that line to the bottom, whatever the length of the texts above it.
    return VStack(std::move(content), HAlign::Leading, 6)
        .padding(12)
        .frame(FrameSpec{.maxWidth = kInfinity, .minHeight = 176, .alignment = Alignment::topLeading()});
}

// Stands where the choice button would be, so the chosen card offers no second choice of itself.
// Both the system logo's card and stateLine() use it.
View chosenMark() {
    return HStack({View(UI2CheckBadge{.on = true, .size = 16}),
                   LocalizedText("Выбрана").font(FontSpec::system(12.5, text::Weight::Semibold))},
                  VAlign::Center, 5);
}

// A dashed outline just inside `rect`: a circle or a rounded rectangle.
void dashedOutline(gfx::BitmapContext& g, const gfx::Rect& rect, double radius, bool circle,
                   const gfx::Color& colour, double width, double dash, double gap) {
    // A stroke is centred on its path, so half of its width would fall outside rect. Moving the
    // path in by that half keeps the line inside: with width 1.5 a 44 point square gives an inner
    // one that starts at 0.75 and is 42.5 wide.
    const double inset = width / 2;
    const gfx::Rect inner{rect.origin.x + inset, rect.origin.y + inset, rect.size.width - width,
                          rect.size.height - width};
    gfx::Path path;
    if (circle) {
        path.addEllipse(inner);
    } else {
        // The radius loses the same half width, so the outer edge of the stroke keeps the radius
        // asked for: 14 with width 1 gives a path radius of 13.5.
        path.addRoundedRect(inner, radius - inset, gfx::CornerStyle::Continuous);
    }
    g.setStrokeColor(colour);
    g.setLineWidth(width);
    g.setLineDash(0, {dash, gap});
    g.stroke(path);
}

View placeholderCard(const UI2Colors& c) {
    // Copied into both drawing closures, since c is only a reference and the canvases may draw
    // after this call has returned.
    const gfx::Color tx2 = c.tx2();
    View ring = ZStack({Canvas([tx2](gfx::BitmapContext& g, Size s) {
                            dashedOutline(g, {0, 0, s.width, s.height}, s.width / 2, true,
                                          tx2.multipliedAlpha(0.45), 1.5, 4, 4);
                        }).frame(44, 44),
                        SystemImage("sparkles")
                            .font(FontSpec::system(18, text::Weight::Semibold))
                            .foregroundStyle(tx2.multipliedAlpha(0.7))})
                    .frame(56, 56);
    View outline = Canvas([tx2](gfx::BitmapContext& g, Size s) {
        dashedOutline(g, {0, 0, s.width, s.height}, 14, false, tx2.multipliedAlpha(0.18), 1, 5, 4);
    });
    return cardFrame({std::move(ring),
                      LocalizedText("Скоро")
                          .font(FontSpec::system(13, text::Weight::Bold))
                          .foregroundStyle(tx2),
                      Spacer()})
        .background(ZStack({RoundedRectangle(14).fill(c.tx().multipliedAlpha(0.03)), std::move(outline)}))
        .accessibilityElement(AxChildren::Combine);
}

// A linear search, made twice for each logo card: once for the fading and once for the bottom
// line.
bool isClaimed(const BarModel& model, const std::string& id) {
    const std::vector<std::string>& claimed = model.claimedLogos();
    return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}

// Cells fill rows of three in the order given, so the placeholder that body() adds last comes
// right after the final logo.
View grid(std::vector<View> cells) {
    return LazyVGrid({GridItem::flexible(10), GridItem::flexible(10), GridItem::flexible(10)},
                     std::move(cells), HAlign::Center, 10, 10, VAlign::Center);
}

}  // namespace

// The order of the tests matters. A claimed logo is offered for choosing even after its window has
// closed, because the window is looked at only when the logo is neither chosen nor claimed.
MenuLogoPage::Line MenuLogoPage::line(bool chosen, bool claimed, const MenuLogos::Window& window) {
    if (chosen) return Line::chosen;
    if (claimed) return Line::choose;
    switch (window.kind) {
        case MenuLogos::Window::Kind::open: return Line::claimUntil;
        case MenuLogos::Window::Kind::notYet: return Line::claimFrom;
        case MenuLogos::Window::Kind::anytime: return Line::claim;
        // Leaves the switch for the return below it, so each path through the function ends in a
        // value.
        case MenuLogos::Window::Kind::closed: break;
    }
    return Line::over;
}

// Fading needs both conditions. A logo whose window has not opened yet stays at 1, as it can still
// be had, and a claimed one keeps full strength after its window has closed.
double MenuLogoPage::opacity(bool claimed, const MenuLogos::Window& window) {
    return !claimed && window.kind == MenuLogos::Window::Kind::closed ? 0.45 : 1;
}

void MenuLogoPage::choose(BarModel& model, const std::string& id) {
    UI2Sound::play(UI2Sound::Kind::select);
    // The write runs inside the animation, so the view changes it causes take 0.2 s instead of
    // jumping. The body captures by reference, which relies on withAnimation running it before it
    // returns.
    withAnimation(UI2::ease(0.2), [&] { model.setMenuLogo(id); });
    // The system logo's id is empty and would leave the log line without a name, so it is written
    // as "apple".
    Log::write("menu logo: chosen " + (id.empty() ? std::string("apple") : id));
}

// The strip is decoration: it takes no clicks and is hidden from accessibility, since the cards
// below tell the same choice.
View MenuLogoPage::preview(bool still) const {
    // Without a value the plain system logo is in place, and its symbol is drawn instead of an
    // emblem.
    const std::optional<std::string> shown = model->menuLogoShown();
    View emblem = shown ? View(MenuLogoArtView{.id = *shown, .size = 30, .animate = !still})
                        : SystemImage("apple.logo")
                              .font(FontSpec::system(19, text::Weight::Medium))
                              .foregroundStyle(gfx::Color::white());
    std::vector<View> items{std::move(emblem).frame(30, 30).id("logoPage.preview.emblem"),
                            Text("Finder")
                                .font(FontSpec::system(15, text::Weight::Bold))
                                .foregroundStyle(gfx::Color::white())};
    // Bars of uneven width take the place of menu titles after the application's name, so there
    // are no words here to translate.
    for (const double width : {46.0, 54.0, 38.0, 50.0})
        items.push_back(Capsule().fill(gfx::Color::white().withAlpha(0.28)).frame(width, 7));
    // Takes the remaining width and so keeps the emblem and the bars at the left end.
    items.push_back(Spacer());
    const LinearGradient band{
        .gradient = gfx::Gradient::evenlySpaced({gfx::Color::rgba(0.16, 0.13, 0.30),
                                                 gfx::Color::rgba(0.32, 0.14, 0.30)}),
        .start = UnitPoint::leading(),
        .end = UnitPoint::trailing()};
    return HStack(std::move(items), VAlign::Center, 18)
        .padding(EdgeInsets{.leading = 18, .trailing = 18})
        .frame(FrameSpec{.height = 50})
        .background(ZStack({RoundedRectangle(12).fill(band),
                            RoundedRectangle(12).strokeBorder(gfx::Color::white().withAlpha(0.12), 1)}))
        .accessibilityHidden()
        .id("logoPage.preview");
}

// Marked as chosen exactly when the model shows no logo. A logo card needs a value equal to its
// own id, so this card and a logo card are not marked together. There is nothing to claim here:
// the card offers either the mark or the button.
View MenuLogoPage::appleCard(const UI2Colors& c) const {
    BarModel* m = model;
    const bool chosen = !model->menuLogoShown();
    View last = chosen ? chosenMark()
                       : buttonStyle(Button(LocalizedText("Выбрать"), [m] { choose(*m, ""); }),
                                     UI2LinkButtonStyle{});
    return ui2Row(cardFrame({SystemImage("apple.logo")
                                 .font(FontSpec::system(34, text::Weight::Medium))
                                 .foregroundStyle(c.tx())
                                 .frame(56, 56),
                             cardTitle(LocalizedText("Как в macOS"), c),
                             cardAbout(LocalizedText("Обычное яблоко."), c), Spacer(),
                             std::move(last).id("logoPage.line.apple")}),
                  chosen, false)
        .accessibilityElement(AxChildren::Contain)
        .id("logoPage.card.apple");
}

// Collects the facts about one logo, lets line() name the case and builds the view for it. The
// rules stay in line(), which needs neither a model nor a view.
View MenuLogoPage::stateLine(const MenuLogoItem& item, const Ctx<MenuLogoPage>& ctx,
                             const UI2Colors& c) const {
    BarModel* m = model;
    const std::string id = item.id;
    // Judged by the time of this evaluation, so the line shown is as fresh as the last redraw.
    const MenuLogos::Window window = MenuLogos::window(id, MenuLogos::now());
    const bool claimed = isClaimed(*model, id);
    // The handle is copied into the click action and the delayed task, both of which run after
    // this evaluation, when the ctx reference must no longer be used.
    const auto handle = ctx.handle();
    // Serves the two cases that print a day: the same window.date is shown as the last day for
    // claimUntil and as the first day for claimFrom.
    const auto dated = [&](const char* format) {
        return Text(L(format, MenuLogos::dayText(window.date))).font(UI2::small()).foregroundStyle(c.tx2());
    };
    // Called only for the cases that allow a claim, so no button is built for the others. This
    // builder may capture by reference because it is used before the function returns; the
    // button's action outlives the call and therefore copies what it needs.
    const auto claim = [&] {
        return buttonStyle(Button(LocalizedText("Получить"),
                                  [m, id, handle] {
                                      UI2Sound::play(UI2Sound::Kind::on);
                                      // Claiming does not choose the logo. Once claimedLogos()
                                      // holds the id, line() gives choose and the button to wear
                                      // the logo appears here.
                                      m->claimLogo(id);
                                      // The page has a single mark, so claiming a second logo
                                      // takes it from the first, whose emblem goes back to normal
                                      // at once.
                                      handle.update([&](State& s) { s.popped = id; });
                                      base::RunLoop::main().post(
                                          [handle, id] {
                                              handle.update([&](State& s) {
                                                  // Clears the mark only if it is still this logo's.
                                                  // Claim A at 0 s and B at 0.2 s: A's task at 0.35 s
                                                  // finds B and leaves it, and B's own task clears it
                                                  // at 0.55 s.
                                                  if (s.popped == id) s.popped.reset();
                                              });
                                          },
                                          kPopTime);
                                  }),
                           UI2PrimaryButtonStyle{.height = 28, .full = false});
    };
    // An optional without a value equals no string, so this is false for each logo while the
    // system logo is shown.
    const bool chosen = model->menuLogoShown() == id;
    switch (line(chosen, claimed, window)) {
        case Line::chosen: return chosenMark();
        case Line::choose:
            return buttonStyle(Button(LocalizedText("Выбрать"), [m, id] { choose(*m, id); }),
                               UI2LinkButtonStyle{});
        case Line::claimUntil:
            return VStack({claim(), dated("Получить можно до %@")}, HAlign::Leading, 5);
        case Line::claimFrom: return VStack({dated("Получить можно с %@")}, HAlign::Leading, 5);
        case Line::claim: return VStack({claim()}, HAlign::Leading, 5);
        case Line::over: break;
    }
    return VStack({LocalizedText("Срок получения прошёл").font(UI2::small()).foregroundStyle(c.tx2())},
                  HAlign::Leading, 5);
}

View MenuLogoPage::logoCard(const MenuLogoItem& item, const Ctx<MenuLogoPage>& ctx,
                            const UI2Colors& c, bool still) const {
    const std::string& id = item.id;
    const bool claimed = isClaimed(*model, id);
    const bool chosen = model->menuLogoShown() == id;
    const bool popped = ctx.state().popped == id;
    const double faded = opacity(claimed, MenuLogos::window(id, MenuLogos::now()));
    // The animation is tied to a text that changes only between "rest" and "popped", so the spring
    // answers a claim and its end, not other redraws of the card.
    View logo = View(MenuLogoArtView{.id = id, .size = 56, .animate = !still})
                    .frame(56, 56)
                    .scaleEffect(popped ? kPopScale : 1)
                    .animation(UI2::spring(ui2Reduce(ctx.environment()), 0.35, 0.45),
                               popped ? "popped" : "rest")
                    .opacity(faded)
                    .id("logoPage.logo." + id);
    return ui2Row(cardFrame({std::move(logo), cardTitle(Text(tr(item.name)), c),
                             cardAbout(Text(tr(item.about)), c), Spacer(),
                             stateLine(item, ctx, c).id("logoPage.line." + id)}),
                  chosen, false)
        .accessibilityElement(AxChildren::Contain)
        .id("logoPage.card." + id);
}

View MenuLogoPage::body(Ctx<MenuLogoPage>& ctx) const {
    const UI2Colors c = UI2Colors::of(ctx.environment());
    // One value stops the emblems in the preview and in all cards alike: either ui2Reduce() holds
    // or the model reports a reason to pause.
    const bool still = ui2Reduce(ctx.environment()) || model->pauseReason().has_value();
    // The system logo's card leads the styles and is left out of the specials, so the way back to
    // it appears once on the page.
    std::vector<View> styles{appleCard(c)};
    for (const MenuLogoItem& item : MenuLogos::styles()) styles.push_back(logoCard(item, ctx, c, still));
    styles.push_back(placeholderCard(c));
    std::vector<View> specials;
    for (const MenuLogoItem& item : MenuLogos::specials())
        specials.push_back(logoCard(item, ctx, c, still));
    specials.push_back(placeholderCard(c));
    return VStack({preview(still), sectionTitle("Стили", c), grid(std::move(styles)),
                   sectionTitle("Особые", c), grid(std::move(specials)),
                   View(UI2Hint(LocalizedText("Эмблема закрывает яблоко, а меню Apple открывается как обычно.")))},
                  HAlign::Leading, 16)
        .id("logoPage");
}

}  // namespace tessaline
