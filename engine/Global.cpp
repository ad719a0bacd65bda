#include "engine/Global.h"

#include "platform/DebugBars.h"

namespace Global {
float gravity = -3500.0f;
bool drawDebug = false;
float maxFPS = 60.0f;
uint32_t gameWidth = 0;
uint32_t gameHeight = 0;
bool isCameraShake = true;
Matrix4 camMatrix;
bool slowDownTime = false;
float slowDownFactor = 0.0f;
bool showFPS = false;
bool inEditor = false;
bool isPause = false;
PlaybackState playbackState = PLAYBACK_OFF;
bool tempSwordHUDTest = false;
bool fullscreen = true;
bool fullscreenToggleRequested = false;
bool soundOn = true;
bool musicOn = true;
bool cheatsEnabled = true;
bool quitRequested = false;
bool windowInactive = false;
bool playerDead = false;
bool focusActive = false;
bool gameOver = false;
bool godMode = false;
bool slashLocked = false;
bool mainMenuFlash = true;
bool osCursorShown = true;
float effectAmount = 0.0f;
int32_t bossTentacleHP = 0;
int32_t bossMainBodyHP = 0;
Vector2D cameraMin(-9999999.0f, -1000000000.0f);
Vector2D cameraMax(9999999.0f, 1000000000.0f);
int32_t clientWidth = 0;
int32_t clientHeight = 0;
uint32_t backBufferWidth = 0;
uint32_t backBufferHeight = 0;
float deltaTime = 0.0f;
float totalTime = 0.0f;
float timerFrequency = 0.0f;
std::vector<GlobalVariable> registeredVariables;
std::vector<ProfileCounter> profileCounters;

void ClearFocusMode() {
  slowDownTime = false;
  focusActive = false;
  slashLocked = false;
}
}  // namespace Global

int DefineTestEnum() { return DebugBars::DefineEnumFromString("Test", "322,223,123"); }

template <>
void RegisterGlobal<Matrix4>(const std::string& name, Matrix4* matrix) {
  const int code = GlobalTypeCodeOf<float>();
  Global::registeredVariables.push_back(GlobalVariable{code, name + " x:", &matrix->m[3]});
  Global::registeredVariables.push_back(GlobalVariable{code, name + " y:", &matrix->m[7]});
  Global::registeredVariables.push_back(GlobalVariable{code, name + " z:", &matrix->m[11]});
}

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
  RegisterGlobal("playbackState", &playbackState);
}

void PublishProfileCounter(const std::string& name, float* value) {
  Global::profileCounters.push_back(ProfileCounter{name, value});
}
