/*
 * Hands the engine a set of functions through which it creates, orders, resets and queries the
 * game's own classes. InstallGameWiring fills the hooks and passes them on, and most of the work
 * happens later, when the engine calls them. The exception is the state table, which is filled at
 * once, because CreateFirstState looks its state up there by name. ResetServices has to fill that
 * table again after rebuilding the factory. A new enemy class may need an entry in several places:
 * the component table, AimAtPlayer and EmergesFromGround.
 */
#include "app/GameWiring.h"

#include "ai/AkkorokamuiAI.h"
#include "ai/AkkorokamuiAimAI.h"
#include "ai/AkkorokamuiLaunchAI.h"
#include "ai/AkkorokamuiMiniAI.h"
#include "ai/AkkorokamuiOrbAI.h"
#include "ai/BossTakeHitBehaviour.h"
#include "ai/KappaHelmetAI.h"
#include "ai/KappaMeleeAI.h"
#include "ai/KappaShieldAI.h"
#include "ai/OnmorakiAI.h"
#include "ai/OnmorakiSpawnAI.h"
#include "ai/TentacleAAI.h"
#include "ai/TentacleBAI.h"
#include "ai/TentacleMiniAI.h"
#include "ai/WanyudoAI.h"
#include "ai/ZuijinAI.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PluginSystem.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/BaseState.h"
#include "flow/ExitState.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/SplashState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "flow/VictoryState.h"
#include "flow/VideoState.h"
#include "gameplay/ArrowBehaviour.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/FireBallBehaviour.h"
#include "gameplay/FireBehaviour.h"
#include "gameplay/LevelParticleControlComponent.h"
#include "gameplay/LootManager.h"
#include "gameplay/MovingPlatformBehaviour.h"
#include "gameplay/ObjectDropItemBehaviour.h"
#include "gameplay/ObjectExplodeBehaviour.h"
#include "gameplay/ObjectFireSpreadBehaviour.h"
#include "gameplay/ObjectPickUpBehaviour.h"
#include "gameplay/ObjectPossessBehaviour.h"
#include "gameplay/ObjectStunBehaviour.h"
#include "gameplay/ObstacleTakeHitBehaviour.h"
#include "gameplay/PaperLanternTakeHitBehaviour.h"
#include "gameplay/PickUpMovementBehaviour.h"
#include "gameplay/PlayerChaseBehaviour.h"
#include "gameplay/PlayerDragBehaviour.h"
#include "gameplay/PlayerFinisherBehaviour.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/PlayerPossessBehaviour.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "gameplay/SlashStatComponent.h"
#include "gameplay/SpawnTriggerComponent.h"
#include "gameplay/TakeHitBehaviour.h"
#include "gameplay/TakeHitDirectionBehaviour.h"
#include "gameplay/TreeTakeHitBehaviour.h"
#include "gameplay/TutorialMultiSignComponent.h"
#include "gameplay/TutorialSignComponent.h"
#include "menus/ButtonComponent.h"
#include "menus/ButtonManager.h"
#include "menus/CreditsState.h"
#include "menus/HowToPlayState.h"
#include "menus/MainMenuState.h"
#include "menus/OptionsState.h"
#include "menus/PauseState.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"

// The composition root: everything the game's folders add to the engine, in
// one place. The engine knows none of these classes; it reaches them through
// the hooks installed here.
namespace {

// The game's own "ComponentName"s, after the engine's own components.
void RegisterComponents(ComponentFactory& f) {
  // Each string equals its class name, but nothing checks that: a mistyped name still compiles and
  // simply registers the class under the wrong key.
  f.Register<BaseStatComponent>("BaseStatComponent");
  f.Register<SlashStatComponent>("SlashStatComponent");
  f.Register<ButtonComponent>("ButtonComponent");
  f.Register<SpawnTriggerComponent>("SpawnTriggerComponent");
  f.Register<TutorialSignComponent>("TutorialSignComponent");
  f.Register<TutorialMultiSignComponent>("TutorialMultiSignComponent");
  f.Register<TakeHitBehaviour>("TakeHitBehaviour");
  f.Register<TakeHitDirectionBehaviour>("TakeHitDirectionBehaviour");
  f.Register<BossTakeHitBehaviour>("BossTakeHitBehaviour");
  f.Register<ObstacleTakeHitBehaviour>("ObstacleTakeHitBehaviour");
  f.Register<PlayerChaseBehaviour>("PlayerChaseBehaviour");
  f.Register<PlayerFinisherBehaviour>("PlayerFinisherBehaviour");
  f.Register<PlayerMoveBehaviour>("PlayerMoveBehaviour");
  f.Register<PlayerPossessBehaviour>("PlayerPossessBehaviour");
  f.Register<PlayerSlowTimeBehaviour>("PlayerSlowTimeBehaviour");
  f.Register<PlayerDragBehaviour>("PlayerDragBehaviour");
  f.Register<PlayerSlashBehaviour>("PlayerSlashBehaviour");
  f.Register<ObjectPossessBehaviour>("ObjectPossessBehaviour");
  f.Register<PaperLanternTakeHitBehaviour>("PaperLanternTakeHitBehaviour");
  f.Register<TreeTakeHitBehaviour>("TreeTakeHitBehaviour");
  f.Register<ObjectExplodeBehaviour>("ObjectExplodeBehaviour");
  f.Register<ObjectFireSpreadBehaviour>("ObjectFireSpreadBehaviour");
  f.Register<ObjectStunBehaviour>("ObjectStunBehaviour");
  f.Register<FireBehaviour>("FireBehaviour");
  f.Register<ArrowBehaviour>("ArrowBehaviour");
  f.Register<FireBallBehaviour>("FireBallBehaviour");
  f.Register<ObjectDropItemBehaviour>("ObjectDropItemBehaviour");
  f.Register<ObjectPickUpBehaviour>("ObjectPickUpBehaviour");
  f.Register<MovingPlatformBehaviour>("MovingPlatformBehaviour");
  f.Register<PickUpMovementBehaviour>("PickUpMovementBehaviour");
  // Registering an enemy class here does not give it the player. That takes a line in AimAtPlayer
  // as well, which OnmorakiSpawnAI, AkkorokamuiAimAI and AkkorokamuiLaunchAI do not have.
  f.Register<WanyudoAI>("WanyudoAI");
  f.Register<ZuijinAI>("ZuijinAI");
  f.Register<OnmorakiAI>("OnmorakiAI");
  f.Register<OnmorakiSpawnAI>("OnmorakiSpawnAI");
  f.Register<KappaMeleeAI>("KappaMeleeAI");
  f.Register<KappaShieldAI>("KappaShieldAI");
  f.Register<KappaHelmetAI>("KappaHelmetAI");
  f.Register<AkkorokamuiAI>("AkkorokamuiAI");
  f.Register<AkkorokamuiOrbAI>("AkkorokamuiOrbAI");
  f.Register<AkkorokamuiAimAI>("AkkorokamuiAimAI");
  f.Register<AkkorokamuiLaunchAI>("AkkorokamuiLaunchAI");
  f.Register<AkkorokamuiMiniAI>("AkkorokamuiMiniAI");
  f.Register<TentacleAAI>("TentacleAAI");
  f.Register<TentacleBAI>("TentacleBAI");
  f.Register<TentacleMiniAI>("TentacleMiniAI");
  f.Register<LevelParticleControlComponent>("LevelParticleControlComponent");
}

// PhysicsManager, AIManager, ColliderManager, TileMapColliderSystem, ButtonManager,
// LootManager, TweenSystem, TimerManager, CleanupSystem: in this order, because
// the constructors that publish profiling counters append them in this order.
void ConstructSingletons() {
  // The results are dropped because the calls are made only to have each object built now. Code
  // that touches one of these singletons earlier could build it out of turn and so change the
  // order of the counters.
  PhysicsManager::Instance();
  AIManager::Instance();
  ColliderManager::Instance();
  TileMapColliderSystem::Instance();
  ButtonManager::Instance();
  LootManager::Instance();
  TweenSystem::Instance();
  TimerManager::Instance();
  CleanupSystem::Instance();
}

// The update order of the whole program:
// StateManager, ButtonManager, InputManager, PropertyManager, ColliderManager,
// TileMapColliderSystem, PhysicsManager, AIManager, DynamicTransformSystem,
// ScrollingSystem, GameEventManager, TweenSystem, TimerManager, CleanupSystem,
// ParticleSystemManager.
void BuildPluginList(PluginSystem& plugins) {
  // Only the first two entries of the order above are added here; the remaining ones come from
  // AddEnginePlugins. The calls must stay in this sequence for states and buttons to update ahead
  // of the engine's plugins.
  plugins.Add(&StateManager::Instance());
  plugins.Add(&ButtonManager::Instance());
  EngineServices::AddEnginePlugins(plugins);
}

// "GameState" in the editor, else "SplashState".
void CreateFirstState() {
  // The editor flag is read when the engine calls this hook, not when the hook is installed. Both
  // names must be among those in RegisterStates, or Create has nothing to make.
  const char* name = Global::inEditor ? "GameState" : "SplashState";
  BaseState* state = StateFactory::Instance().Create(name);
  // A failed creation is logged and then tolerated: ChangeState is skipped, so it never receives a
  // null state from here.
  if (!state) {
    KB_LOG(LOG_ERROR, "The first state \"" << name << "\" cannot be made: running without a state");
    return;
  }
  StateManager::Instance().ChangeState(state);
}

// Every state a state change can name; each state joins with one line.
void RegisterStates(StateFactory& f) {
  // The factory is passed in because this runs twice over: once at installation, and again on each
  // ResetServices for the rebuilt factory. The strings are the keys that Create is given, so
  // renaming one means changing its callers too.
  f.Register<GameState>("GameState");
  f.Register<MainMenuState>("MainMenuState");
  f.Register<SplashState>("SplashState");
  f.Register<CreditsState>("CreditsState");
  f.Register<OptionsState>("OptionsState");
  f.Register<HowToPlayState>("HowToPlayState");
  f.Register<PauseState>("PauseState");
  f.Register<ExitState>("ExitState");
  f.Register<VictoryState>("VictoryState");
  f.Register<VideoState>("VideoState");
}

// Replaces the game's services with fresh ones. The states are registered straight after the
// factory is rebuilt, since the earlier registrations belonged to the old one; without that step
// no state could be created by name after a reset.
void ResetServices() {
  StateManager::Rebuild();
  StateFactory::Rebuild();
  RegisterStates(StateFactory::Instance());
  ScoreManager::Rebuild();
  ButtonManager::Rebuild();
  LootManager::Rebuild();
}

// Each enemy class that chases the player, by the field that holds it.
template <typename AI>
void Aim(GameObject* enemy, GameObject* player, GameObject* AI::*field) {
  // Does nothing when the enemy lacks this component. AI has to be named in each call: for an
  // inherited field such as WanyudoAI's target, deduction from the member pointer would pick the
  // base class that declares it, and GetComponent would then be asked for that base.
  if (auto* c = enemy->GetComponent<AI>()) c->*field = player;
}

// Tries each class in turn without stopping at a match, so an enemy carrying two of these
// components has both aimed, and one carrying none is left as it was. The enemy must not be null.
// ZuijinAI and OnmorakiAI keep the pointer in player, the others in target.
void AimAtPlayer(GameObject* enemy, GameObject* player) {
  Aim<WanyudoAI>(enemy, player, &WanyudoAI::target);
  Aim<KappaMeleeAI>(enemy, player, &KappaMeleeAI::target);
  Aim<KappaShieldAI>(enemy, player, &KappaShieldAI::target);
  Aim<KappaHelmetAI>(enemy, player, &KappaHelmetAI::target);
  Aim<AkkorokamuiAI>(enemy, player, &AkkorokamuiAI::target);
  Aim<AkkorokamuiOrbAI>(enemy, player, &AkkorokamuiOrbAI::target);
  Aim<AkkorokamuiMiniAI>(enemy, player, &AkkorokamuiMiniAI::target);
  Aim<TentacleAAI>(enemy, player, &TentacleAAI::target);
  Aim<TentacleBAI>(enemy, player, &TentacleBAI::target);
  Aim<TentacleMiniAI>(enemy, player, &TentacleMiniAI::target);
  Aim<ZuijinAI>(enemy, player, &ZuijinAI::player);
  Aim<OnmorakiAI>(enemy, player, &OnmorakiAI::player);
}

// The Kappas climb out of the ground.
bool EmergesFromGround(const GameObject* enemy) {
  // One of the three components is enough, and the search stops at the first one found. The enemy
  // must not be null.
  return enemy->GetComponent<KappaMeleeAI>() || enemy->GetComponent<KappaShieldAI>() ||
         enemy->GetComponent<KappaHelmetAI>();
}

}  // namespace

void InstallGameWiring() {
  EngineServices::GameHooks hooks;
  hooks.registerComponents = RegisterComponents;
  hooks.constructSingletons = ConstructSingletons;
  hooks.createFirstState = CreateFirstState;
  hooks.buildPluginList = BuildPluginList;
  // This hook and the other lambdas fetch the singleton on each call instead of keeping a pointer,
  // so after ResetServices has rebuilt it they reach the current one.
  hooks.shutdownStates = [] { StateManager::Instance().Shutdown(); };
  hooks.describeStates = [] { return StateManager::Instance().Describe(); };
  hooks.resetServices = ResetServices;
  hooks.aimAtPlayer = AimAtPlayer;
  hooks.emergesFromGround = EmergesFromGround;
  hooks.returningToMenu = [] { return ScoreManager::Instance().returnToMenu; };
  // The hooks are moved away here, so any new one has to be set above this line.
  EngineServices::Install(std::move(hooks));
  // Must be done before the engine calls createFirstState, which finds its state through this
  // factory.
  RegisterStates(StateFactory::Instance());
}
