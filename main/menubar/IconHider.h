// IconHider: takes surplus status icons off the menu bar. Before macOS 27 it adds two status
// items beside the application's own: a chevron that switches between hidden and shown, and a
// thin separator stretched to 10,000 points while the icons are hidden, which pushes every
// status item left of it off the bar (the user drags icons across it with ⌘ held to choose).
// From macOS 27 on the chevron alone switches the system's own hiding, which MenuBar27
// manages. Every hide and show posts "tessaline.iconsChanged"; a show hides again 12 s later.
//
// The application delegate owns one for the process: it calls setEnabled with the model's
// hideIcons at launch and on every change, and its hot key calls toggle(). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Image.h"

namespace desk {
class StatusItem;
}

namespace tessaline {

class MenuBar27;

// Posted on the default centre after every hide and show, no user information.
inline constexpr const char* kIconsChanged = "tessaline.iconsChanged";

class IconHider {
  public:
    static constexpr const char* kChevronName = "tessaline.chevron";
    static constexpr const char* kSeparatorName = "tessaline.separator";
    static constexpr const char* kLayoutKey = "hiderLayoutV2";
    static constexpr double kSeparatorShown = 9;
    static constexpr double kSeparatorHidden = 10000;
    static constexpr const char* kHiddenSymbol = "chevron.compact.left";
    static constexpr const char* kShownSymbol = "chevron.compact.right";

    // `manager` runs the macOS 27 hiding (none: MenuBar27::shared()).
    explicit IconHider(MenuBar27* manager = nullptr);
    ~IconHider();
    IconHider(const IconHider&) = delete;
    IconHider& operator=(const IconHider&) = delete;

    // Turns hiding on (making the items and hiding at once) or off (removing them).
    void setEnabled(bool on);
    bool enabled() const { return separator_ || chevron_; }
    bool collapsed() const { return collapsed_; }
    // reveal() when collapsed, else collapse(); the chevron's click does the same.
    void toggle();
    void toggleClicked() { toggle(); }
    void collapse();
    // Shows the icons and hides them again `autoHideAfter` seconds later.
    void reveal();
    double autoHideAfter = 12;

    const std::shared_ptr<desk::StatusItem>& chevron() const { return chevron_; }
    const std::shared_ptr<desk::StatusItem>& separator() const { return separator_; }
    // The chevron's symbol and its accessibility description as last set.
    const std::string& chevronSymbol() const { return chevronSymbol_; }
    const std::string& chevronDescription() const { return chevronDescription_; }

    // The separator's mark: a thin rounded bar, 6 × 18 pt, template.
    static gfx::ImageRef separatorImage(double scale = 2);

  private:
    MenuBar27& manager() const;
    void turnOn();
    void turnOff();
    void setEnabled27(bool on);
    void makeChevron();
    void setChevron(bool hidden);
    void scheduleRehide();
    void cancelRehide();
    void collapseFailed(const std::string& error);

    MenuBar27* manager_;
    std::shared_ptr<desk::StatusItem> separator_;
    std::shared_ptr<desk::StatusItem> chevron_;
    bool collapsed_ = false;
    base::TimerHandle rehide_;
    std::string chevronSymbol_;
    std::string chevronDescription_;
    base::WeakFactory<IconHider> weak_{this};
};

}  // namespace tessaline
