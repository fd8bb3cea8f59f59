// The cells of the card's contact sheet: four situations in three languages, three with the
// pointer on the card, and the slide-out row.
#include "main/notch/PeekSheet.h"

namespace tessaline {

namespace {

using PeekSheet::Cell;
using Tab = PeekContent::Tab;

// Pairs a cell with the text that follows the language code in its caption. The pointer refers to
// a string literal, so nobody owns or frees it.
struct Situation {
    Cell cell;
    const char* what;
};

// The order of this list carries meaning. Entries 0 to 3 are repeated in three languages, entries
// from 4 on appear once in Russian, and entry 0 is also the base of the slide-out row. Inserting
// an entry among the first four pushes the old fourth one into the Russian-only group. The list is
// built on the first call and shared afterwards.
const std::vector<Situation>& situations() {
    static const std::vector<Situation> list{
        {{.theme = "aiglow",
          .music = true,
          .pet = PetKind::cat,
          .clip = "sleep",
          .mood = "спит",
          .notch = true},
         "track, themes tab, under the notch"},
        {{.theme = "nightcity",
          .music = true,
          .pet = PetKind::capybara,
          .clip = "bath",
          .mood = "парится в бане",
          .notch = true,
          .light = true},
         "daytime look, track, themes tab"},
        {{.theme = "pxsunset",
          .pet = PetKind::ducks,
          .clip = "walk",
          .mood = "гуляют по бару",
          .notch = true,
          .tab = Tab::music},
         "nothing playing, music tab"},
        {{.theme = "absmesh",
          .pet = PetKind::cat,
          .clip = "idle",
          .mood = "хочет играть",
          .tab = Tab::decor},
         "decor tab, no notch: middle of the bar"},
        {{.theme = "aiglow",
          .music = true,
          .pet = PetKind::cat,
          .clip = "sleep",
          .mood = "спит",
          .notch = true,
          .tab = Tab::music,
          .hover = PeekHit::chip(2)},
         "music tab, pointer on the third chip"},
        {{.theme = "calmsea",
          .music = true,
          .pet = PetKind::cat,
          .clip = "idle",
          .mood = "хочет играть",
          .notch = true,
          .tab = Tab::decor,
          .decor = BarDecor::neon,
          .hover = PeekHit::button(1)},
         "decor tab with neon, pointer on play-pause"},
        {{.theme = "paper",
          .pet = PetKind::capybara,
          .clip = "bath",
          .mood = "парится в бане",
          .notch = true,
          .light = true,
          .hover = PeekHit::tab(2)},
         "daytime look, no music, pointer on the decor tab"},
    };
    return list;
}

}  // namespace

// Yields 4 × 3 + 3 = 15 cells with the present list. The sheet is drawn three to a row, so the
// inner loop over languages puts one situation on one row.
std::vector<Cell> PeekSheet::gridCells() {
    std::vector<Cell> cells;
    for (std::size_t s = 0; s < 4; ++s) {
        for (const char* lang : {"en", "ru", "de"}) {
            // Takes a copy, because the language and caption set below must not leak into the
            // shared list.
            Cell cell = situations()[s].cell;
            cell.lang = lang;
            cell.caption = std::string(lang) + " · " + situations()[s].what;
            cells.push_back(cell);
        }
    }
    // Starts where the loop above stops; the two 4s have to change together or situations are
    // repeated or dropped.
    for (std::size_t s = 4; s < situations().size(); ++s) {
        Cell cell = situations()[s].cell;
        cell.lang = "ru";
        cell.caption = std::string("ru · ") + situations()[s].what;
        cells.push_back(cell);
    }
    return cells;
}

std::vector<Cell> PeekSheet::slideCells() {
    struct Moment {
        double progress;
        bool reduce;
        const char* caption;
    };
    // The captions' times are progress × 0.2 s: 0.4 gives 0.08 s and 0.7 gives 0.14 s. A changed
    // progress needs a new caption, since the text is not computed. The last moment sets the
    // reduce flag instead and names a percentage.
    const Moment moments[] = {
        {0.15, false, "slides out of the notch · 0.03 s"},
        {0.4, false, "slides out of the notch · 0.08 s"},
        {0.7, false, "slides out of the notch · 0.14 s"},
        {1.0, false, "slides out of the notch · 0.20 s, open"},
        {0.5, true, "Reduce Motion: fades in place (50%)"},
    };
    std::vector<Cell> cells;
    for (const auto& m : moments) {
        Cell cell = situations()[0].cell;
        cell.lang = "ru";
        cell.progress = m.progress;
        cell.reduce = m.reduce;
        cell.caption = m.caption;
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace tessaline
