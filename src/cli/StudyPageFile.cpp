#include "cli/StudyPageFile.h"

#include <string>

#include "file/Console.h"
#include "file/File.h"
#include "file/OpenFailure.h"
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
  file::CFile out;
  if (!out.OpenWrite(name)) {
    file::ReportOpenFailure(name, file::OpenFailureText(out));
    return false;
  }
  out.Write(page.data(), static_cast<int>(page.size()), nullptr);
  out.Close();
  if (out.WriteFailed()) {
    console::ErrF("Unable to write file %s\n", name);
    return false;
  }
  return true;
}

}  // namespace cli
