// DevSystem: the control file's commands that reach out of the application to the system:
// test notifications through the system's notification service, activating another
// application, and the wallpaper store's probe and copy. Every outside text goes over as one
// value (a notification's text, one bundle identifier), never as script or shell text.
// Main thread; the wallpaper probe runs on a utility queue and only writes its log line there.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaline {

class DevContext;

namespace DevSystem {

// The most notifications one "testNotify" posts, and the longest gap between two (seconds).
inline constexpr std::int64_t kMostNotifications = 100;
inline constexpr double kLongestGap = 60;
// The longest bundle identifier taken.
inline constexpr std::size_t kLongestBundleID = 255;

// "testNotify": n notifications "Проверка i из n" titled "Tessaline", "testNotifyGap" seconds
// apart (1.5 by default), each logged "test notification i/n posted".
void testNotify(DevContext& context);
// "testNotification": one notification "Проверка волны Tessaline".
void testNotification(DevContext& context);
// "devActivate" with "devActivateLaunch": the menu watch's activation of a bundle identifier.
void devActivate(DevContext& context);
// "wallpaperProbe" and "copyWallpaperStore".
void wallpaperProbe(DevContext& context);
void copyWallpaperStore(DevContext& context);

// Whether `id` is a bundle identifier: 1 … 255 of A-Z, a-z, 0-9, "." and "-".
bool isBundleID(std::string_view id);

}  // namespace DevSystem

}  // namespace tessaline
