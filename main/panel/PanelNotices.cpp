/*
 * Builds the notice cards and decides which of them the control panel shows. `PanelNotices::body`
 * asks `slots` for up to two cards on each pass, and each card draws itself from the texts and
 * action it was made with. A card's button either changes the model, which removes the condition
 * behind the card, or opens a System Settings pane. Texts and tooltips travel as source keys and
 * are translated on drawing, but button titles are translated on construction.
 */
#include "main/panel/PanelNotices.h"

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/model/BarModel.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Workspace.h"
#include "platform/views/Animation.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

constexpr const char* kSettingsLink = "x-apple.systempreferences:";

// Colours the symbol, the fill and the border. The button keeps the accent colour even on an
// orange warning card.
gfx::Color tint(PanelNotice::Kind kind, const views::Environment& env) {
    if (kind == PanelNotice::Kind::info) return views::resolve(views::SemanticColor::Accent, env);
    // The system orange of each appearance.
    return env.get(views::env::colorScheme) == views::ColorScheme::Dark
               ? gfx::Color::rgba(1.0, 0.624, 0.039, 1)
               : gfx::Color::rgba(1.0, 0.584, 0.0, 1);
}

// The action holds a reference to the model, so the card must not outlive it. The same goes for
// the low-power card below.
PanelNotice switchedOff(BarModel& model) {
    return PanelNotice(PanelNotice::Kind::info, "power",
                       "**Tessaline выключен** — бар, питомец, украшения и надпись спрятаны.",
                       "Включить", [&model] {
                           views::withAnimation(UI2::ease(0.2), [&] { model.setEnabled(true); });
                       });
}

PanelNotice hidesItself() {
    return PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill",
                       "**Строка меню прячется сама.** Tessaline виден, только когда она показана.",
                       "Как оставить её на месте →", [] { PanelNotices::openMenuBarSettings(); })
        .withTooltip("Системные настройки → Строка меню → «Автоматически скрывать и показывать "
                     "строку меню» — «Никогда»");
}

// The button turns off the pause-on-battery setting, not low-power mode itself; `slots` needs
// both, so the card goes away while the system mode stays on.
PanelNotice lowPower(BarModel& model) {
    return PanelNotice(PanelNotice::Kind::info, "leaf.fill",
                       "**Режим энергосбережения:** бар, питомец, украшения и надпись замерли, "
                       "чтобы беречь батарею.",
                       "Не замирать", [&model] { model.setPauseOnBattery(false); });
}

}  // namespace

// Inside the parentheses the names mean the parameters, not the members. The button title is fixed
// in the language current here, so a notice kept across a language change would show an old title
// beside a freshly translated text.
PanelNotice::PanelNotice(Kind kind, std::string symbol, std::string text,
                         std::optional<std::string> actionTitle, std::function<void()> action)
    : kind(kind),
      symbol(std::move(symbol)),
      text(std::move(text)),
      actionTitle(actionTitle ? std::optional(tr(*actionTitle)) : std::nullopt),
      action(std::move(action)) {}

// Returns a changed copy and leaves the original as it was, so it can be chained onto a freshly
// made notice. The key must stay untranslated, because `body` translates it.
PanelNotice PanelNotice::withTooltip(std::string key) const {
    PanelNotice copy = *this;
    copy.tooltip = std::move(key);
    return copy;
}

views::View PanelNotice::body(views::Ctx<PanelNotice>& ctx) const {
    const gfx::Color color = tint(kind, ctx.environment());
    const gfx::Color accent = views::resolve(views::SemanticColor::Accent, ctx.environment());
    // The text keeps the width it is offered and takes whatever height it needs, so a long message
    // wraps instead of being cut off.
    std::vector<views::View> column{
        views::MarkdownText(tr(text))
            .font(views::FontSpec::system(11.5))
            .foregroundStyle(views::resolve(views::SemanticColor::Primary, ctx.environment())
                                 .multipliedAlpha(0.9))
            .fixedSize(false, true)};
    // A title without an action, or an action without a title, draws no button. The check also
    // makes it valid to dereference `actionTitle` below.
    if (hasButton()) {
        column.push_back(views::buttonStyle(
            views::Button(views::Text(*actionTitle)
                              .font(views::FontSpec::system(11.5, text::Weight::Semibold))
                              .foregroundStyle(accent),
                          action),
            [](const views::ButtonConfiguration& c) { return c.label; }));
    }
    // The fill and border share one shape and are faint versions of the tint, 15% and 30%. The
    // trailing spacer pushes the content to the leading side and lets the card take the full
    // width.
    const views::Shape shape = views::RoundedRectangle(16);
    views::View card =
        views::HStack({views::SystemImage(symbol)
                           .font(views::FontSpec::system(12.5, text::Weight::Semibold))
                           .foregroundStyle(color)
                           .frame(16, std::nullopt)
                           .padding(views::EdgeInsets{.top = 1})
                           .accessibilityHidden(),
                       views::VStack(std::move(column), views::HAlign::Leading, 4),
                       views::Spacer(0)},
                      views::VAlign::Top, 8)
            .padding(views::EdgeInsets{.top = 9, .leading = 12, .bottom = 9, .trailing = 12})
            .background(views::ZStack({shape.fill(color.multipliedAlpha(0.15)),
                                       shape.strokeBorder(color.multipliedAlpha(0.3), 0.5)}));
    if (tooltip) return card.help(tr(*tooltip));
    return card;
}

// The first slot takes one card by priority: with both auto-hide and reduced transparency on, the
// auto-hide card shows, and the other appears once auto-hide ends. The second slot is independent,
// so auto-hide and low power can show together.
std::array<std::optional<PanelNotice>, 2> PanelNotices::slots(BarModel& model, bool autoHide) {
    std::array<std::optional<PanelNotice>, 2> shown;
    if (!model.enabled()) {
        shown[0] = switchedOff(model);
    } else if (autoHide) {
        shown[0] = hidesItself();
    } else if (model.reduceTransparency()) {
        shown[0] = reduceTransparencyNotice();
    }
    // The enabled check is repeated because this test stands outside the chain above; without it a
    // switched-off bar would also be reported as frozen.
    if (model.enabled() && model.pauseOnBattery() && model.lowPower()) shown[1] = lowPower(model);
    return shown;
}

// Returns a reference to one process-wide flag, so a caller sets it by assignment and it stays set
// until assigned again.
bool& PanelNotices::simAutoHide() {
    static bool value = false;
    return value;
}

// The simulation is checked first and can only force a yes; when it is false the stored setting
// decides. A missing key counts as not hiding.
bool PanelNotices::menuBarAutoHides() {
    if (simAutoHide()) return true;
    return base::UserDefaults::standard().boolValue("_HIHideMenuBar").value_or(false);
}

PanelNotice PanelNotices::reduceTransparencyNotice() {
    return PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill",
                       "**Включено «Уменьшить прозрачность».** macOS рисует строку меню сплошной, "
                       "и Tessaline под ней не виден.",
                       "Открыть настройку →", [] { openReduceTransparencySettings(); })
        .withTooltip("Системные настройки → Универсальный доступ → Дисплей → «Уменьшить "
                     "прозрачность»");
}

void PanelNotices::openMenuBarSettings() {
    desk::openURL(std::string(kSettingsLink) + "com.apple.ControlCenter-Settings.extension");
}

// Tries the pane with the display section first and turns to the second address only if the first
// could not be opened, so a success never opens two panes.
void PanelNotices::openReduceTransparencySettings() {
    if (desk::openURL(std::string(kSettingsLink) +
                      "com.apple.preference.universalaccess?Seeing_Display")) {
        return;
    }
    desk::openURL(std::string(kSettingsLink) + "com.apple.Accessibility-Settings.extension");
}

views::View PanelNotices::body(views::Ctx<PanelNotices>&) const {
    std::vector<views::View> cards;
    // The loop keeps the returned array alive, so each card can be moved out of its slot. Empty
    // slots are skipped entirely, so they leave no 8-point gap, and with none filled the stack is
    // empty.
    for (auto& slot : slots(*model, autoHide)) {
        if (slot) cards.push_back(views::View(std::move(*slot)));
    }
    return views::VStack(std::move(cards), views::HAlign::Leading, 8);
}

}  // namespace tessaline
