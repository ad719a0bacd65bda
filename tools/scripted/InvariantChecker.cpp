#include "tools/scripted/InvariantChecker.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "ai/AkkorokamuiAI.h"
#include "ai/TentacleAAI.h"
#include "ai/TentacleMiniAI.h"
#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/ObjectTag.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/BaseState.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateManager.h"
#include "gameplay/ArrowBehaviour.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/FireBallBehaviour.h"
#include "gameplay/PlayerState.h"
#include "ai/AkkorokamuiOrbAI.h"
#include "physics/PhysicsManager.h"
#include "render/CameraManager.h"
#include "render/ParticleSystemManager.h"

namespace {

// Farther than this in one frame is a move, not rounding.
constexpr float kStill = 0.01f;

template <typename T>
T* Find(const GameObject* object) {
  for (BaseComponent* component : object->components) {
    if (auto* found = dynamic_cast<T*>(component)) return found;
  }
  return nullptr;
}

bool IsShot(const GameObject* object) {
  return Find<ArrowBehaviour>(object) || Find<FireBallBehaviour>(object) || Find<AkkorokamuiOrbAI>(object);
}

// The enemies: tag 1 with a decision-making component, shots left out.
std::vector<std::pair<GameObject*, AIComponent*>> Enemies() {
  std::vector<std::pair<GameObject*, AIComponent*>> found;
  for (auto* list : GameObjectFactory::Instance().objectLists) {
    if (!list) continue;
    for (GameObject* object : *list) {
      if (!object || object->tag != ObjectTag::Enemy || IsShot(object)) continue;
      if (auto* ai = Find<AIComponent>(object)) found.emplace_back(object, ai);
    }
  }
  return found;
}

// Parts their controller drives (the boss's tentacles, the mini tentacles):
// they are in no AI list, and their controller is an enemy checked itself.
bool DrivenByController(const AIComponent* ai) {
  return dynamic_cast<const TentacleAAI*>(ai) || dynamic_cast<const TentacleMiniAI*>(ai);
}

bool PauseOnTop() {
  const auto& subs = StateManager::Instance().subStates;
  return std::any_of(subs.begin(), subs.end(), [](const BaseState* s) { return s && s->name == "PauseState"; });
}

std::string At(Vector2D p) {
  std::ostringstream text;
  text << std::lround(p.x) << "," << std::lround(p.y);
  return text.str();
}

}  // namespace

InvariantChecker::Freeze InvariantChecker::ReadFreeze() {
  Freeze f;
  const AIManager& ai = AIManager::Instance();
  f.aiPaused = ai.paused;
  f.ai = ai.startIndex;
  f.timers = TimerManager::Instance().startIndex;
  f.tweens = TweenSystem::Instance().startIndex;
  f.physics = PhysicsManager::Instance().startIndex;
  f.particles = ParticleSystemManager::Instance().startIndex;
  f.input = CameraManager::Instance().inputEnabled;
  return f;
}

std::string InvariantChecker::Freeze::Describe() const {
  std::ostringstream text;
  text << "ai " << (aiPaused ? "paused" : "running") << " from list " << ai << ", timers from " << timers
       << ", tweens from " << tweens << ", physics from " << physics << ", particles from " << particles
       << ", input " << (input ? "on" : "off");
  return text.str();
}

void InvariantChecker::Break(long frame, const std::string& name, const std::string& detail) {
  if (!broken) broken = BrokenInvariant{frame, name, detail};
}

std::string InvariantChecker::Describe() const {
  if (!broken) return "";
  return "frame " + std::to_string(broken->frame) + ": invariant " + broken->name + " broken: " + broken->detail;
}

bool InvariantChecker::Check(long frame) {
  if (broken) return false;
  auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  const bool live = game && game->levelLive && game->player;
  if (live) {
    CheckStill(frame, *game);
    CheckPauseFreeze(frame, *game);
  }
  CheckEnemies(frame);
  CheckLevel(frame, live ? game : nullptr);
  CheckChoice(frame);

  player = live ? game->player : nullptr;
  level = live ? game->levelPath : "";
  playerAt = player ? player->GetPosition() : Vector2D();
  paused = PauseOnTop();
  scoreStep = ScoreManager::Instance().step;
  frozen = StateManager::Instance().subStates.empty() && scoreStep >= SCORE_CLOSE_LEVEL &&
           scoreStep <= SCORE_OPEN_LEVEL;
  return !broken;
}

void InvariantChecker::CheckStill(long frame, GameState& game) {
  if (game.player != player || game.levelPath != level) return;
  const Vector2D now = game.player->GetPosition();
  const bool moved = std::fabs(now.x - playerAt.x) > kStill || std::fabs(now.y - playerAt.y) > kStill;
  if (!moved) return;
  if (paused && PauseOnTop()) {
    Break(frame, "still-while-paused", "the heroine moved from " + At(playerAt) + " to " + At(now) + " under the pause menu");
  }
  const int step = ScoreManager::Instance().step;
  // The doors opening onto the next scene let the world go for the walk-in
  // when no checkpoint is lit, as every scene start does.
  const bool doorsLetGo = step == SCORE_OPEN_LEVEL && PhysicsManager::Instance().startIndex == 0;
  if (frozen && step >= SCORE_CLOSE_LEVEL && step <= SCORE_OPEN_LEVEL && !doorsLetGo) {
    Break(frame, "still-while-frozen",
          "the heroine moved from " + At(playerAt) + " to " + At(now) + " at score step " + std::to_string(step));
  }
}

void InvariantChecker::CheckPauseFreeze(long frame, GameState& game) {
  const bool pauseNow = PauseOnTop();
  if (!inPause && pauseNow) {
    // Read last frame's freeze: the pause has already set its own this frame.
    inPause = true;
    pausedPlayer = game.player == player ? player : nullptr;
    return;
  }
  if (inPause && !pauseNow && StateManager::Instance().subStates.empty()) {
    inPause = false;
    // A restart or a trip to the menu starts the world anew; only a resume
    // must give back the freeze it found.
    if (!pausedPlayer || game.player != pausedPlayer || game.levelPath != level) return;
    Freeze expected = beforePause;
    // A sigh under way when the pause opened may end on the resume frame
    // itself, thawing what it froze: the pause gave the freeze back first.
    if (sighingBeforePause && !Sighing(game)) expected.timers = expected.physics = expected.particles = 0;
    // An ambush whose trigger the heroine meets on the resume frame itself
    // stops the enemies for its alert, which is no fault: its banner's fade
    // lets them go again.
    if (!ambushBeforePause && CameraManager::Instance().ambushLock) {
      expected.aiPaused = true;
      expected.ai = static_cast<unsigned>(AIManager::Instance().lists.size());
    }
    // And an alert under way when the pause opened may end on the resume
    // frame, the fade of its banner letting them go.
    if (ambushBeforePause && beforePause.aiPaused && CameraManager::Instance().ambushLock &&
        !AIManager::Instance().paused) {
      expected.aiPaused = false;
      expected.ai = 0;
    }
    const Freeze after = ReadFreeze();
    if (!(after == expected)) {
      Break(frame, "pause-keeps-freeze",
            "before the pause: " + beforePause.Describe() + "; after it: " + after.Describe());
    }
    return;
  }
  if (!pauseNow && StateManager::Instance().subStates.empty()) {
    beforePause = ReadFreeze();
    sighingBeforePause = Sighing(game);
    ambushBeforePause = CameraManager::Instance().ambushLock;
  }
}

bool InvariantChecker::Sighing(const GameState& game) {
  return game.playerState && game.playerState->inputState == PLAYER_INPUT_SIGHING;
}

void InvariantChecker::CheckEnemies(long frame) {
  const AIManager& manager = AIManager::Instance();
  std::set<const AIComponent*> updated(manager.pending.begin(), manager.pending.end());
  for (size_t i = manager.startIndex; i < manager.lists.size(); ++i) {
    if (manager.lists[i]) updated.insert(manager.lists[i]->begin(), manager.lists[i]->end());
  }
  auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  const bool running = game && game->levelLive && StateManager::Instance().subStates.empty() && !manager.paused &&
                       ScoreManager::Instance().step == SCORE_IDLE;

  ScoreManager& score = ScoreManager::Instance();
  if (score.kills < kills) kills = score.kills;  // a new level or attempt
  bool died = false;
  bool bossDying = false;
  std::map<const GameObject*, bool> seen;
  for (const auto& [object, ai] : Enemies()) {
    const bool dead = ai->state == AI_DEAD;
    if (const auto* boss = dynamic_cast<const AkkorokamuiAI*>(ai); boss && boss->bossState == BOSS_DYING)
      bossDying = true;
    const auto before = enemyDead.find(object);
    const auto* stats = Find<BaseStatComponent>(object);
    if (before != enemyDead.end() && before->second && !dead && stats && stats->hitpoint <= 0) {
      Break(frame, "dead-stays-dead", object->name + " at " + At(object->GetPosition()) + " left its death (state " +
                                          std::to_string(ai->state) + ") with no hit points");
    }
    if (dead && (before == enemyDead.end() || !before->second)) died = true;
    if (running && !dead && !updated.count(ai) && !DrivenByController(ai)) {
      Break(frame, "enemies-updated",
            object->name + " at " + At(object->GetPosition()) + " is alive but in no AI list that is updated");
    }
    seen[object] = dead;
  }
  if (score.kills > kills && !died && !bossDying) {
    Break(frame, "kill-once",
          "the kill count rose from " + std::to_string(kills) + " to " + std::to_string(score.kills) +
              " with no enemy dying");
  }
  kills = score.kills;
  enemyDead.swap(seen);
}

void InvariantChecker::CheckLevel(long frame, GameState* game) {
  const ScoreManager& score = ScoreManager::Instance();
  const bool top = game && StateManager::Instance().subStates.empty();
  if (game && (game->player != player || game->levelPath != level)) attemptPlayFrames = 0;
  // Deaths and restarts stay in the count: a run revived into the same death
  // over and over never gets out of the level either.
  GameState* inGame = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  if (!inGame || inGame->levelPath != framesLevel) attemptFrames = 0;
  framesLevel = inGame ? inGame->levelPath : "";
  // Play: the heroine is in the level and nothing is on top of it.
  if (top && score.step == SCORE_IDLE) ++attemptPlayFrames;
  if (inGame) ++attemptFrames;
  if (game && attemptPlayFrames > playFrameLimit) {
    Break(frame, "level-finishes",
          game->levelPath + " not finished after " + std::to_string(playFrameLimit) + " frames of play, heroine at " +
              At(game->player->GetPosition()));
  }
  // Menus, doors, pauses and deaths included: a run caught in one never plays on.
  if (inGame && attemptFrames > attemptFrameLimit) {
    Break(frame, "level-finishes",
          inGame->levelPath + " not finished after " + std::to_string(attemptFrameLimit) + " frames (" +
              std::to_string(attemptPlayFrames) + " of play), " +
              std::to_string(StateManager::Instance().subStates.size()) + " states on top of it");
  }

  const bool boardGone = scoreStep >= SCORE_BOARD_IN && scoreStep <= SCORE_BOARD_OUT && score.step > SCORE_BOARD_OUT;
  if (boardGone && game) {
    boardGoneAt = frame;
    wonLevel = game->levelPath;
  }
  // A restart or a trip to the menu chosen after the board is the player's
  // own way out: no next level is owed.
  if (score.reloadLevel || score.returnToMenu) boardGoneAt = -1;
  if (boardGoneAt < 0) return;
  const bool victory = std::any_of(StateManager::Instance().subStates.begin(), StateManager::Instance().subStates.end(),
                                   [](const BaseState* s) { return s && s->name == "VictoryState"; });
  const bool next = game && game->levelPath != wonLevel && score.step <= SCORE_DOORS_OPEN;
  // Left for the menu (the board's own way out) counts as no level to load.
  const bool menu = !dynamic_cast<GameState*>(StateManager::Instance().mainState);
  if (victory || next || menu) {
    boardGoneAt = -1;
  } else if (frame - boardGoneAt > loadFrameLimit) {
    Break(frame, "next-level-loads",
          "the level after " + wonLevel + " was not live " + std::to_string(loadFrameLimit) +
              " frames after its score board left (score step " + std::to_string(score.step) + ")");
  }
}

void InvariantChecker::CheckChoice(long frame) {
  const ScoreManager& score = ScoreManager::Instance();
  // Both flags stay up until the level is loaded again or the menu is in.
  if (!score.reloadLevel && !score.returnToMenu) {
    choiceAt = -1;
    return;
  }
  if (choiceAt < 0) choiceAt = frame;
  if (frame - choiceAt > choiceFrameLimit) {
    Break(frame, "choice-carried-out",
          std::string(score.reloadLevel ? "the restart" : "the trip to the main menu") + " chosen at frame " +
              std::to_string(choiceAt) + " was not carried out " + std::to_string(choiceFrameLimit) +
              " frames later (score step " + std::to_string(score.step) + ")");
  }
}
