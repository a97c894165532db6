/*
 * Turns parsed options back into the text of one switch for conflict messages: -trace with -info
 * gives "-trace", -info alone gives "-info", because traceTyped stays false.
 */
#include "cli/Options.h"

const char* WritingSwitch(const Options& options) {
  if (options.syntax == SyntaxMode::Xa) return "-xa";
  if (options.syntax == SyntaxMode::Xasm) return "-xasm";
  if (options.disassembleTyped) return "-d";
  if (options.traceTyped) return "-trace";
  if (options.infoName != nullptr) return "-info";
  if (options.infoOutName != nullptr) return "-infoout";
  if (options.split) return "-split";
  if (options.dumps) return "-dumps";
  if (options.htmlName != nullptr) return "-html";
  return nullptr;
}
