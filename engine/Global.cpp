/*
 * Holds the shared settings and the records through which the debug bars show them. One macro
 * table expands once into definitions and once into assignments, so a setting added there gets
 * both, though it still needs its extern line in the header. The records store addresses rather
 * than values, so whatever is registered must outlive its record.
 */
#include "engine/Global.h"

#include "platform/DebugBars.h"

// Every setting with its start-up value, once: the definitions and the reset
// are both made from this table.
#define KIRIBANE_GLOBALS(X) \
  X(float, gravity, -3500.0f) \
  X(bool, drawDebug, false) \
  X(float, maxFPS, 60.0f) \
  X(uint32_t, gameWidth, 0) \
  X(uint32_t, gameHeight, 0) \
  X(bool, isCameraShake, true) \
  X(Matrix4, camMatrix, Matrix4()) \
  X(bool, slowDownTime, false) \
  X(float, slowDownFactor, 0.0f) \
  X(bool, showFPS, false) \
  X(bool, inEditor, false) \
  X(bool, isPause, false) \
  X(PlaybackState, playbackState, PLAYBACK_OFF) \
  X(bool, fullscreen, true) \
  X(bool, fullscreenToggleRequested, false) \
  X(bool, soundOn, true) \
  X(bool, musicOn, true) \
  X(bool, cheatsEnabled, true) \
  X(bool, quitRequested, false) \
  X(bool, windowInactive, false) \
  X(bool, playerDead, false) \
  X(bool, focusActive, false) \
  X(bool, gameOver, false) \
  X(bool, godMode, false) \
  X(bool, slashLocked, false) \
  X(bool, mainMenuFlash, true) \
  X(bool, osCursorShown, true) \
  X(float, effectAmount, 0.0f) \
  X(int32_t, bossTentacleHP, 0) \
  X(int32_t, bossMainBodyHP, 0) \
  X(Vector2D, cameraMin, (Vector2D(-9999999.0f, -1000000000.0f))) \
  X(Vector2D, cameraMax, (Vector2D(9999999.0f, 1000000000.0f))) \
  X(int32_t, clientWidth, 0) \
  X(int32_t, clientHeight, 0) \
  X(uint32_t, backBufferWidth, 0) \
  X(uint32_t, backBufferHeight, 0) \
  X(float, deltaTime, 0.0f) \
  X(float, totalTime, 0.0f) \
  X(float, timerFrequency, 0.0f)

namespace Global {
#define KIRIBANE_DEFINE_GLOBAL(type, name, value) type name = value;
// Expands to one definition per table row, for example float gravity = -3500.0f;
KIRIBANE_GLOBALS(KIRIBANE_DEFINE_GLOBAL)
#undef KIRIBANE_DEFINE_GLOBAL
std::vector<GlobalVariable> registeredVariables;
std::vector<ProfileCounter> profileCounters;

void ResetToDefaults() {
#define KIRIBANE_RESET_GLOBAL(type, name, value) name = value;
  KIRIBANE_GLOBALS(KIRIBANE_RESET_GLOBAL)
#undef KIRIBANE_RESET_GLOBAL
  registeredVariables.clear();
  // Only the records are dropped, not the variables they point to; a bar that should show them
  // again needs them registered or published anew.
  profileCounters.clear();
}

// Switches only these three flags; slowDownFactor keeps its value, ready for the next use.
void ClearFocusMode() {
  slowDownTime = false;
  focusActive = false;
  slashLocked = false;
}
}  // namespace Global

// GlobalTypeCodeOf calls this on each use, so the enumeration is defined before its code is
// needed.
int DefineTestEnum() { return DebugBars::DefineEnumFromString("Test", "322,223,123"); }

// Registering camMatrix gives the records "camMatrix x:", "camMatrix y:" and "camMatrix z:", each
// pointing into the live matrix.
template <>
void RegisterGlobal<Matrix4>(const std::string& name, Matrix4* matrix) {
  const int code = GlobalTypeCodeOf<float>();
  Global::registeredVariables.push_back(GlobalVariable{code, name + " x:", &matrix->m[3]});
  Global::registeredVariables.push_back(GlobalVariable{code, name + " y:", &matrix->m[7]});
  Global::registeredVariables.push_back(GlobalVariable{code, name + " z:", &matrix->m[11]});
}

// Appends without clearing, so a second call without a reset doubles the records. The 13 calls
// make 15 records, as the matrix counts for three.
void RegisterGlobals() {
  using namespace Global;
  RegisterGlobal("gravity", &gravity);
  RegisterGlobal("drawDebug", &drawDebug);
  RegisterGlobal("maxFPS", &maxFPS);
  RegisterGlobal("gameWidth", &gameWidth);
  RegisterGlobal("gameHeight", &gameHeight);
  RegisterGlobal("isCameraShake", &isCameraShake);
  RegisterGlobal("camMatrix", &camMatrix);
  RegisterGlobal("slowDownTime", &slowDownTime);
  RegisterGlobal("slowDownFactor", &slowDownFactor);
  RegisterGlobal("showFPS", &showFPS);
  RegisterGlobal("inEditor", &inEditor);
  RegisterGlobal("isPause", &isPause);
  // An enumeration matches none of the plain types, so it gets the code from DefineTestEnum.
  RegisterGlobal("playbackState", &playbackState);
}

void PublishProfileCounter(const std::string& name, float* value) {
  Global::profileCounters.push_back(ProfileCounter{name, value});
}
