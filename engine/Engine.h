#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "platform/WindowMessage.h"
#include "engine/Singleton.h"

class PlatformWindow;
class PluginSystem;
class Renderer;

// The program's spine: builds the services in a fixed order, pumps window
// messages, runs frames and shuts everything down.
class Engine : public Singleton<Engine> {
 public:
  static Engine& Instance();

  // Builds every service and the first state. With `requireWindow` it stops
  // early and gives false when no window a player can see was made; then
  // windowProblem says why and Shutdown undoes the start.
  bool Init(uint32_t width, uint32_t height, bool fullscreen, bool requireWindow = false);
  void Run();
  void RunFrame();
  // One frame with the given frame time: no clock read and no frame-cap wait.
  // Tests and the scripted runner drive the whole frame order through it.
  void RunFrameWithDt(float dt);
  void UpdateRenderAndAudio(float dt);
  int64_t WndProc(const WindowMessage& msg);
  void OnResize();
  void Shutdown();

  // SIGINT and SIGTERM cut the frame short and end the run (the long loads
  // and passes stop early too); one the loop has not seen after
  // `graceSeconds` (a frame that never ends) ends the process with status
  // 128 + signal. SIGPIPE is ignored.
  static void InstallStopSignals(unsigned graceSeconds = 10);
  static int StopSignal();  // the last stop signal caught, 0 for none
  static void ClearStopSignal();

  void SetCaption(const std::string& text);
  const std::string& Caption() const { return caption; }
  bool IsInitialized() const { return pluginSystem != nullptr; }

  Renderer* renderer = nullptr;
  std::list<float> frameTimes;
  PluginSystem* pluginSystem = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  PlatformWindow* window = nullptr;
  bool fullscreen = false;
  int64_t lastCounter = 0;
  int64_t maxDeltaTicks = 0;
  std::string windowProblem;

 private:
  friend class Singleton<Engine>;
  Engine() = default;
  void FrameBody(float dt);
  void WaitForFrameCap(int64_t frameStart);
  std::string WindowProblem(bool made) const;

  std::string caption;
};

// The last part of a capped frame's wait, spun rather than slept.
constexpr double kSpinSeconds = 0.0015;

// The longest frame time credited to one frame.
constexpr float kMaxFrameTime = 1.0f / 30.0f;
