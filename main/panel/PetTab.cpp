/*
 * Builds the pet tab from the parts its host asked for. body() puts the room warning first, then
 * walks the list from sections(), which has already dropped whatever makes no sense without a pet.
 * The chooser is built here from one PetCard per kind, with the action row below it while a pet is
 * chosen; the other two sections come from character() and reactions() in PetTabSections.cpp.
 * Clicks write straight to the model or raise a PetStage flag, and the views read the model anew
 * on each build.
 */
#include "main/panel/PetTab.h"

#include <algorithm>
#include <array>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/panel/ActionPill.h"
#include "main/panel/BarRoom.h"
#include "main/panel/FlowLayout.h"
#include "main/panel/PanelNotices.h"
#include "main/panel/PetCard.h"
#include "main/panel/PlainButton.h"
#include "main/pet/PetToyButton.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetSprite.h"
#include "main/stage/PetStage.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Layout.h"
#include "platform/views/Primitives.h"

namespace tessaline {

// The set is built once on first use and shared by reference; each PetTab copies it into its own
// `parts`, which a host can then narrow.
const std::set<PetTab::Part>& PetTab::allParts() {
    static const std::set<Part> all{Part::chooser, Part::character, Part::reactions};
    return all;
}

std::vector<PetKind> PetTab::cardKinds() {
    std::vector<PetKind> kinds;
    for (PetKind k : PetKindInfo::choices()) {
        // Skips `off` wherever choices() may list it, so that the push after the loop places it
        // exactly once, at the end.
        if (k != PetKind::off) kinds.push_back(k);
    }
    kinds.push_back(PetKind::off);
    return kinds;
}

std::vector<PetTab::Part> PetTab::sections(const std::set<Part>& parts, PetKind pet) {
    std::vector<Part> shown;
    // This list sets the order on screen, whatever set the host passes. A new Part has to be added
    // here, in allParts() and in the switch in body(), or it won't be shown. With all parts and
    // `off`, the result is just the chooser.
    for (Part p : {Part::chooser, Part::character, Part::reactions}) {
        if (!parts.contains(p)) continue;
        if (p != Part::chooser && pet == PetKind::off) continue;
        shown.push_back(p);
    }
    return shown;
}

// Returns untranslated source text, which actionRow() passes through tr(). Kinds without a case of
// their own are handed to trioToyHelp().
std::string PetTab::toyHelp(PetKind kind) {
    switch (kind) {
        case PetKind::cat:
            return "Клубок выкатится к коту — он будет гонять его, а потом уснёт рядом. Клубок "
                   "можно пнуть или бросить мышью";
        case PetKind::capybara:
            return "Юдзу упадёт рядом или прямо на голову — капибара поносит её, покатает носом "
                   "и съест";
        case PetKind::ducks:
            return "Одуванчик для уток";
        default:
            return trioToyHelp(kind);
    }
}

std::optional<PanelNotice> PetTab::roomNotice(BarModel& model) {
    const std::optional<std::string> text = BarRoom::petNotice(model);
    if (!text) return std::nullopt;
    // The button is offered only where pressing it can help. With icons not yet hidden, it appears
    // when MacOS27 is off, or when it is on and MenuBar27 is available. If MacOS27 is on and
    // MenuBar27 isn't available, the warning stands without a button. MenuBar27 is consulted only
    // if the icons aren't hidden and MacOS27 is on.
    const bool offer = !model.hideIcons() && !(MacOS27::on() && !MenuBar27::shared().available());
    if (!offer) return PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill", *text);
    // The handler outlives this call and keeps the bare pointer, so it relies on the model
    // outliving the notice.
    BarModel* shared = &model;
    return PanelNotice(PanelNotice::Kind::warning, "exclamationmark.triangle.fill", *text,
                       "Спрятать лишние значки", [shared] {
                           views::withAnimation(UI2::ease(0.2), [&] { shared->setHideIcons(true); });
                       });
}

void PetTab::askTrick() {
    UI2Sound::play(UI2Sound::Kind::tap);
    // A flag and not a counter: several clicks before a stage serves it still make one request.
    PetStage::trickRequest = true;
}

void PetTab::askToy() {
    UI2Sound::play(UI2Sound::Kind::tap);
    PetStage::toyRequest = true;
}

// Called only while a pet is chosen, since the toy's icon, title and tooltip all depend on the
// kind. Both buttons are disabled together while the model isn't enabled.
views::View PetTab::actionRow() const {
    const PetKind pet = model->pet();
    views::View trick =
        plainButton(views::View(ActionPill{.symbol = "sparkles", .title = "Показать трюк", .prominent = true}),
                    askTrick)
            .help(tr("Питомец сразу затеет приключение: прятки, машинку, баню, погоню за хвостом…"));
    views::View toy = plainButton(views::View(ActionPill{.symbol = "gift",
                                                         .image = PetSprite::toyIcon(pet),
                                                         .title = PetSprite::toyTitle(pet)}),
                                  askToy)
                          .help(tr(toyHelp(pet)));
    return views::makeLayout(FlowLayout(7, 7), {std::move(trick), std::move(toy)})
        .disabled(!model->enabled());
}

views::View PetTab::chooser(bool dark) const {
    const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
    const PetKind pet = model->pet();
    views::View header =
        views::HStack({views::View(UI2IconSquare{.symbol = "pawprint.fill", .colors = UI2Icon::pet()}),
                       views::Text(tr("Кто живёт в строке меню"))
                           .font(UI2::header())
                           .foregroundStyle(colors.tx())
                           .accessibilityAddTraits(views::kAxHeader),
                       views::Spacer()},
                      views::VAlign::Center, 11);
    std::vector<views::View> cards;
    BarModel* shared = model;
    for (PetKind kind : cardKinds()) {
        // The handler captures the model pointer and the kind by value, not this PetTab. The
        // selection mark isn't set by the click: it follows from comparing each kind with the
        // model's pet on the next build.
        cards.push_back(views::View(PetCard{.kind = kind, .selected = pet == kind, .action = [shared, kind] {
            views::withAnimation(UI2::ease(0.2), [&] { shared->setPet(kind); });
        }}));
    }
    // The clamp comes before the cast because a negative count would turn into a huge size. A
    // gridCols of 0 or -1 gives one column.
    std::vector<views::GridItem> columns(static_cast<std::size_t>(std::max(gridCols, 1)),
                                         views::GridItem::flexible(10));
    std::vector<views::View> items{std::move(header),
                                   views::LazyVGrid(std::move(columns), std::move(cards), views::HAlign::Center,
                                                    10, 12, views::VAlign::Top)};
    // Without a pet there is nothing to click or play with, so an introduction replaces the
    // buttons and the handling hint.
    if (pet == PetKind::off) {
        items.push_back(views::View(UI2Hint::verbatim(
            tr("Кот, капибара или утка с утятами гуляют по свободному месту строки меню, спят, когда "
               "вы отошли, и отвечают на щелчок."))));
    } else {
        items.push_back(actionRow());
        items.push_back(views::View(
            UI2Hint::verbatim(tr("Щелчок по зверю — погладить, потянуть — поднять за шкирку."))));
    }
    return ui2Card(views::VStack(std::move(items), views::HAlign::Leading, 12).padding(13), UI2::rCard);
}

views::View PetTab::body(views::Ctx<PetTab>& ctx) const {
    UI2Trace::body("PetTab");
    const bool dark = ctx.env(views::env::colorScheme) == views::ColorScheme::Dark;
    std::vector<views::View> items;
    // The warning belongs to the chooser. An instance that shows only the other sections doesn't
    // ask for it, which avoids showing it twice when a host splits the parts between instances.
    if (parts.contains(Part::chooser)) {
        if (auto notice = roomNotice(*model)) items.push_back(views::View(std::move(*notice)));
    }
    for (Part part : sections(parts, model->pet())) {
        switch (part) {
            case Part::chooser:
                items.push_back(chooser(dark));
                break;
            case Part::character:
                items.push_back(character(dark));
                break;
            case Part::reactions:
                items.push_back(reactions(dark));
                break;
        }
    }
    return views::VStack(std::move(items), views::HAlign::Center, UI2::gap);
}

}  // namespace tessaline
