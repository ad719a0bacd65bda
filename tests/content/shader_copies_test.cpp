// The data folder's shaders are the copies `make content` makes of shaders/:
// an edit to a source that was not regenerated would never be drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::set<std::string> GlslNames(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".glsl") names.insert(entry.path().filename().string());
  }
  return names;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ShaderCopies, TheDataFolderHoldsTheSourcesAsTheyAre) {
  const std::filesystem::path sources = std::filesystem::path(KIRIBANE_SOURCE_DIR) / "shaders";
  const std::filesystem::path copies = std::filesystem::path(KIRIBANE_SOURCE_DIR) / "game" / "Shaders";
  ASSERT_TRUE(std::filesystem::is_directory(copies)) << "run make content";
  EXPECT_EQ(GlslNames(copies), GlslNames(sources)) << "run make content";
  for (const std::string& name : GlslNames(sources)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(copies / name), ReadFile(sources / name)) << "run make content";
  }
}
