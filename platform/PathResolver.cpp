#include "platform/PathResolver.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/PlatformLog.h"

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// An entry counts by its own name (a symlink is an entry like any other);
// descending into a folder follows it like any ordinary open would.
bool EntryExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The entry of `dir` named `name`: the exact spelling when it exists, else the
// lexicographically smallest name equal to it without regard to (ASCII) case.
// When `folderOnly` is set, only folders qualify.
std::optional<std::string> MatchEntry(const fs::path& dir, const std::string& name, bool folderOnly) {
  const fs::path exact = dir / name;
  if (EntryExists(exact) && (!folderOnly || IsFolder(exact))) return name;
  std::optional<std::string> best;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string entry = it->path().filename().string();
    if (!EqualNoCase(entry, name)) continue;
    if (folderOnly && !IsFolder(it->path())) continue;
    if (!best || entry < *best) best = entry;
  }
  return best;
}

bool IsAbsolute(const std::string& p) {
  if (!p.empty() && p[0] == '/') return true;
  // A drive letter ("C:/...", "C:file") names a place outside the data folder too.
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

}  // namespace

PathResolver& PathResolver::Instance() {
  static PathResolver instance;
  return instance;
}

void PathResolver::SetDataRoot(const std::string& newRoot) {
  root = newRoot.empty() ? std::string(".") : newRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  writeRoot.clear();
}

void PathResolver::SetWriteRoot(const std::string& folder) {
  writeRoot = folder;
  while (writeRoot.size() > 1 && writeRoot.back() == '/') writeRoot.pop_back();
}

std::optional<std::string> PathResolver::Resolve(const std::string& path) const { return ResolveImpl(root, path, false); }

std::optional<std::string> PathResolver::ResolveForWrite(const std::string& path) const {
  return ResolveImpl(WriteRoot(), path, true);
}

std::optional<std::string> PathResolver::ResolveImpl(const std::string& folder, const std::string& path,
                                                     bool forWrite) const {
  std::string p = path;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  if (IsAbsolute(p)) {
    PLATFORM_LOG(LOG_ERROR, "Path refused, absolute paths are not allowed: " << path);
    return std::nullopt;
  }

  // Lexical clean-up first ("a/../b" is "b" whether or not "a" exists); a ".."
  // with nothing left to climb out of leaves the data folder.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    const std::string part = p.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) {
        PLATFORM_LOG(LOG_ERROR, "Path refused, it leaves the data folder: " << path);
        return std::nullopt;
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }

  if (parts.empty()) {
    if (forWrite) return std::nullopt;  // the data folder itself is no file to write
    return folder;
  }

  fs::path dir(folder);
  std::string result = folder == "." ? std::string() : folder;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::optional<std::string> match = MatchEntry(dir, parts[i], !last);
    if (!match) {
      if (!(forWrite && last)) return std::nullopt;
      match = parts[i];  // a new file inside existing folders
    }
    if (!result.empty() && result.back() != '/') result += '/';
    result += *match;
    dir /= *match;
  }
  const std::string outside = WhyOutsideRoot(folder, result);
  if (!outside.empty()) {
    PLATFORM_LOG(LOG_ERROR, "Path refused, " << outside << ": " << path);
    return std::nullopt;
  }
  return result;
}

namespace {
bool Under(const fs::path& base, const fs::path& target) {
  auto t = target.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++t) {
    if (t == target.end() || *b != *t) return false;
  }
  return true;
}
}  // namespace

std::string PathResolver::WhyOutsideRoot(const std::string& folder, const std::string& resolved) const {
  std::error_code ec;
  const fs::path p(resolved);
  const fs::path base = fs::canonical(folder, ec);
  if (ec) return "the data folder \"" + folder + "\" is gone (" + ec.message() + ")";
  const bool link = fs::is_symlink(fs::symlink_status(p, ec));
  const bool leads = link && fs::exists(p, ec);
  if (link && ec == std::errc::too_many_symbolic_link_levels) return "its links form a loop";
  // Absolute first: a new file in a relative root has no existing prefix to anchor it.
  fs::path target = fs::absolute(p, ec);
  // A link that leads nowhere would be created wherever it points on a write.
  if (link && !leads) target = target.parent_path() / fs::read_symlink(p, ec);
  target = fs::weakly_canonical(target, ec);
  if (ec) {
    return ec == std::errc::too_many_symbolic_link_levels ? "its links form a loop"
                                                          : "it cannot be followed (" + ec.message() + ")";
  }
  if (!Under(base, target)) return "it links to a place outside the data folder";
  if (link && !leads) return "it is a link that leads nowhere";
  return std::string();
}
