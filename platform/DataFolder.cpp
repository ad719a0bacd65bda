/*
 * Answers start-up style questions about the data folder through PathResolver, reporting problems
 * by return value.
 */
#include "platform/DataFolder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/PathResolver.h"

std::string DataFolder::FirstUnreadable(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const std::optional<std::string> path = PathResolver::Instance().Resolve(file);
    std::error_code ec;
    // The regular-file test comes before the open because opening a folder as a stream can succeed
    // on some systems. The name returned is the one given, not the resolved path.
    if (!path || !std::filesystem::is_regular_file(*path, ec) || !std::ifstream(*path, std::ios::binary)) return file;
  }
  return std::string();
}

std::string DataFolder::Location() {
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(PathResolver::Instance().DataRoot(), ec);
  return ec ? PathResolver::Instance().DataRoot() : where.lexically_normal().string();
}
