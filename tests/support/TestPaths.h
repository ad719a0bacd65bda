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
  // Writes a file (creating parent folders) relative to the folder; throws
  // std::runtime_error when it cannot be written whole.
  void Write(const std::string& name, const std::string& contents) const;

 private:
  std::string path;
};

std::string FixturePath(const std::string& relative);

// Copies a data folder into `to` (over what is there), leaving out the slash
// log and its temporary files: tests that play the shipped folder in place
// write the log there while others copy it, and a file that goes away while
// it is copied is left out rather than failing the copy. Any other failure
// (a full disk, something in the way) throws std::runtime_error naming the
// file and the reason.
void CopyDataFolder(const std::string& from, const std::string& to);

// The shipped data folder in the source tree.
std::string ShippedDataFolder();

// Makes `folder` the data folder. A folder inside the source tree is played
// in place, and what the game writes there (the slash log, saved levels)
// goes to a folder of this process's own instead, so no test changes the
// source tree.
void UseDataFolder(const std::string& folder);
// Where the game's writes go while a folder of the source tree is played.
const std::string& WritesFolder();
