#pragma once
// Shared by the fuzz targets: a private data folder the input is written into,
// so each loader reads it by name through the path resolver as in the game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"

namespace fuzz {

// Made once per process, with the files of `seedFolder` (relative to the
// source tree) copied in; removed at exit. The data root points at it.
inline const std::string& DataFolder(const char* seedFolder = nullptr) {
  static const std::string folder = [seedFolder] {
    setenv("KIRIBANE_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetPlatformHeadless(true);
    char pattern[] = "/tmp/kiribane-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string path = made ? made : "/tmp";
    if (seedFolder) {
      std::error_code ec;
      std::filesystem::copy(std::string(KIRIBANE_SOURCE_DIR) + "/" + seedFolder, path,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                            ec);
    }
    static const std::string removeAtExit = path;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    PathResolver::Instance().SetDataRoot(path);
    return path;
  }();
  return folder;
}

// Writes the input as `name` inside the data folder; gives the name back.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  std::ofstream out(DataFolder() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return name;
}

}  // namespace fuzz
