/*
 * Finds which switch to name when a run that writes only its own report was also asked for a
 * listing or files.
 */
#include "cli/Options.h"

#include "listing/Dialect.h"

namespace cli {

const char* WritingSwitch(const Options& options) {
  // A dialect without a switch name falls through; -xa with -d returns the dialect's switch.
  if (const char* dialectSwitch = listing::DialectOf(options.syntax).switchName) return dialectSwitch;
  if (options.disassembleTyped) return "-d";
  if (options.traceTyped) return "-trace";
  if (options.infoName != nullptr) return "-info";
  if (options.infoOutName != nullptr) return "-infoout";
  if (!options.labelsNames.empty()) return "-labels";
  if (options.labelsOutName != nullptr) return "-labelsout";
  if (options.split) return "-split";
  if (options.dumps) return "-dumps";
  if (options.htmlName != nullptr) return "-html";
  return nullptr;
}

}  // namespace cli
