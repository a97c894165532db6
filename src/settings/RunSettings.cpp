#include "settings/RunSettings.h"

RunSettings runSettings;

void ResetRunSettings() { runSettings = RunSettings{}; }
