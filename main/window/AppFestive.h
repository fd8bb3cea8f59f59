// The New Year season in the window and the panel. AppFestiveCard: the card that names New Year
// mode, counts the days to the fireworks of New Year's midnight and carries the mode's switch;
// its full form (the New Year page) adds the fireworks button or a link, its compact form (the
// looks page) is one 52 pt row with a link. AppNewYearPage: the window's New Year page (the full
// card, four tiles of what the mode brings, the festive ready looks and the festive pets).
// QuickFestiveRow: the control panel's New Year row. AppFestiveDays: the day count they share,
// read from the clock and the local calendar. The card colours are the same in both looks.
// Views; main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "main/model/PetKind.h"
#include "main/window/AppPage.h"
#include "platform/gfx/Color.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

namespace AppFestiveDays {
// Whole days from the start of the local day of `now` (seconds since 1970) to midnight on
// 1 January of the coming year; 0 throughout January and whenever the calendar cannot say.
int toMidnight(double now);
// The same for the clock's time now.
int toMidnight();
// "Салют через N дн." in the user's language.
std::string line(int days);
}  // namespace AppFestiveDays

namespace FestiveColors {
inline constexpr gfx::Color ground = gfx::Color::rgba(0.17, 0.06, 0.09);
inline constexpr gfx::Color red = gfx::Color::rgba(0.91, 0.29, 0.37);
inline constexpr gfx::Color gold = gfx::Color::rgba(1.0, 0.82, 0.4);
inline constexpr gfx::Color snow = gfx::Color::rgba(1.0, 0.55, 0.58);
inline constexpr gfx::Color countdown = gfx::Color::rgba(1.0, 0.7, 0.73);
inline constexpr gfx::Color rose = gfx::Color::rgba(0.95, 0.79, 0.8);
inline constexpr gfx::Color ink = gfx::Color::rgba(0.16, 0.06, 0.09);
inline constexpr gfx::Color chosen = gfx::Color::rgba(1.0, 0.56, 0.69);
}  // namespace FestiveColors

struct AppFestiveCard {
    BarModel* model = nullptr;
    bool big = false;
    std::function<void()> open;  // none: the fireworks button instead of the link

    // What the card shows for its inputs.
    struct Form {
        bool compact = false;
        bool link = false;  // the link "Открыть →"; else the fireworks button (full form)
        double titleSize = 20;
        double inset = 18;  // the full form's inner space
        friend bool operator==(const Form&, const Form&) = default;
    };
    static Form form(bool big, bool hasOpen);
    static constexpr double kCompactHeight = 52;

    // The fireworks button: whether a show runs now and whether the button can be used.
    static bool fireworksRunning(const BarModel& model);
    static bool fireworksAllowed(const BarModel& model);

    views::View body(views::Ctx<AppFestiveCard>& ctx) const;
};

struct AppNewYearPage {
    BarModel* model = nullptr;
    std::function<void(AppEditTab)> open;  // the edit page at a tab

    static constexpr std::array<PetKind::Case, 3> kPets = {PetKind::santa, PetKind::krampus,
                                                           PetKind::rumpel};
    // One tile of what the mode brings (title and description are localisation keys).
    static views::View part(const std::string& symbol, const std::string& title,
                            const std::string& description);

    views::View body(views::Ctx<AppNewYearPage>& ctx) const;
};

struct QuickFestiveRow {
    BarModel* model = nullptr;
    views::View body(views::Ctx<QuickFestiveRow>& ctx) const;
};

}  // namespace tessaline
