// Spawn-trigger files from arbitrary bytes: every trigger is built or
// reported and skipped, and the state unloads cleanly.
#include <cstddef>
#include <cstdint>

#include "engine/SpawnTriggerFactory.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/LoaderFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("tests/fixtures/levels");
  fuzz::RegisterObjects();
  const std::string name = fuzz::WriteInput(data, size, "fuzz_triggers.json");
  fuzz::LoadedState state;
  SpawnTriggerFactory::Instance().LoadTriggers(name, -100000.0f);
  return 0;
}
