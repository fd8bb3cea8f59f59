// The accessibility tree the desktop answers: every application's menu bar with its items (at
// the positions the menu bar is drawn with), its status items as menu-bar extras, the front
// application's main window and Notification Center's banners.
#include "platform/desk/Accessibility.h"

#include <functional>

#include "platform/desktop/Desktop.h"

namespace desktop {

namespace ax = desk::ax;
using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Element ids within a process.
constexpr std::uint64_t kMenuBarId = 1;
constexpr std::uint64_t kExtrasId = 2;
// Menu items take 100 plus their index: 100 is the Apple menu, 101 the first menu of the
// application. The space up to kExtraBase holds 399 application menus before ids would meet those
// of the status items.
constexpr std::uint64_t kMenuItemBase = 100;
constexpr std::uint64_t kExtraBase = 500;
// A banner has two ids, one for its window and one for the group inside it: banner 7 is window
// 1007 and group 2000007. bannerAttribute tells them apart by comparing with kBannerBase, so
// banner ids must stay below 1999000.
constexpr std::uint64_t kBannerWindowBase = 1000;
constexpr std::uint64_t kBannerBase = 2000000;
// Lies inside the range of the banner windows; copyAttribute keeps the two apart by testing for
// Notification Center first.
constexpr std::uint64_t kMainWindowId = 3000;
// The menu-bar agent's groups, nested under its application element, and the overflow chevron
// at the bottom of them, four levels down.
constexpr std::uint64_t kAgentGroupBase = 4000;
constexpr std::uint64_t kAgentGroups = 3;
// Directly follows the last group (groups 4000 to 4002, chevron 4003), so agentAttribute reaches
// it by the same step of id + 1 that leads from group to group.
constexpr std::uint64_t kOverflowId = kAgentGroupBase + kAgentGroups;

ax::Reply value(ax::Value v) {
    return {ax::Error::Success, std::move(v)};
}
// An error reply carries an empty value.
ax::Reply error(ax::Error e) {
    return {e, {}};
}

// One attribute request about one application's elements: what each kind of element answers
// is worked out from this.
struct Query {
    // The references and the attribute view are borrowed, the layout from a local of
    // copyAttribute, so a query must not outlive the call that built it.
    const Desktop& desktop;
    const AppSpec& app;
    std::string_view attribute;
    // The menu bar as if this application were in front, on the first screen.
    const MenuBarLayout& layout;
    // From the desktop's space to the window list's (top-left) space.
    std::function<desk::Rect(const desk::Rect&)> topLeft;

    bool is(std::string_view name) const { return attribute == name; }
    bool asksGeometry() const { return is(ax::kPosition) || is(ax::kSize); }
    // Call only after asksGeometry(): an attribute other than the position is answered with the
    // size. The rectangle comes in the desktop's y-up space; once converted, its minY is the top
    // edge.
    ax::Reply frame(const desk::Rect& r) const {
        const desk::Rect t = topLeft(r);
        if (is(ax::kPosition)) return value(desk::Point{t.minX(), t.minY()});
        return value(desk::Size{t.width(), t.height()});
    }
    ax::Element element(std::uint64_t id) const { return {app.pid, id}; }
    bool isNotificationCenter() const { return app.bundleIdentifier == kNotificationCenterBundle; }
};

ax::Reply applicationAttribute(const Query& q) {
    const AppSpec& app = q.app;
    if (q.is(ax::kRole)) return value(std::string("AXApplication"));
    if (q.is(ax::kTitle)) return value(app.name);
    if (q.is(ax::kMenuBar)) {
        // A regular application has a menu bar even without menus of its own, since the Apple item
        // is there; others need at least one menu.
        if (app.menus.empty() && app.policy != desk::ActivationPolicy::Regular) {
            return error(ax::Error::NoValue);
        }
        return value(q.element(kMenuBarId));
    }
    if (q.is("AXExtrasMenuBar")) {
        if (app.statusItems.empty()) return error(ax::Error::NoValue);
        return value(q.element(kExtrasId));
    }
    // An application without windows succeeds with an empty list instead of failing, as does
    // Notification Center while no banner is up.
    if (q.is(ax::kWindows)) {
        std::vector<ax::Element> windows;
        if (q.isNotificationCenter()) {
            for (const auto& b : q.desktop.banners())
                windows.push_back(q.element(kBannerWindowBase + b.id));
        } else if (app.policy == desk::ActivationPolicy::Regular) {
            windows.push_back(q.element(kMainWindowId));
        }
        return value(windows);
    }
    return error(ax::Error::AttributeUnsupported);
}

ax::Reply menuBarAttribute(const Query& q) {
    if (q.is(ax::kRole)) return value(std::string("AXMenuBar"));
    if (q.is(ax::kChildren)) {
        // The Apple item is not part of layout.menus, so it is added first and the menus shift by
        // one: menus[0] gets id 101.
        std::vector<ax::Element> children{q.element(kMenuItemBase)};
        for (std::size_t i = 0; i < q.layout.menus.size(); ++i) {
            children.push_back(q.element(kMenuItemBase + 1 + i));
        }
        return value(children);
    }
    if (q.asksGeometry()) return q.frame(q.layout.bar);
    return error(ax::Error::AttributeUnsupported);
}

// Item 0 is the Apple menu; the application's menus follow.
ax::Reply menuItemAttribute(const Query& q, std::size_t index) {
    // Index 2 (id 102) reads menus[1]. The caller's range check keeps index - 1 within the menus.
    const desk::Rect frame = index == 0 ? q.layout.appleItem : q.layout.menus[index - 1].frame;
    if (q.is(ax::kRole)) return value(std::string("AXMenuBarItem"));
    if (q.is(ax::kTitle)) {
        return value(index == 0 ? std::string("Apple") : q.layout.menus[index - 1].title);
    }
    if (q.asksGeometry()) return q.frame(frame);
    if (q.is(ax::kChildren)) return value(std::vector<ax::Element>{});
    return error(ax::Error::AttributeUnsupported);
}

// The extras menu bar (kExtrasId) and the application's status items under it.
ax::Reply extrasAttribute(const Query& q, std::uint64_t id) {
    // Status items are numbered by their place among this application's slots in the current
    // layout, so an id may mean another item once the layout changes.
    std::vector<const StatusSlot*> mine;
    for (const auto& slot : q.layout.statusItems) {
        if (slot.ownerPID == q.app.pid) mine.push_back(&slot);
    }
    if (id == kExtrasId) {
        if (q.is(ax::kRole)) return value(std::string("AXMenuBar"));
        if (q.is(ax::kChildren)) {
            std::vector<ax::Element> children;
            for (std::size_t i = 0; i < mine.size(); ++i)
                children.push_back(q.element(kExtraBase + i));
            return value(children);
        }
        return error(ax::Error::AttributeUnsupported);
    }
    // The caller passes only ids from kExtraBase up here, so the unsigned subtraction cannot wrap:
    // 502 gives index 2. An index past the last slot means the item is gone.
    const std::size_t index = id - kExtraBase;
    if (index >= mine.size()) return error(ax::Error::InvalidUIElement);
    const StatusSlot& slot = *mine[index];
    if (q.is(ax::kRole)) return value(std::string("AXMenuBarItem"));
    if (q.is(ax::kSubrole)) return value(std::string("AXMenuExtra"));
    if (q.is(ax::kTitle) || q.is(ax::kDescription)) return value(slot.name);
    if (q.is(ax::kIdentifier)) return value(q.app.bundleIdentifier + "." + slot.glyph);
    if (q.asksGeometry()) return q.frame(slot.frame);
    return error(ax::Error::AttributeUnsupported);
}

// The menu-bar agent (macOS 27): groups in groups down to the overflow chevron, which has a
// frame only while the menu bar shows it.
ax::Reply agentAttribute(const Query& q, std::uint64_t id) {
    // The agent answers for itself like other applications, except that its children lead into the
    // groups.
    if (id == 0 && !q.is(ax::kChildren)) return applicationAttribute(q);
    if (id == kOverflowId) {
        if (q.is(ax::kRole)) return value(std::string("AXMenuBarItem"));
        if (q.is(ax::kIdentifier)) return value(std::string("menu-bar-overflow-indicator"));
        if (q.is(ax::kChildren)) return value(std::vector<ax::Element>{});
        if (!q.asksGeometry()) return error(ax::Error::AttributeUnsupported);
        for (const auto& slot : q.layout.statusItems) {
            if (slot.ownerPID == q.app.pid && slot.glyph == "overflow") return q.frame(slot.frame);
        }
        // The chevron's element stays valid while hidden: role and identifier still answer, only
        // its geometry has no value.
        return error(ax::Error::NoValue);
    }
    // Past this check the id is 0 or one of the groups, as the chevron was answered above.
    if (id != 0 && (id < kAgentGroupBase || id > kOverflowId)) {
        return error(ax::Error::InvalidUIElement);
    }
    if (q.is(ax::kChildren)) {
        // Each level has one child: 0 leads to 4000, then 4001, 4002 and at last the chevron,
        // 4003.
        return value(std::vector<ax::Element>{q.element(id == 0 ? kAgentGroupBase : id + 1)});
    }
    if (q.is(ax::kRole)) return value(std::string("AXGroup"));
    return error(ax::Error::AttributeUnsupported);
}

// Notification Center's banner windows and the banner group inside each.
ax::Reply bannerAttribute(const Query& q, std::uint64_t id) {
    const bool isWindow = id < kBannerBase;
    const std::uint64_t bannerId = isWindow ? id - kBannerWindowBase : id - kBannerBase;
    const Banner* banner = nullptr;
    for (const auto& b : q.desktop.banners()) {
        if (b.id == bannerId) banner = &b;
    }
    // An element kept by a client after its banner was removed ends here.
    if (!banner) return error(ax::Error::InvalidUIElement);
    // The window and the group inside it share one frame.
    if (q.asksGeometry()) return q.frame(q.desktop.bannerFrame(*banner));
    if (isWindow) {
        if (q.is(ax::kRole)) return value(std::string("AXWindow"));
        if (q.is(ax::kSubrole)) return value(std::string("AXSystemDialog"));
        if (q.is(ax::kChildren)) {
            return value(std::vector<ax::Element>{q.element(kBannerBase + bannerId)});
        }
        return error(ax::Error::AttributeUnsupported);
    }
    if (q.is(ax::kRole)) return value(std::string("AXGroup"));
    if (q.is(ax::kSubrole)) return value(std::string("AXNotificationCenterBanner"));
    if (q.is(ax::kTitle)) return value(banner->title);
    if (q.is(ax::kDescription)) {
        // Application, title and body in one string, such as "Mail, Lunch, At noon?".
        return value(banner->appName + ", " + banner->title + ", " + banner->body);
    }
    if (q.is(ax::kChildren)) return value(std::vector<ax::Element>{});
    return error(ax::Error::AttributeUnsupported);
}

ax::Reply mainWindowAttribute(const Query& q) {
    if (q.is(ax::kRole)) return value(std::string("AXWindow"));
    if (q.is(ax::kTitle)) return value(std::string("Untitled"));
    const auto& screens = q.desktop.screenSpecs();
    // The window starts 120 points in from the lower-left corner of the first screen and covers
    // 55% of each side: 550 by 440 on a screen of 1000 by 800. Without screens the geometry is
    // unsupported.
    if (q.asksGeometry() && !screens.empty()) {
        const auto& f = screens.front().frame;
        return q.frame({f.minX() + 120, f.minY() + 120, f.width() * 0.55, f.height() * 0.55});
    }
    return error(ax::Error::AttributeUnsupported);
}

}  // namespace

ax::Reply Desktop::copyAttribute(const ax::Element& element, std::string_view attribute,
                                 double timeout) {
    (void)timeout;  // an application that does not answer gives up at once here
    // Held until the reply is complete, because requests come from background queues and the query
    // reads the banners and screens by reference.
    Lock lock(mutex_);
    // Comes before the process lookup, so without permission even an unknown pid gets APIDisabled.
    if (!trusted_) return error(ax::Error::APIDisabled);
    const AppSpec* app = applicationByPID(element.pid);
    if (!app)
        return error(element.pid == ownPID_ ? ax::Error::NoValue : ax::Error::InvalidUIElement);
    // Refused before the attribute is looked at, so such an application fails for its menus,
    // windows and role alike.
    if (!app->answersAccessibility) return error(ax::Error::CannotComplete);

    const MenuBarLayout layout = layoutFor(0, app->pid);
    // The conversion is a private member, so it is handed to the free functions above as a lambda.
    const Query q{*this, *app, attribute, layout,
                  [this](const desk::Rect& r) { return toWindowListSpace(r); }};
    const std::uint64_t id = element.id;
    // The agent has its own id scheme and must branch off before the general ranges are tested.
    if (app->bundleIdentifier == kMenuBarAgentBundle) return agentAttribute(q, id);
    if (id == 0) return applicationAttribute(q);
    if (id == kMenuBarId) return menuBarAttribute(q);
    // The upper bound is inclusive because of the Apple item: three menus use ids 100 to 103.
    if (id >= kMenuItemBase && id <= kMenuItemBase + layout.menus.size()) {
        return menuItemAttribute(q, id - kMenuItemBase);
    }
    if (id == kExtrasId || (id >= kExtraBase && id < kBannerWindowBase)) {
        return extrasAttribute(q, id);
    }
    // Must precede the main window test: the window of banner 2000 has id 3000, the same as
    // kMainWindowId.
    if (q.isNotificationCenter() && id >= kBannerWindowBase) return bannerAttribute(q, id);
    if (id == kMainWindowId && app->policy == desk::ActivationPolicy::Regular) {
        return mainWindowAttribute(q);
    }
    return error(ax::Error::InvalidUIElement);
}

}  // namespace desktop
