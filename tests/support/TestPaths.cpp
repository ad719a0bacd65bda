/*
 * Gives tests their folders: temporary ones that are removed again, a checked copy of the game's
 * data, and a per-process folder for writes. UseDataFolder ties these to the path resolver,
 * sending writes to the process folder when the data lies inside the source tree.
 */
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/PathResolver.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kiribane-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the pattern then holds the real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void TempDir::Write(const std::string& name, const std::string& contents) const {
  const std::filesystem::path full = std::filesystem::path(path) / name;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << contents;
  // Closed before the check, so that an error in flushing the buffer is caught too.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + full.string() + ": " + std::strerror(errno));
}

std::string FixturePath(const std::string& relative) { return std::string(KIRIBANE_FIXTURE_DIR) + "/" + relative; }

namespace {
[[noreturn]] void CopyFailed(const std::string& what, const std::filesystem::path& path, const std::error_code& ec) {
  throw std::runtime_error("copy of the data folder: cannot " + what + " " + path.string() + ": " + ec.message());
}
}  // namespace

void CopyDataFolder(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) CopyFailed("make", to, ec);
  auto it = fs::recursive_directory_iterator(from, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Matches by prefix, so names with something after it are skipped as well.
    if (it->path().filename().string().rfind("Slash_Log.txt", 0) == 0) continue;
    // Separate from the walk's own code, which would end the loop if one entry failed.
    std::error_code one;
    const fs::path dest = fs::path(to) / fs::relative(it->path(), from, one);
    if (it->is_directory(one)) {
      fs::create_directories(dest, one);
      if (one) CopyFailed("make", dest, one);
    } else if (!fs::copy_file(it->path(), dest, fs::copy_options::overwrite_existing, one) && one) {
      // Anything else (a full disk, something in the way) would leave the
      // game a folder with files missing: said here, not by the game later.
      std::error_code gone;
      // A file that vanished during the walk is passed over; one still there is a real failure.
      if (fs::exists(it->path(), gone)) CopyFailed("copy", it->path(), one);
    }
  }
  if (ec) CopyFailed("read", from, ec);
}

std::string ShippedDataFolder() { return std::string(KIRIBANE_SOURCE_DIR) + "/game"; }

namespace {
// Removed at exit by the process that made it, not by a forked child.
struct ProcessFolder {
  pid_t owner = getpid();
  std::string path = MakeTemp();
  ~ProcessFolder() {
    std::error_code ec;
    // A forked child inherits this object, and its exit must not delete the parent's folder.
    if (getpid() == owner) std::filesystem::remove_all(path, ec);
  }
  static std::string MakeTemp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiribane-writes-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }
};
}  // namespace

const std::string& WritesFolder() {
  // Made at the first call and kept until exit.
  static const ProcessFolder writes;
  return writes.path;
}

void UseDataFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  PathResolver::Instance().SetDataRoot(folder);
  std::error_code ec;
  const fs::path source = fs::weakly_canonical(KIRIBANE_SOURCE_DIR, ec);
  const fs::path target = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  // Compares whole path components: with source /a/b, the target /a/b/game uses up the source and
  // counts as inside, while /a/bc does not.
  const auto [end, at] = std::mismatch(source.begin(), source.end(), target.begin(), target.end());
  if (end == source.end()) PathResolver::Instance().SetWriteRoot(WritesFolder());
}
