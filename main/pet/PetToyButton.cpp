/*
 * Supplies the words and picture of a toy button for one pet kind at a time, keeping nothing
 * between calls. The words come from two separate switches over the same kinds, so a new character
 * needs a case in both; forgetting one shows only as an empty string. The picture takes another
 * route, from pet kind to toy kind to the toy art.
 */
#include "main/pet/PetToyButton.h"

#include "main/infra/Localization.h"
#include "main/pet/PetToyArt.h"
#include "main/pet/PetToyKind.h"

namespace tessaline {

// The title is translated here, so callers show it as it is.
std::string trioToyTitle(PetKind kind) {
    switch (kind) {
        case PetKind::santa:
            return tr("Дать подарок");
        case PetKind::fox:
            return tr("Дать мышку");
        case PetKind::dragon:
            return tr("Дать самоцвет");
        case PetKind::rumpel:
            return tr("Дать прялку");
        case PetKind::krampus:
            return tr("Дать колокольчик");
        case PetKind::robot:
            return tr("Дать гайку");
        case PetKind::alien:
            return tr("Дать шарик");
        default:
            return {};
    }
}

// Unlike the title, this text doesn't pass through tr; the literal is what the caller looks up, so
// editing a sentence also changes its lookup text.
std::string trioToyHelp(PetKind kind) {
    switch (kind) {
        case PetKind::santa:
            return "Подарок упадёт с неба — Санта-Клаус постучит по нему посохом, погоняет "
                   "валенком и откроет: конфетти и снег";
        case PetKind::fox:
            return "Заводная мышка побежит по бару — лиса прислушается и прыгнет «мышкуя». "
                   "Щёлкните по мышке — она заведётся снова";
        case PetKind::dragon:
            return "Самоцвет выкатится к дракону — он покатает его носом, дохнёт огоньком и уснёт "
                   "на своём кладе";
        case PetKind::rumpel:
            return "Прялка выкатится к Румпельштильцхену — он сядет прясть, и солома станет "
                   "золотом: золотые искры, а в конце — золотой салют. Щёлкните по прялке — "
                   "колесо закрутится";
        case PetKind::krampus:
            return "Колокольчик выкатится к Крампусу — он подобьёт его копытцем и прутиком, "
                   "колокольчик зазвенит и запрыгает, а Крампус задремлет рядом. Щёлкните по "
                   "колокольчику — он отскочит";
        case PetKind::robot:
            return "Латунная гайка выкатится к роботу — он подобьёт её соплом, притянет магнитом "
                   "и задремлет рядом на подзарядке. Щёлкните по гайке — она отскочит";
        case PetKind::alien:
            return "Светящийся шарик выкатится к пришельцу — он толкнёт его ладошкой, шарик "
                   "покатится и вспыхнет, а пришелец задремлет рядом. Щёлкните по шарику — он "
                   "отскочит";
        default:
            return {};
    }
}

// The check for a missing toy must come first, as the second test reads its value. A null picture
// can also come from the icon call itself.
gfx::ImageRef trioToyIcon(PetKind kind) {
    const auto toy = petToyKind(kind);
    if (!toy || !trio(*toy)) return nullptr;
    return PetToyArt::icon(*toy);
}

}  // namespace tessaline
