#include "cli/LoadQueries.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compare/LoadCompare.h"
#include "compare/LoadFingerprint.h"
#include "digest/Digest.h"
#include "cli/HintsFiles.h"
#include "cli/Switches.h"
#include "file/Console.h"
#include "file/OpenFailure.h"
#include "file/WholeFile.h"
#include "xex/LoadScan.h"
#include "cli/ContainedSource.h"
#include "cli/Version.h"
#include "archive/ContainedSource.h"

namespace cli {

namespace {

// The switch among those given that a load query cannot go with, or nullptr.
// -compare takes the names of -labels for its addresses.
const char* ConflictingSwitch(const Options& options) {
  if (options.compareFirst != nullptr && options.fingerprint) return "-fingerprint";
  if (options.batch) return "-batch";
  if (options.json) return "-json";
  if (options.compareFirst == nullptr) return WritingSwitch(options);
  Options writing = options;
  writing.labelsNames.clear();
  return WritingSwitch(writing);
}

// A file read whole, and how its reading ends.
struct NamedLoad {
  std::vector<uint8_t> bytes;
  xex::Fault fault;
};

// Reads the file as far as the report does, keeping none of its segments.
void ReadToEnd(NamedLoad& load) {
  xex::MemorySource source(load.bytes);
  const auto size = static_cast<uint32_t>(load.bytes.size());
  xex::LoadReader reader(source, size);
  while (reader.Next()) {
  }
  load.fault = reader.LastFault();
  // A file of just the header loads nothing, and is no sound file either: the
  // queries stop at it as at a fault.
  if (load.fault.code == xex::FaultCode::None && reader.SegmentsRead() == 0)
    load.fault = {xex::FaultCode::HeaderOnly, size};
}

// Where the line that a file is no load file goes: for -compare with the
// comparison, for -fingerprint apart from the list of digests.
enum class NotLoadFileTo : bool { Out, Err };

// A file read, and how its reading ends. Null, after a message, when it
// cannot be read or is no load file.
std::unique_ptr<NamedLoad> LoadNamedFile(const char* name, NotLoadFileTo notLoadFileTo) {
  auto load = std::make_unique<NamedLoad>();
  std::string reason;
  if (!ReadNamedSource(name, load->bytes, reason)) {
    file::ReportOpenFailure(name, reason);
    return nullptr;
  }
  ReadToEnd(*load);
  if (load->fault.code == xex::FaultCode::NotLoadFile) {
    const std::string line = std::string(name) + ": " + xex::FaultText(load->fault) + "\n";
    if (notLoadFileTo == NotLoadFileTo::Out) {
      console::Out(line);
    } else {
      console::ErrF("%s", line.c_str());
    }
    const std::string hint = archives::ContainerHint(name, load->bytes);
    if (!hint.empty()) console::ErrF("%s", hint.c_str());
    return nullptr;
  }
  return load;
}

bool StopsEarly(const NamedLoad& load) { return load.fault.code != xex::FaultCode::None; }

// "[0106] Error:  Truncated file: ..." as the report shows the fault.
std::string FaultText(const NamedLoad& load) { return xex::FaultLine(load.fault); }

// The names of the symbol files of -labels, one an address as the listing
// takes them, in ascending order of address; they point into hints. False,
// after the message, when a file cannot be read or is no symbol file.
bool ReadAddressNames(const Options& options, plan::Hints& hints, std::vector<compare::AddressName>& names) {
  if (!ReadSymbolFiles(options, nullptr, hints)) return false;
  for (const plan::HintLabel& label : hints.labels)
    names.push_back({label.address, label.original.empty() ? label.name : label.original});
  std::sort(names.begin(), names.end(),
            [](const compare::AddressName& x, const compare::AddressName& y) { return x.address < y.address; });
  return true;
}

int RunCompare(const Options& options) {
  plan::Hints hints;
  std::vector<compare::AddressName> names;
  if (!ReadAddressNames(options, hints, names)) return 1;
  const char* nameA = options.compareFirst;
  const char* nameB = options.compareSecond;
  const std::unique_ptr<NamedLoad> a = LoadNamedFile(nameA, NotLoadFileTo::Out);
  const std::unique_ptr<NamedLoad> b = LoadNamedFile(nameB, NotLoadFileTo::Out);
  if (!a || !b) return -1;
  console::OutF("A: %s\nB: %s\n", nameA, nameB);
  if (StopsEarly(*a)) console::OutF("A stops at %s\n", FaultText(*a).c_str());
  if (StopsEarly(*b)) console::OutF("B stops at %s\n", FaultText(*b).c_str());
  // A load that stops at a fault is not the same as one that goes on to the end.
  if (StopsEarly(*a) != StopsEarly(*b)) return -1;

  const compare::Comparison comparison =
      compare::CompareLoads(a->bytes, b->bytes, {.everyByte = options.allDiffs, .names = names});
  if (comparison.Same()) {
    console::Out("Same load\n");
    return 0;
  }
  console::Out("Not the same load\n");
  for (const std::string& text : comparison.told) console::OutF("  %s\n", text.c_str());
  const std::size_t untold = comparison.count - comparison.toldCount;
  if (untold > 0) console::OutF("  and %zu more difference%s\n", untold, untold == 1 ? "" : "s");
  return 2;
}

// The line as sha256sum writes it: a name that holds a backslash or a line
// end has them escaped, and the line begins with a backslash.
std::string ChecksumLine(const std::string& hex, const char* name) {
  std::string escaped;
  bool anyEscaped = false;
  for (const char* c = name; *c != '\0'; ++c) {
    const char* escape = *c == '\\' ? "\\\\" : *c == '\n' ? "\\n" : *c == '\r' ? "\\r" : nullptr;
    anyEscaped = anyEscaped || escape != nullptr;
    if (escape != nullptr) {
      escaped += escape;
    } else {
      escaped += *c;
    }
  }
  return (anyEscaped ? "\\" : "") + hex + "  " + escaped + "\n";
}

// A line for every file named, as sha256sum writes them; a file that cannot
// be read or is no load file is told about, and the others are still done.
int RunFingerprints(int argc, char** argv) {
  if (!digest::Available()) {
    console::ErrF("-fingerprint needs SHA-256, which this build lacks (Debian: libssl-dev, zlib1g-dev)\n");
    return -1;
  }
  int status = 0;
  for (int file = 1; file < argc; ++file) {
    const char* name = argv[file];
    const std::unique_ptr<NamedLoad> loaded = LoadNamedFile(name, NotLoadFileTo::Err);
    if (!loaded) {
      status = -1;
      continue;
    }
    console::Out(ChecksumLine(digest::Hex(compare::LoadFingerprint(loaded->bytes)), name));
    if (StopsEarly(*loaded)) console::ErrF("%s stops at %s\n", name, FaultText(*loaded).c_str());
  }
  return status;
}

}  // namespace

bool LoadQueryAsked(const Options& options) { return options.compareFirst != nullptr || options.fingerprint; }

int RunLoadQuery(const Options& options, int argc, char** argv) {
  const char* query = options.compareFirst != nullptr ? "-compare" : "-fingerprint";
  if (const char* conflict = ConflictingSwitch(options)) {
    console::OutF("%s cannot be combined with %s\n", query, conflict);
    return 1;
  }
  // -compare names its two files; -fingerprint takes one or more.
  if (options.compareFirst != nullptr && argc > 1) {
    console::OutF("%s cannot be combined with the file name %s\n", query, argv[1]);
    return 1;
  }
  if (options.compareFirst == nullptr && argc < 2) {
    PrintUsage(usageHeading);
    return 1;
  }
  console::ErrF("%s", versionBanner);
  return options.compareFirst != nullptr ? RunCompare(options) : RunFingerprints(argc, argv);
}

}  // namespace cli
