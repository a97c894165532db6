// libFuzzer target: one whole run of Tolvane, in process, on the fuzzer's bytes.
//
// The first bytes choose the command line, the rest is the load file:
//   byte 0  bits 0-1 syntax (none, -d, -xa, -xasm), bit 2 -silent, bit 3 -split,
//           bit 4 -dumps, bit 5 -gaps, bit 6 aliases, bit 7 '/' as switch character
//   byte 1  bits 0-2 destination (see destinations), bit 3 source named blk0001.blk,
//           bit 4 switches after the file names, bit 5 -disallow_all first,
//           bit 6 -disallow_all last, bit 7 -gaps value from gapTexts
//   byte 2-3 -gaps value, little-endian, given as hexadecimal text
//           (with bit 7 of byte 1: byte 2 picks a text from gapTexts)
//   byte 4  bits 0-5 allow switches of the symbol groups, bit 6 -labels hints.txt
//           (the hints file's text read as a symbol file), bit 7 -labelsout names.lab
//   byte 5  bits 0-5 disallow switches of the symbol groups, bit 6 -0, bit 7 -alldiffs
//   byte 6  bit 0 "--" ahead of the file names, bit 1 the source by its absolute path,
//           bit 2 the file names even with -compare, bit 3 the file is a disk image
//           (named after bits 4-5 from imageNames), bit 6 -extract out,
//           bit 7 files on the image named as IMAGE!PATH too (with bit 6: out/
//           holds a symbolic link where the source's files would go)
//   byte 7  bits 0-1 none, -compare source other.xex, -compare other.xex source,
//           -fingerprint; bit 2 other.xex is the load file with one byte changed,
//           else cut short; bits 3-7 where, in 32nds of the load file
//   byte 8  bit 0 -batch, bit 1 -json, bit 2 -lint, bit 3 -jobs (value from byte 9),
//           bit 4 the names on standard input instead of the command line,
//           bit 5 that list separated by NUL bytes, bit 6 the directory "." as a source too,
//           bit 7 no run: the file is read as an archive, from memory (see ReadArchive)
//   byte 9  -jobs value: 1 to 4 from bits 0-1, or with bit 7 a text from jobTexts;
//           bit 2 -strict
//   byte 10 bit 0 -trace, bit 1 -info hints.txt, bit 2 -infoout (bits 3-4 pick its
//           name from infoOutNames), bit 5 -html (bits 6-7 pick its name from htmlNames)
//   byte 11 the length of the hints file, whose text follows
//   then    the load file, or the disk image
// Missing bytes count as zero.
//
// The run takes place in a private directory that the process enters once, so
// that the block files, the symbol file and the destination land there; they
// are removed after every run. Give libFuzzer absolute paths for the corpus and
// the artifacts.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/MemberName.h"
#include "archive/MemberSource.h"
#include "cli/RunDriver.h"
#include "file/Console.h"

namespace {

constexpr std::size_t switchBytes = 12;

struct SwitchName {
  std::string_view name;
  std::string_view alias;
};

constexpr std::array<SwitchName, 4> syntaxSwitches{{{"", ""}, {"d", "dis"}, {"xa", "xa"}, {"xasm", "xasm"}}};
constexpr std::array<SwitchName, 6> allowSwitches{{
    {"allow_zpage_lo", "azl"},
    {"allow_zpage_hi", "azh"},
    {"allow_osvars", "aov"},
    {"allow_chips", "ac"},
    {"allow_mathrom", "amr"},
    {"allow_osrom", "aos"},
}};
constexpr std::array<SwitchName, 6> disallowSwitches{{
    {"disallow_zpage_lo", "dzl"},
    {"disallow_zpage_hi", "dzh"},
    {"disallow_osvars", "dov"},
    {"disallow_chips", "dc"},
    {"disallow_mathrom", "dmr"},
    {"disallow_osrom", "dos"},
}};
constexpr SwitchName silentSwitch{"silent", "s"};
constexpr SwitchName compareSwitch{"compare", "compare"};
constexpr SwitchName fingerprintSwitch{"fingerprint", "fingerprint"};
const std::string otherFile = "other.xex";
constexpr SwitchName disallowAllSwitch{"disallow_all", "dall"};

// Empty: no destination. The others collide with files the run reads or writes.
constexpr std::array<std::string_view, 8> destinations{
    "", "out.xex", "in.xex", "blk0000.blk", "blk0001.blk", "system.inc", "symbols.asx", "nodir/out.xex",
};
// -infoout's file, also where it collides with the files the run reads or writes.
constexpr std::array<std::string_view, 4> infoOutNames{"found.txt", "hints.txt", "in.xex", "out.xex"};
// -html's page, also where it collides with the source, the destination or -infoout's file.
constexpr std::array<std::string_view, 4> htmlNames{"page.html", "in.xex", "out.xex", "found.txt"};
// Values as a person might type them, including ones that do not convert.
constexpr std::array<std::string_view, 8> gapTexts{"0", "1", "10", "FFFF", "1FFFF", "0x10", "zz", "-1"};
// -jobs values that are refused.
constexpr std::array<std::string_view, 4> jobTexts{"0", "1025", "2x", ""};
// The list of names a run reads on standard input.
constexpr const char* nameListFile = "names.lst";
// The names of a disk image, which tell its format, and of files on it.
constexpr std::array<std::string_view, 4> imageNames{"in.atr", "in.xfd", "in.atr.gz", "in.atz"};
// The last three name a disk image and an archive as members, and a file on
// the image, when the source is an archive that holds them (see fuzz/run).
constexpr std::array<std::string_view, 7> filesOnImage{
    "!AUTORUN.SYS", "!SUB/GAME.COM", "!MISSING.COM", "!2", "!disk.atr", "!pack.zip", "!disk.atr!AUTORUN.SYS"};

std::string workDir;

// Everything the run left, with the directories -extract makes.
void RemoveRunFiles() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) std::filesystem::remove_all(entry.path(), error);
}

void LeaveWorkDir() {
  if (workDir.empty() || ::chdir(workDir.c_str()) != 0) return;
  RemoveRunFiles();
  if (::chdir("/") == 0) ::rmdir(workDir.c_str());
}

std::string SwitchText(const SwitchName& name, bool alias, bool slash) {
  return std::string(slash ? "/" : "-") + std::string(alias ? name.alias : name.name);
}

bool NamesOnInput(const std::array<uint8_t, switchBytes>& choice) { return choice[8] & 0x10; }

// The source, the destination (a second source with -batch) and maybe ".".
std::vector<std::string> FileNames(const std::array<uint8_t, switchBytes>& choice, const std::string& source) {
  std::vector<std::string> names{choice[6] & 0x02 ? workDir + "/" + source : source};
  if (choice[6] & 0x80) {
    for (const std::string_view path : filesOnImage) names.push_back(source + std::string(path));
  }
  const std::string_view dest = destinations[choice[1] & 0x07];
  if (!dest.empty()) names.emplace_back(dest);
  if (choice[8] & 0x40) names.emplace_back(".");
  return names;
}

// Puts the names on standard input as a file; returns the descriptor that
// keeps the real standard input, or -1.
int FeedNames(const std::array<uint8_t, switchBytes>& choice, const std::string& source) {
  const char separator = choice[8] & 0x20 ? '\0' : '\n';
  FILE* list = std::fopen(nameListFile, "wb");
  if (list == nullptr) return -1;
  for (const std::string& name : FileNames(choice, source)) {
    std::fwrite(name.data(), 1, name.size(), list);
    std::fputc(separator, list);
  }
  std::fclose(list);
  const int saved = ::dup(STDIN_FILENO);
  const int fd = ::open(nameListFile, O_RDONLY);
  if (fd >= 0) {
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
  }
  return saved;
}

void RestoreInput(int saved) {
  if (saved < 0) return;
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
}

std::vector<std::string> CommandLine(const std::array<uint8_t, switchBytes>& choice, const std::string& source) {
  const bool alias = choice[0] & 0x40;
  const bool slash = choice[0] & 0x80;
  const auto text = [&](const SwitchName& name) { return SwitchText(name, alias, slash); };

  std::vector<std::string> switches;
  if (choice[1] & 0x20) switches.push_back(text(disallowAllSwitch));
  const uint8_t syntax = choice[0] & 0x03;
  if (syntax != 0) switches.push_back(text(syntaxSwitches[syntax]));
  if (choice[0] & 0x04) switches.push_back(text(silentSwitch));
  if (choice[0] & 0x08) switches.push_back(text({"split", "split"}));
  if (choice[0] & 0x10) switches.push_back(text({"dumps", "dumps"}));
  if (choice[0] & 0x20) {
    switches.push_back(text({"gaps", "gaps"}));
    if (choice[1] & 0x80) {
      switches.emplace_back(gapTexts[choice[2] % gapTexts.size()]);
    } else {
      std::array<char, 8> value;
      std::snprintf(value.data(), value.size(), "%X", static_cast<unsigned>(choice[2] | choice[3] << 8));
      switches.emplace_back(value.data());
    }
  }
  for (std::size_t group = 0; group < allowSwitches.size(); ++group) {
    if (choice[4] >> group & 1) switches.push_back(text(allowSwitches[group]));
    if (choice[5] >> group & 1) switches.push_back(text(disallowSwitches[group]));
  }
  if (choice[1] & 0x40) switches.push_back(text(disallowAllSwitch));
  const uint8_t query = choice[7] & 0x03;
  if (query == 1 || query == 2) {
    switches.push_back(text(compareSwitch));
    switches.push_back(query == 1 ? source : otherFile);
    switches.push_back(query == 1 ? otherFile : source);
  }
  if (query == 3) switches.push_back(text(fingerprintSwitch));
  if (choice[8] & 0x01) switches.push_back(text({"batch", "batch"}));
  if (choice[8] & 0x02) switches.push_back(text({"json", "json"}));
  if (choice[8] & 0x04) switches.push_back(text({"lint", "lint"}));
  if (choice[8] & 0x08) {
    switches.push_back(text({"jobs", "jobs"}));
    switches.emplace_back(choice[9] & 0x80 ? std::string(jobTexts[choice[9] % jobTexts.size()])
                                           : std::to_string(1 + (choice[9] & 0x03)));
  }
  if (choice[9] & 0x04) switches.push_back(text({"strict", "strict"}));
  if (choice[10] & 0x01) switches.push_back(text({"trace", "trace"}));
  if (choice[10] & 0x02) {
    switches.push_back(text({"info", "info"}));
    switches.emplace_back("hints.txt");
  }
  if (choice[10] & 0x04) {
    switches.push_back(text({"infoout", "infoout"}));
    switches.emplace_back(infoOutNames[(choice[10] >> 3) & 0x03]);
  }
  if (choice[10] & 0x20) {
    switches.push_back(text({"html", "html"}));
    switches.emplace_back(htmlNames[(choice[10] >> 6) & 0x03]);
  }
  if (choice[6] & 0x40) {
    switches.push_back(text({"extract", "extract"}));
    switches.emplace_back("out");
  }
  if (choice[4] & 0x40) {
    switches.push_back(text({"labels", "labels"}));
    switches.emplace_back("hints.txt");
  }
  if (choice[4] & 0x80) {
    switches.push_back(text({"labelsout", "labelsout"}));
    switches.emplace_back("names.lab");
  }
  if (choice[5] & 0x40) switches.push_back(text({"0", "0"}));
  if (choice[5] & 0x80) switches.push_back(text({"alldiffs", "alldiffs"}));

  std::vector<std::string> files;
  if (choice[6] & 0x01) files.emplace_back("--");
  for (const std::string& name : FileNames(choice, source)) files.push_back(name);
  if ((query == 1 || query == 2) && !(choice[6] & 0x04)) files.clear();
  if (NamesOnInput(choice)) files.clear();

  std::vector<std::string> args{"Tolvane"};
  const bool switchesLast = choice[1] & 0x10;
  const auto& front = switchesLast ? files : switches;
  const auto& back = switchesLast ? switches : files;
  args.insert(args.end(), front.begin(), front.end());
  args.insert(args.end(), back.begin(), back.end());
  return args;
}

// Every member, and every member of the archives in it down to the nesting
// limit. The shown paths hold no control character and no "!", and the first
// member read is found again by its path, with the same bytes (unless it is a
// compressed single file, which is found as the file inside, or another member
// of that path comes before it).
void ReadArchive(std::span<const uint8_t> bytes, int depth) {
  archives::ArchiveReader reader(bytes);
  archives::Member member;
  std::optional<archives::Member> first;
  while (reader.Next(member)) {
    for (const char c : archives::EscapedPath(member.path)) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == archives::memberSeparator) std::abort();
    }
    if (member.fault != archives::MemberFault::None || member.kind != archives::MemberKind::File) continue;
    if (depth < archives::nestingLimit) ReadArchive(member.bytes, depth + 1);
    if (!first) first = std::move(member);
  }
  if (!first || reader.What() != archives::Container::Archive) return;
  if (archives::ArchiveReader(first->bytes).What() == archives::Container::Compressed) return;
  // An earlier member of the same path that is no file, or a faulty one, is found instead.
  const archives::MemberSource found = archives::FindMember(bytes, first->path);
  if (found.error.empty() && found.bytes != first->bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tolvane-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("tolvane fuzzer: work directory");
    std::abort();
  }
  workDir = pattern;
  std::atexit(LeaveWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::array<uint8_t, switchBytes> choice{};
  const std::size_t given = size < switchBytes ? size : switchBytes;
  if (given > 0) std::memcpy(choice.data(), data, given);
  const std::string source = choice[6] & 0x08   ? std::string(imageNames[(choice[6] >> 4) & 0x03])
                             : choice[1] & 0x08 ? "blk0001.blk"
                                                : "in.xex";

  if (choice[8] & 0x80) {
    const std::size_t hints = std::min<std::size_t>(choice[11], size - given);
    ReadArchive(std::span<const uint8_t>(data + given + hints, size - given - hints), 1);
    return 0;
  }

  std::size_t at = given;
  const std::size_t hintsSize = std::min<std::size_t>(choice[11], size - at);
  if (FILE* file = std::fopen("hints.txt", "wb")) {
    if (hintsSize > 0) std::fwrite(data + at, 1, hintsSize, file);
    std::fclose(file);
  }
  at += hintsSize;
  const std::size_t fileSize = size - at;
  if (FILE* file = std::fopen(source.c_str(), "wb")) {
    if (fileSize > 0) std::fwrite(data + at, 1, fileSize, file);
    std::fclose(file);
  }
  // The second file of -compare: the load file changed in one byte or cut short.
  if ((choice[7] & 0x03) == 1 || (choice[7] & 0x03) == 2) {
    std::vector<uint8_t> other(data + at, data + size);
    const std::size_t where = fileSize * (choice[7] >> 3) / 32;
    if (!(choice[7] & 0x04)) {
      other.resize(where);
    } else if (where < other.size()) {
      other[where] ^= 0x01;
    }
    if (FILE* file = std::fopen(otherFile.c_str(), "wb")) {
      if (!other.empty()) std::fwrite(other.data(), 1, other.size(), file);
      std::fclose(file);
    }
  }

  // A link that -extract must not write through; it leads back into out/.
  if ((choice[6] & 0xC0) == 0xC0 && ::mkdir("out", 0777) == 0 && ::symlink(".", ("out/" + source).c_str()) != 0) {
    std::perror("tolvane fuzzer: link in out");
  }

  std::vector<std::string> args = CommandLine(choice, source);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const int savedInput = NamesOnInput(choice) ? FeedNames(choice, source) : -1;
  console::StartCapture();
  cli::RunTolvane(static_cast<int>(args.size()), argv.data());
  console::StopCapture();
  RestoreInput(savedInput);
  RemoveRunFiles();
  return 0;
}
