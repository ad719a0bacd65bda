/*
 * Checks the stat component on prefabs spawned into a live scene: loaded values, damage and
 * healing, death, and the coloured blink after a hit. TakeDamage changes the hit points and
 * reports a death, while OnHit, called after it, shows the result as a blink or the "dead"
 * animation, so the tests call them in that order. Direct calls take effect at once, whereas
 * animation, blink phases and removal need frames. Sounds are read from the trace, and a read also
 * empties it, so a bare Sounds() call marks the start of what is measured.
 */
#include <climits>
#include <memory>

#include "engine/PropertyManager.h"
#include "engine/PropertyText.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/PhysicsCom.h"
#include "tests/stats/StatsTestWorld.h"

namespace {

using BaseStats = StatsTestWorld;

// Gives null when the class has no property of that name; the caller asserts on that before it
// uses the setter.
const Property* FindProperty(const std::string& name) {
  for (const Property& p : PropertyManager::Instance().Properties("BaseStatComponent"))
    if (p.name == name) return &p;
  return nullptr;
}

// Counts the death events in the object's own queue. The callers read it before they run a frame,
// while a posted event is still waiting there.
int DeathEvents(const GameObject* object) {
  int n = 0;
  for (const GameObjectEvent& e : object->events) n += e.id == EVENT_DEATH ? 1 : 0;
  return n;
}

TEST_F(BaseStats, LoadedValuesAreTheMaximaAndEnergyStartsEmpty) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  EXPECT_EQ(stats->hitpoint, 3);
  EXPECT_EQ(stats->maxHitpoint, 3);
  EXPECT_EQ(stats->energy, 0);
  EXPECT_EQ(stats->maxEnergy, 9);
  EXPECT_EQ(stats->moveSpeed, 150);
  EXPECT_EQ(stats->damage, 2);
  EXPECT_FLOAT_EQ(stats->jumpSpeed, 400.5f);
  EXPECT_FALSE(stats->invulnerable);

  const Property* speed = FindProperty("MoveSpeed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->type, PROPERTY_FLOAT);
  // The property is declared as a float but the member holds an int, so the setter truncates
  // toward zero (150.7 gives 150, -2.5 gives -2) and clamps values an int cannot hold to INT_MAX
  // or INT_MIN. Text that is not a number gives 0.
  const struct {
    const char* text;
    int held;
  } cases[] = {{"150.7", 150}, {"-2.5", -2}, {"0.99", 0}, {"1e20", INT_MAX}, {"-1e20", INT_MIN}, {"junk", 0}};
  for (const auto& c : cases) {
    speed->setter(stats, c.text);
    EXPECT_EQ(stats->moveSpeed, c.held) << c.text;
  }
  // Reading back shows the loss: -2.5 was stored as -2, so the getter's text parses to -2.0.
  speed->setter(stats, "-2.5");
  EXPECT_FLOAT_EQ(FromString<float>(speed->getter(stats)), -2.0f);
}

TEST_F(BaseStats, DeathSoundAndEventComeOnceWhenTheHitPointsRunOut) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  Sounds();
  stats->TakeDamage(1);
  stats->TakeDamage(1);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(DeathEvents(kappa), 0);
  // Third point of three: the hit points reach exactly 0, and the sound and the event come from
  // TakeDamage itself, without OnHit or a frame.
  stats->TakeDamage(1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Resources/Audio/DIE.wav 0.5"});
  EXPECT_EQ(DeathEvents(kappa), 1);
  stats->TakeDamage(1);  // already dead
  EXPECT_EQ(stats->hitpoint, 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(DeathEvents(kappa), 1);

  GameObject* other = Spawn("prefab/enemy.json");
  auto* big = other->GetComponent<BaseStatComponent>();
  // A single blow may overshoot, 3 - 5 = -2. A blow on something already at 0, as above, changes
  // nothing.
  big->TakeDamage(5);
  EXPECT_EQ(big->hitpoint, -2);  // no lower clamp
  EXPECT_EQ(DeathEvents(other), 1);
}

TEST_F(BaseStats, DeadEnemyPlaysDeadOnceAndIsRemovedWhenItEnds) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  Frame();
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  auto* sprite = kappa->GetComponent<AnimationSpriteCom>();
  stats->TakeDamage(3);
  stats->OnHit();
  EXPECT_EQ(sprite->GetPlayLabel(), "dead");
  EXPECT_FALSE(stats->blinkOn);
  EXPECT_FLOAT_EQ(sprite->tintAmount, 0.0f);
  const PhysicsCom* body = kappa->GetComponent<PhysicsCom>();
  EXPECT_EQ(body->velocity, Vector2D());
  // Moves "dead" on from its start, so that a restart by the second OnHit would show as a changed
  // frameIndex.
  Frame(0.15f);
  const float frame = sprite->frameIndex;
  stats->OnHit();  // does not restart "dead"
  EXPECT_FLOAT_EQ(sprite->frameIndex, frame);
  // Runs at most 40 * 0.05 = 2 seconds and stops as soon as the object is gone. Alive compares
  // pointers without reading through them, so it can still be asked about a deleted object.
  for (int i = 0; i < 40 && Alive(kappa); ++i) Frame(0.05f);
  EXPECT_FALSE(Alive(kappa));
}

TEST_F(BaseStats, DeadPlayerPlaysDeadButStays) {
  GameObject* player = Spawn("prefab/player.json");
  auto* stats = player->GetComponent<BaseStatComponent>();
  stats->TakeDamage(99);
  stats->OnHit();
  EXPECT_EQ(player->GetComponent<AnimationSpriteCom>()->GetPlayLabel(), "dead");
  // The same two seconds in which the enemy is expected to vanish.
  Frames(40, 0.05f);
  EXPECT_TRUE(Alive(player));
  EXPECT_TRUE(player->GetComponent<AnimationSpriteCom>()->visible);
}

TEST_F(BaseStats, DeathWithoutAnimatedSpriteStillSendsTheEventAndKeepsTheObject) {
  GameObject* barrel = Spawn("prefab/barrel.json");
  auto* stats = barrel->GetComponent<BaseStatComponent>();
  // Two points are enough to kill the barrel, and with no animation to play, the death event is
  // still queued.
  stats->TakeDamage(2);
  stats->OnHit();
  EXPECT_EQ(DeathEvents(barrel), 1);
  Frames(30, 0.1f);
  EXPECT_TRUE(Alive(barrel));
}

TEST_F(BaseStats, HitBlinksRedForOneSecond) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  Frame(0.0f);  // the blink timer joins the state's list
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  auto* sprite = kappa->GetComponent<AnimationSpriteCom>();
  stats->TakeDamage(1);
  stats->OnHit();
  EXPECT_EQ(sprite->tint, Vector3D(1.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(sprite->tintAmount, 0.5f);
  EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
  std::vector<bool> on;
  // The tint is on at the hit and toggles every 0.1 s: off at 0.1, on at 0.2, and so on to on at
  // 0.8 and off at 0.9. At 1.0 the alternation alone would turn it on again, but the blink ends
  // there, so the tenth value is false and stays so.
  for (int i = 0; i < 12; ++i) {
    Frame(0.1f);
    on.push_back(sprite->tintAmount > 0.0f);
  }
  const std::vector<bool> expected = {false, true, false, true, false, true, false, true, false, false, false, false};
  EXPECT_EQ(on, expected);
  EXPECT_FALSE(stats->blinkTimer->IsRunning());
}

TEST_F(BaseStats, SecondHitWhileTintShowsShiftsThePhases) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  Frame(0.0f);
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  auto* sprite = kappa->GetComponent<AnimationSpriteCom>();
  stats->TakeDamage(1);
  stats->OnHit();
  // Half a phase in, the tint from the first hit is still showing.
  Frame(0.05f);
  stats->TakeDamage(1);
  stats->OnHit();
  // The second hit toggles the tint instead of switching it on, so it goes dark at once. The
  // following phases are therefore the reverse of a single hit's: on after 0.1 s, off after 0.2 s.
  EXPECT_FLOAT_EQ(sprite->tintAmount, 0.0f);
  std::vector<bool> on;
  for (int i = 0; i < 10; ++i) {
    Frame(0.1f);
    on.push_back(sprite->tintAmount > 0.0f);
  }
  const std::vector<bool> expected = {true, false, true, false, true, false, true, false, true, false};
  EXPECT_EQ(on, expected);
}

TEST_F(BaseStats, HealClampsAndBlinksGreen) {
  GameObject* kappa = Spawn("prefab/player.json");
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  auto* sprite = kappa->GetComponent<AnimationSpriteCom>();
  stats->hitpoint = 2;
  // 2 + 10 is cut to the player's maximum of 5. Heal starts the blink itself, with no OnHit, and
  // picks green through tintKey 1.
  stats->Heal(10);
  EXPECT_EQ(stats->hitpoint, 5);
  EXPECT_EQ(stats->tintKey, 1);
  EXPECT_EQ(sprite->tint, Vector3D(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(sprite->tintAmount, 0.5f);
}

TEST_F(BaseStats, HitOnTheDeadShowsNoBlinkAndUnknownTintReadsBlack) {
  GameObject* barrel = Spawn("prefab/barrel.json");
  auto* stats = barrel->GetComponent<BaseStatComponent>();
  SpriteComponent* sprite = barrel->GetSpriteComponents().front();
  // Written directly rather than through TakeDamage, so OnHit meets a dead object that never went
  // through a death.
  stats->hitpoint = 0;
  stats->OnHit();
  EXPECT_FLOAT_EQ(sprite->tintAmount, 0.0f);

  stats->hitpoint = 1;
  // Key 7 has no colour of its own. Looking it up leaves an entry for it in tintColours, holding
  // the zero vector, which is black.
  stats->tintKey = 7;
  stats->blinkOn = true;
  stats->ApplyTint();
  EXPECT_EQ(sprite->tint, Vector3D());
  EXPECT_EQ(stats->tintColours.count(7), 1u);
}

TEST_F(BaseStats, StatsDeletedOnTheirOwnLeaveNoTimerBehind) {
  // The component belongs to no game object, so the unique_ptr is its sole owner here and reset()
  // runs its destructor directly.
  std::unique_ptr<BaseComponent> loose(ComponentFactory::Instance().Create("BaseStatComponent"));
  auto* stats = static_cast<BaseStatComponent*>(loose.get());
  // A frame of no length lets the timer join the running list first; otherwise the deletion would
  // have nothing to unregister.
  Frame(0.0f);
  stats->blinkTimer->Start();
  loose.reset();
  Frames(12, 0.1f);  // a timer still calling into the freed stats would be caught here
  SUCCEED();
}

}  // namespace
