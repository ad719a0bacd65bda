#pragma once
#include <string>

// A fresh, empty folder under the system's temporary directory, removed when
// the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path; }
  std::string File(const std::string& name) const { return path + "/" + name; }
  // Writes a file (creating parent folders) relative to the folder.
  void Write(const std::string& name, const std::string& contents) const;

 private:
  std::string path;
};

std::string FixturePath(const std::string& relative);
