#pragma once
#include <optional>
#include <string>

// Resolves the game's data paths inside one data folder. Either separator is
// accepted; a component whose exact spelling does not exist is matched without
// regard to case (ties: the lexicographically smallest name). Absolute paths
// paths that climb out of the folder, and paths whose final target (links
// followed) lies outside it are refused with a logged error.
class PathResolver {
 public:
  static PathResolver& Instance();

  void SetDataRoot(const std::string& root);  // default "."
  const std::string& DataRoot() const { return root; }

  // The real path of an existing file or folder, or nullopt.
  std::optional<std::string> Resolve(const std::string& path) const;
  // The path to write to: existing folders resolved as above, the last
  // component kept as given when it does not exist yet.
  std::optional<std::string> ResolveForWrite(const std::string& path) const;

 private:
  std::optional<std::string> ResolveImpl(const std::string& path, bool forWrite) const;
  // Empty when the real place `resolved` names is the data folder or inside
  // it; else why it is refused.
  std::string WhyOutsideRoot(const std::string& resolved) const;
  std::string root = ".";
};
