#pragma once
// Why a file could not be opened or read, in the words the user reads after
// its name.

#include <string>

#include "file/File.h"

namespace file {

// The system's text for an errno value, as strerror gives it, safe in any thread.
std::string SystemReason(int error);

// Why an open failed: the system's text for error, "not a regular file" or
// "2 GiB or larger".
std::string OpenFailureText(OpenFailure why, int error);

// Why the last open of the file failed, in the same words.
std::string OpenFailureText(const CFile& file);

// "Unable to open file", an empty line, then "NAME: REASON" on standard error.
void ReportOpenFailure(const char* name, const std::string& reason);

}  // namespace file
