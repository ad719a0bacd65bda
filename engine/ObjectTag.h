#pragma once
#include <array>
#include <cstdint>

// The ids of GameObject::tag. Every file compares and sets tags through these
// names; a prefab names its tag in text, looked up in the factory's table.
namespace ObjectTag {

constexpr int32_t Default = 0;
constexpr int32_t Enemy = 1;
constexpr int32_t Player = 2;
constexpr int32_t Destructible = 3;
constexpr int32_t Background = 4;
constexpr int32_t PlayerSlash = 5;
constexpr int32_t Platform = 6;
constexpr int32_t Trigger = 7;
constexpr int32_t HUD = 8;
constexpr int32_t Debug = 9;
constexpr int32_t Pause = 10;
constexpr int32_t PauseOptions = 11;
// The object that shows a video; it has no name, so no prefab can ask for it.
constexpr int32_t Video = 12;
constexpr int32_t TileMap = 13;
constexpr int32_t Exclude = 14;

// As a filter (GetObjectsAtPoint): any tag.
constexpr int32_t Any = Default;

struct Named {
  const char* name;
  int32_t id;
};

// The names prefabs use, in the order the factory registers them.
inline constexpr std::array<Named, 14> kNamed = {{
    {"Player", Player},
    {"Enemy", Enemy},
    {"Background", Background},
    {"Destructible", Destructible},
    {"Player_Slash", PlayerSlash},
    {"Default", Default},
    {"Platform", Platform},
    {"Trigger", Trigger},
    {"HUD", HUD},
    {"Pause", Pause},
    {"PauseOptions", PauseOptions},
    {"Debug", Debug},
    {"TileMap", TileMap},
    {"Exclude", Exclude},
}};

}  // namespace ObjectTag
