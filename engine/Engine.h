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

  void Init(uint32_t width, uint32_t height, bool fullscreen);
  void Run();
  void RunFrame();
  // One frame with the given frame time: no clock read and no frame-cap wait.
  // Tests and the scripted runner drive the whole frame order through it.
  void RunFrameWithDt(float dt);
  void UpdateRenderAndAudio(float dt);
  int64_t WndProc(const WindowMessage& msg);
  void OnResize();
  void Shutdown();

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

 private:
  friend class Singleton<Engine>;
  Engine() = default;
  void FrameBody(float dt);
  void WaitForFrameCap(int64_t frameStart);

  std::string caption;
};

// The longest frame time credited to one frame.
constexpr float kMaxFrameTime = 1.0f / 30.0f;
