// Particle update and draw-record building for scenes of live particles, and
// the layout of one 200-character text line. CPU only: no GL is needed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "render/ConePS.h"
#include "render/FTFontComponent.h"
#include "render/FontManager.h"
#include "render/FrameBuilder.h"
#include "render/FramePlan.h"
#include "render/ParticleSystemManager.h"

namespace {

constexpr float kDepth = 0.028f;
constexpr int kPerSystem = 1000;

// `live` particles in systems of 1000, every one alive for the whole run.
struct ParticleScene {
  explicit ParticleScene(int live) {
    ParticleSystemManager& m = ParticleSystemManager::Instance();
    m.layers.push_back(&layer);
    for (int left = live; left > 0; left -= kPerSystem) {
      auto ps = std::make_unique<ConePS>();
      ps->SetMaxParticles(std::min(left, kPerSystem));
      ps->SetStartLifeTime(1.0e6f);
      ps->SetStartSize(8.0f);
      ps->SetEndSize(2.0f);
      ps->SetStartSpeed(50.0f);
      ps->SetEndSpeed(10.0f);
      ps->SetEndRotation(180.0f);
      ps->SetEndTint(Vector3D(255, 128, 0));
      ps->SetGravity(true);
      ps->SetLooping(true);
      ps->SetZIndex(kDepth);
      ps->angle = 30.0f;
      ps->radius = 40.0f;
      ps->Initialize();
      for (int i = 0; i < ps->GetMaxParticles(); ++i) ps->Emit();
      systems.push_back(std::move(ps));
    }
    m.Update(0.0f);  // files the systems
  }
  ~ParticleScene() { ParticleSystemManager::Instance().RemoveLayer(&layer); }

  ParticleLayer layer;
  std::vector<std::unique_ptr<ConePS>> systems;
};

void BM_ParticleUpdate(benchmark::State& state) {
  ParticleScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ParticleSystemManager::Instance().Update(1.0f / 60.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The renderer's particle pass for one depth: gather the live records and
// split them into draws of at most 680.
void BM_ParticleDrawRecords(benchmark::State& state) {
  ParticleScene scene(static_cast<int>(state.range(0)));
  FrameBuilder builder;
  builder.particleSource = [](float depth, std::vector<ParticleSystemDraw>& out) {
    ParticleSystemManager::Instance().GatherDraws(depth, out);
  };
  FramePlan plan;
  for (auto _ : state) {
    plan.Clear();
    builder.BuildParticles(plan, kDepth);
    benchmark::DoNotOptimize(plan.particles.data());
  }
  state.counters["draws"] = static_cast<double>(plan.DrawCount(CommandKind::Particles));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleDrawRecords)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_TextLayout200(benchmark::State& state) {
  std::vector<GlyphBitmap> bitmaps;
  for (int code = FontManager::kFirstCode; code <= FontManager::kLastCode; ++code) {
    GlyphBitmap b;
    b.code = code;
    b.width = code == ' ' ? 0 : 6 + code % 7;
    b.rows = 14;
    b.coverage.assign(b.width * b.rows, 0x80);
    b.yOffset = -12.0f;
    bitmaps.push_back(b);
  }
  auto atlas = FontManager::BuildAtlas("ARIAL.TTF", 20, bitmaps);
  std::string line;
  while (line.size() < 200) line += "Score 12345 Kills 67 Souls 89 ";
  line.resize(200);
  FTFontComponent text;
  text.font = atlas.get();
  text.SetText(line);  // slots made once, as in the game
  for (auto _ : state) {
    text.SetText(line);
    benchmark::DoNotOptimize(text.glyphSlots.back().quad->model[3]);
  }
}
BENCHMARK(BM_TextLayout200)->Unit(benchmark::kMicrosecond);

}  // namespace
