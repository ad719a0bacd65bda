#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the game's data files safely: only regular files are opened (a named
// pipe, a device or a folder would block or never end), the open never waits
// on a writer, and each kind of file has a size limit checked before anything
// is read. Reasons are short phrases that follow the file's name in a report.
class DataFile {
 public:
  // Size limits for each kind of file the game reads.
  static constexpr size_t kMaxJsonBytes = size_t{64} << 20;
  static constexpr size_t kMaxShaderBytes = size_t{1} << 20;
  static constexpr size_t kMaxFontBytes = size_t{32} << 20;
  static constexpr size_t kMaxSoundBytes = size_t{256} << 20;
  static constexpr size_t kMaxMovieBytes = size_t{1} << 30;

  // Empty when `path` is a regular file of at most `maxBytes`; else why not
  // (for example "is a named pipe, not a file").
  static std::string CheckRegular(const std::string& path, size_t maxBytes);
  // The whole file; false with `reason` set when it cannot or may not be read.
  static bool ReadAll(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason);
  static bool ReadAll(const std::string& path, size_t maxBytes, std::string& text, std::string& reason);
  // Writes `text` to a new file beside `path` and renames it over `path`, so a
  // failed write leaves the old file whole and a link at `path` is replaced,
  // never written through. False with `reason` when anything fails.
  // `durable` waits for the data to reach the disk before the rename (a full
  // disk shows then); that wait can take seconds while the disk is busy, so
  // a file rewritten in the middle of play (the slash log, at every level
  // change) is not made to wait for it.
  enum class Sync { Durable, Unsynced };
  static bool WriteReplacing(const std::string& path, const std::string& text, std::string& reason,
                             Sync sync = Sync::Durable);

 private:
  // An open descriptor of a regular file within the limit, or -1 with `reason`.
  static int OpenRegular(const std::string& path, size_t maxBytes, size_t& size, std::string& reason);
  static bool ReadInto(int fd, char* out, size_t size, std::string& reason);
};
