// Small system services: the general pasteboard (text), system sounds by name, the open and
// save panels and alerts. On the simulated desktop the panels and alerts answer from a
// scripted reply.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desk {

void pasteboardClear();
void pasteboardSetString(const std::string& text);
std::optional<std::string> pasteboardString();

// Plays a named system sound ("Tink", "Pop" ...); false when there is no such sound.
bool playSystemSound(const std::string& name);

struct OpenPanelOptions {
    std::string message;
    std::vector<std::string> allowedExtensions;  // empty: any
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
};
// The chosen files; empty when cancelled.
std::vector<std::filesystem::path> runOpenPanel(const OpenPanelOptions& options);

struct SavePanelOptions {
    std::string message;
    std::string nameFieldValue;
    std::vector<std::string> allowedExtensions;
};
std::optional<std::filesystem::path> runSavePanel(const SavePanelOptions& options);

struct AlertOptions {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons;  // first is the default
};
// The index of the chosen button.
int runAlert(const AlertOptions& options);

// Posts a user notification with a title and a message through the system's notification
// service (on the simulated desktop a banner of Notification Center under the application's
// own name). The texts are handed over as they are, never as script or shell text. False when
// there is no notification service.
bool postNotification(const std::string& title, const std::string& message);

}  // namespace desk
