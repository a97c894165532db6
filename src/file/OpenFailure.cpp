/*
 * Turns the outcome of an open into its reason text and prints that text after the file's name.
 */
#include "file/OpenFailure.h"

#include <system_error>

#include "file/Console.h"

namespace file {

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string OpenFailureText(OpenFailure why, int error) {
  switch (why) {
    case OpenFailure::NotRegularFile:
      return "not a regular file";
    case OpenFailure::Beyond2GiB:
      return "2 GiB or larger";
    // None has no words of its own: like System, it gives the system's text for error.
    case OpenFailure::None:
    case OpenFailure::System:
      break;
  }
  return SystemReason(error);
}

std::string OpenFailureText(const CFile& file) { return OpenFailureText(file.WhyOpenFailed(), file.OpenErrno()); }

void ReportOpenFailure(const char* name, const std::string& reason) {
  console::ErrF("Unable to open file\n\n%s: %s\n", name, reason.c_str());
}

}  // namespace file
