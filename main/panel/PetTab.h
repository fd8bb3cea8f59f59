// PetTab: the editor of the menu-bar pet. The chooser (one PetCard per offered kind and "no
// pet" last, the trick and toy buttons while a pet lives on the bar), the character section
// (adventures, size, the ducks' ducklings) and the reactions section (five reaction chips and
// three switches). Every control reads `BarModel::pet` and `BarModel::petPrefs` afresh and writes
// the model at once; the tab keeps nothing. The trick and toy buttons raise the stages' request
// flags (`PetStage::trickRequest`, `toyRequest`), which the next frame of a stage with a pet
// serves. A host picks the parts one instance shows (the window's edit page shows the chooser
// across its width and the two sections side by side). A view of the panel; main thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/model/PetKind.h"
#include "main/model/PetPrefs.h"
#include "platform/views/Accessibility.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
struct PanelNotice;

struct PetTab {
    enum class Part { chooser, character, reactions };
    static const std::set<Part>& allParts();

    BarModel* model = nullptr;  // the shared model, which outlives every view
    std::set<Part> parts = allParts();
    int gridCols = 2;

    // The chooser's cards: the offered kinds without `off`, then `off` last.
    static std::vector<PetKind> cardKinds();
    // The sections this instance shows, in order: none of the two without a pet.
    static std::vector<Part> sections(const std::set<Part>& parts, PetKind pet);

    // The adventure levels and their Russian segment titles and help texts; any other stored
    // value reads as 1 ("Обычно").
    static const std::vector<double>& eventLevels();
    static std::string_view eventsTitle(double events);
    static std::string_view eventsHelp(double events);
    // The size levels: 0.82 below 0.9, else 1.0.
    static double sizeLevel(double size);
    // The ducklings' count after a step of +1 or −1: raised only up to 3, lowered only above 0.
    static int ducklingsStep(int count, int delta);
    // "N/5": how many of cursor, notifications, music, sleep and system are on.
    static std::string reactionsValue(const PetPrefs& prefs);
    // The toy button's tooltip for a kind, as its Russian source text.
    static std::string toyHelp(PetKind kind);
    // The room warning, when the chooser is shown and the pet lacks room; its button hides
    // surplus icons unless they are hidden already or the macOS 27 icon manager cannot work.
    static std::optional<PanelNotice> roomNotice(BarModel& model);

    // The actions of the trick and toy buttons: a tap, then the stages' request flag.
    static void askTrick();
    static void askToy();

    views::View body(views::Ctx<PetTab>& ctx) const;

  private:
    views::View chooser(bool dark) const;
    views::View actionRow() const;
    views::View character(bool dark) const;
    views::View ducklingsRow(bool dark) const;
    views::View reactions(bool dark) const;
};

}  // namespace tessaline
