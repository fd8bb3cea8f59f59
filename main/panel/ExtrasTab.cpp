// The extras tab: its sections and the rules of the banner field, the banner switch, the
// fireworks button and the rows that come and go.
#include "main/panel/ExtrasTab.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "main/banner/BannerStyles.h"
#include "main/decor/BarDecorText.h"
#include "main/decor/Decor.h"
#include "main/decor/NotchHug.h"
#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/panel/ActionPill.h"
#include "main/panel/BannerPreviewStrip.h"
#include "main/panel/BannerStyleChip.h"
#include "main/panel/BarRoom.h"
#include "main/panel/DecorRow.h"
#include "main/panel/FlowLayout.h"
#include "main/panel/PanelNotices.h"
#include "main/panel/NotchPeekModule.h"
#include "main/panel/PlainButton.h"
#include "platform/text/Unicode.h"
#include "platform/views/Controls.h"
#include "platform/views/Layout.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

// Writes a choice that changes what the bar shows inside the kit's ease.
void eased(const std::function<void()>& write) {
    withAnimation(UI2::ease(0.2), write);
}

// Shared by the season's own switch and the row in the decorations section, so both read and write
// the same flag with the same ease.
Binding<bool> festiveBinding(BarModel* m) {
    return Binding<bool>([m] { return m->festive(); },
                         [m](bool on) { eased([&] { m->setFestive(on); }); });
}

// The caller passes in whether a show runs; the pill itself reads nothing from the model.
View fireworksPill(bool running) {
    return View(ActionPill{.symbol = running ? "stop.fill" : "play.fill",
                           .title = running ? "Остановить салют" : "Запустить салют",
                           .prominent = true});
}

// Spaces and tabs off both ends (line breaks stay).
std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // A blank or empty text has to leave here, since substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    // For " a b" followed by a tab, first is 1 and the last kept index is 3, so 3 - 1 + 1 = 3
    // characters remain: "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Gives the decoration, season and banner sections one shape: open by default, a summary of the
// current choice in the header, and an id under the "extras." prefix.
View section(const char* id, const char* symbol, std::vector<gfx::Color> tint, const char* title,
             const std::string& summary, View content) {
    return View(UI2Section{.id = id,
                           .icon = symbol,
                           .tint = std::move(tint),
                           .title = tr(title),
                           .defaultOpen = true,
                           .value = Text(summary),
                           .content = std::move(content)})
        .id(std::string("extras.") + id);
}

}  // namespace

// ---- The rules

int ExtrasTab::columns(int decorCols) {
    // The result is later cast to an unsigned size for the grid, where a negative count would
    // become enormous.
    return std::max(decorCols, 1);
}

// Counts clusters, not bytes or code units: a flag emoji is four UTF-16 units but one character
// here.
int ExtrasTab::characters(const std::string& text) {
    return static_cast<int>(text::graphemeClusters(text::toUTF16(text)).size());
}

// Cuts first and judges afterwards, so both the stored text and the decision to switch the banner
// on rest on what is really kept.
void ExtrasTab::writeText(BarModel& model, const std::string& text) {
    std::string kept = text;
    const std::u16string wide = text::toUTF16(text);
    const auto clusters = text::graphemeClusters(wide);
    if (clusters.size() > static_cast<std::size_t>(maxCharacters)) {
        // Cluster ranges count UTF-16 units, so the end of the 48th cluster is the length of the
        // prefix to keep. For 50 plain letters that cluster starts at 47 with length 1, which
        // keeps 48 units; an emoji at the limit is kept whole or dropped whole.
        const text::Range& last = clusters[maxCharacters - 1];
        kept = text::toUTF8(std::u16string_view(wide).substr(0, last.start + last.length));
    }
    // With 48 characters stored, typing a 49th at the end is cut back to the same text and writes
    // nothing.
    if (kept != model.bannerText()) model.setBannerText(kept);
    // A word that follows 48 spaces is cut away, so it does not switch the banner on. A lone line
    // break does, because the trim leaves it in place.
    if (!trimSpacesAndTabs(kept).empty() && !model.bannerOn()) model.setBannerOn(true);
}

bool ExtrasTab::writeBannerOn(BarModel& model, bool on) {
    model.setBannerOn(on);
    // The switch is written even when there is no text; the result merely tells bannerSection to
    // move the focus to the field.
    return on && model.bannerTextTrimmed().empty();
}

std::string ExtrasTab::counter(const BarModel& model) {
    // Counts the stored text, which writeText has already cut when it came from the field, so
    // typing does not take the counter past 48.
    return L("%lld/48", characters(model.bannerText()));
}

std::optional<std::string> ExtrasTab::fireworksBlocked(const BarModel& model) {
    // The order decides which reason is shown: with the application off and the bar a line, the
    // user reads that it is off.
    if (!model.enabled()) return L("Tessaline выключен");
    if (model.shape() == BarShape::line) return L("В «Линии» салюта нет");
    return std::nullopt;
}

bool ExtrasTab::showsHugRow(const BarModel& model, bool notched) {
    // Asks about the decoration shown, whereas showsFestiveRow looks at the one the user chose;
    // these are separate values of the model.
    return notched && NotchHug::hugs(model.decorShown());
}

bool ExtrasTab::showsFestiveRow(const BarModel& model) {
    return model.decor() == BarDecor::none && model.festive();
}

std::string ExtrasTab::decorSummary(const BarModel& model) {
    return DecorRow::title(model.decor());
}

std::string ExtrasTab::festiveSummary(const BarModel& model) {
    return model.festive() ? L("Включено") : L("Выключено");
}

std::string ExtrasTab::bannerSummary(const BarModel& model) {
    // The style's name appears in the header just while the banner is on, although the style stays
    // selectable when it is off.
    return model.bannerOn() ? BannerStyles::title(model.bannerStyle()) : L("Выключено");
}

// ---- The sections

View ExtrasTab::body(Ctx<ExtrasTab>& ctx) const {
    UI2Trace::body("ExtrasTab");
    std::vector<View> sections;
    // Walks the fixed list and uses the host's set as a filter, so a section left out is not built
    // at all.
    for (Part part : allParts) {
        if (!parts.contains(part)) continue;
        switch (part) {
            case Part::decor:
                sections.push_back(section("decor", "sparkles", UI2Icon::decor(),
                                           "Под строкой меню", decorSummary(*model),
                                           decorSection()));
                break;
            case Part::notch:
                // Not wrapped in section() like its neighbours: the notch module builds its own
                // UI2Section with header and summary.
                sections.push_back(extrasNotchModule());
                break;
            case Part::festive:
                sections.push_back(section("festive", "snowflake", UI2Icon::festive(),
                                           "Новогодний режим", festiveSummary(*model),
                                           festiveSection(ctx.environment())));
                break;
            case Part::banner:
                sections.push_back(section("banner", "textformat", UI2Icon::banner(),
                                           "Надпись на баре", bannerSummary(*model),
                                           bannerSection(ctx)));
                break;
        }
    }
    return VStack(std::move(sections), HAlign::Center, UI2::gap);
}

View ExtrasTab::decorSection() const {
    BarModel* m = model;
    std::vector<View> cells;
    for (BarDecor decor : BarDecor::allCases()) {
        // The loop's decor is captured by value, so each cell writes its own choice. Filling the
        // column's width and aligning at the top keeps cells of unequal height level along a row.
        cells.push_back(View(DecorRow{.decor = decor,
                                      .selected = decor == m->decor(),
                                      .action = [m, decor] { eased([&] { m->setDecor(decor); }); }})
                            .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::top()})
                            .id("decorRow." + std::string(decor.rawValue())));
    }
    // One flexible item per column; columns() has already made the count at least 1, so the cast
    // is sound for a zero or negative decorCols.
    std::vector<GridItem> grid(static_cast<std::size_t>(columns(decorCols)),
                               GridItem::flexible(10));
    std::vector<View> rows{LazyVGrid(std::move(grid), std::move(cells), HAlign::Center, 8, 7)};
    // Both optional rows are decided again at each build, so a change of decoration or season can
    // make them come or go.
    if (showsHugRow(*m, Decor::hasNotch())) {
        rows.push_back(
            View(UI2ToggleRow("Обводить вырез", "Украшение огибает вырез камеры, а не идёт под ним",
                              Binding<bool>([m] { return m->decorHugNotch(); },
                                            [m](bool on) { m->setDecorHugNotch(on); })))
                .padding(EdgeInsets{.top = 4})
                .id("extras.hugNotch"));
    }
    // Choosing a decoration in the grid above, or switching this row off, makes its own condition
    // false, and the next build leaves it out.
    if (showsFestiveRow(*m)) {
        rows.push_back(View(UI2ToggleRow("Новогодний режим",
                                         "В новогоднем режиме без своего украшения висит гирлянда.",
                                         festiveBinding(m)))
                           .padding(EdgeInsets{.top = 2})
                           .id("extras.festiveRow"));
    }
    return VStack(std::move(rows), HAlign::Leading, 7);
}

View ExtrasTab::festiveSection(const Environment& env) const {
    BarModel* m = model;
    const UI2Colors colors = UI2Colors::of(env);
    const auto note = [&](const std::string& text) {
        return Text(text).font(UI2::small()).foregroundStyle(colors.tx2()).fixedSize(false, true);
    };
    // The presence of a start time is what counts as running; its value is not used here.
    const bool running = m->fireworksStart().has_value();
    // The reason is worked out once, so the disabled button and the explanation next to it cannot
    // disagree within a build.
    const std::optional<std::string> blocked = fireworksBlocked(*m);
    View season = ui2Switch(LocalizedText("Новогодний режим"), festiveBinding(m));
    View button =
        plainButton(fireworksPill(running),
                    [m, running] {
                        // The sound matches the direction of the press: off when it stops the
                        // show, on when it launches one.
                        UI2Sound::play(running ? UI2Sound::Kind::off : UI2Sound::Kind::on);
                        if (running)
                            m->stopFireworks();
                        else
                            m->launchFireworks();
                    })
            .fixedSize()
            .disabled(blocked.has_value())
            .id("extras.fireworks");
    return VStack(
        {HStack({note(tr("Снег и сугроб в баре, шапка на питомце, гирлянда, салют в полночь 1 "
                         "января. Выключится сам 15 января.")),
                 Spacer(4), season.id("extras.festiveSwitch")},
                VAlign::Center, 10),
         HStack({button,
                 note(blocked.value_or(L("12 секунд · ещё раз — стоп"))).id("extras.fireworksNote"),
                 Spacer(0)},
                VAlign::Center, 10)},
        HAlign::Leading, 12);
}

View ExtrasTab::bannerSection(Ctx<ExtrasTab>& ctx) const {
    BarModel* m = model;
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const int count = characters(m->bannerText());
    // The switch's closure runs after this call, so it keeps a copy of this handle instead of a
    // reference to ctx.
    auto focus = ctx.handle();
    View counterText = Text(counter(*m))
                           .font(FontSpec::system(11, text::Weight::Medium))
                           .monospacedDigit()
                           .foregroundStyle(colors.tx2())
                           .accessibilityLabel(L("%lld из 48 знаков", count))
                           .id("extras.counter");
    View toggle =
        ui2Switch(LocalizedText("Надпись на баре"),
                  Binding<bool>([m] { return m->bannerOn(); },
                                [m, focus](bool on) {
                                    // Switching on with no text sets textFocused, which
                                    // bannerField binds to the keyboard focus, so the user can
                                    // type at once. Switching off, or on with a text, leaves the
                                    // focus alone.
                                    if (writeBannerOn(*m, on))
                                        focus.update([](State& s) { s.textFocused = true; });
                                }));
    std::vector<View> chips;
    for (BannerStyle style : BannerStyle::allCases()) {
        // As with the decorations, the style is copied into the action; picking one does not
        // switch the banner on.
        chips.push_back(View(StyleChip{.style = style,
                                       .selected = style == m->bannerStyle(),
                                       .action =
                                           [m, style] {
                                               UI2Sound::play(UI2Sound::Kind::select);
                                               m->setBannerStyle(style);
                                           }})
                            .id("styleChip." + std::string(style.rawValue())));
    }
    return VStack(
        {bannerField(ctx),
         HStack({counterText, Spacer(6), toggle.id("extras.bannerSwitch")}, VAlign::Center, 10),
         makeLayout(FlowLayout(7, 7), std::move(chips)), View(BannerPreviewStrip{.model = m}),
         bannerNotice()},
        HAlign::Leading, 11);
}

// textFocused works both ways here: it picks the edge, and through the binding below it both
// follows the keyboard focus and can request it.
View ExtrasTab::bannerField(Ctx<ExtrasTab>& ctx) const {
    BarModel* m = model;
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const bool focused = ctx.state().textFocused;
    const Shape shape = RoundedRectangle(UI2::rSmall);
    // Drawn as an overlay on a field of fixed height, so the change from 1 to 1.5 pt on focus does
    // not move the neighbours.
    const View edge = focused ? shape.strokeBorder(ui2Accent(ctx.environment()).horizontal(), 1.5)
                              : shape.strokeBorder(colors.line(), 1);
    // The field reads back what the model stored, not what was typed, which is how a text cut by
    // writeText returns to it.
    return TextField(tr("Например: Не отвлекать — я в потоке"),
                     Binding<std::string>([m] { return m->bannerText(); },
                                          [m](std::string text) { writeText(*m, text); }))
        .font(FontSpec::system(12.5))
        .foregroundStyle(colors.tx())
        .environment(env::plainTextField, true)
        .focused(ctx.binding(&State::textFocused))
        .accessibilityLabel(tr("Текст надписи"))
        .padding(EdgeInsets::horizontal(10))
        .frame(std::nullopt, 32)
        .background(shape.fill(colors.fill()))
        .overlay(edge)
        .id("extras.bannerField");
}

// Returns one view in every case: a warning with a button, a warning alone, or the usual hint when
// there is nothing to warn about.
View ExtrasTab::bannerNotice() const {
    BarModel* m = model;
    if (std::optional<std::string> notice = BarRoom::bannerNotice(*m)) {
        // The button would hide the extra icons, so it is left out when they are hidden already,
        // or when MacOS27 is on and MenuBar27 reports itself unavailable.
        const bool noAction = m->hideIcons() || (MacOS27::on() && !MenuBar27::shared().available());
        if (noAction)
            return View(PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill",
                                    *notice))
                .id("extras.bannerNotice");
        return View(PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill",
                                *notice, "Спрятать лишние значки",
                                [m] { eased([&] { m->setHideIcons(true); }); }))
            .id("extras.bannerNotice");
    }
    return View(UI2Hint(LocalizedText(
                    "Встаёт в самое широкое свободное место строки меню. Питомец подойдёт и "
                    "прочитает.")))
        .id("extras.bannerHint");
}

// ---- The notch card's settings

View extrasNotchModule() {
    // A free function that lets the tab place the module without knowing how it is built; the id
    // is added here.
    return View(NotchPeekModule()).id("extras.notch");
}

}  // namespace tessaline
