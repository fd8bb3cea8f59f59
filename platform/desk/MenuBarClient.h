// The menu-bar client framework of macOS 27, a private system framework that lets a client
// restrict which status items the menu bar shows: a client opens it by path, looks its classes
// up by name and asks which selectors they implement before using them, builds an
// assessment-mode configuration naming the bundle identifiers whose items may stay, and
// activates an assertion with it; while the assertion is active the system hides every other
// status item, and invalidating it brings them back. The desktop decides whether the framework
// exists (the simulated Mac offers it in scenarios that run macOS 27; the null desktop never).
//
// Also here, the two questions the icon manager asks of the bundle's place: where the main
// bundle lies and which folders count as application folders.
//
// Main thread, except the activation's completion, which may run on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk::mbclient {

// An initialised configuration; its contents belong to the framework.
class Configuration {
  public:
    virtual ~Configuration() = default;
};

class Assertion {
  public:
    virtual ~Assertion() = default;
    // activateWithConfiguration:completionHandler:. `done` runs once, later, on any thread, with
    // none on success or the error's description.
    virtual void activate(std::shared_ptr<Configuration> configuration,
                          std::function<void(std::optional<std::string> error)> done) = 0;
    // Whether the object answers `selector` (e.g. "invalidate").
    virtual bool respondsTo(std::string_view selector) const = 0;
    virtual void invalidate() = 0;
};

class Framework {
  public:
    virtual ~Framework() = default;
    virtual bool hasClass(std::string_view className) const = 0;
    // Whether the class object itself implements `selector` ("alloc").
    virtual bool classImplements(std::string_view className, std::string_view selector) const = 0;
    // Whether its instances implement `selector`.
    virtual bool instancesRespond(std::string_view className, std::string_view selector) const = 0;
    // alloc, then initWithAllowedSystemItems:allowedBundleIdentifiers: with both lists in the
    // order given; null when the initialiser answers nil.
    virtual std::shared_ptr<Configuration> makeConfiguration(
        const std::vector<std::int64_t>& systemItems,
        const std::vector<std::string>& bundleIdentifiers) = 0;
    // allocWithZone:, then init.
    virtual std::shared_ptr<Assertion> makeAssertion() = 0;
};

// Opens the framework at `path` (loaded for good); null when the system has none there.
std::shared_ptr<Framework> openFramework(const std::string& path);

}  // namespace desk::mbclient

namespace desk {

// The main bundle's path as the system sees it; none when it cannot be told.
std::optional<std::filesystem::path> mainBundlePath();
// The application folders of the local domain, then those of the user's.
std::vector<std::filesystem::path> applicationDirectories();

}  // namespace desk
