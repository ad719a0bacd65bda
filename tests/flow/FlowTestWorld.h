#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/InputManager.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "physics/PhysicsManager.h"
#include "render/VideoManager.h"
#include "tests/support/TestWorld.h"

// The flow states run frame by frame on a copy of the flow fixtures in a
// fresh folder (so a test can add a movie or remove a file), with a renderer
// without GL and a video player that decodes inside its update.
class FlowTestWorld : public TestWorld {
 protected:
  FlowTestWorld()
      : TestWorld({.data = "flow", .copyData = true, .objects = false, .input = true, .renderer = true,
                   .gameSize = true, .trace = true, .logToDebugger = false, .logMask = LOG_ERROR}) {}

  void SetUp() override {
    TestWorld::SetUp();
    VideoManager::Instance().theora = std::make_unique<VideoPlayer>(0);
  }

  void TearDown() override {
    StateManager::Instance().Shutdown();
    TestWorld::TearDown();
    Logger::Instance().sinks.clear();
  }

  void Start(const std::string& name) { StateManager::Instance().ChangeState(StateFactory::Instance().Create(name)); }

  // The plugins the flow states depend on, in the engine's order.
  void Frame(float dt) {
    FrameStepper{.plugins = {&StateManager::Instance(), &InputManager::Instance(), &PhysicsManager::Instance(),
                             &AIManager::Instance(), &TweenSystem::Instance(), &TimerManager::Instance(),
                             &CleanupSystem::Instance()},
                 .typedEvents = true}
        .Step(dt);
    ++frames;
  }

  static std::string Main() { return MainStateName(); }
  // The trace lines of one kind ("sound", "music") since the world began.
  std::vector<std::string> Traced(const std::string& kind) {
    for (std::string& line : FrameTrace::Instance().Take()) trace.push_back(std::move(line));
    std::vector<std::string> out;
    for (const std::string& line : trace) {
      if (line.rfind(kind + " ", 0) == 0) out.push_back(line);
    }
    return out;
  }
  std::string ErrorText() { return LogText(); }

  std::vector<std::string> trace;
  int frames = 0;
};
