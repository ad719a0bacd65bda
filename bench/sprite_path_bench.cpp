// The renderer's sprite path against a raw loop over the same sprites: one
// streamed buffer of slim 20-byte records (rectangle and opacity) and one
// draw per texture, with the thinnest shader that places and samples them.
// Both run on the real GL path under SDL's offscreen driver. The software
// rasteriser draws on the calling thread and each frame's cost is the CPU
// time it takes: on a loaded machine wall time and worker threads measure the
// load as much as the work. Each round times both, in turns first, and the
// median of the rounds' ratios is printed beside its goal.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// Compares the CPU time of the renderer's Submit with that of a bare GL loop drawing the same
// sprites. For each sprite and texture count, main builds one frame plan, lets RawLoop copy it
// into its own records, then times both again and again, swapping their order. RawLoop::From must
// run before Draw, and again whenever the plan or its textures change. The median ratio per scene
// decides whether the goal is met, and the exit code reports all scenes together.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The corners come from gl_VertexID, so no vertex buffer for the quad is needed. A 64x64 sprite
// centred at (320, 0) has corner 3 at (352, 32), which scales to about (0.55, 0.089) with texture
// coordinate (1, 0): v runs downwards while y runs up.
const char* kRawVS = R"(#version 330 core
layout(location = 0) in vec4 iRect;  // centre x, y, size x, y
layout(location = 1) in float iAlpha;
uniform vec2 uScale;
uniform vec2 uCamera;
out vec2 vUV;
out float vAlpha;
const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
void main() {
  vec2 c = kCorners[gl_VertexID];
  gl_Position = vec4((iRect.xy + c * iRect.zw + uCamera) * uScale, 0.0, 1.0);
  vUV = vec2(c.x + 0.5, 0.5 - c.y);
  vAlpha = iAlpha;
})";

const char* kRawPS = R"(#version 330 core
in vec2 vUV;
in float vAlpha;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUV);
  fragColor = vec4(t.rgb, t.a * vAlpha);
})";

struct RawRecord {
  float rect[4];
  float alpha;
};
// Draw uses this size as stride and for its byte offsets, so padding would shift what the shader
// reads.
static_assert(sizeof(RawRecord) == 20, "raw records are 20 bytes");

// Both numbers count records, not bytes.
struct RawDraw {
  GLuint texture;
  uint32_t first, count;
};

GLuint Compile(GLenum type, const char* text) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// The raw loop's GL objects and its per-frame work.
struct RawLoop {
  GLuint program = 0, vao = 0, buffer = 0, framebuffer = 0, colour = 0;
  std::vector<RawRecord> records;
  std::vector<RawDraw> draws;

  RawLoop() {
    program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kRawVS), ps = Compile(GL_FRAGMENT_SHADER, kRawPS);
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    // A fragment output location takes effect only at the next link, so this must come before
    // glLinkProgram.
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    // Still attached, the shaders are only marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(ps);
    glUseProgram(program);
    // Maps pixels around the centre to clip space: x = 640 becomes 1. Uniforms stay with the
    // program, so setting them once is enough, but the program must be in use.
    glUniform2f(glGetUniformLocation(program, "uScale"), 2.0f / kWidth, 2.0f / kHeight);
    glUniform2f(glGetUniformLocation(program, "uCamera"), 0.0f, 0.0f);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level; the cap keeps it complete under the default mipmapped
    // filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // These calls need a live GL context. In main the renderer is declared before the loop, so it is
  // destroyed after it.
  ~RawLoop() {
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &buffer);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
  }

  // The plan's sprites as slim records, one draw per run of one texture.
  void From(const FramePlan& plan) {
    records.clear();
    draws.clear();
    for (const DrawCommand& c : plan.commands) {
      if (c.kind != CommandKind::Sprites) continue;
      const GLuint texture = c.texture ? c.texture->GLName() : 0;
      // Only the last run is compared, which keeps the drawing order: textures A, A, B, A give
      // three draws of 2, 1 and 1 sprites. Neighbouring commands with one texture join into a
      // single draw.
      if (draws.empty() || draws.back().texture != texture)
        draws.push_back({texture, static_cast<uint32_t>(records.size()), 0});
      for (uint32_t i = 0; i < c.count; ++i) {
        const SpriteInstance& s = plan.Sprites(c)[i];
        // Takes the centre from elements 3 and 7 and the size from 0 and 5. The other elements are
        // dropped, so a rotated sprite would come out upright.
        records.push_back({{s.world[3], s.world[7], s.world[0], s.world[5]}, s.alpha});
        ++draws.back().count;
      }
    }
  }

  void Draw() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(records.size() * sizeof(RawRecord));
    // Passing null asks for fresh storage, so the upload need not wait for a draw still reading
    // the previous contents.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, records.data());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // A divisor of 1 advances the record once per sprite, so the four corners share one record.
    glVertexAttribDivisor(0, 1);
    glVertexAttribDivisor(1, 1);
    glActiveTexture(GL_TEXTURE0);
    for (const RawDraw& d : draws) {
      const size_t base = static_cast<size_t>(d.first) * sizeof(RawRecord);
      // The draw call has no first-instance argument, so the pointers are moved instead: first =
      // 250 starts at byte 5000, with its opacity at 5016. They refer to the buffer bound above.
      glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(RawRecord), reinterpret_cast<const void*>(base));
      glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(RawRecord),
                            reinterpret_cast<const void*>(base + offsetof(RawRecord, alpha)));
      glBindTexture(GL_TEXTURE_2D, d.texture);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(d.count));
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

std::vector<std::vector<SpriteDraw>> MakeScene(const std::vector<Texture*>& textures, int sprites) {
  return {ScatteredSprites(textures, sprites, kWidth, kHeight)};
}

double Median(std::vector<double> v) {
  // Sorts its own copy, so the caller's values keep their order. The list must not be empty; an
  // even count gives the upper middle value, the fourth of six.
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <typename F>
double TimeMs(F f) {
  const double start = CpuMs();
  f();
  // Waits within the timed span, so queued drawing is charged to the function that issued it and
  // nothing is left pending for the next measurement.
  glFinish();
  return CpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 5, so Median has values to work on.
  const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 31;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Must be set before the renderer creates its context, as the rasteriser reads it at start-up.
  setenv("LP_NUM_THREADS", "0", 0);
  SetPlatformHeadless(false);
  std::string source = __FILE__;
  source = source.substr(0, source.rfind("/bench/"));
  PathResolver::Instance().SetDataRoot(source);
  Global::gameWidth = kWidth;
  Global::gameHeight = kHeight;
  auto renderer = std::make_unique<Renderer>();
  renderer->Initialize(kWidth, kHeight, false);
  GLRenderSystem& rs = *renderer->renderSystem;
  // Checked before RawLoop is made, because its constructor calls GL at once.
  if (!rs.HasGL()) {
    std::printf("sprite path: no OpenGL context\n");
    return 1;
  }
  RawLoop raw;
  std::printf("Sprite path against a raw loop (median of %d rounds, CPU time, %dx%d)\n", rounds, kWidth, kHeight);
  std::printf("%8s %8s %8s %10s %10s %8s  %s\n", "sprites", "textures", "draws", "path ms", "raw ms", "ratio",
              "goal <= 1.03");
  bool allMet = true;
  for (int n : {1000, 5000, 20000}) {
    for (int t : {1, 8, 32}) {
      std::vector<Texture*> textures;
      for (int k = 0; k < t; ++k) {
        const uint8_t px[16] = {static_cast<uint8_t>(40 * k), 200, 100, 255, 10, 20, 30, 255,
                                200, 200, 200, 128, 0, 0, 0, 255};
        textures.push_back(rs.CreateTextureFromPixels(2, 2, px, false));
      }
      const auto layers = MakeScene(textures, n);
      FrameBuilder builder;
      FramePlan plan;
      builder.BuildLayers(plan, FrameContext(), layers);
      // Copying the plan stays outside the timing, as building it does.
      raw.From(plan);
      std::vector<double> path, loop, ratios;
      // Three extra rounds are run and dropped: with 31 rounds, r goes from 0 to 33 and 3 to 33
      // count.
      for (int r = 0; r < rounds + 3; ++r) {
        double a = 0, b = 0;
        if (r % 2) {
          a = TimeMs([&] { rs.Submit(plan); });
          b = TimeMs([&] { raw.Draw(); });
        } else {
          b = TimeMs([&] { raw.Draw(); });
          a = TimeMs([&] { rs.Submit(plan); });
        }
        if (r < 3) continue;  // warm-up
        path.push_back(a);
        loop.push_back(b);
        // The two times of one round were taken under nearly the same load, so they are compared
        // directly. The median of ratios can differ from the ratio of medians: 2, 4, 9 against 1,
        // 4, 3 gives 2, not 4/3.
        ratios.push_back(a / b);
      }
      const double p = Median(path), q = Median(loop), ratio = Median(ratios);
      // A ratio of exactly 1.03 passes. The goal is also written in the table heading and in the
      // printed verdict, so all three must change together.
      allMet = allMet && ratio <= 1.03;
      std::printf("%8d %8d %8u %10.3f %10.3f %8.3f  %s\n", n, t, plan.DrawCount(CommandKind::Sprites), p, q, ratio,
                  ratio <= 1.03 ? "met" : "NOT MET");
      // The raw loop still holds these texture names until the next From, so Draw must not be
      // called in between.
      for (Texture* tex : textures) rs.ReleaseTexture(tex);
    }
  }
  std::printf("sprite path against the raw loop: %s\n", allMet ? "all met" : "NOT all met");
  return allMet ? 0 : 1;
}
