// The accessibility tree the desktop answers: every application's menu bar with its items (at
// the positions the menu bar is drawn with), its status items as menu-bar extras, the front
// application's main window and Notification Center's banners.
#include "platform/desk/Accessibility.h"

#include "platform/desktop/Desktop.h"

namespace desktop {

namespace ax = desk::ax;
using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Element ids within a process.
constexpr std::uint64_t kMenuBarId = 1;
constexpr std::uint64_t kExtrasId = 2;
constexpr std::uint64_t kMenuItemBase = 100;
constexpr std::uint64_t kExtraBase = 500;
constexpr std::uint64_t kBannerWindowBase = 1000;
constexpr std::uint64_t kBannerBase = 2000000;
constexpr std::uint64_t kMainWindowId = 3000;

ax::Reply value(ax::Value v) {
    return {ax::Error::Success, std::move(v)};
}
ax::Reply error(ax::Error e) {
    return {e, {}};
}

}  // namespace

ax::Reply Desktop::copyAttribute(const ax::Element& element, std::string_view attribute,
                                 double timeout) {
    (void)timeout;  // an application that does not answer gives up at once here
    Lock lock(mutex_);
    if (!trusted_) return error(ax::Error::APIDisabled);
    const AppSpec* app = applicationByPID(element.pid);
    if (!app)
        return error(element.pid == ownPID_ ? ax::Error::NoValue : ax::Error::InvalidUIElement);
    if (!app->answersAccessibility) return error(ax::Error::CannotComplete);

    // The menu bar is laid out on the first screen, as if this application were in front.
    MenuBarLayout layout = layoutFor(0, app->pid);
    auto topLeft = [&](const desk::Rect& r) { return toWindowListSpace(r); };
    auto frameReply = [&](const desk::Rect& r) -> ax::Reply {
        desk::Rect t = topLeft(r);
        if (attribute == ax::kPosition) return value(desk::Point{t.minX(), t.minY()});
        return value(desk::Size{t.width(), t.height()});
    };
    bool geometry = attribute == ax::kPosition || attribute == ax::kSize;
    bool isNC = app->bundleIdentifier == kNotificationCenterBundle;

    std::uint64_t id = element.id;
    if (id == 0) {
        if (attribute == ax::kRole) return value(std::string("AXApplication"));
        if (attribute == ax::kTitle) return value(app->name);
        if (attribute == ax::kMenuBar) {
            if (app->menus.empty() && app->policy != desk::ActivationPolicy::Regular) {
                return error(ax::Error::NoValue);
            }
            return value(ax::Element{app->pid, kMenuBarId});
        }
        if (attribute == "AXExtrasMenuBar") {
            if (app->statusItems.empty()) return error(ax::Error::NoValue);
            return value(ax::Element{app->pid, kExtrasId});
        }
        if (attribute == ax::kWindows) {
            std::vector<ax::Element> windows;
            if (isNC) {
                for (const auto& b : banners_)
                    windows.push_back({app->pid, kBannerWindowBase + b.id});
            } else if (app->policy == desk::ActivationPolicy::Regular) {
                windows.push_back({app->pid, kMainWindowId});
            }
            return value(windows);
        }
        return error(ax::Error::AttributeUnsupported);
    }
    if (id == kMenuBarId) {
        if (attribute == ax::kRole) return value(std::string("AXMenuBar"));
        if (attribute == ax::kChildren) {
            std::vector<ax::Element> children{{app->pid, kMenuItemBase}};
            for (std::size_t i = 0; i < layout.menus.size(); ++i) {
                children.push_back({app->pid, kMenuItemBase + 1 + i});
            }
            return value(children);
        }
        if (geometry) return frameReply(layout.bar);
        return error(ax::Error::AttributeUnsupported);
    }
    if (id >= kMenuItemBase && id <= kMenuItemBase + layout.menus.size()) {
        std::size_t index = id - kMenuItemBase;
        desk::Rect frame = index == 0 ? layout.appleItem : layout.menus[index - 1].frame;
        if (attribute == ax::kRole) return value(std::string("AXMenuBarItem"));
        if (attribute == ax::kTitle) {
            return value(index == 0 ? std::string("Apple") : layout.menus[index - 1].title);
        }
        if (geometry) return frameReply(frame);
        if (attribute == ax::kChildren) return value(std::vector<ax::Element>{});
        return error(ax::Error::AttributeUnsupported);
    }
    if (id == kExtrasId || (id >= kExtraBase && id < kBannerWindowBase)) {
        std::vector<const StatusSlot*> mine;
        for (const auto& slot : layout.statusItems) {
            if (slot.ownerPID == app->pid) mine.push_back(&slot);
        }
        if (id == kExtrasId) {
            if (attribute == ax::kRole) return value(std::string("AXMenuBar"));
            if (attribute == ax::kChildren) {
                std::vector<ax::Element> children;
                for (std::size_t i = 0; i < mine.size(); ++i)
                    children.push_back({app->pid, kExtraBase + i});
                return value(children);
            }
            return error(ax::Error::AttributeUnsupported);
        }
        std::size_t index = id - kExtraBase;
        if (index >= mine.size()) return error(ax::Error::InvalidUIElement);
        if (attribute == ax::kRole) return value(std::string("AXMenuBarItem"));
        if (attribute == ax::kSubrole) return value(std::string("AXMenuExtra"));
        if (attribute == ax::kTitle || attribute == ax::kDescription)
            return value(mine[index]->name);
        if (attribute == ax::kIdentifier) {
            return value(app->bundleIdentifier + "." + mine[index]->glyph);
        }
        if (geometry) return frameReply(mine[index]->frame);
        return error(ax::Error::AttributeUnsupported);
    }
    if (isNC && id >= kBannerWindowBase) {
        bool isWindow = id < kBannerBase;
        std::uint64_t bannerId = isWindow ? id - kBannerWindowBase : id - kBannerBase;
        const Banner* banner = nullptr;
        for (const auto& b : banners_) {
            if (b.id == bannerId) banner = &b;
        }
        if (!banner) return error(ax::Error::InvalidUIElement);
        if (geometry) return frameReply(bannerFrame(*banner));
        if (isWindow) {
            if (attribute == ax::kRole) return value(std::string("AXWindow"));
            if (attribute == ax::kSubrole) return value(std::string("AXSystemDialog"));
            if (attribute == ax::kChildren) {
                return value(std::vector<ax::Element>{{app->pid, kBannerBase + bannerId}});
            }
            return error(ax::Error::AttributeUnsupported);
        }
        if (attribute == ax::kRole) return value(std::string("AXGroup"));
        if (attribute == ax::kSubrole) return value(std::string("AXNotificationCenterBanner"));
        if (attribute == ax::kTitle) return value(banner->title);
        if (attribute == ax::kDescription) {
            return value(banner->appName + ", " + banner->title + ", " + banner->body);
        }
        if (attribute == ax::kChildren) return value(std::vector<ax::Element>{});
        return error(ax::Error::AttributeUnsupported);
    }
    if (id == kMainWindowId && app->policy == desk::ActivationPolicy::Regular) {
        if (attribute == ax::kRole) return value(std::string("AXWindow"));
        if (attribute == ax::kTitle) return value(std::string("Untitled"));
        if (geometry && !screens_.empty()) {
            const auto& f = screens_.front().frame;
            return frameReply(
                {f.minX() + 120, f.minY() + 120, f.width() * 0.55, f.height() * 0.55});
        }
        return error(ax::Error::AttributeUnsupported);
    }
    return error(ax::Error::InvalidUIElement);
}

}  // namespace desktop
