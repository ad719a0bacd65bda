#pragma once
// The objects a big level is made of in the benches: static slabs, and
// walkers falling onto them and walking on, written into a data folder.
#include <filesystem>
#include <fstream>

inline void WriteBigLevelPrefabs(const std::filesystem::path& folder, const char* slab, const char* walker) {
  std::ofstream(folder / slab) << R"({"Name": "", "data": [{"ComponentName": "TransformComponent"},
    {"ComponentName": "ColliderComponent", "IsStatic": true, "CollisionIndex": 4, "CollideWithVector": [1],
     "CollisionOPCodeVector": [1, 1, 1, 1], "CollisionShapes": [{"Type": "box", "Center": [0, 0], "Dimension": [64, 32]}]}]})";
  std::ofstream(folder / walker) << R"({"Name": "", "data": [{"ComponentName": "TransformComponent"},
    {"ComponentName": "ColliderComponent", "CollisionIndex": 1, "CollideWithVector": [4, 1],
     "CollisionOPCodeVector": [1, 1, 1, 1], "CollisionShapes": [{"Type": "box", "Center": [0, 0], "Dimension": [40, 80]}]},
    {"ComponentName": "PhysicsComponent", "Velocity": [120, 0], "Gravity": true}]})";
}
