// The accessibility interface: elements of other applications (their menu bars, windows,
// notification banners) and their attributes, observers of their window notifications, and the
// trust check. Every request carries the element's messaging time-out; an application that does
// not answer within it gives kCannotComplete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/desk/Geometry.h"

namespace desk::ax {

enum class Error : int {
    Success = 0,
    Failure = -25200,
    IllegalArgument = -25201,
    InvalidUIElement = -25202,
    CannotComplete = -25204,
    AttributeUnsupported = -25205,
    NotImplemented = -25208,
    APIDisabled = -25211,
    NoValue = -25212,
};

// An element: the application element of a process (id 0) or one of its parts.
struct Element {
    std::int32_t pid = 0;
    std::uint64_t id = 0;
    friend bool operator==(const Element&, const Element&) = default;
};

using Value = std::variant<std::monostate, Element, std::vector<Element>, Point, Size, std::string,
                           double, bool>;

struct Reply {
    Error error = Error::NoValue;
    Value value;

    bool ok() const { return error == Error::Success; }
    // The value when the request succeeded and it has type T.
    template <class T>
    std::optional<T> as() const {
        if (!ok()) return std::nullopt;
        if (const T* v = std::get_if<T>(&value)) return *v;
        return std::nullopt;
    }
};

// Attribute and notification names.
inline constexpr const char* kMenuBar = "AXMenuBar";
inline constexpr const char* kChildren = "AXChildren";
inline constexpr const char* kPosition = "AXPosition";
inline constexpr const char* kSize = "AXSize";
inline constexpr const char* kTitle = "AXTitle";
inline constexpr const char* kDescription = "AXDescription";
inline constexpr const char* kRole = "AXRole";
inline constexpr const char* kSubrole = "AXSubrole";
inline constexpr const char* kIdentifier = "AXIdentifier";
inline constexpr const char* kWindows = "AXWindows";
inline constexpr const char* kFocusedWindowChanged = "AXFocusedWindowChanged";
inline constexpr const char* kMainWindowChanged = "AXMainWindowChanged";
inline constexpr const char* kWindowCreated = "AXWindowCreated";

// Whether this process may use accessibility; with `prompt` the desktop shows its request.
bool isProcessTrusted(bool prompt = false);

Element applicationElement(std::int32_t pid);
// Seconds an element's requests may wait for its application (0: the system default).
void setMessagingTimeout(const Element& element, double seconds);
Reply copyAttribute(const Element& element, std::string_view attribute);

// Receives notifications of one process once it is added to the main run loop.
class Observer {
  public:
    using Callback = std::function<void(const Element&, const std::string& notification)>;
    // Empty when the process does not exist.
    static std::unique_ptr<Observer> create(std::int32_t pid, Callback callback);
    ~Observer();
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    Error addNotification(const Element& element, const std::string& notification);
    void addToMainRunLoop() { scheduled_ = true; }
    void removeFromMainRunLoop() { scheduled_ = false; }

    std::int32_t pid() const { return pid_; }
    // Desktop side: a notification of the observed process.
    void deliver(const Element& element, const std::string& notification) const;

  private:
    Observer(std::int32_t pid, Callback callback) : pid_(pid), callback_(std::move(callback)) {}
    std::int32_t pid_;
    Callback callback_;
    std::vector<std::pair<Element, std::string>> registered_;
    bool scheduled_ = false;
};

}  // namespace desk::ax
