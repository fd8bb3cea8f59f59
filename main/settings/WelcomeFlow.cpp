/*
 * Builds the three-step first-launch flow and carries its choices into the bar model. body() reads
 * the host's step binding, picks one of three step views and sets it between a header with
 * progress dots and a footer with the buttons that move the step. Looks and pets go into the model
 * at the click, so leaving those steps has nothing left to save. The two setup switches live in
 * the view's own state, are filled when the view appears, and reach the model only through
 * complete(), which runs before the host's finish callback.
 */
#include "main/settings/WelcomeFlow.h"

#include <algorithm>
#include <utility>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/CC.h"
#include "main/kit/LayerImage.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2FitText.h"
#include "main/kit/UI2Glow.h"
#include "main/panel/PetCard.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"
#include "main/panel/PanelNotices.h"
#include "main/settings/WideThumbs.h"
#include "main/stage/PetKindInfo.h"
#include "main/themes/Welcome.h"
#include "platform/base/Clock.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace welcomeParts {

using namespace views;

// A Russian text shown in the interface language.
View trText(std::string_view russian) {
    return Text(tr(russian));
}

// What the step helpers share during one run of body(). It is a local there and is passed by
// reference, so a click closure must copy the values it needs, as footer() does with reduce.
struct Env {
    UI2Colors colors;
    UI2Accent accent;
    bool reduce = false;
};

// Translates the title itself, so callers pass the untranslated Russian string. The subtitle
// arrives as a finished view because the setup step mixes a symbol into its text.
View titleBlock(const std::string& title, View subtitle, const UI2Colors& c) {
    return VStack({trText(title)
                       .font(FontSpec{20, text::Weight::Heavy})
                       .foregroundStyle(c.tx())
                       .fixedSize(false, true)
                       .accessibilityAddTraits(kAxHeader),
                   std::move(subtitle).font(FontSpec{12.5}).foregroundStyle(c.tx2()).fixedSize(false, true)},
                  HAlign::Leading, 6);
}

View appMark(const Env& e) {
    return ZStack({View(UI2Glow{.color = e.accent.c1, .radius = 7, .corner = 9, .opacity = 0.4, .y = 3}),
                   RoundedRectangle(9).fill(e.accent.gradient()),
                   SystemImage("tessaline.mark")
                       .font(FontSpec{15, text::Weight::Semibold})
                       .foregroundStyle(gfx::Color::white())
                       .frame(17, 17)})
        .frame(30, 30)
        .accessibilityHidden();
}

// Steps count from 0 here and from 1 in the spoken label: at = 1 widens the second dot and is
// announced as step 2. The dots themselves are ignored for accessibility, so the row is one
// element with one label.
View stepDots(int at, const Env& e) {
    std::vector<View> dots;
    for (int i = 0; i < Welcome::stepCount; ++i) {
        const bool current = i == at;
        dots.push_back(current ? Capsule().fill(e.accent.horizontal()).frame(20, 7)
                               : Capsule().fill(e.colors.tx2()).opacity(0.35).frame(7, 7));
    }
    return HStack(std::move(dots), VAlign::Center, 5)
        .animation(UI2::spring(e.reduce, 0.4, 0.7), std::to_string(at))
        .accessibilityElement(AxChildren::Ignore)
        .accessibilityLabel(L("Шаг %lld из %lld", static_cast<long long>(at + 1),
                              static_cast<long long>(Welcome::stepCount)));
}

View header(int at, const Env& e) {
    return HStack({appMark(e),
                   Text("Tessaline").font(UI2::title()).foregroundStyle(e.colors.tx()), Spacer(),
                   stepDots(at, e)},
                  VAlign::Center, 10);
}

View thumb(const std::string& id) {
    const SceneSpec spec = WelcomeFlow::spec(id);
    // The still may be absent; the gradient below, made from the same scene's palette, then stands
    // in for it.
    if (const gfx::ImageRef still = WideThumbs::shared().image(id, spec)) {
        return View(LayerImage{.image = still, .fill = true, .radius = 10});
    }
    std::vector<gfx::Color> colors;
    for (const RGB& c : spec.palette) colors.push_back(c.color());
    // A single colour is doubled so that the gradient has both a start and an end; the result is a
    // flat fill.
    if (colors.size() == 1) colors.push_back(colors.front());
    return RoundedRectangle(10).fill(
        LinearGradient{gfx::Gradient::evenlySpaced(colors), UnitPoint::leading(), UnitPoint::trailing()});
}

View lookRow(BarModel& model, const WelcomeFlow::Look& look, const Env& e) {
    // Selection is read from the model on each build; the row keeps no copy, so the badge, the
    // highlight and the accessibility trait cannot disagree.
    const bool on = WelcomeFlow::selected(model, look.id);
    // The click comes after this function has returned, and look belongs to the temporary list
    // that lookStep() loops over. The closure therefore takes its own copy of the id and a plain
    // pointer to the model, which must outlive the view.
    BarModel* m = &model;
    const std::string id = look.id;
    View content =
        HStack({thumb(look.id)
                    .frame(118, 34)
                    .overlay(RoundedRectangle(10).strokeBorder(gfx::Color::rgba(1, 1, 1, 0.15), 0.5))
                    .padding(EdgeInsets{0, 0, 0, 12}),
                VStack({View(UI2FitText{.text = look.name,
                                        .size = 13,
                                        .weight = text::Weight::Bold,
                                        .lines = 1,
                                        .minScale = 0.8})
                            .foregroundStyle(e.colors.tx()),
                        Text(look.note).font(FontSpec{11}).foregroundStyle(e.colors.tx2())},
                       HAlign::Leading, 2),
                Spacer(8), View(UI2CheckBadge{.on = on}).padding(EdgeInsets{0, 0, 0, 4})},
               VAlign::Center, 0)
            .padding(7);
    // The style hands the label back unchanged, since ui2Row already draws the row and its
    // selected state.
    return buttonStyle(Button(ui2Row(std::move(content), on, false).contentShape(Rectangle()),
                              [m, id] {
                                  UI2Sound::play(UI2Sound::Kind::select);
                                  withAnimation(UI2::ease(0.2), [&] { WelcomeFlow::apply(*m, id); });
                              }),
                       [](const ButtonConfiguration& c) { return c.label; })
        .accessibilityLabel(look.name + ", " + look.note)
        .accessibilityAddTraits(on ? kAxSelected : 0)
        .id("welcome.look." + look.id);
}

View lookStep(BarModel& model, const Env& e) {
    std::vector<View> rows;
    for (const auto& look : WelcomeFlow::looks()) rows.push_back(lookRow(model, look, e));
    return VStack({titleBlock("Ваша строка меню ожила",
                              trText("Выберите вид — бар наверху меняется сразу. Всё можно "
                                            "поменять потом в этой панели."),
                              e.colors),
                   VStack(std::move(rows), HAlign::Center, 8)},
                  HAlign::Leading, 12);
}

// A pet to choose: the pet tab's card, choosing with a short ease.
View petCard(BarModel& model, PetKind kind) {
    BarModel* m = &model;
    return View(PetCard{.kind = kind,
                        .selected = model.pet() == kind,
                        .action = [m, kind] {
                            withAnimation(UI2::ease(0.2), [&] { m->setPet(kind); });
                        }})
        .id("welcome.pet." + std::string(kind.rawValue()));
}

View petStep(BarModel& model, const Env& e) {
    // The "no pet" card is put first by hand, and the loop skips that kind so it cannot appear
    // twice under the same id.
    std::vector<View> cards{petCard(model, PetKind::off)};
    for (const PetKind kind : PetKindInfo::choices()) {
        if (kind != PetKind::off) cards.push_back(petCard(model, kind));
    }
    return VStack({titleBlock("Кто будет жить в баре?",
                              trText("Гуляет по свободному месту, спит, когда вы отошли, "
                                            "танцует под музыку. Щёлкните по нему — он ответит."),
                              e.colors),
                   LazyVGrid({GridItem::flexible(10), GridItem::flexible(10), GridItem::flexible(10)},
                             std::move(cards), HAlign::Center, 10, 12)},
                  HAlign::Leading, 12);
}

// "…по значку [mark] в строке меню…": the application's mark sits in the text as a symbol,
// in the text's colour.
View setupSubtitle() {
    const std::string text =
        tr("Эта панель всегда открывается по значку %@ в строке меню или клавишами ⌃⌥⌘P. Правый "
           "щелчок по значку — настройки и выход.");
    // The placeholder's place depends on the translation, so it is searched for in the translated
    // string. A translation without it is shown as plain text, with no symbol.
    const auto at = text.find("%@");
    if (at == std::string::npos) return Text(text);
    // The + 2 steps over the two characters of the placeholder, so neither of them is shown.
    return RichText({TextSegment::text(text.substr(0, at)), TextSegment::image("tessaline.mark"),
                     TextSegment::text(text.substr(at + 2))});
}

View setupStep(Binding<bool> login, Binding<bool> festive,
               const Env& e) {
    // Both toggles write to the flow's state through the bindings. Flipping one changes nothing in
    // the model until complete() runs.
    return VStack(
        {titleBlock("Почти готово", setupSubtitle(), e.colors),
         ui2Card(VStack({View(UI2ToggleRow("Открывать при входе в систему", std::nullopt, login)),
                         Fill(e.colors.line()).frame(std::nullopt, 1).padding(EdgeInsets{10, 0, 10, 0}),
                         View(UI2ToggleRow("Новогодний режим",
                                           "Снег, гирлянда, шапка на питомце, салют в полночь. Сам "
                                           "выключится 15 января.",
                                           festive))},
                        HAlign::Center, 0)
                     .padding(13),
                 UI2::rTile, false),
         View(UI2Hint(trText("Tessaline не просит записи экрана и не читает ваши файлы. "
                                    "«Универсальный доступ» — по желанию, только для точных "
                                    "«островов».")))},
        HAlign::Leading, 12);
}

// Takes the clamped step, unlike next, which holds the unclamped one. Going back from a host step
// of 5 therefore leads to 1, not to 4.
View footer(int at, Binding<int> step, std::function<void()> next, const Env& e) {
    const bool reduce = e.reduce;
    View left =
        at == 0
            ? buttonStyle(Button(trText("Пропустить"),
                                 [step, reduce] {
                                     UI2Sound::play(UI2Sound::Kind::tap);
                                     // Skipping only jumps to the setup step, index 2. It neither
                                     // completes the flow nor calls finish; the user still has to
                                     // press the last button there.
                                     withAnimation(UI2::smooth(reduce), [&] { step.set(2); });
                                 }),
                          UI2LinkButtonStyle{})
                  .help(tr("Сразу к последнему шагу: кот уже в строке меню, остальное — в панели"))
                  .id("welcome.skip")
            : buttonStyle(Button(trText("Назад"),
                                 [step, at, reduce] {
                                     UI2Sound::play(UI2Sound::Kind::tap);
                                     withAnimation(UI2::smooth(reduce), [&] { step.set(at - 1); });
                                 }),
                          UI2SecondaryButtonStyle{.height = 34, .full = false})
                  .fixedSize()
                  .id("welcome.back");
    // The same next closure serves the click and the default-action key, so both take the same
    // path, including completion on the last step.
    View right = buttonStyle(Button(trText(at >= 2 ? "Начать" : "Дальше")
                                        .padding(EdgeInsets{0, 6, 0, 6}),
                                    next),
                             UI2PrimaryButtonStyle{.height = 34, .full = false})
                     .fixedSize()
                     .keyboardShortcut(KeyEquivalent::defaultAction(), next)
                     .id("welcome.next");
    return HStack({std::move(left), Spacer(), std::move(right)}, VAlign::Center);
}

}  // namespace welcomeParts

using namespace views;
using namespace welcomeParts;

// The ids are keys for selected(), apply() and spec(). "valley" is handled separately in all
// three, while any other id is looked up among the presets, so a new row needs a preset id or a
// branch in each of them.
std::vector<WelcomeFlow::Look> WelcomeFlow::looks() {
    return {{"aiglow", tr("Свечение ИИ"), tr("Спокойное сияние по краю")},
            {"valley", tr("Долина"), tr("Солнце и луна — как сейчас за окном")},
            {"pxcity", tr("Пиксельный город"), tr("Окна загораются по одному")},
            {"eqclassic", tr("Эквалайзер"), tr("Полосы пляшут прямо в баре")}};
}

bool WelcomeFlow::selected(const BarModel& model, const std::string& id) {
    if (id == "valley") {
        return model.mode() == Mode::timeOfDay && model.todVariant() == TodVariant::valley;
    }
    // The id alone is not enough: a model in another mode may still hold this preset id, and the
    // row must not be ticked then.
    return model.mode() == Mode::theme && model.presetID() == id;
}

void WelcomeFlow::apply(BarModel& model, const std::string& id) {
    if (id == "valley") {
        // The variant goes in before the mode, so the model is never in time-of-day mode with the
        // previous variant still set.
        model.setTodVariant(TodVariant::valley);
        model.setMode(Mode::timeOfDay);
        return;
    }
    model.select(Presets::byID(id));
}

// Describes the picture for a row without touching the model. Passing the time in makes the
// valley's sky repeatable for a given moment.
SceneSpec WelcomeFlow::spec(const std::string& id, double now) {
    SceneSpec scene;
    if (id == "valley") {
        const std::vector<RGB> sky = TimeOfDay::palette(now);
        // Takes at most the first three sky colours; the bound keeps a shorter palette from being
        // read past its end.
        for (std::size_t i = 0; i < std::min<std::size_t>(3, sky.size()); ++i) scene.palette.push_back(sky[i]);
        // Exactly three colours gain a fourth, the third one mixed with white. A sky of five gives
        // 3 + 1 = 4 colours; a sky of two stays at two, because index 2 would not exist.
        if (scene.palette.size() == 3) scene.palette.push_back(scene.palette[2].mix(RGB::white, 0.35));
        scene.style = TodVariant(TodVariant::valley).style();
        scene.speed = 1;
        return scene;
    }
    const Preset theme = Presets::byID(id);
    scene.palette = theme.colors;
    scene.style = theme.style;
    scene.speed = theme.speed;
    return scene;
}

SceneSpec WelcomeFlow::spec(const std::string& id) {
    return spec(id, base::wallTime());
}

// Login starts on whatever the model says. For a fresh installation in season, festive starts on;
// for an existing one the season is ignored and the model's own setting is kept. The prepared flag
// marks the state as filled, so that body() does not overwrite it later.
WelcomeFlow::State WelcomeFlow::prepared(const BarModel& model, bool fresh, bool inSeason) {
    return {.login = true, .festive = fresh ? inSeason : model.festive(), .prepared = true};
}

// Pet and look are not parameters because their steps have already put them into the model; here
// they are only read for the log line.
void WelcomeFlow::complete(BarModel& model, bool login, bool festive) {
    UI2Sound::play(UI2Sound::Kind::on);
    // Only a real difference is written, so a switch that matches the model causes no setter call.
    // The comparison relies on the login state that body() refreshes when the view appears.
    if (login != model.launchAtLogin()) model.setLaunchAtLogin(login);
    if (festive != model.festive()) model.setFestive(festive);
    // Written after the setters. The login and festive values logged are the ones the user chose,
    // not values read back from the model.
    Log::write("welcome done: pet=" + std::string(model.pet().rawValue()) +
               " mode=" + std::string(model.mode().rawValue()) + " preset=" + model.presetID() +
               " login=" + (login ? "true" : "false") + " festive=" + (festive ? "true" : "false"));
}

View WelcomeFlow::body(Ctx<WelcomeFlow>& ctx) const {
    BarModel& m = *model;
    const State& state = ctx.state();
    const Env e{UI2Colors(ctx.env(env::colorScheme)), ui2Accent(ctx.environment()),
                ui2Reduce(ctx.environment())};
    // The host's step may lie outside the range. A value of -1 becomes 0 for both numbers; a value
    // of 5 leaves at = 5 but shown = 2, so the setup step is drawn.
    const int at = std::max(0, step.get());
    const int shown = std::min(at, Welcome::stepCount - 1);
    const auto handle = ctx.handle();
    const Binding<int> steps = step;
    const std::function<void()> done = finish;
    BarModel* shared = model;
    const bool reduce = e.reduce;
    // The closure copies all it uses instead of holding this view. The switch values are those of
    // the current build, so a flipped switch reaches complete() through the closure made by the
    // next build.
    const std::function<void()> next = [handle, steps, at, done, shared, reduce, login = state.login,
                                        festive = state.festive] {
        if (at >= 2) {
            // The settings are applied before the host is told, since finish ends the welcome. An
            // empty finish is skipped, because calling an empty std::function throws.
            complete(*shared, login, festive);
            if (done) done();
            return;
        }
        UI2Sound::play(UI2Sound::Kind::select);
        withAnimation(UI2::smooth(reduce), [&] { steps.set(at + 1); });
    };
    View content = shown == 0   ? lookStep(m, e)
                   : shown == 1 ? petStep(m, e)
                                : setupStep(ctx.binding(&State::login),
                                            ctx.binding(&State::festive), e);
    std::vector<View> parts{header(shown, e)};
    if (m.reduceTransparency()) parts.push_back(View(PanelNotices::reduceTransparencyNotice()));
    // The id changes with the step, which makes each step's content a view of its own for the fade
    // and the sideways move.
    parts.push_back(std::move(content)
                        .id("welcome.step." + std::to_string(shown))
                        .transition(Transition::fade().combined(Transition::move({12, 0}))));
    parts.push_back(footer(shown, step, next, e));
    // On appearing, the switches are filled once; if the view appears again, the prepared flag
    // keeps what the user has set. The login state is refreshed first because complete() later
    // compares the switch with it.
    return VStack(std::move(parts), HAlign::Leading, 14)
        .padding(18)
        .frame(FrameSpec{.width = CC::panelWidth, .alignment = Alignment::leading()})
        .onAppear([handle, shared] {
            handle.update([shared](State& s) {
                if (s.prepared) return;
                shared->refreshLaunchAtLogin();
                s = prepared(*shared, Welcome::fresh(), Welcome::inSeason(base::wallTime()));
            });
        });
}

}  // namespace tessaline
