#include "file/OpenFailure.h"

#include <system_error>

#include "file/Console.h"

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string OpenFailureText(const CFile& file) {
  switch (file.WhyOpenFailed()) {
    case OpenFailure::NotRegularFile:
      return "not a regular file";
    case OpenFailure::Beyond2GiB:
      return "larger than 2 GiB";
    case OpenFailure::None:
    case OpenFailure::System:
      break;
  }
  return SystemReason(file.OpenErrno());
}

void ReportOpenFailure(const char* name, const std::string& reason) {
  console::ErrF("Unable to open file\n\n%s: %s\n", name, reason.c_str());
}
