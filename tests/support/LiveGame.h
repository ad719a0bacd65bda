#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerState.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "render/CameraManager.h"
#include "tests/support/RunResult.h"
#include "tests/support/TestPaths.h"
#include "tools/scripted/ScriptedInput.h"

// The whole game in this process, as kiribane_scripted runs it, on a copy of
// the shipped data folder at a small window size; frames with scripted
// window events, and the game's objects and flags readable between frames.
// It starts at the splash screens as the program does, or straight in the
// gameplay state on its first level.
class LiveGame {
 public:
  static constexpr float kDt = 1.0f / 60.0f;
  enum class Start { Splash, Gameplay };

  explicit LiveGame(uint32_t width = 480, uint32_t height = 270, Start start = Start::Splash) {
    namespace fs = std::filesystem;
    CopyDataFolder(std::string(KIRIBANE_SOURCE_DIR) + "/game", data.Path());
    std::ofstream(data.File("Setting.json")) << "{\"width\":" << width << ",\"height\":" << height
                                             << R"(,"fullscreen":false,"draw_debug":false,"cheats_enable":true})";
    home = fs::current_path().string();
    fs::current_path(data.Path());
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Global::timerFrequency = static_cast<float>(PerfFrequency());
    // The services outlive an engine: start them as a fresh process would.
    Global::musicOn = true;
    Global::isPause = false;
    ScoreManager::Instance().Reset();
    ScoreManager::Instance().returnToMenu = ScoreManager::Instance().reloadLevel = false;
    if (start == Start::Gameplay) {
      // No splash state to load and throw away first, and no frame cap.
      auto& creators = StateFactory::Instance().creators;
      if (const auto it = creators.find("SplashState"); it != creators.end()) {
        delete it->second;
        creators.erase(it);
      }
      Global::maxFPS = 0;
    }
    Engine::Instance().Init(width, height, false);
    if (start == Start::Gameplay) StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
  }
  ~LiveGame() {
    if (recording) FrameTrace::Instance().enabled = false;
    Engine::Instance().Shutdown();
    std::filesystem::current_path(home);
  }
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  // One scripted event ("down D", "rdown", "move 10 20"), delivered before
  // the next frame.
  void Send(const std::string& event) {
    std::vector<std::string> words;
    std::istringstream in(event);
    for (std::string w; in >> w;) words.push_back(w);
    WindowMessage msg;
    std::string error;
    ASSERT_TRUE(ParseScriptedEvent(words, msg, error)) << error;
    MessageQueue::Instance().Post(msg);
  }
  static void Post(WindowMessageKind kind, uint64_t w = 0, int64_t l = 0) {
    MessageQueue::Instance().Post({kind, w, l});
  }
  // The frame's window events, then the engine's frame at the fixed time.
  void Frame() {
    if (beforeFrame) beforeFrame();
    WindowMessage msg;
    while (MessageQueue::Instance().Peek(msg)) Engine::Instance().WndProc(msg);
    Engine::Instance().RunFrameWithDt(kDt);
    if (recording)
      for (std::string& line : FrameTrace::Instance().Take()) trace.push_back(std::move(line));
    ++frame;
    if (afterFrame) afterFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` holds, at most `limit`.
  template <typename Done>
  RunResult RunUntil(Done done, int limit = 1500) {
    return RunResult::Until([this] { Frame(); }, done, limit);
  }
  // The frame trace from now on, kept in `trace`.
  void RecordTrace() {
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
    recording = true;
  }
  bool TraceHas(const std::string& text) const {
    for (const std::string& line : trace)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // A key held for two frames.
  void Tap(const std::string& key) {
    Send("down " + key);
    Frames(2);
    Send("up " + key);
    Frame();
  }

  static GameState* Game() { return dynamic_cast<GameState*>(StateManager::Instance().mainState); }
  static std::string MainStateName() {
    const BaseState* state = StateManager::Instance().mainState;
    return state ? state->name : "";
  }
  static bool Paused() { return !StateManager::Instance().subStates.empty(); }
  static GameObject* Player() {
    GameState* game = Game();
    return game ? game->player : nullptr;
  }
  static BaseStatComponent* PlayerStats() {
    GameObject* player = Player();
    return player ? player->GetComponent<BaseStatComponent>() : nullptr;
  }
  // The heroine has control: the level's doors are open and her walk-in or
  // revive is over.
  static bool PlayerInControl() {
    GameState* game = Game();
    return game && game->levelLive && game->playerState && !Paused() &&
           game->playerState->inputState == PLAYER_INPUT_IDLE && CameraManager::Instance().inputEnabled &&
           ScoreManager::Instance().step == SCORE_IDLE && !Global::playerDead;
  }

  // Straight into the gameplay state (the logos and menu skipped) and on
  // until the heroine has control.
  bool StartLevel() {
    StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
    if (RunUntil(PlayerInControl)) return true;
    GameState* game = Game();
    ADD_FAILURE() << "no control: state " << MainStateName() << ", level " << (game && game->levelLive)
                  << ", input " << (game && game->playerState ? game->playerState->inputState : -1) << ", camera "
                  << CameraManager::Instance().inputEnabled << ", score step " << ScoreManager::Instance().step
                  << ", dead " << Global::playerDead;
    return false;
  }

  TempDir data;
  std::string home;
  long frame = 0;  // frames run so far
  std::vector<std::string> trace;
  // Called before every frame's window events, and after every frame.
  std::function<void()> beforeFrame;
  std::function<void()> afterFrame;

 private:
  bool recording = false;
};
