// Barrier files from arbitrary bytes: every arena event is queued or reported
// and skipped, and running the queue past every trigger stays sound.
#include <cstddef>
#include <cstdint>

#include "render/CameraManager.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/LoaderFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  fuzz::RegisterObjects();
  const std::string name = fuzz::WriteInput(data, size, "fuzz_barriers.json");
  fuzz::LoadedState state;
  CameraManager& camera = CameraManager::Instance();
  camera.LoadBarriers(name);
  camera.DropPassedEvents(1e9f);
  return 0;
}
