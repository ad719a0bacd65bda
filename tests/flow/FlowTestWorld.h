#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"
#include "render/VideoManager.h"
#include "tests/support/TestPaths.h"

// The flow states run frame by frame on a copy of the flow fixtures in a
// fresh folder (so a test can add a movie or remove a file), with a renderer
// without GL and a video player that decodes inside its update.
class FlowTestWorld : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(FixturePath("flow"), data.Path(), std::filesystem::copy_options::recursive);
    PathResolver::Instance().SetDataRoot(data.Path());
    errors.levelMask = LOG_ERROR;
    errors.file.open(logDir.File("errors.txt"));
    Logger::Instance().AddSink(&errors);
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    InputManager::Instance().SetState(new InputState());
    SpriteRegistry::Instance().renderer = &renderer;
    VideoManager::Instance().theora = std::make_unique<VideoPlayer>(0);
    Global::gameWidth = Global::clientWidth = 1280;
    Global::gameHeight = Global::clientHeight = 720;
    FrameTrace::Instance().enabled = true;
  }

  void TearDown() override {
    StateManager::Instance().Shutdown();
    SpriteRegistry::Instance().renderer = nullptr;
    FrameTrace::Instance().enabled = false;
    Logger::Instance().sinks.clear();
  }

  void Start(const std::string& name) { StateManager::Instance().ChangeState(StateFactory::Instance().Create(name)); }

  // The plugins the flow states depend on, in the engine's order.
  void Frame(float dt) {
    StateManager::Instance().Update(dt);
    InputManager::Instance().Update(dt);
    PhysicsManager::Instance().Update(dt);
    AIManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    TimerManager::Instance().Update(dt);
    CleanupSystem::Instance().Update(dt);
    EventDispatcher::Instance().ProcessQueues();
    ++frames;
  }

  static InputState& Keys() { return *InputManager::Instance().state; }
  static void Press(int key) {
    Keys().down[key] = 1;
    Keys().latched[key] = 0;
  }
  static void Release(int key) {
    Keys().down[key] = 0;
    Keys().latched[key] = 1;
  }

  static std::string Main() {
    const BaseState* state = StateManager::Instance().mainState;
    return state ? state->name : "";
  }
  // The trace lines of one kind ("sound", "music") since the last call.
  std::vector<std::string> Traced(const std::string& kind) {
    for (std::string& line : FrameTrace::Instance().Take()) trace.push_back(std::move(line));
    std::vector<std::string> out;
    for (const std::string& line : trace) {
      if (line.rfind(kind + " ", 0) == 0) out.push_back(line);
    }
    return out;
  }
  std::string ErrorText() {
    errors.file.flush();
    std::ifstream in(logDir.File("errors.txt"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  TempDir data;
  TempDir logDir;
  LogSink errors;
  GLRenderSystem renderer;
  std::vector<std::string> trace;
  int frames = 0;
};
