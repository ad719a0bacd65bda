/*
 * Checks, reads and replaces whole files through POSIX descriptors. CheckRegular and both ReadAll
 * versions go through OpenRegular, which hands over an open descriptor and the size found at that
 * moment; the caller must close it. ReadInto then fills a buffer of that size. WriteReplacing
 * works apart from these, on a temporary file that it renames at the end.
 */
#include "platform/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What a path that is not a regular file is, in a player's words.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

std::string TooLarge(size_t maxBytes) { return "is larger than " + std::to_string(maxBytes) + " bytes"; }

}  // namespace

int DataFile::OpenRegular(const std::string& path, size_t maxBytes, size_t& size, std::string& reason) {
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st {};
  // Examining the descriptor instead of the path means the file checked is the very one read
  // later, even if the path is replaced in between.
  const bool examined = fstat(fd, &st) == 0;
  if (!examined || !S_ISREG(st.st_mode)) {
    reason = examined ? KindOf(st.st_mode) : "cannot be examined";
    close(fd);
    return -1;
  }
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    reason = TooLarge(maxBytes);
    close(fd);
    return -1;
  }
  size = static_cast<size_t>(st.st_size);
  return fd;
}

// Reads exactly `size` bytes: bytes appended after the open are ignored, and an end of file before
// then is a failure. One read may return less than asked, hence the loop.
bool DataFile::ReadInto(int fd, char* out, size_t size, std::string& reason) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      reason = got == 0 ? "became shorter while it was read" : std::string("cannot be read (") + std::strerror(errno) + ")";
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

std::string DataFile::CheckRegular(const std::string& path, size_t maxBytes) {
  size_t size = 0;
  std::string reason;
  const int fd = OpenRegular(path, maxBytes, size, reason);
  if (fd >= 0) close(fd);
  return reason;
}

bool DataFile::ReadAll(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason) {
  size_t size = 0;
  const int fd = OpenRegular(path, maxBytes, size, reason);
  if (fd < 0) return false;
  bytes.resize(size);
  const bool ok = ReadInto(fd, reinterpret_cast<char*>(bytes.data()), size, reason);
  close(fd);
  // A failed read leaves no partial data behind, whereas a failed open leaves the caller's buffer
  // as it was.
  if (!ok) bytes.clear();
  return ok;
}

bool DataFile::WriteReplacing(const std::string& path, const std::string& text, std::string& reason, Sync sync) {
  // The temporary file sits in the same folder because rename cannot cross file systems; mkstemp
  // replaces the X characters in place with a unique ending.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    reason = std::string("cannot be created (") + std::strerror(errno) + ")";
    return false;
  }
  fchmod(fd, 0644);  // an ordinary data file, not the private one mkstemp makes
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) done += static_cast<size_t>(put);
  }
  // A full disk may only show when the data reaches it.
  ok = ok && (sync == Sync::Unsynced || fsync(fd) == 0);
  // Saved before close, which may overwrite errno.
  const int writeError = errno;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  reason = std::string("cannot be written (") + std::strerror(ok ? errno : writeError) + ")";
  // By this point the temporary file exists on every failing path, so it is removed here.
  unlink(temp.c_str());
  return false;
}

bool DataFile::ReadAll(const std::string& path, size_t maxBytes, std::string& text, std::string& reason) {
  size_t size = 0;
  const int fd = OpenRegular(path, maxBytes, size, reason);
  if (fd < 0) return false;
  text.resize(size);
  const bool ok = ReadInto(fd, text.data(), size, reason);
  close(fd);
  if (!ok) text.clear();
  return ok;
}
