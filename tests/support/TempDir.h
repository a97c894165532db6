#pragma once
// A fresh temporary directory, removed with everything in it when it goes.

#include <map>
#include <string>

#include "support/LoadFileBuilder.h"

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return dir; }
  std::string File(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const Bytes& bytes) const;
  void WriteText(const std::string& name, const std::string& text) const;
  Bytes Read(const std::string& name) const;
  std::string ReadText(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Every regular file in the directory, by name.
  std::map<std::string, Bytes> Files() const;
  // Every regular file under a folder of the directory, at any depth, by its
  // path from there; links are not followed.
  std::map<std::string, Bytes> Tree(const std::string& folder) const;

 private:
  std::string dir;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
