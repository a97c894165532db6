/*
 * Holds the run's settings and sets them back to defaults.
 */
#include "driver/RunSettings.h"

RunSettings runSettings;

void ResetRunSettings() { runSettings = RunSettings{}; }
