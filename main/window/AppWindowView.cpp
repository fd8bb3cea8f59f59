/*
 * Joins sidebar and page into the window's root view around one navigation state. Clicks, page
 * callbacks and posted requests all end in an update of that state through the handle, and body
 * derives the highlighted row, the current page or the theme editor from it.
 */
#include "main/window/AppWindowView.h"

#include <memory>

#include "main/infra/Localization.h"
#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Menu.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/window/ThemeEditor.h"
#include "platform/views/Animation.h"
#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

struct WindowView {
    struct State {
        AppWindowNav nav;
    };

    BarModel* model;
    AppPage start;
    AppEditTab startTab;
    // Each newly made WindowView gets its own menu centre, while copies of that view share it
    // through the pointer.
    std::shared_ptr<UI2MenuCenter> menu = std::make_shared<UI2MenuCenter>();

    View body(Ctx<WindowView>& ctx) const {
        // A working copy: the start values are filled in here and never stored in the state. With
        // start = music and no page chosen, music shows; after go(looks) the stored page wins.
        AppWindowNav nav = ctx.state().nav;
        nav.start = start;
        nav.startTab = startTab;
        const auto handle = ctx.handle();
        auto go = [handle](AppPage page) {
            withAnimation(UI2::ease(0.18), [&] { handle.update([page](State& s) { s.nav.go(page); }); });
        };
        const AppPageActions actions{
            .openEdit =
                [handle, go](AppEditTab tab) {
                    // The tab is set first and outside the animation, so the edit page is already
                    // at the right tab when the animated page change brings it in.
                    handle.update([tab](State& s) { s.nav.tab = tab; });
                    go(AppPage::edit);
                },
            .go = go,
            .editTheme =
                [handle](ThemeDraft draft) {
                    // The draft is captured by reference and moved out, so this relies on update
                    // running the function before it returns.
                    handle.update([&draft](State& s) { s.nav.editing = std::move(draft); });
                },
            .tab = nav.currentTab(),
        };
        const UI2Colors c = UI2Colors::of(ctx.environment());
        // The editor takes only the right side. The sidebar stays usable, and any click there
        // drops the draft, because go clears editing.
        View right = nav.editing
                         ? ScrollView(View(ThemeEditor{.model = model,
                                                       .draft = *nav.editing,
                                                       .onClose =
                                                           [handle] {
                                                               handle.update([](State& s) { s.nav.editing.reset(); });
                                                           }})
                                          .frame(CC::panelWidth, std::nullopt)
                                          .id("themeEditor")
                                          .padding(EdgeInsets{30, 0, 0, 0})
                                          .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::top()}))
                               .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
                         : ui2InWindow(appWindowContent(*model, nav.currentPage(), actions))
                               .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
        View content = HStack({AppSidebar::make(*model, nav.currentPage(), go),
                               Fill(c.line()).frame(1, std::nullopt), right},
                              VAlign::Center, 0)
                           .background(View(UI2PanelBackground{}));
        return ui2MenuHost(ui2Root(content, *model), menu)
            .onReceive(kAppWindowGo, [handle](const base::Notification& note) {
                const AppWindowRequest request = readAppWindowGo(note);
                // Applied apart from the page, so a request with only a tab changes the tab and
                // leaves an open theme editor in place.
                handle.update([request](State& s) {
                    if (request.tab) s.nav.tab = request.tab;
                });
                // An unreadable page is skipped here; a readable one closes the editor even if
                // that page is already shown.
                if (request.page)
                    withAnimation(UI2::ease(0.18), [&] {
                        handle.update([&](State& s) { s.nav.go(*request.page); });
                    });
            });
    }
};

}  // namespace

View makeAppWindowView(BarModel& model, AppPage start, AppEditTab startTab) {
    return View(WindowView{.model = &model, .start = start, .startTab = startTab});
}

}  // namespace tessaline
