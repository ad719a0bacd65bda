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

  // Also makes the data folder the one written to again.
  void SetDataRoot(const std::string& root);  // default "."
  const std::string& DataRoot() const { return root; }
  // Files the game writes (the slash log, saved levels) go to this folder
  // instead of the data folder until the next SetDataRoot: a run that plays
  // a folder it must not change gives one of its own.
  void SetWriteRoot(const std::string& folder);
  const std::string& WriteRoot() const { return writeRoot.empty() ? root : writeRoot; }

  // The real path of an existing file or folder, or nullopt.
  std::optional<std::string> Resolve(const std::string& path) const;
  // The path to write to: existing folders resolved as above, the last
  // component kept as given when it does not exist yet.
  std::optional<std::string> ResolveForWrite(const std::string& path) const;

 private:
  std::optional<std::string> ResolveImpl(const std::string& folder, const std::string& path, bool forWrite) const;
  // Empty when the real place `resolved` names `folder` or lies inside it;
  // else why it is refused.
  std::string WhyOutsideRoot(const std::string& folder, const std::string& resolved) const;
  std::string root = ".";
  std::string writeRoot;  // empty: the data folder
};
