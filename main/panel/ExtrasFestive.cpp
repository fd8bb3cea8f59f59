// The extras tab's New Year section: the season's switch and the fireworks button.
#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/panel/ActionPill.h"
#include "main/panel/ExtrasTab.h"
#include "main/panel/PlainButton.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

// Symbol and title name what a press will do, not the present state: a running show offers the
// stop.
View fireworksPill(bool running) {
    return View(ActionPill{.symbol = running ? "stop.fill" : "play.fill",
                           .title = running ? "Остановить салют" : "Запустить салют",
                           .prominent = true});
}

}  // namespace

View ExtrasTab::festiveSection(const Environment& env) const {
    BarModel* m = model;
    const UI2Colors colors = UI2Colors::of(env);
    const auto note = [&](const std::string& text) {
        // Fixed vertically but not horizontally, so a long note wraps to the width it is given and
        // keeps its full height.
        return Text(text).font(UI2::small()).foregroundStyle(colors.tx2()).fixedSize(false, true);
    };
    // Read once per build and copied into the action, so the pill's look, the sound and what the
    // press does all follow the same value.
    const bool running = m->fireworksStart().has_value();
    // One value serves twice below: its presence disables the button, and its text replaces the
    // usual note beside it.
    const std::optional<std::string> blocked = fireworksBlocked(*m);
    View season = ui2Switch(
        LocalizedText("Новогодний режим"),
        Binding<bool>([m] { return m->festive(); },
                      [m](bool on) { withAnimation(UI2::ease(0.2), [&] { m->setFestive(on); }); }));
    View button =
        plainButton(fireworksPill(running),
                    [m, running] {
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

}  // namespace tessaline
