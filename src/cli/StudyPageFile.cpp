#include "cli/StudyPageFile.h"

#include <climits>
#include <string_view>

#include "file/Console.h"
#include "file/File.h"
#include "file/OpenFailure.h"
#include "html/StudyPage.h"

namespace cli {

bool WriteStudyPage(const Options& options, const char* sourceName, std::span<const uint8_t> file,
                    const plan::ListingPlan& plan, const analysis::FileAnalysis& analysis) {
  const char* name = options.htmlName;
  file::CFile page;
  if (!page.OpenWrite(name)) {
    file::ReportOpenFailure(name, file::OpenFailureText(page));
    return false;
  }
  // The page goes out as it is built, a part at a time: the page of a file
  // of millions of segments is larger than CFile's int count and than the
  // memory the run should take.
  const bool built = html::StudyPage({.name = sourceName,
                                      .file = file,
                                      .plan = plan,
                                      .analysis = analysis,
                                      .symbolMask = options.SymbolMask()},
                                     [&](std::string_view part) {
                                       return part.size() <= INT_MAX &&
                                              page.Write(part.data(), static_cast<int>(part.size()), nullptr) != 0 &&
                                              !page.WriteFailed();
                                     });
  page.Close();
  if (!built || page.WriteFailed()) {
    console::ErrF("Unable to write file %s\n", name);
    return false;
  }
  return true;
}

}  // namespace cli
