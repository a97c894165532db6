/*
 * Gives a test its own directory and moves whole files in and out of it as bytes. The constructor
 * makes the directory and the destructor removes it, so paths from File hold only while the object
 * lives. The members go through the two free functions at the end, which also take paths
 * elsewhere.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(dir, ignored);
}

void TempDir::Write(const std::string& name, const Bytes& bytes) const { WriteFileBytes(File(name), bytes); }

void TempDir::WriteText(const std::string& name, const std::string& text) const {
  WriteFileBytes(File(name), Bytes(text.begin(), text.end()));
}

Bytes TempDir::Read(const std::string& name) const { return ReadFileBytes(File(name)); }

std::string TempDir::ReadText(const std::string& name) const {
  const Bytes bytes = Read(name);
  return std::string(bytes.begin(), bytes.end());
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

std::map<std::string, Bytes> TempDir::Files() const {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

std::map<std::string, Bytes> TempDir::Tree(const std::string& folder) const {
  std::map<std::string, Bytes> files;
  const std::filesystem::path root = File(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // is_regular_file follows links, so a link to a file has to be ruled out separately.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files[entry.path().lexically_relative(root).string()] = ReadFileBytes(entry.path().string());
    }
  }
  return files;
}

Bytes ReadFileBytes(const std::string& path) {
  // A file that cannot be opened reads as empty; Exists tells the two apart.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
