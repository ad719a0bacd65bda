// Level files from arbitrary bytes, over the level fixtures (prefabs, spawn
// triggers, barriers and a tile map they may name): every entry is placed or
// reported and skipped, and the state unloads cleanly.
#include <cstddef>
#include <cstdint>

#include "engine/LevelFactory.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/LoaderFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("tests/fixtures/levels");
  fuzz::RegisterObjects();
  const std::string name = fuzz::WriteInput(data, size, "fuzz_level.json");
  fuzz::LoadedState state;
  LevelFactory& levels = LevelFactory::Instance();
  levels.LoadLevel(name);
  levels.LoadMenuLevel(name);
  return 0;
}
