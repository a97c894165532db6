/*
 * Reads a file through FileReading and writes one through CFile; either way a failure ends in a
 * result the caller can test.
 */
#include "file/WholeFile.h"

#include <algorithm>

#include "file/Console.h"
#include "file/File.h"
#include "file/FileReading.h"
#include "file/OpenFailure.h"

namespace file {

int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  FileReading file;
  if (!file.Open(name, reason)) return 0;
  // Cleared only once the file is open, so a refused name leaves the caller's bytes untouched.
  bytes.clear();
  return file.ReadRest(bytes, reason) ? 1 : 0;
}

bool WriteWholeFile(const char* name, std::string_view text) {
  CFile file;
  if (!file.OpenWrite(name)) {
    ReportOpenFailure(name, OpenFailureText(file));
    return false;
  }
  // CFile takes an int count: a text over 2 GiB goes in parts.
  constexpr std::size_t partMost = std::size_t{1} << 30;
  for (std::size_t done = 0; done < text.size(); done += partMost)
    file.Write(text.data() + done, static_cast<int>(std::min(text.size() - done, partMost)), nullptr);
  // Close comes before the check because gathered bytes may reach the system only then.
  file.Close();
  if (file.WriteFailed()) {
    console::ErrF("Unable to write file %s\n", name);
    return false;
  }
  return true;
}

}  // namespace file
