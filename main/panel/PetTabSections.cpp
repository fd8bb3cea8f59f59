// The pet tab's character and reactions sections and the values they show.
#include <array>
#include <string>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Chip.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Segmented.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/panel/PetTab.h"
#include "platform/views/Binding.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline {

namespace {

// One adventure level: the number kept in PetPrefs::events, its segment title and the hint shown
// under the control, both as Russian source texts.
struct EventLevel {
    double value;
    std::string_view title;
    std::string_view help;
};

// The row order is the order of the segments. eventLevel() picks its fallback by index 2, so a row
// inserted above "Обычно" would silently change the fallback.
const std::array<EventLevel, 4>& eventTable() {
    static const std::array<EventLevel, 4> table{{
        {0, "Нет",
         "Только спокойная жизнь: гуляет, сидит, спит. Отвечает на вас, но сам ничего не "
         "затевает."},
        {0.5, "Реже", "Приключение раз в 2–6 минут."},
        {1, "Обычно", "Раз в 1–3 минуты: машинка, баня, прятки за «чёлкой», погоня за хвостом…"},
        {2, "Чаще", "Приключение раз в 30–90 секунд."},
    }};
    return table;
}

// The row of the level a stored value shows: its own, or "Обычно" for any other value.
const EventLevel& eventLevel(double events) {
    for (const EventLevel& level : eventTable()) {
        // Exact comparison works because 0, 0.5, 1 and 2 are all represented exactly in binary. A
        // stored 0.7 matches no row and gets the fallback below, as would a NaN.
        if (level.value == events) return level;
    }
    return eventTable()[2];
}

// One reaction chip. The member pointer ties the row to its switch in PetPrefs, so the chip's
// binding and the count in reactionsValue() work from the same table and can't disagree about
// which field a row means.
struct Reaction {
    std::string_view title;
    std::string symbol;
    bool PetPrefs::*field;
    std::string_view help;
};

// Position matters: reactions() puts the first four rows into a grid and gives the fifth, with its
// long title, a line of its own. The total of five is also written out in reactionsValue(), so a
// sixth row needs changes in both.
const std::array<Reaction, 5>& reactionTable() {
    static const std::array<Reaction, 5> table{{
        {"Курсор", "cursorarrow.rays", &PetPrefs::cursor,
         "Кот охотится и прыгает на курсор, капибара подходит понюхать, утка — покрякать"},
        {"Уведомления", "bell.fill", &PetPrefs::notifications, "Вздрагивает, когда приходит уведомление"},
        {"Музыка", "music.note", &PetPrefs::music,
         "Танцует, пока включено «Под музыку — эквалайзер» и что-то играет"},
        {"Засыпает", "moon.zzz.fill", &PetPrefs::sleep,
         "Засыпает, когда вы отошли от Mac, и ночью. Возвращаетесь — потягивается"},
        {"Батарея, процессор, печать", "cpu", &PetPrefs::system,
         "Батарея меньше 10 % — лежит без сил; процессор загружен — тяжело дышит; печатаете — "
         "следит за текстом"},
    }};
    return table;
}

// Binds the whole preferences value to the model's getter and setter. The controls narrow it with
// member() to the one field they edit, and their writes go through setPetPrefs().
views::Binding<PetPrefs> prefsOf(BarModel* model) {
    return views::bind(*model, &BarModel::petPrefs, &BarModel::setPetPrefs);
}

// A fixed label takes 84 points, so the controls beside "Размер" and "Утят" start at the same
// place. A label on its own line passes false and keeps its natural width.
views::View label(const std::string& text, const UI2Colors& colors, bool fixed) {
    views::View shown = views::Text(text).font(UI2::body()).foregroundStyle(colors.tx());
    if (!fixed) return shown;
    return shown.frame(views::FrameSpec{.width = 84, .alignment = views::Alignment::leading()});
}

// The chip's `on` is a snapshot taken at build time, but the click reads the field again before
// flipping it. A value changed elsewhere in between is therefore toggled from its current state.
views::View reactionChip(const Reaction& r, const views::Binding<bool>& field) {
    return views::View(UI2Chip{.title = tr(r.title),
                               .on = field.get(),
                               .symbol = r.symbol,
                               .help = tr(r.help),
                               .action = [field] { field.set(!field.get()); }})
        .accessibilityHint(tr(r.help));
}

}  // namespace

const std::vector<double>& PetTab::eventLevels() {
    // Repeats the values of eventTable(); the two lists must be changed together.
    static const std::vector<double> levels{0, 0.5, 1, 2};
    return levels;
}

std::string_view PetTab::eventsTitle(double events) { return eventLevel(events).title; }
std::string_view PetTab::eventsHelp(double events) { return eventLevel(events).help; }

// Maps any stored size to one of the two values the size segments carry, so that one of them
// matches: 0.85 gives 0.82, while 0.9 and 1.3 both give 1.0.
double PetTab::sizeLevel(double size) { return size < 0.9 ? 0.82 : 1.0; }

// Only the sign of delta counts. From 2 a plus gives 3, and from 3 it changes nothing; from 0 a
// minus changes nothing. A stored count above the limit isn't cut at once: 5 stays 5 on a plus and
// becomes 4 on a minus. A delta of 0 returns the count as it is.
int PetTab::ducklingsStep(int count, int delta) {
    if (delta > 0 && count <= 2) return count + 1;
    if (delta < 0 && count > 0) return count - 1;
    return count;
}

// With only cursor and music on, the result is "2/5". The three switches below the chips, such as
// `grab`, aren't in the table and don't count.
std::string PetTab::reactionsValue(const PetPrefs& prefs) {
    int on = 0;
    for (const Reaction& r : reactionTable()) on += prefs.*r.field ? 1 : 0;
    return std::to_string(on) + "/5";
}

views::View PetTab::ducklingsRow(bool dark) const {
    const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
    const views::Binding<int> count = prefsOf(model).member(&PetPrefs::ducklings);
    const int n = count.get();
    // Reads the count again on each press instead of using `n`, so repeated presses before a
    // rebuild still add up: two quick pluses from 1 give 3. `n` serves only the display, the label
    // and the disabled states.
    auto step = [count](int delta) { count.set(ducklingsStep(count.get(), delta)); };
    views::View stepper =
        views::HStack(
            {views::View(UI2RoundButton{.symbol = "minus", .help = tr("Утят"), .size = 28, .action = [step] { step(-1); }})
                 .disabled(n <= 0),
             views::Text(std::to_string(n))
                 .font(views::FontSpec::system(14, text::Weight::Bold))
                 .monospacedDigit()
                 .foregroundStyle(colors.tx())
                 .frame(views::FrameSpec{.minWidth = 18}),
             views::View(UI2RoundButton{.symbol = "plus", .help = tr("Утят"), .size = 28, .action = [step] { step(1); }})
                 .disabled(n >= 3),
             views::Spacer(0)},
            views::VAlign::Center, 8)
            .accessibilityElement(views::AxChildren::Ignore)
            .accessibilityLabel(L("Утят: %lld", n))
            .accessibilityAdjustableAction([step](views::AdjustDirection d) {
                // The adjust action calls step directly and doesn't pass through the two buttons,
                // so their disabled states don't limit it. The bounds in ducklingsStep() keep it
                // between 0 and 3.
                step(d == views::AdjustDirection::Increment ? 1 : -1);
            });
    return views::HStack({label(tr("Утят"), colors, true), std::move(stepper)}, views::VAlign::Center, 8);
}

views::View PetTab::character(bool dark) const {
    const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
    const views::Binding<PetPrefs> prefs = prefsOf(model);
    // One reading serves both the hint under the segments and the value in the section's header,
    // so the two agree within a build.
    const double events = prefs.get().events;
    std::vector<UI2Segmented<double>::Item> levels;
    for (const EventLevel& level : eventTable()) levels.emplace_back(level.value, level.title);
    // Shows the stored size as its nearest offered level without rewriting it. A stored 0.95
    // selects the 1.0 segment and stays 0.95 until the user picks a segment.
    const views::Binding<double> size(
        [prefs] { return sizeLevel(prefs.get().size); },
        [prefs](double v) {
            // Takes a fresh copy of the preferences, changes the size and writes the whole value
            // back. Starting from a copy made at build time would undo changes to other fields
            // since then.
            PetPrefs p = prefs.get();
            p.size = v;
            prefs.set(p);
        });
    std::vector<views::View> rows{
        label(tr("Приключения"), colors, false),
        views::View(UI2Segmented<double>{.items = std::move(levels),
                                         .selection = prefs.member(&PetPrefs::events),
                                         .height = 34}),
        views::View(UI2Hint::verbatim(tr(eventsHelp(events)))),
        views::HStack({label(tr("Размер"), colors, true),
                       views::View(UI2Segmented<double>{
                           .items = {{0.82, "Меньше"}, {1.0, "Обычный"}}, .selection = size, .height = 34})},
                      views::VAlign::Center, 8)
            .padding(views::EdgeInsets{.top = 2})};
    // Only the ducks have ducklings; for any other kind the stored count is left alone and its row
    // isn't shown.
    if (model->pet() == PetKind::ducks) rows.push_back(ducklingsRow(dark));
    return views::View(UI2Section{.id = "petcharacter",
                                  .icon = "theatermasks.fill",
                                  .tint = UI2Icon::pet(),
                                  .title = tr("Характер"),
                                  .defaultOpen = true,
                                  .value = views::Text(tr(eventsTitle(events))),
                                  .content = views::VStack(std::move(rows), views::HAlign::Leading, 10)});
}

// Lays out the chips and switches over one shared binding, each control bound to its own field.
// Nothing is held back until a confirmation: a click goes to the model at once, and the "N/5" in
// the header is counted again on the next build.
views::View PetTab::reactions(bool dark) const {
    const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
    const views::Binding<PetPrefs> prefs = prefsOf(model);
    const auto& table = reactionTable();
    std::vector<views::View> chips;
    // Fills the grid's two columns with two rows of chips. The bound is 4, not the table's size,
    // because the last reaction is placed separately below the grid.
    for (std::size_t i = 0; i < 4; ++i) chips.push_back(reactionChip(table[i], prefs.member(table[i].field)));
    std::vector<views::GridItem> columns(2, views::GridItem::flexible(10));
    std::vector<views::View> rows{
        views::LazyVGrid(std::move(columns), std::move(chips), views::HAlign::Center, 8, 8),
        reactionChip(table[4], prefs.member(table[4].field)),
        views::Rectangle().fill(colors.line()).frame(std::nullopt, 1).padding(views::EdgeInsets{.top = 2, .bottom = 2}),
        views::View(UI2ToggleRow("Можно поднять мышью", "Мешает щёлкать по меню — выключите",
                                 prefs.member(&PetPrefs::grab))),
        views::View(UI2ToggleRow("Сердечки, ноты и «z» над головой", std::nullopt, prefs.member(&PetPrefs::emotes))),
        views::View(UI2ToggleRow("Только на главном экране", "На других мониторах — без питомца",
                                 prefs.member(&PetPrefs::mainScreenOnly)))};
    return views::View(UI2Section{.id = "petreactions",
                                  .icon = "bolt.heart.fill",
                                  .tint = UI2Icon::react(),
                                  .title = tr("На что реагирует"),
                                  .defaultOpen = true,
                                  .value = views::Text(reactionsValue(prefs.get())),
                                  .content = views::VStack(std::move(rows), views::HAlign::Leading, 10)});
}

}  // namespace tessaline
