// LoginItem: whether Tessaline starts when the user logs in. On Linux this is the XDG autostart
// entry "tessaline.desktop" in the user's autostart folder: registering writes it, unregistering
// removes it, and its presence is the status.
#pragma once

#include <filesystem>

#include "platform/base/Result.h"

namespace tessaline::LoginItem {

// The four states a login item can be in; an autostart entry is only ever enabled or not
// registered.
enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// <XDG config home>/autostart/tessaline.desktop
std::filesystem::path entryPath();

Status status();
// Writes the entry for the running executable.
base::Status registerItem();
// Removes the entry; a missing entry is success.
base::Status unregisterItem();

}  // namespace tessaline::LoginItem
