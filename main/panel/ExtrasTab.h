// ExtrasTab: the editor of what the system lays on and under the menu bar besides the bar: the
// decoration that hangs under it (and whether it hugs the camera notch), the notch card's
// settings, the New Year season with its fireworks, and the text banner. A host picks the
// sections it shows (`parts`, always shown in case order) and the columns of the decoration
// grid: the edit page's decoration tab shows the decorations in three columns, the window's
// text page the banner alone.
//
// The tab keeps nothing but the banner field's keyboard focus: every control reads and writes
// the shared BarModel, and what it changes reaches the stages through the model's observation.
// Choices that change what the bar shows are written inside the kit's 0.2 s ease.
//
// A view of the panel; main thread only.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>

#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct ExtrasTab {
    enum class Part { decor, notch, festive, banner };
    static constexpr std::array<Part, 4> allParts = {Part::decor, Part::notch, Part::festive,
                                                     Part::banner};
    // The most characters (as the user sees them) the banner field keeps.
    static constexpr int maxCharacters = 48;

    struct State {
        bool textFocused = false;
    };

    BarModel* model = nullptr;  // the shared model, which outlives every view
    std::set<Part> parts{allParts.begin(), allParts.end()};
    int decorCols = 1;

    // The grid's columns: `decorCols`, at least one.
    static int columns(int decorCols);

    // What the banner field writes: the text cut to 48 characters, stored when it changed; a
    // text with something besides spaces and tabs switches the banner on, and nothing here
    // ever switches it off.
    static void writeText(BarModel& model, const std::string& text);
    // What the banner switch writes; true when the field should take the keyboard focus (the
    // banner was switched on without a text to show).
    static bool writeBannerOn(BarModel& model, bool on);
    // The characters (grapheme clusters) of the stored text and the counter "<n>/48".
    static int characters(const std::string& text);
    static std::string counter(const BarModel& model);

    // Why fireworks cannot start now: the application is off, or the bar is a line; none when
    // they can.
    static std::optional<std::string> fireworksBlocked(const BarModel& model);
    // The notch-hugging row: a notched screen and a shown decoration that follows the notch.
    static bool showsHugRow(const BarModel& model, bool notched);
    // The decorations section's New Year row: no decoration of the user's and the season on.
    static bool showsFestiveRow(const BarModel& model);

    // The sections' header summaries.
    static std::string decorSummary(const BarModel& model);
    static std::string festiveSummary(const BarModel& model);
    static std::string bannerSummary(const BarModel& model);

    views::View body(views::Ctx<ExtrasTab>& ctx) const;

  private:
    views::View decorSection() const;
    views::View festiveSection(const views::Environment& env) const;
    views::View bannerSection(views::Ctx<ExtrasTab>& ctx) const;
    views::View bannerField(views::Ctx<ExtrasTab>& ctx) const;
    views::View bannerNotice() const;
};

// The notch card's settings as the extras tab shows them.
views::View extrasNotchModule();

}  // namespace tessaline
