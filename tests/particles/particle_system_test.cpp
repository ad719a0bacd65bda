#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "render/ConePS.h"
#include "render/ParticleSystemManager.h"
#include "render/SpherePS.h"
#include "tests/support/FrameStepper.h"

namespace {

// A system with its clock ticking in a timer list and its particle layer
// registered, driven frame by frame in the engine's order (timers first).
class ParticleFixture : public testing::Test {
 protected:
  void SetUp() override {
    SeedGameRand(1);
    TimerManager::Instance().lists.push_back(&timers);
    ParticleSystemManager::Instance().layers.push_back(&layer);
  }
  void TearDown() override {
    ParticleSystemManager::Instance().RemoveLayer(&layer);
    TimerManager::Instance().RemoveList(&timers);
  }

  template <typename T>
  std::unique_ptr<T> Make(int maxParticles, int rate, float life, bool looping = true) {
    auto ps = std::make_unique<T>();
    ps->SetMaxParticles(maxParticles);
    ps->SetEmissionRate(rate);
    ps->SetStartLifeTime(life);
    ps->SetLooping(looping);
    ps->SetStartSpeed(10.0f);
    ps->SetEndSpeed(10.0f);
    ps->SetZIndex(0.028f);
    return ps;
  }

  void Frame(float dt) {
    FrameStepper{.plugins = {&TimerManager::Instance(), &ParticleSystemManager::Instance()}}.Step(dt);
  }

  static int Alive(const ParticleSystem& ps) {
    int n = 0;
    for (const Particle& p : ps.pool) n += p.alive ? 1 : 0;
    return n;
  }

  TimerManager::TimerList timers;
  ParticleLayer layer;
};

TEST_F(ParticleFixture, EmissionCountsFollowTheRateAndTheFullPoolDropsRevivals) {
  // Interval 0.5 s and frames of 0.25 s: the accumulator must pass the
  // interval strictly, so revivals fall on the 3rd, 5th and 7th update.
  auto ps = Make<ConePS>(2, 2, 100.0f);
  ps->Initialize();
  ps->Play();
  const int expected[] = {0, 0, 1, 1, 2, 2, 2, 2};
  for (int i = 0; i < 8; ++i) {
    ps->Update(0.25f);
    EXPECT_EQ(Alive(*ps), expected[i]) << "update " << i + 1;
  }
  EXPECT_EQ(ps->pool.size(), 2u);
}

TEST_F(ParticleFixture, ParticleDiesInTheUpdateItsLifeReachesZero) {
  auto ps = Make<SpherePS>(4, 2, 1.0f);
  ps->SetStartTint(Vector3D(0, 0, 0));
  ps->SetEndTint(Vector3D(100, 200, 40));
  ps->SetStartSize(2.0f);
  ps->SetEndSize(6.0f);
  ps->Initialize();
  ps->Play();
  for (int i = 0; i < 3; ++i) ps->Update(0.25f);  // born in the third update
  ASSERT_EQ(Alive(*ps), 1);
  const Particle& p = ps->pool[0];
  ps->Update(0.25f);
  EXPECT_FLOAT_EQ(p.life, 0.75f);
  EXPECT_FLOAT_EQ(p.lifeFraction, 0.75f);
  EXPECT_FLOAT_EQ(p.colour.y, 50.0f);  // a quarter of the way to the end tint
  EXPECT_FLOAT_EQ(p.size, 3.0f);
  EXPECT_FLOAT_EQ(p.world.m[11], 0.028f);
  ps->emitting = false;
  for (int i = 0; i < 2; ++i) ps->Update(0.25f);
  EXPECT_TRUE(p.alive);
  ps->Update(0.25f);
  EXPECT_FALSE(p.alive);
  EXPECT_FLOAT_EQ(p.life, 0.0f);
}

TEST_F(ParticleFixture, DurationEndsEmissionButLiveParticlesFinish) {
  auto ps = Make<ConePS>(50, 8, 100.0f, false);
  ps->SetDuration(2.0f);
  ps->SetPlayOnAwake(true);
  ps->Initialize();
  EXPECT_TRUE(ps->emitting);
  // Frame 1 files the clock and the system; from frame 2 the clock runs, and
  // its total first exceeds 2 s in frame 10.
  for (int f = 1; f <= 9; ++f) Frame(0.25f);
  EXPECT_TRUE(ps->emitting);
  const int alive = Alive(*ps);
  EXPECT_GT(alive, 0);
  Frame(0.25f);
  EXPECT_FALSE(ps->emitting);
  EXPECT_FALSE(ps->clock->running);
  EXPECT_FLOAT_EQ(ps->clock->total, 0.0f);
  for (int f = 0; f < 20; ++f) Frame(0.25f);
  EXPECT_EQ(Alive(*ps), alive);
  // A new period after Play.
  ps->Play();
  for (int f = 0; f < 4; ++f) Frame(0.25f);
  EXPECT_GT(Alive(*ps), alive);
}

TEST_F(ParticleFixture, PlayKeepsARunningClockAndStopResetsIt) {
  auto ps = Make<ConePS>(1, 1, 1.0f, false);
  ps->SetDuration(10.0f);
  ps->Initialize();
  ps->Play();
  for (int f = 0; f < 5; ++f) Frame(0.5f);
  EXPECT_FLOAT_EQ(ps->clock->total, 2.0f);
  ps->Play();
  EXPECT_FLOAT_EQ(ps->clock->total, 2.0f);
  ps->Stop();
  EXPECT_FALSE(ps->emitting);
  EXPECT_FLOAT_EQ(ps->clock->total, 0.0f);
  ps->Play();
  Frame(0.5f);
  EXPECT_FLOAT_EQ(ps->clock->total, 0.5f);
}

TEST_F(ParticleFixture, RejectedSettingsEmitNothingAndNeverProduceNaN) {
  struct Case {
    const char* what;
    int maxParticles;
    int rate;
    float life;
  };
  const Case cases[] = {
      {"lifetime 0", 10, 50, 0.0f},
      {"negative lifetime", 10, 50, -1.0f},
      {"negative rate", 10, -5, 1.0f},
      {"rate 0", 10, 0, 1.0f},
      {"empty pool", 0, 50, 1.0f},
      {"negative pool", -3, 50, 1.0f},
  };
  for (const Case& c : cases) {
    auto ps = Make<ConePS>(c.maxParticles, c.rate, c.life);
    ps->Initialize();
    ps->Play();
    for (int f = 0; f < 30; ++f) ps->Update(0.1f);
    EXPECT_EQ(Alive(*ps), 0) << c.what;
    EXPECT_FALSE(ps->HasLiveParticle()) << c.what;
    for (const Particle& p : ps->pool) {
      EXPECT_FALSE(std::isnan(p.rotationRate) || std::isnan(p.sizeRate)) << c.what;
    }
    ps->Shutdown();
  }
}

TEST_F(ParticleFixture, ConeDirectionsFollowTheSideAndTheAngleSign) {
  struct Case {
    float angle;
    float radius;
    float minDegrees, maxDegrees;
  };
  // Radius 0: every particle is at the base, counts as left and turns by +k.
  const Case cases[] = {
      {0.0f, 50.0f, 90.0f, 90.0f}, {30.0f, 0.0f, 90.0f, 120.0f}, {-30.0f, 0.0f, 60.0f, 90.0f},
      {30.9f, 0.0f, 90.0f, 120.0f},  // truncated to 30 whole degrees
  };
  for (const Case& c : cases) {
    auto ps = Make<ConePS>(40, 1000, 5.0f);
    ps->angle = c.angle;
    ps->radius = c.radius;
    ps->Initialize();
    ps->Play();
    ps->Update(0.05f);
    ASSERT_EQ(Alive(*ps), 40);
    for (const Particle& p : ps->pool) {
      const float deg = std::atan2(p.direction.y, p.direction.x) * 180.0f / 3.1415927f;
      EXPECT_GE(deg, c.minDegrees - 1e-3f) << c.angle;
      EXPECT_LE(deg, c.maxDegrees + 1e-3f) << c.angle;
      EXPECT_GE(p.speed, 7.0f - 1e-4f);
      EXPECT_LE(p.speed, 10.0f + 1e-4f);
    }
    if (c.angle == 0.0f) {
      EXPECT_EQ(ps->pool[0].direction.x, 0.0f);  // cos 90 degrees clamped to 0
      EXPECT_EQ(ps->pool[0].direction.y, 1.0f);
    }
    ps->Shutdown();
  }
}

TEST_F(ParticleFixture, ConeSpawnDrawsComeFromTheGameSequenceInOrder) {
  auto ps = Make<ConePS>(3, 10, 5.0f);
  ps->angle = 20.0f;
  ps->radius = 8.0f;
  ps->SetOffset(Vector2D(100.0f, 50.0f));
  SeedGameRand(42);
  ps->Initialize();  // one draw per pool entry
  ps->Play();
  // Replay the same sequence: three pool draws, then x, speed, k.
  SeedGameRand(42);
  for (int i = 0; i < 3; ++i) GameRand();
  const float x = 100.0f - 8.0f + static_cast<float>(GameRand() / 32767.0) * 16.0f;
  const float speed = 10.0f * (0.7f + 0.3f * static_cast<float>(GameRand() / 32767.0));
  const int k = GameRand() % 21;
  const float deg = 90.0f + (x <= 100.0f ? 1.0f : -1.0f) * static_cast<float>(k);
  SeedGameRand(42);
  for (int i = 0; i < 3; ++i) GameRand();
  ps->Emit();
  const Particle& p = ps->pool[0];
  EXPECT_FLOAT_EQ(p.position.x, x);
  EXPECT_FLOAT_EQ(p.position.y, 50.0f);
  EXPECT_FLOAT_EQ(p.speed, speed);
  EXPECT_NEAR(p.direction.x, std::cos(deg * 3.1415927f / 180.0f), 1e-6f);
  EXPECT_NEAR(p.direction.y, std::sin(deg * 3.1415927f / 180.0f), 1e-6f);
}

TEST_F(ParticleFixture, GravityStepsOncePerUpdateWhateverTheFrameTime) {
  auto ps = Make<SpherePS>(1, 1, 10.0f);
  ps->SetGravity(true);
  ps->SetStartSpeed(0.0f);
  ps->SetEndSpeed(0.0f);
  ps->SetVelocity(Vector2D(4.0f, 0.0f));
  ps->Initialize();
  ps->Emit();
  Particle& p = ps->pool[0];
  const Vector2D start = p.position;
  ps->Update(0.5f);
  ps->Update(0.01f);
  EXPECT_FLOAT_EQ(p.velocity.y, -14.7f);
  EXPECT_FLOAT_EQ(p.position.x, start.x + 4.0f * 0.51f);
  EXPECT_FLOAT_EQ(p.position.y, start.y - 7.35f * 0.5f - 14.7f * 0.01f);
}

TEST_F(ParticleFixture, RotationRateIsDrawnOncePerPoolEntryWithinItsBounds) {
  auto ps = Make<ConePS>(20, 1, 2.0f);
  ps->SetStartRotation(0.0f);
  ps->SetEndRotation(90.0f);
  ps->Initialize();
  for (const Particle& p : ps->pool) {
    EXPECT_LE(std::fabs(p.rotationRate), 45.0f);
  }
  EXPECT_NE(ps->pool[0].rotationRate, ps->pool[1].rotationRate);
}

// The live count answers HasLiveParticle without a look at the pool: it must
// follow every birth and death, the last death and a rebuilt pool included.
TEST_F(ParticleFixture, LiveCountFollowsBirthsDeathsAndARebuiltPool) {
  // Lifetime 1 s, one birth every 0.25 s (interval 0.2): births at staggered
  // times, so some die while others live on.
  auto ps = Make<ConePS>(3, 5, 1.0f, false);
  ps->SetDuration(100.0f);
  ps->Initialize();
  ps->Play();
  const auto agrees = [&](const char* when, int frame) {
    EXPECT_EQ(ps->LiveCount(), Alive(*ps)) << when << " " << frame;
    EXPECT_EQ(ps->HasLiveParticle(), Alive(*ps) > 0) << when << " " << frame;
  };
  int peak = 0;
  for (int f = 0; f < 12; ++f) {
    ps->Update(0.25f);
    agrees("emitting", f);
    peak = std::max(peak, Alive(*ps));
  }
  EXPECT_EQ(peak, 3);  // the pool filled, and revived what died
  ps->Stop();
  bool sawSomeDead = false;
  for (int f = 0; f < 8; ++f) {
    ps->Update(0.25f);
    agrees("dying out", f);
    sawSomeDead = sawSomeDead || (Alive(*ps) > 0 && Alive(*ps) < 3);
  }
  EXPECT_TRUE(sawSomeDead);  // some lived on after others died
  EXPECT_FALSE(ps->HasLiveParticle());
  ps->Play();
  for (int f = 0; f < 3; ++f) ps->Update(0.25f);
  ASSERT_TRUE(ps->HasLiveParticle());
  ps->Initialize();  // a fresh pool: nobody alive
  agrees("rebuilt", 0);
  EXPECT_FALSE(ps->HasLiveParticle());
  ps->Shutdown();
}

}  // namespace
