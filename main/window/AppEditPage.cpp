/*
 * Lays out the edit page as a header, a showcase and a tab switch above a scrolling area of
 * editors. When it is built, body looks for a saved look equal to the model and hands the result
 * to header, which adds the button for that look if there is one. The switch and the showcase
 * share one tab binding, and tabContent picks the editors from its value. The header's buttons
 * write to whichever list store returns.
 */
#include "main/window/AppEditPage.h"

#include <utility>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2Segmented.h"
#include "main/model/BarModel.h"
#include "main/panel/BarTab.h"
#include "main/panel/ExtrasTab.h"
#include "main/panel/NowShowcase.h"
#include "main/panel/PetTab.h"
#include "main/themes/LookPresets.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

using namespace views;

constexpr double kMaxWidth = 900;
constexpr double kButtonHeight = 34;

// A button of the kit's primary or secondary style, of its label's width.
View saveButton(std::string title, std::function<void()> action, bool primary) {
    View button = Button(std::move(title), std::move(action));
    if (primary) return buttonStyle(button, UI2PrimaryButtonStyle{.height = kButtonHeight, .full = false});
    return buttonStyle(button, UI2SecondaryButtonStyle{.height = kButtonHeight, .full = false});
}

// The pet tab: the chooser over the character and the reactions.
View petTabContent(BarModel& model) {
    // Makes a PetTab limited to one part, so the parts can be placed apart, with their own
    // identifiers and grids: 6 columns across the page, then 3 and 3 side by side below.
    const auto part = [&model](PetTab::Part p, int columns) {
        return View(PetTab{.model = &model, .parts = {p}, .gridCols = columns});
    };
    return VStack({part(PetTab::Part::chooser, 6).id("editPage.pet.chooser"),
                   HStack({part(PetTab::Part::character, 3).id("editPage.pet.character"),
                           part(PetTab::Part::reactions, 3).id("editPage.pet.reactions")},
                          VAlign::Top, UI2::gap)},
                  HAlign::Leading, UI2::gap)
        .id("editPage.tab.pet");
}

// The decoration tab: only the extras tab's decorations.
View decorTabContent(BarModel& model) {
    return View(ExtrasTab{.model = &model, .parts = {ExtrasTab::Part::decor}, .decorCols = 3})
        .id("editPage.tab.decor");
}

}  // namespace

std::optional<SavedLook> AppEditPage::currentLook(const BarModel& model,
                                                  const std::vector<SavedLook>& looks) {
    // The result is a copy, so it stays usable when the list changes later.
    for (const SavedLook& look : looks) {
        if (look.matches(model)) return look;
    }
    return std::nullopt;
}

std::string AppEditPage::title(const BarModel& model, const std::vector<SavedLook>& looks) {
    // The same lookup feeds the header's button for the current look, so with one model and one
    // list the title and that button name the same look.
    if (const auto look = currentLook(model, looks)) return look->name;
    for (const LookPreset& ready : LookPreset::all()) {
        if (ready.matches(model)) return tr(ready.name);
    }
    return tr("Текущий набор");
}

AppEditTab AppEditPage::tabFor(PanelTab tab) {
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a tab is added. The looks and bar cases leave the switch for the shared return below.
    switch (tab) {
        case PanelTab::pet: return AppEditTab::pet;
        case PanelTab::extras: return AppEditTab::decor;
        case PanelTab::looks:
        case PanelTab::bar: break;
    }
    return AppEditTab::bar;
}

SavedLooks& AppEditPage::store() const { return looks ? *looks : SavedLooks::shared(); }

View AppEditPage::header(const std::optional<SavedLook>& current, const std::string& title,
                         bool dark) const {
    const UI2Colors colors(dark ? ColorScheme::Dark : ColorScheme::Light);
    // The click handler gets its own copy of the callback, so it does not depend on this page
    // value still existing when the button is pressed.
    const std::function<void()> goBack = back;
    View backButton = buttonStyle(Button(Text(tr("‹ Наборы"))
                                             .font(FontSpec::system(12.5, text::Weight::Semibold))
                                             .foregroundStyle(colors.tx2()),
                                         [goBack] {
                                             // Calling an empty std::function throws, so a page
                                             // built without a way back ignores the press.
                                             if (goBack) goBack();
                                         }),
                                  [](const ButtonConfiguration& c) { return c.label; });
    std::vector<View> row{
        VStack({std::move(backButton),
                Text(title).font(FontSpec{26, text::Weight::Heavy}).foregroundStyle(colors.tx())},
               HAlign::Leading, 3),
        Spacer(10)};
    // The handlers below keep these plain pointers, so the list and the model must outlive the
    // buttons. The model is read at the click, not when the page is built.
    SavedLooks* saved = &store();
    BarModel* m = model;
    if (current) {
        // The handler needs just the identifier, so it captures that rather than the whole look.
        const std::string id = current->id;
        row.push_back(saveButton(L("Сохранить в «%@»", current->name),
                                 [saved, m, id] { saved->update(id, *m); }, false));
    }
    // The name is asked for at the click, so it reflects the list at that moment. Whether the
    // button is enabled is settled earlier, when the header is built.
    row.push_back(saveButton(tr("Сохранить как новый"),
                             [saved, m] { saved->save(saved->nextName(), *m); }, true)
                      .disabled(!saved->canAdd()));
    return HStack(std::move(row), VAlign::Bottom, 10);
}

View AppEditPage::tabSwitch() const {
    const auto segment = [](AppEditTab id, PanelTab tab, const char* icon) {
        const auto& pictures = UI2Icons3D::tabs();
        const auto picture = pictures.find(icon);
        // An icon name absent from the picture table gives an item without a picture;
        // dereferencing the end iterator would be undefined.
        UI2Segmented<AppEditTab>::Item item(
            id, "", View{}, std::nullopt,
            picture == pictures.end() ? std::nullopt : std::optional<std::string>(picture->second));
        item.title = tab.title();
        return item;
    };
    // These pairs are tabFor read backwards: the panel's extras tab is decor here. Change both
    // together, or a showcase chip may open a segment that carries another tab's title.
    return View(UI2Segmented<AppEditTab>{
        .items = {segment(AppEditTab::bar, PanelTab::bar, "bar"),
                  segment(AppEditTab::pet, PanelTab::pet, "pet"),
                  segment(AppEditTab::decor, PanelTab::extras, "extras")},
        .selection = tab,
        .height = 40,
        .stacked = false});
}

View AppEditPage::tabContent(AppEditTab shown) const {
    switch (shown) {
        case AppEditTab::pet: return petTabContent(*model);
        case AppEditTab::decor: return decorTabContent(*model);
        case AppEditTab::bar: break;
    }
    // Capturing this is sound because the lambda runs just within this call. The setSticky it
    // passes on does nothing, so BarTab can call it with no effect on the page.
    const auto part = [this](BarTab::Part p, int columns) {
        return View(BarTab{.model = model,
                           .edit = editTheme,
                           .setSticky = [](bool) {},
                           .parts = {p},
                           .gridCols = columns});
    };
    // The theme grid has 4 columns across the page; the two parts below share the width with 2
    // each.
    return VStack({part(BarTab::Part::themes, 4).id("editPage.bar.themes"),
                   HStack({part(BarTab::Part::look, 2).id("editPage.bar.look"),
                           part(BarTab::Part::music, 2).id("editPage.bar.music")},
                          VAlign::Top, UI2::gap)},
                  HAlign::Leading, UI2::gap)
        .id("editPage.tab.bar");
}

View AppEditPage::body(Ctx<AppEditPage>& ctx) const {
    const bool dark = ctx.env(env::colorScheme) == ColorScheme::Dark;
    // A reference into the list, not a copy. It is used while the page is being built and must not
    // be kept in a handler.
    const std::vector<SavedLook>& saved = store().items();
    const std::optional<SavedLook> current = currentLook(*model, saved);
    const AppEditTab shown = tab.get();
    View content = VStack({tabContent(shown)}, HAlign::Leading, UI2::gap)
                       .padding(EdgeInsets{.bottom = 20});
    // The binding is copied into the handler, so a chip can switch the tab after body has
    // returned.
    View showcase(NowShowcase{.model = model, .go = [set = tab](PanelTab t) { set.set(tabFor(t)); }});
    // The inner frame caps the column at 900 and the outer one fills the window, holding the
    // column at the top left. In a window 1200 wide the column and its side padding take 900 + 60
    // = 960, leaving 240 free on the right. Just the editors scroll; the header, showcase and
    // switch stay in place.
    return VStack({header(current, title(*model, saved), dark), std::move(showcase), tabSwitch(),
                   ScrollView(std::move(content))},
                  HAlign::Leading, 14)
        .frame(FrameSpec{.maxWidth = kMaxWidth, .alignment = Alignment::topLeading()})
        .padding(EdgeInsets{.top = 34, .leading = 30, .trailing = 30})
        .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .id("editPage");
}

}  // namespace tessaline
