// Frame building and GL submission of sprite scenes, batched against one draw
// per sprite. Runs on the real GL path under SDL's offscreen driver (llvmpipe).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/SpriteScene.h"
#include "engine/Global.h"
#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"
#include "render/FrameBuilder.h"
#include "render/FramePlan.h"
#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace {

// Times two stages of drawing scattered sprites: building a frame plan from layers, and submitting
// a finished plan to GL. Submission is measured with the plan as built and with a copy split into
// one command per sprite. The benchmarks share one renderer, made on first use, and each makes its
// own textures and releases them after its loop.
struct Scene {
  std::vector<std::unique_ptr<Texture>> headlessTextures;
  std::vector<Texture*> textures;
  std::vector<std::vector<SpriteDraw>> layers;
};

Renderer* SharedRenderer() {
  static std::unique_ptr<Renderer> renderer = [] {
    // The last argument keeps a driver the caller has already chosen. This and the data root are
    // set before Initialize.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetPlatformHeadless(false);
    const char* root = std::getenv("KIRIBANE_DATA");
    // The shaders are read from the source tree unless a data folder is named.
    std::string source = __FILE__;
    source = source.substr(0, source.rfind("/bench/"));
    PathResolver::Instance().SetDataRoot(root ? root : source);
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    auto r = std::make_unique<Renderer>();
    r->Initialize(1280, 720, false);
    return r;
  }();
  return renderer.get();
}

// n sprites over the view on `textureCount` small textures.
Scene MakeScene(GLRenderSystem& rs, int sprites, int textureCount) {
  Scene s;
  for (int t = 0; t < textureCount; ++t) {
    // The red value wraps at 256, so texture 7 gets 280 - 256 = 24. The 32 textures of the largest
    // scene still have different reds.
    const uint8_t px[4 * 4] = {static_cast<uint8_t>(40 * t), 200, 100, 255};
    Texture* tex = rs.CreateTextureFromPixels(2, 2, px, false);
    s.textures.push_back(tex);
  }
  s.layers.push_back(ScatteredSprites(s.textures, sprites, 1280, 720));
  return s;
}

void ReleaseScene(GLRenderSystem& rs, Scene& s) {
  // The renderer outlives each benchmark, so textures left here would pile up from run to run.
  for (Texture* t : s.textures) rs.ReleaseTexture(t);
  s.textures.clear();
}

// The same records, one draw each.
void OneDrawPerSprite(const FramePlan& batched, FramePlan& naive) {
  naive.Clear();
  for (const DrawCommand& c : batched.commands) {
    // Commands of other kinds are left out of the split plan. Sprite commands covering 3 and 2
    // sprites become five AddSprites calls.
    if (c.kind != CommandKind::Sprites) continue;
    for (uint32_t i = 0; i < c.count; ++i) naive.AddSprites(CommandKind::Sprites, c.texture, batched.Sprites(c) + i, 1);
  }
}

void Finish(GLRenderSystem& rs) {
  if (!rs.HasGL()) return;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // This read runs inside the timed loop of BM_Submit, so its cost is part of both variants'
  // figures.
  rs.ReadBackBuffer(px, w, h);  // waits for the GPU work of the frame
}

void BM_BuildFrame(benchmark::State& state) {
  GLRenderSystem& rs = *SharedRenderer()->renderSystem;
  Scene scene = MakeScene(rs, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FrameBuilder builder;
  FramePlan plan;
  for (auto _ : state) {
    // Without clearing, each round would add to the commands of the last.
    plan.Clear();
    builder.BuildLayers(plan, FrameContext(), scene.layers);
    benchmark::DoNotOptimize(plan.commands.data());
  }
  state.counters["draws"] = plan.DrawCount(CommandKind::Sprites);
  // kIsRate divides by the elapsed seconds, and the 1000 turns that into milliseconds: 5000
  // sprites over 200 rounds in 2 s give 500 sprites/ms.
  state.counters["sprites/ms"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations() / 1000.0,
                                                    benchmark::Counter::kIsRate);
  ReleaseScene(rs, scene);
}

void BM_Submit(benchmark::State& state, bool naive) {
  GLRenderSystem& rs = *SharedRenderer()->renderSystem;
  if (!rs.HasGL()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  Scene scene = MakeScene(rs, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FrameBuilder builder;
  FramePlan plan, oneEach;
  // Both plans are made before the loop, so building and splitting stay out of the submission
  // time.
  builder.BuildLayers(plan, FrameContext(), scene.layers);
  OneDrawPerSprite(plan, oneEach);
  const FramePlan& submitted = naive ? oneEach : plan;
  for (auto _ : state) {
    rs.Submit(submitted);
    Finish(rs);
  }
  state.counters["draws"] = submitted.DrawCount(CommandKind::Sprites);
  state.counters["sprites/ms"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations() / 1000.0,
                                                    benchmark::Counter::kIsRate);
  ReleaseScene(rs, scene);
}

void BM_SubmitBatched(benchmark::State& state) { BM_Submit(state, false); }
void BM_SubmitOneDrawPerSprite(benchmark::State& state) { BM_Submit(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 5000, 20000}) {
    for (int t : {1, 8, 32}) b->Args({n, t});
  }
  // Real time is used because the software rasteriser can work on other threads, which the calling
  // thread's CPU time would miss.
  b->ArgNames({"sprites", "textures"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_BuildFrame)->Apply(Sizes);
BENCHMARK(BM_SubmitBatched)->Apply(Sizes);
BENCHMARK(BM_SubmitOneDrawPerSprite)->Apply(Sizes);
