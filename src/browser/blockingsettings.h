#pragma once

#include "blocking/contentblocker.h"

class SettingsStore;

// Blocking as the settings have it: [Blocking] Enabled (on unless "0") and Lists (file paths
// separated by ";"), with the user's own filters in the configuration folder and the compiled
// lists in the cache folder.
ContentBlocker::Settings ReadBlockingSettings(const SettingsStore &settings);
