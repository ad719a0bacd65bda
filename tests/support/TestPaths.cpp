#include "tests/support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kiribane-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void TempDir::Write(const std::string& name, const std::string& contents) const {
  const std::filesystem::path full = std::filesystem::path(path) / name;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << contents;
}

std::string FixturePath(const std::string& relative) { return std::string(KIRIBANE_FIXTURE_DIR) + "/" + relative; }
