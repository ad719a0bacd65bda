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
#include "tests/support/TestPaths.h"
#include "tools/scripted/ScriptedInput.h"

// The whole game in this process, as kiribane_scripted runs it, on a copy of
// the shipped data folder at a small window size; frames with scripted
// window events, and the game's objects and flags readable between frames.
class LiveGame {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  explicit LiveGame(uint32_t width = 480, uint32_t height = 270) {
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
    Engine::Instance().Init(width, height, false);
  }
  ~LiveGame() {
    Engine::Instance().Shutdown();
    std::filesystem::current_path(home);
  }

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
  void Frame() {
    WindowMessage msg;
    while (MessageQueue::Instance().Peek(msg)) Engine::Instance().WndProc(msg);
    Engine::Instance().RunFrameWithDt(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` holds, at most `limit`; whether it held.
  bool Until(const std::function<bool()>& done, int limit = 1500) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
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
    if (Until(PlayerInControl)) return true;
    GameState* game = Game();
    ADD_FAILURE() << "no control: state " << MainStateName() << ", level " << (game && game->levelLive)
                  << ", input " << (game && game->playerState ? game->playerState->inputState : -1) << ", camera "
                  << CameraManager::Instance().inputEnabled << ", score step " << ScoreManager::Instance().step
                  << ", dead " << Global::playerDead;
    return false;
  }

  TempDir data;
  std::string home;
};
