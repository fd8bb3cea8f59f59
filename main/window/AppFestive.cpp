/*
 * Builds the New Year card and the panel's row, and works out the day count that both show. Both
 * take the count from toMidnight while being built and use one switch helper, which writes
 * straight to the model. The card first asks form for its layout, from its size and whether it has
 * an open callback, and body then builds either the compact row or the full card. The fireworks
 * button goes through the card's static helpers to learn whether a show is running and whether it
 * may be used.
 */
#include "main/window/AppFestive.h"

#include <cmath>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/BarShape.h"
#include "main/panel/ExtrasTab.h"
#include "main/panel/PlainButton.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalCalendar.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

using namespace views;

// Nominal length of a day in seconds. Real local days can differ, so a quotient by it needs
// rounding.
constexpr double kDay = 86400;

// The mode's switch, the same on the card and the panel's row: no sound, the kit's 0.2 s ease.
View festiveSwitch(BarModel& model) {
    // The binding's two functions outlive this call, so they hold the pointer by value; the model
    // must outlive the switch.
    BarModel* m = &model;
    return ui2Switch(LocalizedText("Новогодний режим"),
                     Binding<bool>([m] { return m->festive(); },
                                   [m](bool on) {
                                       // The change is made inside withAnimation so that what the
                                       // views derive from it eases too. The inner lambda captures
                                       // by reference and so relies on being run before
                                       // withAnimation returns.
                                       withAnimation(UI2::ease(0.2), [&] { m->setFestive(on); });
                                   }))
        .id("festiveSwitch");
}

View festiveLink(const std::function<void()>& open) {
    return plainButton(LocalizedText("Открыть →")
                           .font(FontSpec::system(12.5, text::Weight::Semibold))
                           .foregroundStyle(FestiveColors::gold),
                       [open] {
                           // The link can be built without a callback; the test keeps a press from
                           // calling an empty function.
                           if (open) open();
                       })
        .id("festiveLink");
}

View fireworksButton(BarModel& model) {
    BarModel* m = &model;
    // Read once, so the label, sound, action and identifier all describe the same state. A press
    // acts on the state the button was built with.
    const bool running = AppFestiveCard::fireworksRunning(model);
    const View label = LocalizedText(running ? "Остановить салют" : "Запустить салют")
                           .font(FontSpec::system(13, text::Weight::Heavy))
                           .foregroundStyle(FestiveColors::ink)
                           .lineLimit(1)
                           .padding(EdgeInsets{.leading = 16, .trailing = 16})
                           .frame(std::nullopt, 34)
                           .background(Capsule().fill(FestiveColors::gold));
    return plainButton(label,
                       [m, running] {
                           UI2Sound::play(running ? UI2Sound::Kind::off : UI2Sound::Kind::on);
                           if (running)
                               m->stopFireworks();
                           else
                               m->launchFireworks();
                       })
        .disabled(!AppFestiveCard::fireworksAllowed(model))
        .id(running ? "fireworks.stop" : "fireworks.start");
}

// The card's ground and border in a rounded rectangle of that radius.
View onCardGround(View content, double radius) {
    // The ground and the border take the size of the content, so callers apply padding and frames
    // before calling this.
    const Shape shape = RoundedRectangle(radius);
    return content.background(shape.fill(FestiveColors::ground))
        .overlay(shape.strokeBorder(FestiveColors::red.multipliedAlpha(0.55), 1));
}

}  // namespace

namespace AppFestiveDays {

int toMidnight(double now) {
    const auto date = base::LocalCalendar::date(now);
    if (!date) return 0;
    // In January the target is the 1 January already reached, which makes the difference zero or
    // negative. In other months it is next year's: on 20 December the count is 12, on 31 December
    // it is 1.
    const int year = date->month == 1 ? date->year : date->year + 1;
    const double target = base::LocalCalendar::startOfDay(year, 1, 1).value_or(now);
    // Counting from the start of the day rather than from now keeps the number the same from
    // morning to night.
    const auto today = base::LocalCalendar::startOfDay(date->year, date->month, date->day);
    if (!today) return 0;
    // A day of a daylight-saving change is an hour longer or shorter: whole days round.
    const long days = std::lround((target - *today) / kDay);
    // Dates after 1 January come out negative, for example -9 on 10 January, and are shown as 0.
    return days > 0 ? static_cast<int>(days) : 0;
}

int toMidnight() {
    return toMidnight(base::wallTime());
}

std::string line(int days) {
    // The format's %lld expects a long long, so the int is widened to match it.
    return L("Салют через %lld дн.", static_cast<long long>(days));
}

}  // namespace AppFestiveDays

AppFestiveCard::Form AppFestiveCard::form(bool big, bool hasOpen) {
    // Compact needs both a callback and the small size. A small card without a callback is still
    // the full form, with title 20 and inset 18; a big one gets 28 and 22, with the link if it has
    // a callback. The compact row keeps the default title size and inset, which body does not use
    // for it.
    if (hasOpen && !big) return {.compact = true, .link = true};
    return {.compact = false,
            .link = hasOpen,
            .titleSize = big ? 28.0 : 20.0,
            .inset = big ? 22.0 : 18.0};
}

bool AppFestiveCard::fireworksRunning(const BarModel& model) {
    // A running show is recognised by its having a start time; no separate flag is read.
    return model.fireworksStart().has_value();
}

bool AppFestiveCard::fireworksAllowed(const BarModel& model) {
    // fireworksBlocked yields a value when something stands in the way, so an empty result means
    // the button may be used.
    return !ExtrasTab::fireworksBlocked(model).has_value();
}

View AppFestiveCard::body(Ctx<AppFestiveCard>&) const {
    // The conversion tests whether a callback is set. It has to be explicit because std::function
    // does not convert to bool implicitly in an argument.
    const Form f = form(big, static_cast<bool>(open));
    const std::string days = AppFestiveDays::line(AppFestiveDays::toMidnight());
    if (f.compact) {
        const View row = HStack({SystemImage("snowflake")
                                     .font(FontSpec::system(17, text::Weight::Semibold))
                                     .foregroundStyle(FestiveColors::snow),
                                 LocalizedText("Новогодний режим")
                                     .font(FontSpec::system(15, text::Weight::Heavy))
                                     .foregroundStyle(gfx::Color::white())
                                     .lineLimit(1),
                                 Text(days)
                                     .font(FontSpec::system(12, text::Weight::Medium))
                                     .foregroundStyle(FestiveColors::countdown)
                                     .lineLimit(1),
                                 Spacer(8), festiveLink(open), festiveSwitch(*model)},
                                VAlign::Center, 12)
                             .padding(EdgeInsets{.leading = 16, .trailing = 16})
                             .frame(FrameSpec{.height = kCompactHeight, .maxWidth = kInfinity});
        // Both forms carry the same identifier, so finding the card does not depend on its layout.
        return onCardGround(row, 14).id("festiveCard");
    }
    // The description has a free height, so it wraps to the width it is given and grows downwards
    // instead of being cut off.
    const View text =
        VStack({Text(days)
                    .font(FontSpec::system(11.5, text::Weight::Medium))
                    .foregroundStyle(FestiveColors::countdown),
                LocalizedText("Новогодний режим")
                    .font(FontSpec::system(f.titleSize, text::Weight::Heavy))
                    .foregroundStyle(gfx::Color::white())
                    .id("festiveTitle"),
                LocalizedText("Снег и сугроб в баре, шапка на питомце, гирлянда, салют в полночь "
                              "1 января. Выключится сам 15 января.")
                    .font(FontSpec::system(13))
                    .foregroundStyle(FestiveColors::rose)
                    .fixedSize(false, true)},
               HAlign::Leading, 4);
    // The link and the fireworks button share one place under the switch: a card that can open the
    // page shows the link, and one that cannot shows the button.
    const View controls =
        VStack({festiveSwitch(*model), f.link ? festiveLink(open) : fireworksButton(*model)},
               HAlign::Trailing, 10);
    const View row = HStack({text, Spacer(8), controls}, VAlign::Center, 18)
                         .padding(f.inset)
                         .frame(FrameSpec{.maxWidth = kInfinity});
    return onCardGround(row, 16).id("festiveCard");
}

// Uses the card's count, switch and ground in smaller sizes, with neither a link nor a fireworks
// button.
View QuickFestiveRow::body(Ctx<QuickFestiveRow>&) const {
    const View row = HStack({SystemImage("snowflake")
                                 .font(FontSpec::system(15, text::Weight::Semibold))
                                 .foregroundStyle(FestiveColors::snow),
                             VStack({LocalizedText("Новогодний режим")
                                         .font(FontSpec::system(13.5, text::Weight::Bold))
                                         .foregroundStyle(gfx::Color::white()),
                                     Text(AppFestiveDays::line(AppFestiveDays::toMidnight()))
                                         .font(FontSpec::system(11))
                                         .foregroundStyle(FestiveColors::rose)},
                                    HAlign::Leading, 1),
                             Spacer(6), festiveSwitch(*model)},
                            VAlign::Center, 10)
                         .padding(EdgeInsets{9, 12, 9, 12})
                         .frame(FrameSpec{.maxWidth = kInfinity});
    return onCardGround(row, 13).id("quickFestive");
}

}  // namespace tessaline
