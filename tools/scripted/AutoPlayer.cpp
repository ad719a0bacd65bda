/*
 * Plays the game by itself: each turn it reads the live game state and returns window messages for
 * keys and mouse. Next is the way in; it releases keys that are due, lets Watch update the level
 * records, then gives the turn to Chaos or to Menus, which passes a running level on to Play. Tap,
 * Hold and the mouse helpers append to the shared out list, while held, releaseAt and stroke carry
 * unfinished input over to later turns. Choosing a button or drawing a stroke is therefore spread
 * over several calls.
 */
#include "tools/scripted/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ai/BossTakeHitBehaviour.h"
#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/LevelFactory.h"
#include "engine/ObjectTag.h"
#include "engine/ScreenLayout.h"
#include "flow/BaseState.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateManager.h"
#include "menus/MainMenuState.h"
#include "menus/PauseState.h"
#include "gameplay/ArrowBehaviour.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/FireBallBehaviour.h"
#include "gameplay/ObjectPickUpBehaviour.h"
#include "gameplay/ObstacleTakeHitBehaviour.h"
#include "gameplay/PaperLanternTakeHitBehaviour.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "gameplay/SpawnTriggerComponent.h"
#include "gameplay/TakeHitBehaviour.h"
#include "gameplay/TakeHitDirectionBehaviour.h"
#include "ai/AkkorokamuiAI.h"
#include "ai/AkkorokamuiOrbAI.h"
#include "ai/OnmorakiSpawnAI.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "physics/TileMapComponent.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraEvent.h"
#include "render/CameraManager.h"
#include "render/FTFontComponent.h"

namespace {

constexpr int kTapFrames = 2;   // a tapped key stays down this long
constexpr int kTapGap = 6;      // and is not tapped again sooner
constexpr int kStrokeSteps = 6; // frames from press to release
constexpr float kGapDepth = 1000.0f;  // no ground this far below her feet: a gap
constexpr float kRoomBehind = 160.0f;  // a hit throws her back less than this
constexpr float kDegrees = 57.2957795f;
// The board's lines as the score manager numbers them.
constexpr size_t kTimeLine = 0;
constexpr size_t kKillsLine = 1;
constexpr size_t kPickupsLine = 3;

// Returns the first component that is a T or derives from it, so asking for AIComponent also finds
// the AI classes built on it. A null object gives null.
template <typename T>
T* Find(const GameObject* object) {
  if (!object) return nullptr;
  for (BaseComponent* component : object->components) {
    if (auto* found = dynamic_cast<T*>(component)) return found;
  }
  return nullptr;
}

// Collects the pointers into a list of its own, skipping empty entries. The objects still belong
// to the game, so the result is for use within the current turn.
std::vector<GameObject*> AllObjects() {
  std::vector<GameObject*> all;
  for (auto* list : GameObjectFactory::Instance().objectLists) {
    if (!list) continue;
    for (GameObject* object : *list) {
      if (object) all.push_back(object);
    }
  }
  return all;
}

// The centre and half size of what can be struck.
bool Bounds(const GameObject* object, Vector2D& centre, Vector2D& half) {
  const auto* collider = object->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  if (box) {
    centre = box->GetCenter();
    half = Vector2D((box->max.x - box->min.x) * 0.5f, (box->max.y - box->min.y) * 0.5f);
    if (half.x > 0.0f && half.y > 0.0f) return true;
  }
  // Without a collider box of positive size, the object's position and a quarter of its scale to
  // each side stand in: a scale of 200 gives a half size of 50. centre and half are filled in even
  // when the result is false, which matters to WalkDirection and Play where they ignore the
  // result.
  centre = object->GetPosition();
  const Vector2D scale = object->GetScale();
  half = Vector2D(std::fabs(scale.x) * 0.25f, std::fabs(scale.y) * 0.25f);
  return half.x > 0.0f;
}

// Keeps projectiles out of the enemy counts and targets, and tells WalkDirection what to jump
// over.
bool IsShot(const GameObject* object) {
  return Find<ArrowBehaviour>(object) || Find<FireBallBehaviour>(object) || Find<AkkorokamuiOrbAI>(object);
}

// Judges by the first AIComponent alone. A shot, or an object without an AI, is never reported
// dead.
bool AiDead(const GameObject* object) {
  const AIComponent* ai = nullptr;
  for (BaseComponent* component : object->components) {
    ai = dynamic_cast<AIComponent*>(component);
    if (ai && !IsShot(object)) break;
    ai = nullptr;
  }
  return ai && ai->state == AI_DEAD;
}

// An enemy (or the boss) still open to a stroke.
bool IsLiveEnemy(const GameObject* object) {
  if (object->tag != ObjectTag::Enemy || IsShot(object)) return false;
  // The sea boss keeps its hit points in two pools of its own.
  if (const auto* boss = object->GetComponent<AkkorokamuiAI>()) return boss->bossState != BOSS_DYING;
  // An enemy must be able to take a hit. Missing stats do not rule it out, but hit points at or
  // below 0 do, and so does an AI in AI_DEAD.
  if (!Find<TakeHitBehaviour>(object)) return false;
  const auto* stats = Find<BaseStatComponent>(object);
  if (stats && stats->hitpoint <= 0) return false;
  return !AiDead(object);
}

// A wall, lantern or other breakable thing in the way or holding a pick-up.
bool IsBreakable(const GameObject* object) {
  if (!Find<ObstacleTakeHitBehaviour>(object) && !Find<PaperLanternTakeHitBehaviour>(object)) return false;
  const auto* stats = Find<BaseStatComponent>(object);
  // A breakable without stats counts as still whole.
  return !stats || stats->hitpoint > 0;
}

// Strips folders and the last extension: "a/b/stage1.txt" gives "stage1". A path without a slash
// works too, since npos + 1 is 0 and the whole text is kept.
std::string LevelOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Joins the main state's name and those of the sub-states, as in "GameState PauseState". Next
// compares this text with the previous turn's to log state changes.
std::string States() {
  const StateManager& states = StateManager::Instance();
  std::string text = states.mainState ? states.mainState->name : "";
  for (const BaseState* sub : states.subStates) text += " " + (sub ? sub->name : std::string("?"));
  return text;
}

// stoi reads the leading number and ignores what follows, so "12/30" would give 12. A missing line
// or text without a number gives -1.
int Number(const std::vector<FTFontComponent*>& lines, size_t index) {
  if (index >= lines.size() || !lines[index]) return -1;
  try {
    return std::stoi(lines[index]->text);
  } catch (...) {
    return -1;
  }
}

// The menu code compares this name with "hover" to learn whether a button is highlighted before it
// presses Enter.
std::string Label(const GameObject* object) {
  const auto* sprite = object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
  return sprite ? sprite->GetCurrentAnimationName() : "";
}

// A sprite at half opacity or less counts as not there, so a button that is fading in or out is
// not worked.
bool Visible(const GameObject* object) {
  const auto* sprite = object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
  return sprite && sprite->visible && sprite->alpha > 0.5f;
}

// Adding this to a world point gives its place relative to the middle of the view. With the view
// centred on (500, 200) this is (-500, -200), and the world point (600, 250) lands at (100, 50).
Vector2D Camera() { return Vector2D(Global::camMatrix.m[3], Global::camMatrix.m[7]); }

// The middle of the view in world coordinates.
Vector2D ViewCentre() { return Vector2D(-Global::camMatrix.m[3], -Global::camMatrix.m[7]); }

bool OnScreen(Vector2D world, float margin) {
  // margin shrinks the view on all four sides; with a game width of 1920 and a margin of 16, a
  // point must be less than 944 from the centre.
  const Vector2D c = ViewCentre();
  return std::fabs(world.x - c.x) < Global::gameWidth * 0.5f - margin &&
         std::fabs(world.y - c.y) < Global::gameHeight * 0.5f - margin;
}

// The point moved inside the view, a little in from its edges.
Vector2D ClampToView(Vector2D world) {
  const Vector2D c = ViewCentre();
  const float hw = Global::gameWidth * 0.5f - 8.0f;
  const float hh = Global::gameHeight * 0.5f - 8.0f;
  return Vector2D(std::clamp(world.x, c.x - hw, c.x + hw), std::clamp(world.y, c.y - hh, c.y + hh));
}

// The wind-up counts as well as the blow, so that she can back off before it lands.
bool Attacking(const GameObject* object) {
  const AIComponent* ai = Find<AIComponent>(object);
  return ai && (ai->state == AI_DRAWING_BACK || ai->state == AI_ATTACKING);
}

}  // namespace

AutoPlayer::AutoPlayer(AutoPlayStyle s) : style(s), chaos(s.seed) {}

// ------------------------------------------------------------------ hands

void AutoPlayer::Tap(int key, long frame) {
  // A tap is dropped, not queued, if the key is already down or was tapped fewer than kTapGap
  // frames ago. A key tapped at frame 100 is released by Flush at 102 and can be tapped again from
  // 106.
  if (held.count(key) || releaseAt.count(key)) return;
  const auto last = lastTap.find(key);
  if (last != lastTap.end() && frame - last->second < kTapGap) return;
  WindowMessage msg;
  msg.kind = WindowMessageKind::KeyDown;
  msg.wParam = static_cast<uint64_t>(key);
  out.push_back(msg);
  releaseAt[key] = frame + kTapFrames;
  lastTap[key] = frame;
}

void AutoPlayer::Hold(int key, bool on) {
  if (releaseAt.count(key)) return;  // a tap of it is under way
  // While she is carried over a gap, carryWay overrules what the caller asked for A and D. With
  // carryWay at 1, Hold('D', false) presses D and Hold('A', true) releases A.
  if (carryWay != 0 && (key == 'A' || key == 'D')) on = (key == 'D') == (carryWay > 0);
  // A message goes out on a change only, so a key held for many turns is pressed once.
  if (on == static_cast<bool>(held.count(key))) return;
  WindowMessage msg;
  msg.kind = on ? WindowMessageKind::KeyDown : WindowMessageKind::KeyUp;
  msg.wParam = static_cast<uint64_t>(key);
  out.push_back(msg);
  if (on) {
    held.insert(key);
  } else {
    held.erase(key);
  }
}

void AutoPlayer::MoveMouseToScreen(Vector2D game) {
  // Turns game coordinates, with the origin in the middle and y upwards, into client pixels from
  // the top left with y downwards. With a game width of 1920 and a 960 by 540 client area, s is 2
  // and the point (100, 50) becomes pixel (530, 245). Without a usable size there is no scale, so
  // nothing is sent.
  if (Global::clientWidth <= 0 || Global::gameWidth == 0) return;
  const float s = static_cast<float>(Global::gameWidth) / static_cast<float>(Global::clientWidth);
  const float halfW = static_cast<float>(Global::clientWidth / 2);
  const float halfH = static_cast<float>(Global::clientHeight / 2);
  float x = std::round(game.x / s + halfW);
  float y = std::round(halfH - game.y / s);
  x = std::clamp(x, 0.0f, static_cast<float>(Global::clientWidth - 1));
  y = std::clamp(y, 0.0f, static_cast<float>(Global::clientHeight - 1));
  // A move that ends on the same pixel is not sent again.
  if (x == mouseClient.x && y == mouseClient.y) return;
  mouseClient = Vector2D(x, y);
  WindowMessage msg;
  msg.kind = WindowMessageKind::MouseMove;
  msg.lParam = MakeMouseLParam(static_cast<int>(x), static_cast<int>(y));
  out.push_back(msg);
}

void AutoPlayer::MoveMouseToWorld(Vector2D world) { MoveMouseToScreen(world + Camera()); }

void AutoPlayer::MoveMouseToPicture(Vector2D design) { MoveMouseToScreen(ScreenLayout::ToView(design)); }

void AutoPlayer::Flush(long frame) {
  // Sends the release for each tap whose time has come and drops it from releaseAt, which is what
  // lets Tap and Hold use that key again.
  for (auto it = releaseAt.begin(); it != releaseAt.end();) {
    if (it->second > frame) {
      ++it;
      continue;
    }
    WindowMessage msg;
    // releaseAt can hold mouse buttons too: Play enters the right button there for focus mode, and
    // it needs its own kind of message.
    msg.kind = it->first == VK::LBUTTON   ? WindowMessageKind::LButtonUp
               : it->first == VK::RBUTTON ? WindowMessageKind::RButtonUp
                                          : WindowMessageKind::KeyUp;
    msg.wParam = static_cast<uint64_t>(it->first);
    // Released before anything new this frame.
    out.insert(out.begin(), msg);
    it = releaseAt.erase(it);
  }
}

// ------------------------------------------------------------------ turn

std::vector<WindowMessage> AutoPlayer::Next(long frame, bool act) {
  out.clear();
  frameNow = frame;
  // The override lasts for one turn; CarryOverGaps sets it anew while she is over a gap.
  carryWay = 0;
  Flush(frame);
  const std::string states = States();
  if (states != lastStates) {
    stateChanges.push_back(std::to_string(frame) + " " + states);
    lastStates = states;
  }
  auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  // Runs even when the player may not act or is done, so that the level records keep following the
  // game.
  Watch(game);
  if (!act || done) {
    if (!act) out.clear();
    return out;
  }
  // True means chaos keeps this turn to itself. Otherwise whatever it put in out goes along with
  // the messages of normal play.
  if (style.chaos && Chaos(frame)) return out;
  Menus(frame);
  return out;
}

// ------------------------------------------------------------------ chaos

ChaosMoment AutoPlayer::Moment() const {
  ChaosMoment m;
  const StateManager& manager = StateManager::Instance();
  const auto* game = dynamic_cast<const GameState*>(manager.mainState);
  m.inLevel = game && game->levelLive && game->player && !done;
  // Outside a live level the other fields keep their defaults.
  if (!m.inLevel) return m;
  for (const BaseState* sub : manager.subStates) m.paused = m.paused || (sub && sub->name == "PauseState");
  const CameraManager& camera = CameraManager::Instance();
  // Marks the moments when the game is busy with something of its own: the score sequence, a
  // cinematic, locked input, slowed time, focus mode, a death or the game over screen.
  m.special = ScoreManager::Instance().step != SCORE_IDLE || camera.cinematicActive || !camera.inputEnabled ||
              Global::slowDownTime || Global::focusActive || Global::playerDead || Global::gameOver;
  const std::string level = LevelOf(game->levelPath);
  // StartChaos adds the level to chaosRestarted, so this turns false once a chaos restart has
  // begun there.
  m.canRestart = !chaosRestarted.count(level);
  // Early in the game, so that playing it again from the menu stays short.
  m.canLeave = menuTrips == 0 && levels.size() <= 2;
  return m;
}

bool AutoPlayer::Chaos(long frame) {
  const StateManager& manager = StateManager::Instance();
  // Reaching the main menu completes a menu trip, so the request ends here.
  if (manager.mainState && manager.mainState->name == "MainMenuState") menuPending = false;
  // Both loops stop at the first entry due later, which relies on the containers being ordered by
  // frame. A chaos stroke enters a button event and a move for the same frame, so entries with
  // equal frames must all be kept, in the order they were added.
  for (auto it = chaosMessages.begin(); it != chaosMessages.end() && it->first <= frame;) {
    out.push_back(it->second);
    it = chaosMessages.erase(it);
  }
  for (auto it = chaosTaps.begin(); it != chaosTaps.end() && it->first <= frame;) {
    Tap(it->second, frame);
    it = chaosTaps.erase(it);
  }
  // Queued input that was due has gone out above; until the running action ends, normal play sits
  // out and no new action is drawn.
  if (frame < chaosBusyUntil) return true;
  const ChaosMoment moment = Moment();
  // A restart or menu trip whose pause closed early asks for the pause again;
  // once chosen, the doors carry it out (a pause over them only holds them).
  const ScoreManager& score = ScoreManager::Instance();
  const bool chosen = score.reloadLevel || score.returnToMenu;
  if ((restartPending || menuPending) && !chosen && moment.inLevel && manager.subStates.empty())
    Tap(VK::ESCAPE, frame);
  StartChaos(chaos.Next(frame, moment), frame);
  // Actions that set no busy time, such as a restart, leave the turn to normal play, which then
  // works the pause menu.
  return frame < chaosBusyUntil;
}

void AutoPlayer::StartChaos(ChaosAction action, long frame) {
  if (action == ChaosAction::None) return;
  // carryWay is still 0 at this point of the turn, as only Play sets it later, so these calls do
  // release the walking keys.
  for (int key : {'A', 'D'}) Hold(key, false);
  stroke.step = -1;
  auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  const std::string level = game ? LevelOf(game->levelPath) : "";
  WindowMessage msg;
  switch (action) {
    case ChaosAction::PauseResume:
      Tap(VK::ESCAPE, frame);
      // Pause leaves the menu alone until this frame and then closes it with Escape. The busy time
      // below only covers the key press itself.
      pauseHoldUntil = frame + chaos.Between(5, 150);
      chaosBusyUntil = frame + kTapFrames + 1;
      break;
    case ChaosAction::Restart:
      chaosRestarted.insert(level);
      // Only the request is made here. Pause sees the flag once the menu is open and picks the
      // button, and BeginAttempt clears the flag when the level starts anew.
      restartPending = true;
      Tap(VK::ESCAPE, frame);
      break;
    case ChaosAction::MainMenu:
      ++menuTrips;
      menuPending = true;
      Tap(VK::ESCAPE, frame);
      break;
    case ChaosAction::FocusLoss: {
      msg.kind = WindowMessageKind::Activate;
      msg.wParam = 0;
      out.push_back(msg);
      // The window is told it lost the focus now and that it got it back at this frame. The busy
      // time runs one frame past that, so play does not resume before the return has been sent.
      const long back = frame + chaos.Between(10, 120);
      msg.wParam = 1;
      chaosMessages.emplace(back, msg);
      chaosBusyUntil = back + 1;
      break;
    }
    case ChaosAction::KeySpam: {
      long at = frame;
      for (int n = chaos.Between(3, 8); n > 0; --n) {
        chaosTaps.emplace(at, chaos.Between(0, 1) ? VK::ESCAPE : VK::RETURN);
        // Spaced by at least kTapGap, because Tap would drop a key pressed again sooner.
        at += chaos.Between(kTapGap, kTapGap + 4);
      }
      chaosBusyUntil = at;
      break;
    }
    case ChaosAction::Stroke: {
      const int w = std::max(1, Global::clientWidth);
      const int h = std::max(1, Global::clientHeight);
      long at = frame;
      const int moves = chaos.Between(3, 10);
      // The first step only places the mouse, the second presses the button and the last releases
      // it. With moves at 3 this takes five frames: the press is on the second and the release on
      // the fifth, each ahead of that frame's move.
      for (int i = 0; i <= moves + 1; ++i) {
        if (i == 1 || i == moves + 1) {
          msg.kind = i == 1 ? WindowMessageKind::LButtonDown : WindowMessageKind::LButtonUp;
          chaosMessages.emplace(at, msg);
        }
        msg.kind = WindowMessageKind::MouseMove;
        msg.lParam = MakeMouseLParam(chaos.Between(0, w - 1), chaos.Between(0, h - 1));
        chaosMessages.emplace(at, msg);
        ++at;
      }
      mouseClient = Vector2D(-1.0f, -1.0f);  // the next aimed move is sent again
      chaosBusyUntil = at;
      break;
    }
    case ChaosAction::None: break;
  }
}

void AutoPlayer::Menus(long frame) {
  const StateManager& manager = StateManager::Instance();
  const std::string main = manager.mainState ? manager.mainState->name : "";
  // The last sub-state is the one on top; without any, the main state is.
  const std::string top = manager.subStates.empty() ? main : manager.subStates.back()->name;
  if (top != "GameState") {
    // Nothing is walked or struck outside the level.
    for (int key : {'A', 'D'}) Hold(key, false);
  }
  if (top != "VideoState") Hold(VK::SPACE, false);
  // The splash, the movie and the main menu are recognised by the main state, whatever lies over
  // them; pause, victory and the level by the state on top. Under any other state only the
  // releases above are sent.
  if (main == "SplashState") {
    Splash(frame);
  } else if (main == "VideoState") {
    Hold(VK::SPACE, true);  // held past the movie's first moments, it ends the movie
  } else if (main == "MainMenuState") {
    MainMenu(frame);
  } else if (top == "PauseState") {
    Pause(frame);
  } else if (top == "VictoryState") {
    Tap(VK::SPACE, frame);
  } else if (top == "GameState") {
    if (auto* game = dynamic_cast<GameState*>(manager.mainState)) Play(*game, frame);
  }
}

void AutoPlayer::Splash(long frame) {
  // Taps Escape at frames 10, 40, 70 and so on until the splash is gone.
  if (frame % 30 == 10) Tap(VK::ESCAPE, frame);
}

void AutoPlayer::MainMenu(long frame) {
  // Back at the main menu after the victory, the run is complete; from then on Next only watches.
  if (sawVictory) {
    done = true;
    return;
  }
  if (frame % 20 != 0) return;
  // A mouse left where the pause menu's button was rests on another of the
  // menu's buttons, and Enter would work that one: point at Play first.
  const auto* menu = dynamic_cast<const MainMenuState*>(StateManager::Instance().mainState);
  GameObject* play = GameObjectFactory::Instance().FindByName("ButtonPlay");
  if (menu && !menu->currentPanel && menu->selectedPanel != MainMenuState::PANEL_PLAY && play && Visible(play)) {
    MoveMouseToPicture(play->GetPosition());
    return;
  }
  // Reached when Play is already selected, when a panel is open or when the Play button is not to
  // be seen. Otherwise the branch above has moved the mouse and Enter waits for a later turn.
  Tap(VK::RETURN, frame);
}

void AutoPlayer::Pause(long frame) {
  // Takes one step every 12 frames, so that the effect of one step, such as a highlight, can show
  // before the next is decided.
  if (frame % 12 != 0) return;
  if (frame < pauseHoldUntil) return;
  if (CloseStrayPage(frame)) return;
  if (!restartPending && !menuPending) {
    Tap(VK::ESCAPE, frame);  // paused by accident: back to the game
    return;
  }
  // When both requests are pending the restart goes first.
  ChooseInPause(restartPending ? "PauseButtonRestart" : "PauseButtonMainMenu", frame);
}

// A page of the pause menu it does not want open (Escape does not close
// one; Enter on the strip's button would work the page instead): its close
// button, or No on a question, pointed at and pressed. True while one is open.
bool AutoPlayer::CloseStrayPage(long frame) {
  const StateManager& manager = StateManager::Instance();
  const auto* pause = manager.subStates.empty() ? nullptr : dynamic_cast<const PauseState*>(manager.subStates.back());
  // RESTART and MAIN_MENU are used as indices into buttons below, so the full set must be there.
  if (!pause || !pause->currentPanel || pause->buttons.size() != PauseState::BUTTON_COUNT) return false;
  const int wanted = restartPending ? PauseState::RESTART : menuPending ? PauseState::MAIN_MENU : -1;
  // The question that belongs to the pending request is not stray; ChooseInPause answers it with
  // Yes.
  if (wanted >= 0 && pause->currentPanel == pause->buttons[wanted].get()) return false;
  const bool question = pause->currentPanel == pause->buttons[PauseState::RESTART].get() ||
                        pause->currentPanel == pause->buttons[PauseState::MAIN_MENU].get();
  GameObject* control = GameObjectFactory::Instance().FindByName(question ? "ConfirmationButtonNo" : "PanelButtonClose");
  if (!control || !Visible(control)) return true;  // still opening or closing
  MoveMouseToPicture(control->GetPosition());
  // Enter is pressed only once the control shows as highlighted; until then repeated calls just
  // point at it.
  if (Label(control) == "hover") Tap(VK::RETURN, frame);
  return true;
}

// The pause menu's button of that name, then Yes on its question.
void AutoPlayer::ChooseInPause(const char* buttonName, long frame) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  // Each call takes one step. Once the question is up its Yes comes first; before that the menu's
  // button is sought. Enter is pressed only on a highlighted button, and until then A or D moves
  // the highlight while the mouse points at the button.
  GameObject* yes = factory.FindByName("ConfirmationButtonYes");
  if (yes && Visible(yes)) {
    MoveMouseToPicture(yes->GetPosition());
    if (Label(yes) == "hover") {
      Tap(VK::RETURN, frame);
    } else {
      Tap('A', frame);
    }
    return;
  }
  GameObject* button = factory.FindByName(buttonName);
  if (!button || !Visible(button)) {
    // Not on the pause menu's own panel (a page it opens): back out of it.
    if (style.chaos) Tap(VK::ESCAPE, frame);
    return;
  }
  MoveMouseToPicture(button->GetPosition());
  if (Label(button) == "hover") {
    Tap(VK::RETURN, frame);
  } else {
    Tap('D', frame);
  }
}

void AutoPlayer::GameOver(GameState& game, long frame) {
  if (game.gameOverMode != 1 || frame % 12 != 0) return;
  // Asked before diedOnPurpose changes below: a death on purpose goes back to the main menu, any
  // other restarts the level.
  const bool toMenu = PlayingToDie();
  AnimationSpriteCom* want = toMenu ? game.menuButton : game.restartButton;
  // The pointer rests on the button chosen, so it is not left hovering the other.
  if (want && want->GetOwner()) MoveMouseToPicture(want->GetOwner()->GetPosition());
  if (want && want->GetCurrentAnimationName() == "hover") {
    Tap(VK::RETURN, frame);
    // From here PlayingToDie is false, so she plays to win when the level is entered again.
    if (toMenu) diedOnPurpose = true;
  } else {
    Tap('A', frame);
  }
}

void AutoPlayer::ScoreBoard(long frame) {
  ScoreManager& score = ScoreManager::Instance();
  if (!score.continueReady || frame % 10 != 0) return;
  if (LevelRecord* record = Current()) {
    // The board's numbers are read before Space moves on from it. They are kept beside the
    // player's own counts, and only for a level whose end was reached.
    if (!record->finished && record->reachedLevelEnd) {
      record->boardTime = Number(score.scoreLines, kTimeLine);
      record->boardKills = Number(score.scoreLines, kKillsLine);
      record->boardPickups = Number(score.scoreLines, kPickupsLine);
    }
  }
  Tap(VK::SPACE, frame);
}

// ------------------------------------------------------------------ watching

bool AutoPlayer::PlayingToDie() const {
  // Holds in the first level recorded until it is finished or GameOver has chosen the menu. Before
  // any level has started the size test makes it false.
  return style.dieOnceInFirstLevel && !diedOnPurpose && levels.size() == 1 && !levels.back().finished;
}

// Fetch this again after BeginAttempt, which may add a record, as Watch does.
LevelRecord* AutoPlayer::Current() { return levels.empty() ? nullptr : &levels.back(); }

void AutoPlayer::BeginAttempt(GameState& game) {
  const std::string level = LevelOf(game.levelPath);
  LevelRecord* record = Current();
  // The same level entered again while unfinished stays in one record and counts as a restart,
  // also when she came back through the main menu. A different level, or one already finished,
  // gets a new record.
  if (!record || record->finished || record->level != level) {
    levels.push_back(LevelRecord{});
    levels.back().level = level;
    record = &levels.back();
  } else {
    ++record->restarts;
  }
  record->openings.push_back(Opening());
  // Kills, pick-ups and time are those of the current attempt, while frames, hits and deaths in
  // the record add up over all its attempts.
  attemptKills = attemptPickups = 0;
  attemptSeconds = 0.0f;
  // These are keyed by object address, and objects of the new attempt may turn up at addresses
  // used before.
  enemyAlive.clear();
  pickupTaken.clear();
  ignoredUntil.clear();
  blockedTarget = nullptr;
  // -1 means no reading yet, so the first hit points seen are not taken for a loss.
  lastHitpoint = -1;
  lastDead = false;
  stroke.step = -1;
  restartPending = false;
  inLevel = true;
}

std::vector<std::string> AutoPlayer::Opening() {
  std::vector<std::string> lines;
  for (GameObject* object : AllObjects()) {
    const auto* trigger = object->GetComponent<SpawnTriggerComponent>();
    // The heroine, the enemies and the breakables by their tags; no scenery.
    const bool held = object->tag == ObjectTag::Enemy || object->tag == ObjectTag::Player ||
                      object->tag == ObjectTag::Destructible;
    // Objects with a spawn trigger, pick-ups and checkpoints are listed besides the three tags.
    // Positions are rounded to whole units.
    if (!held && !trigger && !Find<ObjectPickUpBehaviour>(object) && object->name != "Checkpoint") continue;
    const Vector2D at = object->GetPosition();
    std::ostringstream line;
    line << object->name << " " << object->tag << " " << std::lround(at.x) << "," << std::lround(at.y);
    if (trigger) line << (trigger->triggered ? " triggered" : " armed");
    lines.push_back(line.str());
  }
  // Sorting makes the list independent of the order in which the game keeps its objects, so that
  // the openings of two attempts can be compared line by line. The arena and camera lines are
  // added afterwards and stay at the end.
  std::sort(lines.begin(), lines.end());
  const AIManager& ai = AIManager::Instance();
  lines.push_back("arena waves " + std::to_string(ai.waves.size()) + (ai.ambushActive ? " active" : ""));
  std::string events = "camera events";
  for (const auto& event : CameraManager::Instance().events) events += " " + std::to_string(event ? event->state : -1);
  lines.push_back(events);
  return lines;
}

void AutoPlayer::CloseLevel(GameState& game) {
  LevelRecord* record = Current();
  if (!record || record->finished) return;
  // Must come before reachedLevelEnd is set, because Count does nothing once it is.
  Count(*record);
  record->seconds = attemptSeconds;
  const std::vector<Checkpoint>& checkpoints = LevelFactory::Instance().checkpoints;
  if (game.player && !checkpoints.empty()) {
    // The last checkpoint is taken as the level's end. Touching it counts, and so does standing
    // within 200 units across and 300 up or down of it.
    const Checkpoint& end = checkpoints.back();
    bool touching = false;
    if (const auto* collider = game.player->GetComponent<ColliderComponent>()) {
      for (const GameObject* contact : collider->GetContacts()) {
        if (contact && contact == end.object) touching = true;
      }
    }
    const Vector2D at = end.object ? end.object->GetPosition() : Vector2D(end.x, end.y);
    const Vector2D d = game.player->GetPosition() - at;
    touching = touching || (std::fabs(d.x) < 200.0f && std::fabs(d.y) < 300.0f);
    record->reachedLevelEnd = touching;
  }
  // The boss level ends with the boss's death instead.
  for (GameObject* object : AllObjects()) {
    const auto* boss = object->GetComponent<AkkorokamuiAI>();
    if (boss && boss->bossState == BOSS_DYING) record->reachedLevelEnd = true;
  }
}

void AutoPlayer::Watch(GameState* game) {
  for (const BaseState* sub : StateManager::Instance().subStates) {
    // sawVictory makes this happen once. A record is finished here only if CloseLevel found that
    // the level's end was reached.
    if (!sub || sub->name != "VictoryState" || sawVictory) continue;
    sawVictory = true;
    LevelRecord* record = Current();
    if (record && !record->finished && record->reachedLevelEnd) {
      record->finished = true;
      lines.push_back(Describe(*record));
    }
  }
  if (!game || !game->levelLive || !game->player) {
    // Forgetting the player makes the next live level count as a new attempt, even if its player
    // has the same address.
    lastPlayer = nullptr;
    return;
  }
  ScoreManager& score = ScoreManager::Instance();
  // A new attempt shows as another player object or as a level clock that has gone backwards. The
  // clock catches a reload that puts the new player at the old address.
  const bool newAttempt = game->player != lastPlayer || score.levelTime + 0.001f < lastLevelTime;
  if (newAttempt) BeginAttempt(*game);
  lastPlayer = game->player;
  lastLevelTime = score.levelTime;
  LevelRecord* record = Current();
  if (!record) return;

  if (!record->finished) ++record->frames;
  // Her own clock of the attempt: the level's time runs only while it is the
  // state on top.
  if (!record->reachedLevelEnd && StateManager::Instance().subStates.empty()) attemptSeconds += Global::deltaTime;
  record->lastX = game->player->GetPosition().x;
  // The level closes when its end is touched; the board's continue ends it.
  if (score.step == SCORE_WAIT_PLAYER && lastScoreStep == SCORE_IDLE) CloseLevel(*game);
  // True on the turn when the score sequence leaves the board steps. It compares with the previous
  // turn, so lastScoreStep may be updated only after this test and the one above.
  const bool boardGone = lastScoreStep >= SCORE_BOARD_IN && lastScoreStep <= SCORE_BOARD_OUT &&
                         score.step > SCORE_BOARD_OUT;
  if (boardGone && !record->finished) {
    record->finished = true;
    lines.push_back(Describe(*record));
  }
  lastScoreStep = score.step;

  if (const auto* stats = game->player->GetComponent<BaseStatComponent>()) {
    // Any drop counts as one hit, whatever its size; healing only moves the mark.
    if (lastHitpoint >= 0 && stats->hitpoint < lastHitpoint) ++record->hitsTaken;
    lastHitpoint = stats->hitpoint;
  }
  // Counted on the change from alive to dead, not on each turn she lies dead. Focus below is
  // counted the same way.
  if (Global::playerDead && !lastDead) ++record->deaths;
  lastDead = Global::playerDead;
  if (Global::slowDownTime && !lastFocus) ++record->focusUses;
  lastFocus = Global::slowDownTime;

  Count(*record);
}

void AutoPlayer::Count(LevelRecord& record) {
  // After the level's end the numbers stand still, so what happens during the score sequence does
  // not alter them.
  if (record.finished || record.reachedLevelEnd) return;
  for (GameObject* object : AllObjects()) {
    if (object->tag == ObjectTag::Enemy && !IsShot(object) && Find<TakeHitBehaviour>(object)) {
      const bool alive = IsLiveEnemy(object);
      // emplace leaves an entry that exists alone, so added is true on first sight only. A kill is
      // a change from alive to dead between two turns; an enemy first seen dead is not counted,
      // nor is one that vanishes while alive.
      auto [it, added] = enemyAlive.emplace(object, alive);
      if (!added && it->second && !alive) ++attemptKills;
      it->second = alive;
    }
    if (const auto* pickUp = Find<ObjectPickUpBehaviour>(object)) {
      auto [it, added] = pickupTaken.emplace(object, pickUp->taken);
      // Only pick-ups with a healEnergy other than 0 are counted, each on the turn it changes to
      // taken.
      if (!added && !it->second && pickUp->taken && pickUp->healEnergy != 0) ++attemptPickups;
      it->second = pickUp->taken;
    }
  }
  record.kills = attemptKills;
  record.pickups = attemptPickups;
}

std::string AutoPlayer::LiveEnemies() const {
  std::ostringstream text;
  for (GameObject* object : AllObjects()) {
    // The take-hit test is needed besides IsLiveEnemy, which can pass the sea boss without one.
    if (object->tag != ObjectTag::Enemy || IsShot(object) || !Find<TakeHitBehaviour>(object) || !IsLiveEnemy(object)) {
      continue;
    }
    const Vector2D at = object->GetPosition();
    text << " " << object->name << "@" << static_cast<int>(at.x) << "," << static_cast<int>(at.y);
  }
  return text.str();
}

std::vector<std::string> AutoPlayer::TakeLines() {
  std::vector<std::string> taken;
  // The swap empties lines, so each line is handed out once.
  taken.swap(lines);
  return taken;
}

std::string AutoPlayer::Describe(const LevelRecord& r) {
  std::ostringstream text;
  text << r.level << ": frames " << r.frames << ", kills " << r.kills << ", pick-ups " << r.pickups
       << ", hits taken " << r.hitsTaken << ", deaths " << r.deaths;
  if (!r.finished) text << " (stopped at x " << static_cast<int>(r.lastX) << ")";
  return text.str();
}

// ------------------------------------------------------------------ playing

bool AutoPlayer::SolidAt(GameState& game, Vector2D p) const {
  for (const TileMapComponent* map : game.tileMapList) {
    if (!map || !map->valid) continue;
    const int32_t cell = map->CellIndex(p);
    // A point outside one map may still lie in another, so the search goes on. Outside all of them
    // nothing is solid.
    if (cell < 0 || static_cast<size_t>(cell) >= map->collisionMap.size()) continue;
    const uint32_t code = map->collisionMap[static_cast<size_t>(cell)];
    // One-way tiles do not count as solid, so GroundAt looks straight through them.
    if (code != TILE_EMPTY && code != TILE_ONE_WAY) return true;
  }
  return false;
}

void AutoPlayer::CarryOverGaps(GameState& game) {
  const auto* move = game.player->GetComponent<PlayerMoveBehaviour>();
  if (!move) return;
  if (move->grounded) {
    // Remembers which way she was walking when last on the ground, for use once she is in the air.
    groundWay = held.count('D') ? 1 : held.count('A') ? -1 : 0;
    return;
  }
  const auto* collider = game.player->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  if (!box) return;
  // Only where she could not land: nothing below either side of her.
  for (const float x : {box->min.x + 4.0f, box->max.x - 4.0f}) {
    if (GroundAt(game, x, box->min.y, kGapDepth)) return;
  }
  // Hold then keeps her moving the way she left the ground, whatever the rest of Play asks for. If
  // she jumped from standing, groundWay is 0 and nothing is overruled.
  carryWay = groundWay;
}

bool AutoPlayer::GapWithin(GameState& game, int way, float distance) const {
  const auto* collider = game.player->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  if (!box) return false;
  // Probes start at the edge of her box that faces the gap and go on every 32 units; a distance of
  // 160 gives six of them. The first without ground below it settles the answer.
  const float edge = way > 0 ? box->max.x : box->min.x;
  for (float ahead = 0.0f; ahead <= distance; ahead += 32.0f) {
    if (!GroundAt(game, edge + way * ahead, box->min.y, kGapDepth)) return true;
  }
  return false;
}

bool AutoPlayer::GroundAt(GameState& game, float x, float fromY, float depth) const {
  // y grows upwards, so this steps down 16 units at a time: a depth of 160 tests ten points, from
  // 0 to 144 below fromY.
  for (float y = fromY; y > fromY - depth; y -= 16.0f) {
    if (SolidAt(game, Vector2D(x, y))) return true;
  }
  return false;
}

bool AutoPlayer::ContinueStroke() {
  if (stroke.step < 0) return false;
  // One step a turn, eight in all: step 0 moves to the start, 1 presses, 2 to 6 move along at 0.4,
  // 0.6, 0.8, 1 and 1 of the way, and 7 releases and ends the stroke. The points are in world
  // coordinates and converted each turn, so the stroke stays on its place while the camera moves.
  const int s = stroke.step++;
  const float t = std::min(1.0f, static_cast<float>(s) / static_cast<float>(kStrokeSteps - 1));
  const Vector2D at = stroke.from + (stroke.to - stroke.from) * t;
  if (s == 0) {
    MoveMouseToWorld(stroke.from);
  } else if (s == 1) {
    WindowMessage msg;
    msg.kind = WindowMessageKind::LButtonDown;
    out.push_back(msg);
  } else if (s < kStrokeSteps + 1) {
    MoveMouseToWorld(at);
  } else {
    MoveMouseToWorld(stroke.to);
    WindowMessage msg;
    msg.kind = WindowMessageKind::LButtonUp;
    out.push_back(msg);
    stroke.step = -1;
  }
  return true;
}

// A stroke through the target from a side its guard leaves open: straight
// down first, then up, the diagonals and across. None while it cannot be hurt
// at all (a Kappa still climbing out of the ground).
bool AutoPlayer::FindStroke(const GameObject* target, Stroke& found) const {
  Vector2D centre, half;
  if (!Bounds(target, centre, half)) return false;
  const auto* stats = Find<BaseStatComponent>(target);
  if (stats && stats->invulnerable) return false;
  const auto* guard = Find<TakeHitDirectionBehaviour>(target);
  // Half the stroke's length, never under 84. A target with half sizes 40 and 90 gives 126.
  const float reach = std::max({half.x, half.y, 60.0f}) * 1.4f;
  static const Vector2D kWays[] = {{0, -1}, {0, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}, {1, 0}, {-1, 0}};
  for (const Vector2D& way : kWays) {
    const float len = std::sqrt(way.x * way.x + way.y * way.y);
    const Vector2D unit(way.x / len, way.y / len);
    if (guard) {
      // The angle is in degrees from -180 to 180, so straight down is -90. The side test gets it
      // without its sign and sees 90.
      const float angle = std::atan2(unit.y, unit.x) * kDegrees;
      if (guard->IsBlocking(PlayerSlashBehaviour::ClassifyDirection(angle)) ||
          guard->IsBlockedBySide(std::fabs(angle)))
        continue;
    }
    // Pulled in to the screen's edges, the stroke must still cross the box
    // and be long enough to count.
    Vector2D from = ClampToView(centre - unit * reach);
    Vector2D to = ClampToView(centre + unit * reach);
    const Vector2D overshootFrom = centre - from;
    const Vector2D overshootTo = to - centre;
    // The shorter half of the stroke, measured along its direction. With half sizes 40 and 90 a
    // downward stroke needs 90 to reach the edge of the box; at least 45 must remain on either
    // side of the centre after clamping, or the next way is tried.
    const float along = std::min(overshootFrom.x * unit.x + overshootFrom.y * unit.y,
                                 overshootTo.x * unit.x + overshootTo.y * unit.y);
    const float needed = std::fabs(unit.x) * half.x + std::fabs(unit.y) * half.y;
    if (along < needed * 0.5f || along < 36.0f) continue;
    // Step 0 makes the stroke ready for ContinueStroke, which Play calls in the same turn.
    found = Stroke{from, to, 0};
    return true;
  }
  return false;
}

bool AutoPlayer::StartStrokeAcross(GameObject* target) { return FindStroke(target, stroke); }

int AutoPlayer::WalkDirection(GameState& game, GameObject* target, bool& wantJump) {
  // wantJump is only ever set to true here, so the caller passes in false and decides whether she
  // may jump. Without a target she heads right.
  const Vector2D at = game.player->GetPosition();
  int way = 1;
  if (target) {
    Vector2D centre, half;
    Bounds(target, centre, half);
    const float dx = centre.x - at.x;
    // Too close, or winding up within reach: step back out of it.
    const float reach = Attacking(target) ? 280.0f : 190.0f;
    // Nearer than reach she backs off, up to 340 she waits, and beyond that she walks up. At 250
    // units she stands still before an idle enemy but retreats from an attacking one, whose reach
    // is 280.
    if (std::fabs(dx) < reach) {
      way = dx > 0 ? -1 : 1;
    } else if (std::fabs(dx) < 340.0f) {
      way = 0;
    } else {
      way = dx > 0 ? 1 : -1;
    }
    // With a gap close behind her a hit would throw her into it: she makes
    // room towards the enemy instead of backing off or waiting there.
    const int toward = dx > 0 ? 1 : -1;
    if (way != toward && GapWithin(game, -toward, kRoomBehind)) way = toward;
  }
  // Pick-ups lying about nearby are fetched.
  if (way != 0 && !target) {
    for (GameObject* object : AllObjects()) {
      const auto* pickUp = Find<ObjectPickUpBehaviour>(object);
      if (!pickUp || pickUp->taken) continue;
      const Vector2D p = object->GetPosition();
      const float dx = p.x - at.x;
      const float dy = p.y - at.y;
      if (std::fabs(dx) >= 600.0f || std::fabs(dy) >= 350.0f || !OnScreen(p, 0.0f)) continue;
      // Under one floating overhead: jump for it.
      if (dy > 80.0f && std::fabs(dx) < 60.0f) wantJump = true;
      // Stops within 20 units of it, so that she does not run to and fro across it. The first
      // pick-up that fits is taken and the search ends.
      way = std::fabs(dx) <= 20.0f ? 0 : dx > 0 ? 1 : -1;
      break;
    }
  }
  // Shots coming at her are jumped.
  for (GameObject* object : AllObjects()) {
    if (!IsShot(object)) continue;
    const auto* body = object->GetComponent<PhysicsCom>();
    const Vector2D p = object->GetPosition();
    const float dx = p.x - at.x;
    // A shot approaches when its speed points against its offset: 150 to her right with a speed of
    // -300 gives a negative product. A shot without a physics body is taken to be coming.
    const bool coming = !body || body->velocity.x * dx < 0.0f;
    if (coming && std::fabs(dx) < 200.0f && std::fabs(p.y - at.y) < 120.0f) wantJump = true;
  }
  // Standing still needs no look at the ground, but a jump over a shot asked for above still
  // holds.
  if (way == 0) return 0;
  // Ground: jump gaps and steps ahead.
  const auto* collider = game.player->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  const float feet = box ? box->min.y : at.y - 60.0f;
  // Looks 24, 48, 72 and 96 units ahead. No ground within 160 below her feet is a gap, and
  // something solid 40 above them is a step; both ask for a jump.
  for (float ahead = 24.0f; ahead <= 96.0f; ahead += 24.0f) {
    const float x = at.x + way * ahead;
    if (!GroundAt(game, x, feet - 4.0f, 160.0f)) wantJump = true;
    if (SolidAt(game, Vector2D(x, feet + 40.0f))) wantJump = true;
  }
  // Stuck against something for half a second.
  if (std::fabs(at.x - stuckX) > 8.0f) {
    stuckX = at.x;
    stuckSince = frameNow;
  } else if (frameNow - stuckSince > 30) {
    wantJump = true;
    stuckSince = frameNow;
  }
  return way;
}

// The sea boss: walked up to until it rises, then a stroke across both
// tentacles of a risen pair, and in its last phase across its risen body from
// the right, the side it leaves open. True while the boss decides the turn.
bool AutoPlayer::Boss(GameState& game, long frame) {
  AkkorokamuiAI* boss = nullptr;
  for (GameObject* object : AllObjects()) {
    if (auto* found = object->GetComponent<AkkorokamuiAI>()) boss = found;
  }
  if (!boss || boss->state == AI_DEAD || !boss->GetOwner()) return false;
  if (!boss->started) {
    bool jump = false;
    WalkDirection(game, nullptr, jump);
    Hold('D', true);
    Hold('A', false);
    return true;
  }
  // Once the fight has begun she stands still and leaves only the strokes to decide.
  for (int key : {'A', 'D'}) Hold(key, false);
  auto* slash = game.player->GetComponent<PlayerSlashBehaviour>();
  const bool ready = slash && slash->allowed && !Global::slashLocked &&
                     !(slash->cooldownTimer && slash->cooldownTimer->IsRunning()) &&
                     !CameraManager::Instance().cinematicActive;
  // True, although nothing is done: the fight keeps the turn, so that Play does not walk her about
  // while she waits for the cooldown.
  if (!ready) return true;
  const bool pairA = boss->bossState == BOSS_TENTACLE_A;
  const GameObject* left = pairA ? boss->tentacleA1 : boss->tentacleB1;
  const GameObject* right = pairA ? boss->tentacleA2 : boss->tentacleB2;
  const GameObject* body = boss->GetOwner();
  // A part counts as risen when its height has reached the end of its movement as the boss defines
  // it.
  const bool bodyUp = boss->phase == 3 && boss->bodyVulnerable &&
                      body->GetPosition().y >= static_cast<float>(boss->nearTransitEndY);
  const bool pairUp = (pairA || boss->bossState == BOSS_TENTACLE_B) && left && right &&
                      left->GetPosition().y >= static_cast<float>(boss->tentacleEndY);
  if (bodyUp) {
    // From the right of the body to its left, falling slightly from 160 to 120 units above its
    // position.
    const Vector2D at = body->GetPosition();
    stroke = Stroke{ClampToView(at + Vector2D(260.0f, 160.0f)), ClampToView(at + Vector2D(-260.0f, 120.0f)), 0};
  } else if (pairUp) {
    // Passes 60 units above the left tentacle's position and 120 beyond both. With tentacles at x
    // 300 and 900 the stroke runs from 180 to 1020, before clamping to the view.
    const float y = left->GetPosition().y + 60.0f;
    stroke = Stroke{ClampToView(Vector2D(left->GetPosition().x - 120.0f, y)),
                    ClampToView(Vector2D(right->GetPosition().x + 120.0f, y)), 0};
  } else {
    return true;
  }
  (void)frame;
  // Sends the first step now. Play calls ContinueStroke before Boss on the following turns, so a
  // stroke under way is finished before the boss is looked at again.
  ContinueStroke();
  return true;
}

void AutoPlayer::Play(GameState& game, long frame) {
  ScoreManager& score = ScoreManager::Instance();
  if (!game.levelLive || !game.player) return;
  if (Global::gameOver) {
    for (int key : {'A', 'D'}) Hold(key, false);
    GameOver(game, frame);
    return;
  }
  if (score.step != SCORE_IDLE) {
    for (int key : {'A', 'D'}) Hold(key, false);
    // A stroke cut short by the score sequence still has to let go of the mouse button.
    if (stroke.step >= 0) {
      WindowMessage msg;
      msg.kind = WindowMessageKind::LButtonUp;
      out.push_back(msg);
      stroke.step = -1;
    }
    ScoreBoard(frame);
    return;
  }
  if (Global::playerDead || !CameraManager::Instance().inputEnabled) {
    for (int key : {'A', 'D'}) Hold(key, false);
    return;
  }
  // Must run before the walking decisions below, because Hold consults the carryWay set here.
  CarryOverGaps(game);
  LevelRecord* record = Current();
  const std::string level = record ? record->level : "";

  // Once a level: pause, restart from the pause menu.
  if (style.pauseRestartEveryLevel && !pausedIn.count(level) && record && record->frames > 240) {
    // Noting the level first keeps the restarted level from being paused again. restartPending
    // then makes Pause choose the restart button instead of resuming.
    pausedIn.insert(level);
    restartPending = true;
    for (int key : {'A', 'D'}) Hold(key, false);
    Tap(VK::ESCAPE, frame);
    return;
  }
  if (PlayingToDie()) {
    // Goes up to the nearest enemy in view, stays there and never strikes.
    bool jump = false;
    int way = WalkDirection(game, nullptr, jump);
    for (GameObject* object : AllObjects()) {
      Vector2D centre, half;
      if (!IsLiveEnemy(object) || !Bounds(object, centre, half) || !OnScreen(centre, 16.0f)) continue;
      const float dx = centre.x - game.player->GetPosition().x;
      // Stays put within 60 units of the enemy. This replaces the way found above, while a jump
      // asked for there still stands.
      way = std::fabs(dx) < 60.0f ? 0 : dx > 0 ? 1 : -1;
      break;
    }
    Hold('D', way > 0);
    Hold('A', way < 0);
    if (jump) Tap(VK::SPACE, frame);
    return;
  }

  // A stroke under way comes before any new decision, and she stands still while it is drawn.
  if (ContinueStroke()) {
    for (int key : {'A', 'D'}) Hold(key, false);
    return;
  }

  if (Boss(game, frame)) return;

  // What is there to strike: the nearest enemy in view, else a breakable thing
  // close ahead.
  const Vector2D at = game.player->GetPosition();
  GameObject* target = nullptr;
  int inView = 0;
  float best = 1e9f;
  for (GameObject* object : AllObjects()) {
    if (!IsLiveEnemy(object)) continue;
    // An enemy passed by for its guard is neither a target nor part of the count in view until its
    // time is up.
    if (const auto it = ignoredUntil.find(object); it != ignoredUntil.end() && it->second > frame) continue;
    Vector2D centre, half;
    if (!Bounds(object, centre, half) || !OnScreen(centre, 16.0f)) continue;
    ++inView;
    // A nest that keeps sending birds goes first.
    const float nest = Find<OnmorakiSpawnAI>(object) ? 100000.0f : 0.0f;
    // Height counts half: an enemy 300 across and 200 up scores 400 and goes before one 450 away
    // on the level. The nest's bonus outweighs any distance within the view.
    const float d = std::fabs(centre.x - at.x) + std::fabs(centre.y - at.y) * 0.5f - nest;
    if (d < best) {
      best = d;
      target = object;
    }
  }
  GameObject* breakable = nullptr;
  if (!target) {
    for (GameObject* object : AllObjects()) {
      if (!IsBreakable(object)) continue;
      Vector2D centre, half;
      if (!Bounds(object, centre, half) || !OnScreen(centre, 16.0f)) continue;
      if (std::fabs(centre.x - at.x) < 500.0f) breakable = object;
    }
  }

  auto* slash = game.player->GetComponent<PlayerSlashBehaviour>();
  const auto* stats = game.player->GetComponent<BaseStatComponent>();
  const auto* move = game.player->GetComponent<PlayerMoveBehaviour>();
  const bool ready = slash && slash->allowed && !Global::slashLocked &&
                     !(slash->cooldownTimer && slash->cooldownTimer->IsRunning()) &&
                     !CameraManager::Instance().cinematicActive;

  // Focus mode before a crowd, or at every chance; only with someone to
  // strike now, since it lasts until every stroke it allows is drawn and the
  // enemies' time stands still meanwhile.
  Stroke probe;
  // FindStroke fills probe, not the member stroke, so testing for an open side starts nothing.
  const bool wantsFocus = stats && stats->energy >= 3 && (style.focusAtEveryChance ? inView >= 1 : inView >= 2) &&
                          target && FindStroke(target, probe);
  if (wantsFocus && !Global::slowDownTime && move && move->grounded && frame - lastFocusTry > 60) {
    lastFocusTry = frame;
    // Counts the attempts; Watch counts in focusUses how often slowed time really began.
    if (record) ++record->focusTries;
    for (int key : {'A', 'D'}) Hold(key, false);
    WindowMessage msg;
    msg.kind = WindowMessageKind::RButtonDown;
    out.push_back(msg);
    // Entered by hand because Tap would send a key press for it. Flush sends the button's release
    // two frames later.
    releaseAt[VK::RBUTTON] = frame + kTapFrames;
    return;
  }

  GameObject* strike = target ? target : breakable;
  // An attack winding up close by is stepped away from first (in focus mode
  // it is held and can wait).
  if (target && Attacking(target) && !Global::focusActive) {
    Vector2D centre, half;
    Bounds(target, centre, half);
    // With no strike the turn falls through to WalkDirection, which backs away from an attacker
    // nearer than 280, so 240 lies well inside that.
    if (std::fabs(centre.x - at.x) < 240.0f) strike = nullptr;
  }
  // StartStrokeAcross writes to stroke only when it finds an open side. Otherwise the code goes on
  // and she moves instead.
  if (strike && ready && StartStrokeAcross(strike)) {
    for (int key : {'A', 'D'}) Hold(key, false);
    ContinueStroke();
    blockedTarget = nullptr;
    return;
  }
  // Nothing left open to a stroke while time stands still: the strokes still
  // owed go into the air above her, or focus mode would never end.
  if (Global::focusActive && ready) {
    // From 160 units left of her to 160 right, 260 above her position.
    const Vector2D over = at + Vector2D(0.0f, 260.0f);
    stroke = Stroke{ClampToView(over - Vector2D(160.0f, 0.0f)), ClampToView(over + Vector2D(160.0f, 0.0f)), 0};
    ContinueStroke();
    return;
  }
  // An enemy that leaves no side open for three seconds on end is passed by
  // for a while, as a player would walk on past a guard that never drops.
  if (target && ready && strike == target) {
    // Reached only when no open side was found this turn. An enemy blocked since frame 1000 is
    // given up at 1181 and ignored until 1781; a successful stroke or a change of target starts
    // the count afresh.
    if (blockedTarget != target) {
      blockedTarget = target;
      blockedSince = frame;
    } else if (frame - blockedSince > 180) {
      ignoredUntil[target] = frame + 600;
      blockedTarget = nullptr;
    }
  }

  bool jump = false;
  const int way = WalkDirection(game, target, jump);
  Hold('D', way > 0);
  Hold('A', way < 0);
  // A wish to jump while in the air is dropped, and WalkDirection judges afresh on the next turn.
  if (jump && move && move->grounded) Tap(VK::SPACE, frame);
}
