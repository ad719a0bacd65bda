#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Matrix4.h"
#include "engine/Vector2D.h"

// A record of the "Globals" debug bar.
struct GlobalVariable {
  int32_t twType = 0;
  std::string name;
  void* address = nullptr;
};

// A record of the "Performance" debug bar; the publisher keeps *value current.
struct ProfileCounter {
  std::string name;
  float* value = nullptr;
};

// The game's shared settings and flags.
namespace Global {

enum PlaybackState : int { PLAYBACK_OFF = 0, PLAYBACK_RECORD = 1, PLAYBACK_REPLAY = 2 };

extern float gravity;
extern bool drawDebug;
extern float maxFPS;
extern uint32_t gameWidth;
extern uint32_t gameHeight;
extern bool isCameraShake;
extern Matrix4 camMatrix;
extern bool slowDownTime;
extern float slowDownFactor;
extern bool showFPS;
extern bool inEditor;
extern bool isPause;
extern PlaybackState playbackState;
extern bool fullscreen;
extern bool fullscreenToggleRequested;
extern bool soundOn;
// The player's music switch in the options; the game's own silences (the
// doors at a level start) never turn the music on against it.
extern bool musicOn;
extern bool cheatsEnabled;
extern bool quitRequested;
extern bool windowInactive;
extern bool playerDead;
extern bool focusActive;
extern bool gameOver;
extern bool godMode;
extern bool slashLocked;
extern bool mainMenuFlash;
extern bool osCursorShown;
extern float effectAmount;
// The sea boss's two hit-point pools: its tentacles' and its main body's.
extern int32_t bossTentacleHP;
extern int32_t bossMainBodyHP;
extern Vector2D cameraMin;
extern Vector2D cameraMax;
extern int32_t clientWidth;
extern int32_t clientHeight;
extern uint32_t backBufferWidth;
extern uint32_t backBufferHeight;
extern float deltaTime;
extern float totalTime;
extern float timerFrequency;
extern std::vector<GlobalVariable> registeredVariables;
extern std::vector<ProfileCounter> profileCounters;

// Every setting back to its start-up value; both record lists emptied.
void ResetToDefaults();

// Focus mode off: the enemies' time runs, slashing is free, the full-screen
// effect is gone. For every way out of a level, whatever focus mode was doing.
void ClearFocusMode();

}  // namespace Global

// The debug-bar type code of T; anything that is not one of the plain types
// (an enumeration) gets the "Test" enumeration type.
int DefineTestEnum();

template <typename T>
int GlobalTypeCodeOf() {
  const int testEnum = DefineTestEnum();  // every registration defines it first
  if constexpr (std::is_same_v<T, bool>) return 1;
  else if constexpr (std::is_same_v<T, char>) return 5;
  else if constexpr (std::is_same_v<T, short>) return 8;
  else if constexpr (std::is_same_v<T, int>) return 10;
  else if constexpr (std::is_same_v<T, unsigned short>) return 9;
  else if constexpr (std::is_same_v<T, unsigned int>) return 11;
  else if constexpr (std::is_same_v<T, float>) return 12;
  else if constexpr (std::is_same_v<T, double>) return 13;
  else if constexpr (std::is_same_v<T, char*>) return 17;
  else if constexpr (std::is_same_v<T, std::string>) return 0x2FFF0018;
  else return testEnum;
}

template <typename T>
void RegisterGlobal(const std::string& name, T* address) {
  Global::registeredVariables.push_back(GlobalVariable{GlobalTypeCodeOf<T>(), name, address});
}

// A matrix is shown by its translation: three float records on elements 3, 7, 11.
template <>
void RegisterGlobal<Matrix4>(const std::string& name, Matrix4* matrix);

// Fills the "Globals" records, in their fixed order.
void RegisterGlobals();

// Appends a counter to the "Performance" records.
void PublishProfileCounter(const std::string& name, float* value);
