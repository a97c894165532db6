/*
 * Holds the settings record, puts it back to its defaults and finds which writing switch was
 * given.
 */
#include "settings/RunSettings.h"

RunSettings runSettings;

// Pointers in the record are overwritten; nothing they point at is freed.
void ResetRunSettings() { runSettings = RunSettings{}; }

const char* WritingSwitch(const RunSettings& settings) {
  if (settings.syntax == SyntaxMode::Xa) return "-xa";
  if (settings.syntax == SyntaxMode::Xasm) return "-xasm";
  if (settings.disassembleTyped) return "-d";
  if (settings.traceTyped) return "-trace";
  if (settings.infoName != nullptr) return "-info";
  if (settings.infoOutName != nullptr) return "-infoout";
  if (settings.split) return "-split";
  if (settings.dumps) return "-dumps";
  return nullptr;
}
