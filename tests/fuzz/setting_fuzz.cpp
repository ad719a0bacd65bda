// "Setting.json" from arbitrary bytes: the start-up always gets a usable
// window size, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/StartupSettings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  const StartupSettings settings = ReadStartupSettings(fuzz::WriteInput(data, size, "Setting.json"));
  if (settings.width == 0 || settings.height == 0) std::abort();
  return 0;
}
