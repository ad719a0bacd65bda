#include "engine/Engine.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <numeric>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "engine/EngineServices.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PluginSystem.h"
#include "platform/Clock.h"
#include "platform/DebugBars.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/StopRequest.h"
#include "render/GLRenderSystem.h"
#include "render/RenderSystem.h"
#include "render/Renderer.h"

namespace {
constexpr const char* kTitle = "Kiribane";
}

Engine& Engine::Instance() {
  static Engine instance;
  return instance;
}

bool Engine::Init(uint32_t w, uint32_t h, bool fs, bool requireWindow) {
  Global::timerFrequency = static_cast<float>(PerfFrequency());
  Logger::Instance().toDebugger = true;
  EngineServices::RegisterComponentsAndTags();
  width = w;
  height = h;
  fullscreen = fs;
  Global::gameWidth = w;
  Global::gameHeight = h;
  Global::isCameraShake = true;
  if (requireWindow) {
    // Known before anything is built: no display, or one nobody can see.
    windowProblem = VisibleDisplayProblem();
    if (!windowProblem.empty()) return false;
  }
  EngineServices::ConstructSingletons();

  renderer = new Renderer();
  const bool made = renderer->Initialize(w, h, fs);
  window = renderer->window;
  if (requireWindow) {
    windowProblem = WindowProblem(made);
    if (!windowProblem.empty()) return false;
  }
  // The game's loads then find the driver's first-use work done.
  if (renderer->renderSystem) renderer->renderSystem->WarmUp();

  EngineServices::CreateFirstState();
  EngineServices::CreateInputBlock();

  pluginSystem = new PluginSystem();
  EngineServices::BuildPluginList(*pluginSystem);

  lastCounter = PerfCounter();
  maxDeltaTicks = static_cast<int64_t>(static_cast<double>(PerfFrequency()) * 0.25);
  SetCaption(kTitle);
  return true;
}

std::string Engine::WindowProblem(bool made) const {
  if (made && window) return std::string();
  return LastWindowError().empty() ? std::string("no window could be made") : LastWindowError();
}

void Engine::Run() {
  for (;;) {
    // A stop signal ends the game as closing its window does; once the loop
    // has seen it, the clean shutdown may take its time.
    if (StopRequest::Pending()) {
      alarm(0);
      KB_LOG(LOG_INFO, "Stop request (signal " << StopRequest::Signal() << ") seen after "
                                               << static_cast<int>(StopRequest::MillisecondsPending())
                                               << " ms; shutting down");
      break;
    }
    if (Global::quitRequested) break;
    WindowMessage msg;
    if (MessageQueue::Instance().Peek(msg)) {
      if (msg.kind == WindowMessageKind::Quit) break;
      WndProc(msg);
    } else {
      RunFrame();
    }
  }
  Shutdown();
}

void Engine::RunFrame() {
  const int64_t start = PerfCounter();
  int64_t ticks = start - lastCounter;
  if (ticks > maxDeltaTicks) ticks = maxDeltaTicks;
  if (ticks < 0) ticks = 0;  // a counter that steps back never gives negative time
  lastCounter = start;
  float dt = static_cast<float>(static_cast<double>(ticks)) / Global::timerFrequency;
  if (!(Global::timerFrequency > 0.0f)) dt = 0.0f;
  FrameBody(dt);
  WaitForFrameCap(start);
}

void Engine::RunFrameWithDt(float dt) { FrameBody(dt < 0.0f ? 0.0f : dt); }

void Engine::FrameBody(float dt) {
  if (dt > kMaxFrameTime) dt = kMaxFrameTime;
  Global::deltaTime = dt;

  frameTimes.push_back(dt);
  if (frameTimes.size() > 20) frameTimes.pop_front();
  const float sum = std::accumulate(frameTimes.begin(), frameTimes.end(), 0.0f);
  if (Global::showFPS && sum > 0.0f) {
    char text[64];
    std::snprintf(text, sizeof text, "FPS: %f", static_cast<float>(frameTimes.size()) / sum);
    SetCaption(text);
  }
  Global::totalTime += dt;

  // A stop request cuts the frame short between its passes: the shutdown follows.
  UpdateRenderAndAudio(dt);
  if (StopRequest::Pending()) return;
  if (renderer) renderer->Render();
  if (StopRequest::Pending()) return;
  if (pluginSystem) pluginSystem->UpdateAll(dt);
  if (StopRequest::Pending()) return;
  EngineServices::ProcessTypedEvents();
}

void Engine::WaitForFrameCap(int64_t frameStart) {
  if (!(Global::maxFPS > 0.0f)) return;
  const double limit = 1.0 / Global::maxFPS;
  const double freq = static_cast<double>(PerfFrequency());
  // Sleeps through most of the wait and spins only the last moment, which a
  // sleep may overshoot: the frame still ends on the first reading past the cap.
  for (;;) {
    const double elapsed = static_cast<double>(PerfCounter() - frameStart) / freq;
    if (elapsed > limit) break;
    const double remaining = limit - elapsed;
    if (remaining > kSpinSeconds) std::this_thread::sleep_for(std::chrono::duration<double>(remaining - kSpinSeconds));
  }
}

namespace {
unsigned g_stopGraceSeconds = 10;

// The long loops read the stop request and end early; should anything else
// keep the frame loop from seeing it (a frame that never ends), a request it
// has not seen within the grace period ends the process.
extern "C" void OnStopSignal(int signal) {
  if (!StopRequest::Pending()) alarm(g_stopGraceSeconds);
  StopRequest::Raise(signal);
}
extern "C" void OnStopOverdue(int) { _exit(128 + StopRequest::Signal()); }
}  // namespace

void Engine::InstallStopSignals(unsigned graceSeconds) {
  g_stopGraceSeconds = graceSeconds;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnStopOverdue;
  sigaction(SIGALRM, &action, nullptr);
  // A closed standard error (a launcher that exited, `| head`) must not end the
  // game: the failed log write is dropped instead.
  std::signal(SIGPIPE, SIG_IGN);
}

int Engine::StopSignal() { return StopRequest::Signal(); }

void Engine::ClearStopSignal() {
  alarm(0);
  StopRequest::Clear();
}

void Engine::UpdateRenderAndAudio(float dt) {
  if (renderer) renderer->Update(dt);
  if (Global::fullscreenToggleRequested) {
    if (renderer) renderer->ToggleFullscreen();
    Global::fullscreenToggleRequested = false;
  }
  EngineServices::UpdateAudio(dt);
}

int64_t Engine::WndProc(const WindowMessage& msg) {
  if (DebugBars::HandleMessage(static_cast<unsigned>(msg.kind), msg.wParam, msg.lParam)) return 0;
  switch (msg.kind) {
    case WindowMessageKind::Destroy:
      MessageQueue::Instance().Post(WindowMessage{WindowMessageKind::Quit, 0, 0});
      return 0;
    case WindowMessageKind::Activate:
      if (renderer) renderer->Repaint();
      if ((msg.wParam & 0xFFFF) != 0) {
        Global::windowInactive = false;
      } else {
        Global::windowInactive = true;
        EngineServices::ReleaseHeldKeys();
      }
      return 0;
    case WindowMessageKind::Paint:
      if (renderer) renderer->Repaint();  // the unchanged picture is copied again
      return 0;
    case WindowMessageKind::KeyDown:
    case WindowMessageKind::KeyUp:
    case WindowMessageKind::MouseMove:
    case WindowMessageKind::LButtonDown:
    case WindowMessageKind::LButtonUp:
    case WindowMessageKind::RButtonDown:
    case WindowMessageKind::RButtonUp:
    case WindowMessageKind::MButtonDown:
    case WindowMessageKind::MButtonUp:
      EngineServices::ForwardInputMessage(msg);
      return 0;
    case WindowMessageKind::ExitSizeMove:
      OnResize();
      return 0;
    default:
      return 0;
  }
}

void Engine::OnResize() {
  int w = static_cast<int>(width), h = static_cast<int>(height);
  if (window) window->GetClientSize(w, h);
  if (w <= 0 || h <= 0) return;  // a minimised window has no size to lay out for
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(h);
  // Laid out for the new client size as a full-screen switch is: the back
  // buffer and the mouse mapping follow it together, the projection keeps
  // the game's size.
  if (renderer) renderer->FitToWindow();
}

void Engine::Shutdown() {
  DebugBars::Terminate();
  EngineServices::ShutdownStates();
  delete pluginSystem;
  pluginSystem = nullptr;
  if (renderer) {
    delete renderer->renderSystem;
    renderer->renderSystem = nullptr;
    delete renderer;
    renderer = nullptr;
    window = nullptr;
  }
  EngineServices::ReleaseAudio();
}

void Engine::SetCaption(const std::string& text) {
  caption = text;
  if (renderer) renderer->SetCaption(text);
}
