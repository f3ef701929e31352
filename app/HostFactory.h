#pragma once
// The one place that knows which host runs the game.
#include <functional>
#include <memory>
#include <string>

#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Result.h"

namespace korvex {

struct HostChoice {
    bool headless = false;
    int width = 600;  // window or frame size in pixels
    int height = 960;
    double frameTime = 1.0 / 120.0;  // headless only
    bool hiddenWindow = false;
    // Desktop: where the stored preferences and the credential file live ("" = the user's folders).
    std::string preferencesFile;
    // Headless: keep the desktop's stored preferences (preferencesFile, wrapped as for the window)
    // instead of ones in memory, so that what a play keeps (profile, records) lasts.
    bool storedPreferences = false;
    std::string credentialsFile;
    // Desktop, and headless with storedPreferences: wraps the stored preferences (a run's own settings that
    // must not be kept).
    std::function<std::unique_ptr<Preferences>(std::unique_ptr<Preferences>)> wrapPreferences;
};

Result<std::unique_ptr<Host>> CreateHost(const HostChoice& choice);

}  // namespace korvex
