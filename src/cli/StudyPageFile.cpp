#include "cli/StudyPageFile.h"

#include <string>

#include "file/Console.h"
#include "file/File.h"
#include "file/OpenFailure.h"
#include "html/StudyPage.h"

bool WriteStudyPage(const Options& options, const char* sourceName, const FileId& sourceId, const FileId& destId,
                    std::span<const uint8_t> file, const trace::ListingPlan& plan,
                    const analysis::FileAnalysis& analysis) {
  const char* name = options.htmlName;
  const FileId existing = IdentifyPath(name);
  if (SameFile(existing, sourceId)) {
    console::ErrF("Refusing to overwrite the source file %s\n", name);
    return false;
  }
  if (SameFile(existing, destId)) {
    console::ErrF("Refusing to overwrite the destination file %s\n", name);
    return false;
  }
  if (options.infoOutName != nullptr && SameFile(existing, IdentifyPath(options.infoOutName))) {
    console::ErrF("Refusing to overwrite the hints file %s\n", name);
    return false;
  }
  const std::string page = html::StudyPage({.name = sourceName,
                                            .file = file,
                                            .plan = plan,
                                            .analysis = analysis,
                                            .symbolMask = options.SymbolMask()});
  CFile out;
  if (!out.OpenWrite(name)) {
    ReportOpenFailure(name, OpenFailureText(out));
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
