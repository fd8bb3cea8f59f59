// The desktop that answers when none is installed: no screens, no other applications, nothing
// trusted, never idle, and the machine's own power sources as the kernel reports them. It
// keeps windows and status items unplaced.
#pragma once

#include "platform/desk/Backend.h"

namespace desk {

// Most overrides are constant answers or empty bodies, so callers need no check for a missing
// desktop. The only state is the window counter and the pasteboard text, neither guarded by a
// lock. The members declared here without a body are the ones that need more than a constant.
class NullBackend : public Backend {
  public:
    std::vector<Screen> screens() const override { return {}; }
    double statusBarThickness() const override { return 24; }
    bool darkAppearance() const override { return false; }
    // Increments before returning, so the first window gets 1 and the second 2, and 0 stays free
    // for "no window" as in Event::windowNumber. Removing a window leaves the counter alone, so a
    // number is not handed out again.
    std::int64_t windowAdded(Window&) override { return ++lastWindow_; }
    void windowChanged(Window&) override {}
    void windowRemoved(Window&) override {}
    void statusItemAdded(StatusItem&) override {}
    void statusItemChanged(StatusItem&) override {}
    void statusItemRemoved(StatusItem&) override {}
    void popoverShown(Popover&) override {}
    void popoverClosed(Popover&) override {}
    void popUpMenu(std::shared_ptr<Menu>, Point) override {}
    Point pointerLocation() const override { return {}; }
    ModifierFlags modifierFlags() const override { return 0; }
    // 0 is the status of a combination that is not taken, so the registration reads as accepted;
    // the arguments are dropped, and no press comes from this class.
    int registerHotKey(std::uint32_t, std::uint32_t, std::uint64_t) override { return 0; }
    void cursorChanged(Cursor) override {}
    std::int32_t processIdentifier() const override;
    void activateApplication() override {}
    bool applicationIsActive() const override { return false; }
    std::vector<RunningApplication> runningApplications() const override { return {}; }
    std::optional<RunningApplication> frontmostApplication() const override { return {}; }
    std::optional<RunningApplication> menuBarOwningApplication() const override { return {}; }
    bool reduceMotion() const override { return false; }
    bool reduceTransparency() const override { return false; }
    bool increaseContrast() const override { return false; }
    std::optional<std::filesystem::path> desktopImageURL(const Screen&) const override {
        return {};
    }
    std::filesystem::path homeDirectory() const override;
    bool openURL(const std::string&) override { return false; }
    std::optional<std::string> applicationToOpenURL(const std::string&) const override {
        return std::nullopt;
    }
    bool openApplication(const std::string&) override { return false; }
    bool accessibilityTrusted(bool) override { return false; }
    // The error agrees with accessibilityTrusted() answering false, whichever element or attribute
    // is asked for.
    ax::Reply copyAttribute(const ax::Element&, std::string_view, double) override {
        return {ax::Error::APIDisabled, {}};
    }
    bool processExists(std::int32_t) const override { return false; }
    // The braces make an empty optional, meaning no list at all, which callers can tell from a
    // list with no windows in it. In openPanel() the same braces make an empty vector.
    std::optional<std::vector<WindowInfo>> windowList(bool) const override { return {}; }
    std::optional<PowerSourcesInfo> powerSources() const override;
    bool lowPowerMode() const override { return false; }
    // Zero reads as input at this very moment, so a positive idle threshold is not reached.
    double secondsSinceLastInput(InputKind) const override { return 0; }
    double processCPUTime() const override;
    std::optional<CPUTicks> hostCPUTicks() const override;
    // Code that branches on the system version takes its 14.0.0 path here, although
    // hardwareModel() says Linux.
    OperatingSystemVersion osVersion() const override { return {14, 0, 0}; }
    std::string hardwareModel() const override { return "Linux"; }
    bool displayAsleep(std::uint32_t) const override { return false; }
    bool sessionLocked() const override { return false; }
    std::optional<NowPlayingInfo> nowPlaying() const override { return {}; }
    // The text stays inside this object; passing none clears it, and pasteboard() hands back a
    // copy.
    void setPasteboard(std::optional<std::string> text) override { pasteboard_ = std::move(text); }
    std::optional<std::string> pasteboard() const override { return pasteboard_; }
    bool playSound(const std::string&) override { return false; }
    bool playSoundBuffer(const SoundPlayback&) override { return false; }
    // Nothing to stop, since playSoundBuffer() starts nothing.
    void stopSoundBuffer(std::uint64_t) override {}
    std::vector<std::filesystem::path> openPanel(const OpenPanelOptions&) override { return {}; }
    std::optional<std::filesystem::path> savePanel(const SavePanelOptions&) override { return {}; }
    int alert(const AlertOptions&) override { return 0; }

  private:
    std::int64_t lastWindow_ = 0;
    std::optional<std::string> pasteboard_;
};

// This process's user and system processor time (the real one, from the kernel).
double realProcessCPUTime();

}  // namespace desk
