/*
 * Builds the notch card's settings as a section of switches over the shared NotchPeek controller.
 * On each build body reads the controller's state, rowsFor decides from it which optional rows
 * appear, and row lays out a title, a hint and a switch. The switches write straight back through
 * the controller's setters, so no copy of a setting is kept here.
 */
#include "main/panel/NotchPeekModule.h"

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Switch.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

constexpr const char* kCardRow = "Заглянуть в вырез";
constexpr const char* kCenterRow = "Показывать по центру строки меню";
constexpr const char* kForceRow = "Показывать всё равно";

// A two-way binding to one of the controller's switches: read through its observable getter,
// written through its setter (which stores the value and refreshes the card).
views::Binding<bool> switchBinding(NotchPeek* peek, bool (NotchPeek::*get)() const,
                                   void (NotchPeek::*set)(bool)) {
    // Taking the getter and setter as member pointers lets one helper serve all three switches.
    // The pointers are copied into the closures, so the controller must outlive the binding.
    return views::Binding<bool>([peek, get] { return (peek->*get)(); },
                                [peek, set](bool value) { (peek->*set)(value); });
}

}  // namespace

NotchPeekModule::NotchPeekModule() : peek(&NotchPeek::shared()) {}

// Decides from its arguments alone, each row independently of the others. No notch, no rival and a
// status of noRoom give the centre row and the hint, but no force row.
NotchPeekModule::Rows NotchPeekModule::rowsFor(bool hasNotch,
                                               const std::optional<std::string>& rival,
                                               const NotchPeek::Status& status) {
    return Rows{.center = !hasNotch,
                .force = rival.has_value(),
                .noRoom = status.kind == NotchPeek::Status::Kind::noRoom};
}

// The title is used twice, as the visible text and as the switch's own label. The hint may wrap,
// so the row grows in height with it.
views::View NotchPeekModule::row(const UI2Colors& colors, const std::string& title,
                                 const std::string& hint, views::Binding<bool> isOn) {
    return views::HStack(
        {views::VStack({views::Text(title).font(UI2::body()).foregroundStyle(colors.tx()),
                        views::Text(hint)
                            .font(UI2::small())
                            .foregroundStyle(colors.tx2())
                            .fixedSize(false, true)},
                       views::HAlign::Leading, 2),
         views::Spacer(4), ui2Switch(views::Text(title), std::move(isOn))},
        views::VAlign::Center, 10);
}

views::View NotchPeekModule::body(views::Ctx<NotchPeekModule>& ctx) const {
    const UI2Colors colors(ctx.env(views::env::colorScheme));
    const bool notch = peek->hasNotch();
    const bool on = peek->on();
    const Rows rows = rowsFor(notch, peek->rival(), peek->status());
    std::vector<views::View> content;
    content.push_back(
        row(colors, tr(kCardRow),
            tr(notch ? "Задержите курсор на вырезе — выедет карточка: музыка, питомец, темы и "
                       "украшения"
                     : "На этом Маке нет выреза — карточка может выезжать из середины строки "
                       "меню"),
            switchBinding(peek, &NotchPeek::on, &NotchPeek::setOn))
            .id("notch.on"));
    // While the card is off this row stays visible but dimmed and disabled, so its stored choice
    // can still be seen.
    if (rows.center)
        content.push_back(row(colors, tr(kCenterRow),
                              tr("Там щелчок открывает карточку, а рябь и «Спрятать значки» в "
                                 "этом месте не работают"),
                              switchBinding(peek, &NotchPeek::center, &NotchPeek::setCenter))
                              .disabled(!on)
                              .opacity(on ? 1 : 0.5)
                              .id("notch.center"));
    // The row exists only when a rival was found, and the dereference of rival() in its text
    // depends on that condition.
    if (rows.force)
        content.push_back(
            row(colors, tr(kForceRow),
                L("Вырез занят программой %@ — карточку не показываю", *peek->rival()),
                switchBinding(peek, &NotchPeek::force, &NotchPeek::setForce))
                .id("notch.force"));
    // A plain hint without a switch: the lack of room is a state reported by the controller, not a
    // setting.
    if (rows.noRoom)
        content.push_back(views::View(UI2Hint(views::LocalizedText(
                                   "Сейчас в середине строки меню нет места — карточка "
                                   "появится, когда меню станет короче")))
                              .id("notch.noRoom"));
    return views::View(UI2Section{
        .id = "notch",
        .icon = "rectangle.topthird.inset.filled",
        .tint = UI2Icon::notch(),
        .title = tr("Вырез"),
        .defaultOpen = true,
        .value = views::Text(L(on ? "Включено" : "Выключено"))
                     .id(on ? "notch.value.on" : "notch.value.off"),
        .content = views::VStack(std::move(content), views::HAlign::Leading, 10)});
}

}  // namespace tessaline
