/*
 * Decides whether menu-bar text is light or dark and writes the answer to the model. update runs
 * the chain: gatherFacts collects the state of the system, button and wallpaper, decideMenuText
 * turns it into an answer, applySetting lets the user's choice or the launch hold override that,
 * and logLine describes the outcome. Wallpaper and timer callbacks lead back to update through a
 * weak handle, so they do nothing once the object is gone. The last on-screen button answer
 * carries over from one run to the next.
 */
#include "main/sensing/MenuTextDecision.h"

#include <cmath>
#include <cstdio>

#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Power.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

bool isDarkName(const std::optional<std::string>& name) {
    return name == desk::kAppearanceDarkAqua || name == desk::kAppearanceVibrantDark;
}

// Matches exact names only. Any other appearance gives none, which isDarkName counts as not dark
// and the log shows as a question mark.
std::optional<std::string> bestMatch(const std::string& name) {
    for (const char* known : {desk::kAppearanceDarkAqua, desk::kAppearanceVibrantDark,
                              desk::kAppearanceAqua, desk::kAppearanceVibrantLight}) {
        if (name == known) return name;
    }
    return std::nullopt;
}

// Visibility alone is not enough, since a window placed outside all screens can still report
// itself visible.
bool onScreen(const desk::StatusButton& button) {
    const desk::Window* window = button.window();
    if (!window || !window->isVisible()) return false;
    for (const auto& screen : desk::screens()) {
        if (window->frame().intersects(screen.frame)) return true;
    }
    return false;
}

bool hasNotch(const std::optional<desk::Screen>& screen) {
    if (DevSim::notchWidth()) return true;
    if (!screen || !screen->auxiliaryTopLeftArea || !screen->auxiliaryTopRightArea) return false;
    // The gap must exceed 10 points, the same threshold notchOf uses in the zone measurement.
    return screen->auxiliaryTopRightArea->minX() - screen->auxiliaryTopLeftArea->maxX() > 10;
}

// Rounds to steps of 0.05, so 0.43 and 0.46 both become 0.45. update logs a line when its text
// changes, and tiny luma shifts would otherwise each add one.
double toNearest005(double v) {
    return std::round(v * 20) / 20;
}

std::string describe(const WallpaperLuma& w) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "left %.2f right %.2f — ", toNearest005(w.left),
                  toNearest005(w.right));
    return buffer + w.why + (w.exact ? "" : " (approx)");
}

const char* lightOrDark(bool light) {
    return light ? "light" : "dark";
}

// The button counts as off screen: the first rule that applies.
void decideOffScreen(const MenuTextFacts& f, std::optional<bool> right,
                     const std::optional<bool>& lastButtonLight, MenuTextAnswer& a) {
    // With reduced transparency the wallpaper is not consulted at all: the remembered button
    // answer decides, or else the system theme.
    if (f.reduceTransparency && lastButtonLight) {
        a.light = *lastButtonLight;
        a.reason = "last button answer, reduce transparency";
    } else if (f.reduceTransparency) {
        a.light = f.systemDark;
        a.reason = "system theme, reduce transparency";
    } else if (right) {
        a.light = *right;
        a.reason = "wallpaper, button not on screen";
    } else if (lastButtonLight) {
        a.light = *lastButtonLight;
        a.reason = "last button answer, button not on screen";
    } else if (auto style = f.stripStyle; style && (*style == "light" || *style == "dark")) {
        // The style describes the wallpaper, so a dark one calls for light text.
        a.light = *style == "dark";
        a.reason = "wallpaper style " + *style + ", button not on screen";
    } else {
        a.light = f.systemDark;
        a.reason = "system theme, button not on screen";
    }
    // Set on the off-screen path alone, whichever rule above gave the answer: a strip is cached
    // but does not have the expected number of columns.
    a.unreadable = f.stripCached && !f.stripValid;
}

}  // namespace

void AppearanceProbe::attach(desk::StatusButton& button) {
    // The handler captures this, so the probe must live as long as the button can call it.
    // onChange is looked up at each call and may be set after attaching.
    button.setAppearanceHandler([this] {
        if (onChange) onChange();
    });
}

std::optional<bool> classifyLuma(double luma, bool exact) {
    // True means light text, so a dark wallpaper gives true. The undecided band is wider for an
    // approximate luma: 0.35 gives light text when exact and no answer when not.
    const double lower = exact ? 0.42 : 0.28;
    const double upper = exact ? 0.58 : 0.72;
    if (luma >= upper) return false;
    if (luma <= lower) return true;
    return std::nullopt;
}

MenuTextAnswer decideMenuText(const MenuTextFacts& f, std::optional<bool>& lastButtonLight) {
    const bool button = isDarkName(f.buttonMatch);
    MenuTextAnswer a{.light = button, .reason = "button"};
    // Before macOS 26 the button's appearance alone decides, and lastButtonLight stays untouched.
    if (!f.macOS26) return a;
    std::optional<bool> left;
    std::optional<bool> right;
    if (f.wallpaper) {
        a.wallpaperText = describe(*f.wallpaper);
        left = classifyLuma(f.wallpaper->left, f.wallpaper->exact);
        right = classifyLuma(f.wallpaper->right, f.wallpaper->exact);
    }
    if (f.buttonOnScreen) {
        // Stored only while the button is on screen, because decideOffScreen falls back on it
        // later.
        lastButtonLight = button;
        // A button that departs from the system theme is believed. When it merely matches the
        // theme, a clear wallpaper reading on the right may overrule it, but only with a notch and
        // without reduced transparency.
        if (button != f.systemDark) {
            a.reason = "button, differs from system theme";
        } else if (f.notch && !f.reduceTransparency && right && *right != button) {
            a.light = *right;
            // The reason names the wallpaper, not the text: light text goes with a dark wallpaper.
            a.reason = std::string("wallpaper ") + (*right ? "dark" : "light") +
                       ", button = system theme";
        }
    } else {
        decideOffScreen(f, right, lastButtonLight, a);
    }
    // The left side gets its own value just when it differs; none means it follows the main
    // answer.
    if (left && *left != a.light) a.left = left;
    return a;
}

MenuTextDecision::MenuTextDecision(BarModel& model, double start)
    : model_(model), appearanceStart_(start), self_(std::make_shared<MenuTextDecision*>(this)) {}

// Callbacks test this pointer as well as the weak handle, so clearing it also stops one that has
// already locked the handle.
MenuTextDecision::~MenuTextDecision() {
    *self_ = nullptr;
}

MenuTextFacts MenuTextDecision::gatherFacts() {
    // Needs a non-null item_, which update checks before calling.
    const desk::StatusButton& button = *item_->button();
    MenuTextFacts f{.buttonMatch = bestMatch(button.effectiveAppearance()),
                    .buttonOnScreen = onScreen(button),
                    .systemDark = desk::effectiveAppearanceIsDark(),
                    .macOS26 = desk::operatingSystemVersion().major >= 26,
                    .reduceTransparency = model_.reduceTransparency()};
    // The simulation replaces facts, not the answer, so the ordinary rules still run on it.
    // "hidden" keeps the button's real appearance and changes its visibility alone.
    if (auto sim = DevSim::menuButton()) {
        if (*sim == "dark") {
            f.buttonMatch = desk::kAppearanceVibrantDark;
            f.buttonOnScreen = true;
        } else if (*sim == "light") {
            f.buttonMatch = desk::kAppearanceVibrantLight;
            f.buttonOnScreen = true;
        } else if (*sim == "hidden") {
            f.buttonOnScreen = false;
        }
        f.simulation = " [sim " + *sim + "]";
    }
    auto all = desk::screens();
    std::optional<desk::Screen> screen = all.empty() ? desk::mainScreen() : all.front();
    f.notch = hasNotch(screen);
    if (f.macOS26 && screen) {
        std::weak_ptr<MenuTextDecision*> weak = self_;
        f.wallpaper = MenuTextGuess::wallpaperLuma(
            *screen, model_.geometry().zones().leftEnd, desk::statusBarThickness(), [weak] {
                if (auto self = weak.lock(); self && *self) (*self)->update();
            });
    }
    if (const auto& strip = MenuTextGuess::strip()) {
        f.stripCached = true;
        // A strip of the wrong size still counts as cached; decideOffScreen reports that
        // combination as unreadable.
        f.stripValid = strip->luma.size() == MenuTextGuess::kColumns;
        if (strip->style) {
            std::string style = *strip->style;
            for (char& c : style) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            f.stripStyle = style;
        }
    }
    return f;
}

void MenuTextDecision::applySetting(MenuTextAnswer& a) {
    const MenuTextMode mode = model_.menuText();
    if (mode != MenuTextMode::automatic) {
        a.light = mode == MenuTextMode::light;
        a.reason = "set by user";
        // The user's choice covers the whole bar, so a separate left value is dropped.
        a.left.reset();
        return;
    }
    auto& defaults = base::UserDefaults::standard();
    const auto stored = defaults.boolValue(kAutoLastKey);
    // During the launch hold a stored answer is shown in place of the fresh one, and nothing new
    // is stored. Without a stored answer the fresh one goes through.
    if (base::mediaTime() - appearanceStart_ < kLaunchHold) {
        if (!appearanceRecheck_) {
            // The flag limits this to one timer, however often update runs during the hold.
            appearanceRecheck_ = true;
            std::weak_ptr<MenuTextDecision*> weak = self_;
            base::DispatchQueue::main().asyncAfter(kRecheckAfter, [weak] {
                if (auto self = weak.lock(); self && *self) (*self)->update();
            });
        }
        if (stored) {
            a.light = *stored;
            a.reason = "held at launch (" + a.reason + ")";
            a.left.reset();
        }
        return;
    }
    // An unset value differs from both answers, so the first decision after the hold is stored as
    // well.
    if (stored != a.light) defaults.set(kAutoLastKey, a.light);
}

std::string MenuTextDecision::logLine(const MenuTextFacts& f, const MenuTextAnswer& a) const {
    std::string button = "?";
    if (f.buttonMatch) {
        button = *f.buttonMatch;
        // Shortens the name for the log: NSAppearanceNameVibrantDark becomes VibrantDark.
        for (auto pos = button.find("NSAppearanceName"); pos != std::string::npos;
             pos = button.find("NSAppearanceName")) {
            button.erase(pos, std::string_view("NSAppearanceName").size());
        }
    }
    return std::string("menu text ") + lightOrDark(a.light) +
           (a.left ? std::string(", left ") + lightOrDark(*a.left) : "") + " (" + a.reason +
           ") | button " + button + (f.buttonOnScreen ? "" : " (not on screen)") + f.simulation +
           ", system " + (f.systemDark ? "dark" : "light") + ", wallpaper " + a.wallpaperText;
}

void MenuTextDecision::update() {
    Diag::step("appearance: check");
    if (!item_) {
        Diag::step("idle (after appearance)");
        return;
    }
    const MenuTextFacts facts = gatherFacts();
    MenuTextAnswer answer = decideMenuText(facts, lastButtonLight_);
    // Each model value is compared before it is set, so an unchanged answer causes no write. This
    // flag is independent of the user's setting, which applySetting handles next.
    if (model_.menuTextUnreadable() != answer.unreadable) {
        model_.setMenuTextUnreadable(answer.unreadable);
    }
    applySetting(answer);
    if (model_.lightText() != answer.light) model_.setLightText(answer.light);
    if (model_.lightTextLeft() != answer.left) model_.setLightTextLeft(answer.left);
    const std::string line = logLine(facts, answer);
    // Repeated checks with the same outcome leave a single line in the log.
    if (line != appearanceLine_) {
        appearanceLine_ = line;
        Log::write(line);
    }
    Diag::step("idle (after appearance)");
}

}  // namespace tessaline
