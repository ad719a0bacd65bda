/*
 * Runs one AI pass a frame over the active lists and settles changes to those lists around it. Add
 * parks a component in pending, Update moves pending into the newest list after the pass, and
 * Remove takes a component out at once or, in an open batch, leaves that for later. ForEachActive
 * serves both the frame update and focus mode, walking copies and consulting removedInPass. The
 * ambush step comes last and relies on AIComponent::Shutdown, which lowers remaining for members,
 * to learn that a wave is over.
 */
#include "engine/AIManager.h"

#include <algorithm>

#include "engine/AIComponent.h"
#include "engine/ListRemoval.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/EngineServices.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"
#include "engine/TypedEvent.h"

namespace {
const char* const kAmbushSound = "Resources/Audio/AMBUSH.wav";
const char* const kAmbushSmoke = "prefab/ambush_smoke.json";

void PlaceAt(GameObject* object, float x, float y) {
  auto* transform = object->GetComponent<TransformComponent>();
  if (!transform) return;
  transform->position.x = x;
  transform->position.y = y;
  transform->UpdateMatrix();
}

// Gives one result per object, in component order, so an enemy carrying several AI components
// still adds one to the wave's count.
AIComponent* FirstAIComponent(const GameObject* object) {
  for (BaseComponent* component : object->components) {
    if (auto* ai = dynamic_cast<AIComponent*>(component)) return ai;
  }
  return nullptr;
}
}  // namespace

AIManager& AIManager::Instance() {
  static AIManager instance;
  return instance;
}

AIManager::AIManager() {
  PublishProfileCounter("AI", &updateTime);
  PublishProfileCounter("Max AI", &maxUpdateTime);
}

void AIManager::Add(AIComponent* component) {
  // Held removals go first. One left waiting would later erase every matching entry in pending,
  // including a component added again just now.
  ApplyRemovals();
  if (component) pending.push_back(component);
}

void AIManager::Remove(AIComponent* component) {
  if (!component) return;
  // Noted before the batch test, so a running pass skips the component even while its list entry
  // still waits to be taken out.
  if (passDepth > 0) removedInPass.insert(component);
  if (RemovalBatch::Open()) {
    RemovalBatch::Hold(leaving, component, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  RemoveNow(component);
}

void AIManager::RemoveNow(AIComponent* component) {
  for (AIList* list : lists) {
    const auto it = std::find(list->begin(), list->end(), component);
    if (it == list->end()) continue;
    list->erase(it);
    break;
  }
  // Shut down in the frame it was added: it must never join a list.
  pending.erase(std::remove(pending.begin(), pending.end(), component), pending.end());
}

void AIManager::ApplyRemovals() {
  if (leaving.empty()) return;
  // Each removal takes one entry, the first left in list order, as one at a time would.
  EntriesLeaving<AIComponent> entries(leaving);
  leaving.clear();
  for (AIList* list : lists) entries.TakeFrom(*list);
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [&entries](AIComponent* component) { return entries.Removed(component); }),
                pending.end());
}

template <typename Call>
void AIManager::ForEachActive(Call call) {
  ApplyRemovals();
  ++passDepth;
  // The count is read again after each list: a component may load a state.
  for (std::size_t li = startIndex; li < lists.size(); ++li) {
    const AIList copy = *lists[li];
    for (AIComponent* component : copy) {
      if (!removedInPass.empty() && removedInPass.count(component) > 0) continue;
      call(component);
    }
  }
  // Only the outermost pass forgets the removed pointers. A nested one ends while the outer copy
  // may still hold them.
  if (--passDepth == 0) removedInPass.clear();
}

void AIManager::Update(float dt) {
  if (Global::inEditor || paused || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  const int64_t start = BeginTiming();

  ForEachActive([dt](AIComponent* component) { component->Update(dt); });

  // Removals held during the pass must reach pending before the move, or a component already shut
  // down would join the list.
  ApplyRemovals();
  if (!lists.empty()) {
    AIList* newest = lists.back();
    newest->insert(newest->end(), pending.begin(), pending.end());
    pending.clear();
  }
  // With no state list the components wait: they join the first list pushed.

  if (startIndex == 0) SpawnAmbushWave();
  EndTiming(start);
}

void AIManager::InitLevel() {
  // waveCleared needs no reset: with remaining at 0 the next SpawnAmbushWave sets it.
  remaining = 0;
  releaseBarrier = false;
  waves.clear();
  ambushActive = false;
  listenerId = EventDispatcher::Instance().AddListener<bool>([this](const bool& on) { OnSlowTime(on); },
                                                             TypedEvent::FocusMode);
}

void AIManager::Clear() {
  ApplyRemovals();
  if (!lists.empty()) lists.back()->clear();
  pending.clear();
  EventDispatcher::Instance().RemoveListener<bool>(listenerId);
}

void AIManager::Pause() {
  EventDispatcher::Instance().Dispatch<bool>(false, TypedEvent::AIPause);
  // Puts the start past the last list: with two lists it becomes 2. Update stops on paused, but
  // OnSlowTime does not test that, so this is what keeps focus changes from the frozen lists.
  startIndex = static_cast<unsigned>(lists.size());
  paused = true;
}

void AIManager::Resume() {
  EventDispatcher::Instance().Dispatch<bool>(true, TypedEvent::AIPause);
  startIndex = 0;
  paused = false;
}

void AIManager::OnSlowTime(bool on) {
  ForEachActive([on](AIComponent* component) { component->OnSlowTime(on); });
}

// Takes at most one step a call. With two waves of three, the first call spawns three and sets
// remaining to 3; the call after the third Shutdown finds 0 and spawns the next; once that is gone
// too, waves is empty and endAmbush runs once. A wave that produced no members is passed on the
// following call.
void AIManager::SpawnAmbushWave() {
  if (remaining <= 0) waveCleared = true;
  if (!waveCleared) return;

  if (waves.empty()) {
    if (ambushActive) {
      ambushActive = false;
      if (const auto& end = EngineServices::Scene().endAmbush) end(releaseBarrier);
    }
    return;
  }

  // A copy, because erasing the front entry destroys the wave that the loop below still reads.
  const AmbushWave wave = waves.front();
  waves.erase(waves.begin());
  waveCleared = false;
  ambushActive = true;
  // Counted up as members appear: only a member that exists can ever count
  // down again, so a bad entry cannot keep the arena closed.
  remaining = 0;
  AudioManager::Instance().PlaySound(kAmbushSound, 0.55f);

  GameObjectFactory& factory = GameObjectFactory::Instance();
  for (const AmbushEntry& entry : wave) {
    GameObject* enemy = factory.CreatePrefab(entry.prefab);
    if (!enemy) {
      KB_LOG(LOG_ERROR, "Ambush wave: enemy \"" << entry.prefab << "\" could not be made; skipped");
      continue;
    }
    PlaceAt(enemy, entry.position.x, entry.position.y);
    SetPlayerTarget(enemy);
    PlayKappaEmerge(enemy);
    if (AIComponent* member = FirstAIComponent(enemy)) {
      // Marked and counted before InitializeComponents, so a member that shuts down during its own
      // initialization still takes itself off the count.
      member->ambushMember = true;
      ++remaining;
    } else {
      KB_LOG(LOG_WARNING, "Ambush wave: \"" << entry.prefab << "\" has no AI; it does not hold the wave");
    }
    enemy->InitializeComponents();

    GameObject* smoke = factory.CreatePrefab(kAmbushSmoke);
    if (!smoke) {
      KB_LOG(LOG_ERROR, "Ambush wave: smoke \"" << kAmbushSmoke << "\" could not be made");
      continue;
    }
    const Vector2D at = enemy->GetPosition();
    PlaceAt(smoke, at.x, at.y);
    smoke->InitializeComponents();
    const EngineServices::SceneHooks& scene = EngineServices::Scene();
    if (scene.onAnimationEnd) {
      scene.onAnimationEnd(*smoke, "idle", [smoke]() { CleanupSystem::Instance().Destroy(smoke); });
    }
    if (scene.playParticles) scene.playParticles(*smoke);  // the smoke's one cone system
  }
}

void AIManager::SetPlayerTarget(GameObject* object) {
  // Other tags are left alone, so a wave entry need not be an enemy.
  if (!object || object->tag != ObjectTag::Enemy) return;
  GameObject* player = GameObjectFactory::Instance().FindByName("Player");
  const auto& aim = EngineServices::Hooks().aimAtPlayer;
  if (aim) aim(object, player);
}

void AIManager::PlayKappaEmerge(GameObject* object) {
  if (!object) return;
  const auto& emerges = EngineServices::Hooks().emergesFromGround;
  const auto& play = EngineServices::Scene().playAnimation;
  if (emerges && play && emerges(object)) play(*object, "emerge");
}
