/*
 * Builds the icon-hiding page from what its model and icon service report at each evaluation.
 * body() asks mode() for one of three layouts: two explanation cards, each followed by the
 * settings button, or the working page from ready(). The working page shows the application list,
 * or an access request in its place while accessibility access is missing. The switches write
 * straight to the model or the service, and their closures hold those pointers instead of the page
 * itself, which is a short-lived value.
 */
#include "main/window/Icons27Page.h"

#include <string>
#include <utility>
#include <vector>

#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Switch.h"
#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/panel/PanelNotices.h"
#include "main/sensing/DevSim.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

using namespace views;

// The row's padding, its icon and the gap after it: the divider starts under the names.
constexpr double kDividerInset = 16 + 24 + 12;

View card(View content) { return ui2Card(std::move(content)); }

// The width stays free and the height is fixed to the ideal one, so a long translation wraps onto
// as many lines as it needs instead of being cut.
View wrapping(const std::string& key, const UI2Colors& c) {
    return LocalizedText(key).font(FontSpec{13}).foregroundStyle(c.tx()).fixedSize(false, true);
}

}  // namespace

// A pure function of its four arguments. The simulation counts only when macOS27 is false: (false,
// true, false, false) skips both checks and gives ready, while (true, true, false, false) gives
// outside. With both system flags false the folder and the mechanism are still checked.
Icons27Page::Mode Icons27Page::mode(bool macOS27, bool simulation, bool inApplications,
                                      bool bridgeAvailable) {
    const bool simulated = simulation && !macOS27;
    if (!simulated && !inApplications) return Mode::outside;
    if (!simulated && !bridgeAvailable) return Mode::unavailable;
    return Mode::ready;
}

// Gathers the four inputs at the moment of the call and keeps none of them; the deciding is left
// to the static overload.
Icons27Page::Mode Icons27Page::mode() const {
    return mode(MacOS27::on(), DevSim::icons27(), mb->inApplications(), MB27Bridge::available());
}

// Closes all three layouts. The action needs neither the model nor the service, so it also works
// where icons cannot be hidden.
View Icons27Page::settingsButton() const {
    return buttonStyle(Button(LocalizedText("Настройки строки меню macOS"),
                              [] { MenuBar27::openSystemMenuBarSettings(); })
                           .id("icons27.settings"),
                       UI2SecondaryButtonStyle{.height = 32, .full = false});
}

// Takes the list's place in ready(). A lost grant changes only the instructions: it has to be
// removed and added again by hand, whereas a first grant starts with the button. The button itself
// is the same in both cases.
View Icons27Page::accessCard(const UI2Colors& c) const {
    MenuBar27* service = mb;
    const std::string text =
        mb->lostAccess()
            ? "Доступ к значкам пропал (так бывает после обновления). Уберите Tessaline из "
              "списка в Системных настройках кнопкой «−» и добавьте снова кнопкой «+»."
            : "Чтобы увидеть список значков, разрешите Tessaline доступ: нажмите «Дать доступ» "
              "и включите Tessaline в Системных настройках.";
    View grant = buttonStyle(Button(LocalizedText("Дать доступ"), [service] { service->requestAccess(); }),
                             UI2PrimaryButtonStyle{.height = 34, .full = false});
    return card(VStack({wrapping(text, c), std::move(grant)}, HAlign::Leading, 10)
                    .padding(16)
                    .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()}))
        .id("icons27.access");
}

View Icons27Page::row(const MB27App& app, bool first, const UI2Colors& c) const {
    MenuBar27* service = mb;
    // A copy, because app refers into the service's list while the closures below run long after
    // this call.
    const std::string id = app.id;
    // The service names no icon image for an application: the placeholder stands for it.
    View icon = SystemImage("app.dashed").foregroundStyle(c.tx2()).frame(24, 24);
    // The switch holds no value of its own: it asks the service when read and writes through
    // setHidden(), so it cannot drift from the service's record.
    View hide = toggleStyle(
        Toggle(LocalizedText("Прятать").font(FontSpec{12}).foregroundStyle(c.tx2()),
               Binding<bool>([service, id] { return service->isHidden(id); },
                             [service, id](bool on) { service->setHidden(id, on); })),
        switchToggleStyle())
                    .fixedSize();
    // The side padding of 16, the icon's 24 and the spacing of 12 add up to kDividerInset, 52.
    // Change one of them here and the dividers no longer start under the names.
    View line = HStack({std::move(icon),
                        Text(app.name)
                            .font(FontSpec{13, text::Weight::Medium})
                            .foregroundStyle(c.tx())
                            .lineLimit(1),
                        Spacer(8), std::move(hide).id("icons27.hide." + id)},
                       VAlign::Center, 12)
                    .padding(EdgeInsets{9, 16, 9, 16});
    // The row identifier goes on the outermost view: the line itself for the first row, the stack
    // with the divider for later ones. One view per application carries it either way.
    if (first) return line.id("icons27.row." + id);
    return VStack({Divider().id("icons27.divider." + id).padding(EdgeInsets{.leading = kDividerInset}),
                   std::move(line)},
                  HAlign::Leading, 0)
        .id("icons27.row." + id);
}

// An empty list has two meanings, told apart by scanning(): a spinner while the answer is still
// coming, a sentence once there is nothing to list. A scan over a filled list shows no spinner, so
// the rows stay in view.
View Icons27Page::listCard(const UI2Colors& c) const {
    const std::vector<MB27App>& apps = mb->apps();
    std::vector<View> rows;
    if (apps.empty()) {
        View what = mb->scanning()
                        ? ProgressView().scaleEffect(0.5).id("icons27.scanning")
                        : LocalizedText("Других значков в строке меню нет.")
                              .font(FontSpec{13})
                              .foregroundStyle(c.tx2())
                              .id("icons27.none");
        rows.push_back(HStack({std::move(what), Spacer()}).padding(EdgeInsets{12, 16, 12, 16}));
    } else {
        // Only index 0 counts as first, so three applications get two dividers.
        for (std::size_t i = 0; i < apps.size(); ++i) rows.push_back(row(apps[i], i == 0, c));
    }
    return card(VStack(std::move(rows), HAlign::Center, 0).padding(EdgeInsets{.top = 4, .bottom = 4}))
        .id("icons27.list");
}

// The list does not depend on the master switch: the separate switches can be set while hiding is
// off. Only axTrusted() decides between the list and the access card.
View Icons27Page::ready(const UI2Colors& c) const {
    BarModel* m = model;
    std::vector<View> parts{
        card(View(UI2ToggleRow("Спрятать значки", std::nullopt,
                               Binding<bool>([m] { return m->hideIcons(); },
                                             [m](bool on) { m->setHideIcons(on); })))
                 .padding(16)
                 .id("icons27.master")),
        mb->axTrusted() ? listCard(c) : accessCard(c),
        View(PanelNotice(PanelNotice::Kind::info, "clock",
                         "Пока значки спрятаны, часы не открывают Центр уведомлений."))
            .padding(EdgeInsets{.leading = 4, .trailing = 4})
            .id("icons27.clock"),
        settingsButton()};
    return VStack(std::move(parts), HAlign::Leading, 14);
}

View Icons27Page::body(Ctx<Icons27Page>& ctx) const {
    const UI2Colors c = UI2Colors::of(ctx.environment());
    MenuBar27* service = mb;
    // Filled by the switch below, which has a case for each Mode and no default; a mode added
    // without a case would leave the page empty.
    View content;
    switch (mode()) {
        case Mode::outside:
            content = VStack(
                {card(View(PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill",
                                       "Перенесите Tessaline в папку «Программы», иначе macOS 27 "
                                       "не даст прятать значки."))
                          .padding(14))
                     .id("icons27.outside"),
                 settingsButton()},
                HAlign::Leading, 14);
            break;
        case Mode::unavailable:
            content = VStack({card(wrapping("В macOS 27 лишние значки прячет сама система: они "
                                            "собираются за кнопкой « в строке меню. Нажмите её, "
                                            "чтобы их показать.",
                                            c)
                                       .padding(16))
                                  .id("icons27.unavailable"),
                              settingsButton()},
                             HAlign::Leading, 14);
            break;
        case Mode::ready: content = ready(c); break;
    }
    // Attached to the finished content instead of a single case, so the service is refreshed and
    // its access watched in whichever mode the page appears.
    return content
        .onAppear([service] {
            service->refresh();
            service->watchAccess();
        })
        .id("icons27Page");
}

}  // namespace tessaline
