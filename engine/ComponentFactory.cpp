#include "engine/ComponentFactory.h"

#include "engine/AIComponent.h"
#include "engine/AssertReport.h"
#include "engine/DynamicTransformComponent.h"
#include "engine/TransformComponent.h"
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
#include "gameplay/ArrowBehaviour.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/FireBallBehaviour.h"
#include "gameplay/FireBehaviour.h"
#include "gameplay/LevelParticleControlComponent.h"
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
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "physics/TileMapComponent.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"
#include "render/ConePS.h"
#include "render/DebugRectComponent.h"
#include "render/InfiniteScrollingComponent.h"
#include "render/ScrollingComponent.h"
#include "render/SpherePS.h"
#include "render/SpriteComponent.h"

ComponentFactory& ComponentFactory::Instance() {
  static ComponentFactory instance;
  return instance;
}

ComponentFactory::~ComponentFactory() {
  for (auto& [name, creator] : creators) delete creator;
  creators.clear();
}

void ComponentFactory::Add(IComponentCreator* creator) {
  IComponentCreator*& slot = creators[creator->name];
  delete slot;  // registering a name again replaces its creator
  slot = creator;
}

void ComponentFactory::RegisterCreators() {
  Register<PhysicsCom>("PhysicsComponent");
  Register<SpriteComponent>("SpriteComponent");
  Register<AnimationSpriteCom>("AnimationSpriteComponent");
  Register<TransformComponent>("TransformComponent");
  Register<ColliderComponent>("ColliderComponent");
  Register<DynamicTransformComponent>("DynamicTransformComponent");
  Register<AIComponent>("AIComponent");
  Register<BaseStatComponent>("BaseStatComponent");
  Register<SlashStatComponent>("SlashStatComponent");
  Register<ButtonComponent>("ButtonComponent");
  Register<SpawnTriggerComponent>("SpawnTriggerComponent");
  Register<ScrollingComponent>("ScrollingComponent");
  Register<InfiniteScrollingComponent>("InfiniteScrollingComponent");
  Register<ComplexSpriteComponent>("ComplexSpriteComponent");
  Register<TileMapComponent>("TileMapComponent");
  Register<TutorialSignComponent>("TutorialSignComponent");
  Register<DebugRectComponent>("DebugRectComponent");
  Register<TutorialMultiSignComponent>("TutorialMultiSignComponent");
  Register<TakeHitBehaviour>("TakeHitBehaviour");
  Register<TakeHitDirectionBehaviour>("TakeHitDirectionBehaviour");
  Register<BossTakeHitBehaviour>("BossTakeHitBehaviour");
  Register<ObstacleTakeHitBehaviour>("ObstacleTakeHitBehaviour");
  Register<PlayerChaseBehaviour>("PlayerChaseBehaviour");
  Register<PlayerFinisherBehaviour>("PlayerFinisherBehaviour");
  Register<PlayerMoveBehaviour>("PlayerMoveBehaviour");
  Register<PlayerPossessBehaviour>("PlayerPossessBehaviour");
  Register<PlayerSlowTimeBehaviour>("PlayerSlowTimeBehaviour");
  Register<PlayerDragBehaviour>("PlayerDragBehaviour");
  Register<PlayerSlashBehaviour>("PlayerSlashBehaviour");
  Register<ObjectPossessBehaviour>("ObjectPossessBehaviour");
  Register<PaperLanternTakeHitBehaviour>("PaperLanternTakeHitBehaviour");
  Register<TreeTakeHitBehaviour>("TreeTakeHitBehaviour");
  Register<ObjectExplodeBehaviour>("ObjectExplodeBehaviour");
  Register<ObjectFireSpreadBehaviour>("ObjectFireSpreadBehaviour");
  Register<ObjectStunBehaviour>("ObjectStunBehaviour");
  Register<FireBehaviour>("FireBehaviour");
  Register<ArrowBehaviour>("ArrowBehaviour");
  Register<FireBallBehaviour>("FireBallBehaviour");
  Register<ObjectDropItemBehaviour>("ObjectDropItemBehaviour");
  Register<ObjectPickUpBehaviour>("ObjectPickUpBehaviour");
  Register<MovingPlatformBehaviour>("MovingPlatformBehaviour");
  Register<PickUpMovementBehaviour>("PickUpMovementBehaviour");
  Register<WanyudoAI>("WanyudoAI");
  Register<ZuijinAI>("ZuijinAI");
  Register<OnmorakiAI>("OnmorakiAI");
  Register<OnmorakiSpawnAI>("OnmorakiSpawnAI");
  Register<KappaMeleeAI>("KappaMeleeAI");
  Register<KappaShieldAI>("KappaShieldAI");
  Register<KappaHelmetAI>("KappaHelmetAI");
  Register<AkkorokamuiAI>("AkkorokamuiAI");
  Register<AkkorokamuiOrbAI>("AkkorokamuiOrbAI");
  Register<AkkorokamuiAimAI>("AkkorokamuiAimAI");
  Register<AkkorokamuiLaunchAI>("AkkorokamuiLaunchAI");
  Register<AkkorokamuiMiniAI>("AkkorokamuiMiniAI");
  Register<TentacleAAI>("TentacleAAI");
  Register<TentacleBAI>("TentacleBAI");
  Register<TentacleMiniAI>("TentacleMiniAI");
  Register<SpherePS>("SpherePS");
  Register<ConePS>("ConePS");
  Register<LevelParticleControlComponent>("LevelParticleControlComponent");
}

BaseComponent* ComponentFactory::Create(const std::string& name) {
  const auto it = creators.find(name);
  IComponentCreator* creator = it == creators.end() ? nullptr : it->second;
  if (!KB_CHECK(creator, "Creator doesn't exist!")) return nullptr;
  return creator->Create();
}
