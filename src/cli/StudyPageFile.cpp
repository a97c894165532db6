#include "cli/StudyPageFile.h"

#include <string>

#include "file/WholeFile.h"
#include "html/StudyPage.h"

namespace cli {

bool WriteStudyPage(const Options& options, const char* sourceName, std::span<const uint8_t> file,
                    const plan::ListingPlan& plan, const analysis::FileAnalysis& analysis) {
  const char* name = options.htmlName;
  const std::string page = html::StudyPage({.name = sourceName,
                                            .file = file,
                                            .plan = plan,
                                            .analysis = analysis,
                                            .symbolMask = options.SymbolMask()});
  return file::WriteWholeFile(name, page);
}

}  // namespace cli
