// What the shell uses of the settings subsystem: the updater, the feedback mail and the source
// of the taken hot keys that the settings page shows. The settings themselves open through
// SettingsWindow (main/window). Main thread only.
#pragma once

#include "main/settings/Feedback.h"
#include "main/settings/SettingsView.h"
#include "main/settings/Updates.h"
#include "platform/base/UserDefaults.h"
