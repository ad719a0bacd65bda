/*
 * Checks how particle systems enter, run in and leave the layers of the shared particle manager.
 * Initialising a system makes it pending; the next Update files it at its end into the newest
 * layer under its depth, and the update after that is the first to move it. GatherDraws then
 * collects the systems of one exact depth for drawing. The manager and the global flags outlive
 * each test, so whatever a test changes in them has to be put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "render/ConePS.h"
#include "render/FrameBuilder.h"
#include "render/ParticleSystemManager.h"
#include "render/SpherePS.h"

namespace {

class ParticleManagerFixture : public testing::Test {
 protected:
  void SetUp() override {
    TimerManager::Instance().lists.push_back(&timers);
    manager.layers.push_back(&layer);
  }
  void TearDown() override {
    // The shared managers hold pointers to this fixture's members, so both must be taken out
    // before the fixture is destroyed.
    manager.RemoveLayer(&layer);
    TimerManager::Instance().RemoveList(&timers);
  }

  // A looping system that revives one particle per 0.1 s frame.
  std::unique_ptr<SpherePS> Make(float z) {
    auto ps = std::make_unique<SpherePS>();
    ps->SetMaxParticles(10);
    // 11 per second over a 0.1 s frame is 1.1, just over one whole particle, so rounding cannot
    // cost a frame its particle.
    ps->SetEmissionRate(11);
    // Far longer than the tests run, so no particle dies and the counts only grow.
    ps->SetStartLifeTime(5.0f);
    ps->SetLooping(true);
    ps->SetPlayOnAwake(true);
    ps->SetZIndex(z);
    ps->Initialize();
    return ps;
  }
  static int Alive(const ParticleSystem& ps) {
    int n = 0;
    for (const Particle& p : ps.pool) n += p.alive ? 1 : 0;
    return n;
  }

  ParticleSystemManager& manager = ParticleSystemManager::Instance();
  TimerManager::TimerList timers;
  ParticleLayer layer;
};

TEST_F(ParticleManagerFixture, PendingSystemsAreFiledAtTheEndOfTheUpdateAndRunFromTheNext) {
  auto a = Make(0.028f);
  auto b = Make(0.028f);
  ASSERT_EQ(manager.pending.size(), 2u);
  manager.Update(0.1f);
  EXPECT_TRUE(manager.pending.empty());
  EXPECT_EQ(layer.count(0.028f), 2u);
  // Filing comes after the running of the layers, so the first update leaves the new systems
  // without particles.
  EXPECT_EQ(Alive(*a), 0);
  manager.Update(0.1f);
  EXPECT_EQ(Alive(*a), 1);  // both systems of one key are updated
  EXPECT_EQ(Alive(*b), 1);
}

TEST_F(ParticleManagerFixture, ShutDownWhilePendingIsNeverFiled) {
  auto a = Make(0.028f);
  auto b = Make(0.045f);
  a->Shutdown();
  // Filing must leave out the system that was shut down; keeping its pointer would have later
  // updates run it.
  manager.Update(0.1f);
  EXPECT_EQ(layer.size(), 1u);
  EXPECT_EQ(layer.count(0.028f), 0u);
  b->Shutdown();
  EXPECT_TRUE(layer.empty());
  b->Shutdown();  // in no layer: nothing happens
}

TEST_F(ParticleManagerFixture, FrozenLayersStandStillButAreStillDrawn) {
  auto a = Make(0.009f);
  manager.Update(0.1f);
  manager.Update(0.1f);
  ASSERT_EQ(Alive(*a), 1);
  const Vector2D before = a->pool[0].position;
  const float life = a->pool[0].life;
  // Layers before startIndex are not updated. One past the last index freezes all of them.
  manager.startIndex = static_cast<uint32_t>(manager.layers.size());
  for (int i = 0; i < 5; ++i) manager.Update(0.1f);
  EXPECT_EQ(Alive(*a), 1);
  EXPECT_EQ(a->pool[0].life, life);
  EXPECT_EQ(a->pool[0].position, before);
  std::vector<ParticleSystemDraw> draws;
  // Drawing does not look at startIndex, so the frozen system still gives its one live particle.
  manager.GatherDraws(0.009f, draws);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].takesPart);
  EXPECT_EQ(draws[0].records.size(), 1u);
  // Must be reset, or the layers of later tests would stand still too.
  manager.startIndex = 0;
  manager.Update(0.1f);
  EXPECT_EQ(Alive(*a), 2);
}

TEST_F(ParticleManagerFixture, DrawsTakeExactDepthsLiveParticlesAndOwnersInView) {
  GameObject inView, away;
  auto* a = new ConePS();
  auto* b = new ConePS();
  auto* off = new ConePS();
  for (ConePS* ps : {a, b, off}) {
    ps->SetMaxParticles(4);
    ps->SetEmissionRate(11);
    ps->SetStartLifeTime(5.0f);
    ps->SetLooping(true);
    ps->SetPlayOnAwake(true);
    ps->SetZIndex(0.051f);
  }
  off->SetZIndex(0.05f);  // no threshold: updated, never drawn
  inView.AddComponent(a);
  inView.AddComponent(off);
  away.AddComponent(b);
  // Marks the owner as out of view, which affects drawing but not updating.
  away.activity = 1;
  for (ConePS* ps : {a, b, off}) ps->Initialize();
  // The first update only files the systems and the next two revive one particle each, hence the 2
  // expected below.
  manager.Update(0.1f);
  manager.Update(0.1f);
  manager.Update(0.1f);
  EXPECT_EQ(Alive(*off), 2);

  std::vector<ParticleSystemDraw> draws;
  manager.GatherDraws(0.051f, draws);
  // Both systems of this depth are listed, the one out of view included; takesPart tells them
  // apart. Depth 0.05 is not 0.051, so the third is absent.
  ASSERT_EQ(draws.size(), 2u);
  int drawn = 0;
  for (const ParticleSystemDraw& d : draws) {
    // Goes by the flag rather than by position, so the test does not depend on the order of
    // systems with equal depth.
    if (!d.takesPart) continue;
    ++drawn;
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_FLOAT_EQ(d.records[0].world[11], 0.051f);  // the head of the particle record
    EXPECT_FLOAT_EQ(d.records[0].lifeFraction, a->pool[0].lifeFraction);
  }
  EXPECT_EQ(drawn, 1);  // the owner beyond the view does not take part
  // In the editor the view test does not apply, so the far owner's system takes part as well.
  Global::inEditor = true;
  draws.clear();
  manager.GatherDraws(0.051f, draws);
  EXPECT_TRUE(draws[0].takesPart && draws[1].takesPart);
  Global::inEditor = false;
  for (ConePS* ps : {a, b, off}) ps->Shutdown();
}

TEST_F(ParticleManagerFixture, EditorAndReplaySkipTheUpdate) {
  auto a = Make(0.028f);
  Global::playbackState = Global::PLAYBACK_REPLAY;
  manager.Update(0.1f);
  // Still pending: the update returned before the filing step, not just before moving particles.
  EXPECT_EQ(manager.pending.size(), 1u);
  // Switched off before the editor flag goes on, so that each condition is tested on its own.
  Global::playbackState = Global::PLAYBACK_OFF;
  Global::inEditor = true;
  manager.Update(0.1f);
  EXPECT_EQ(manager.pending.size(), 1u);
  Global::inEditor = false;
  manager.Update(0.1f);
  EXPECT_TRUE(manager.pending.empty());
}

TEST_F(ParticleManagerFixture, RemovingLayersForgetsPendingAndClearsEntries) {
  ParticleLayer second;
  manager.layers.push_back(&second);
  auto a = Make(0.028f);
  manager.Update(0.1f);
  EXPECT_EQ(second.size(), 1u);  // the newest layer
  auto b = Make(0.028f);
  manager.ClearNewestLayer();
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(manager.pending.empty());
  auto c = Make(0.028f);
  // Also needed because this layer is a local that dies before TearDown, which removes only the
  // fixture's own. Pending systems are dropped with it.
  manager.RemoveLayer(&second);
  EXPECT_TRUE(manager.pending.empty());
  ASSERT_EQ(manager.layers.size(), 1u);
  EXPECT_EQ(manager.layers[0], &layer);
}

TEST(ParticleDepthHash, NegativeZeroFilesWithZero) {
  ParticleDepthHash h;
  // The two zeros compare equal as keys but differ in their sign bit. Equal keys must hash alike,
  // so hashing the raw bytes would break the lookup.
  EXPECT_EQ(h(-0.0f), h(0.0f));
  EXPECT_NE(h(0.051f), h(0.049f));
  uint32_t zero = 2166136261u;  // FNV-1a over four zero bytes
  // FNV-1a XORs in a byte and then multiplies. XOR with a zero byte changes nothing, so four
  // multiplications remain, wrapping at 32 bits.
  for (int i = 0; i < 4; ++i) zero *= 16777619u;
  EXPECT_EQ(h(0.0f), zero);
}

}  // namespace
