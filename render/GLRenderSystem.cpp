// The render system's life, device, window, targets and fixed GL state, and the frame's order.
#include "render/GLRenderSystem.h"

#include <epoxy/gl.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "platform/Clock.h"
#include "platform/DebugBars.h"
#include "render/GLRenderWindow.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"

float GLRenderSystem::ElapsedMs(int64_t start) {
  const int64_t freq = PerfFrequency();
  if (freq <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(PerfCounter() - start) * 1000.0 / static_cast<double>(freq));
}

std::function<void(GLRenderSystem&)>& GLRenderSystem::FontLoader() {
  static std::function<void(GLRenderSystem&)> loader;
  return loader;
}

std::function<void(GLRenderSystem&)>& GLRenderSystem::FontReleaser() {
  static std::function<void(GLRenderSystem&)> releaser;
  return releaser;
}

namespace {
unsigned DecodeWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores / 2, 1u, 4u);
}
}  // namespace

GLRenderSystem::GLRenderSystem() : decoder(DecodeWorkers()) {
  totalTextureLoadTime = 0.0f;
  PublishProfileCounter("Render render", &renderRenderTime);
  PublishProfileCounter("Render update", &renderUpdateTime);
  PublishProfileCounter("Total render load", &totalTextureLoadTime);
  builder.recorder = &recorder;
  SpriteRegistry::Instance().renderer = this;
}

GLRenderSystem::~GLRenderSystem() {
  if (videoHooked) UnhookVideo();
  SpriteRegistry& registry = SpriteRegistry::Instance();
  if (registry.renderer == this) {
    registry.ReleaseTextures();
    registry.renderer = nullptr;
  }
  for (auto& [entry, texture] : videoTextures) ReleaseTexture(texture);
  videoTextures.clear();
  if (FontReleaser()) FontReleaser()(*this);
  if (glReady) {
    DestroyTarget(backBuffer);
    DestroyTarget(effectTarget);
    for (uint32_t s : vertexShaders) glDeleteShader(s);
    for (uint32_t s : pixelShaders) glDeleteShader(s);
    for (auto& [name, p] : programs) {
      if (p.program) glDeleteProgram(p.program);
    }
    if (tintedSprite.program) glDeleteProgram(tintedSprite.program);
    if (tintedSprite.vertexShader) glDeleteShader(tintedSprite.vertexShader);
    if (tintedSprite.pixelShader) glDeleteShader(tintedSprite.pixelShader);
    if (sampler) glDeleteSamplers(1, &sampler);
    if (coarseSampler) glDeleteSamplers(1, &coarseSampler);
    if (nullTexture) glDeleteTextures(1, &nullTexture);
    glDeleteBuffers(2 * kBufferKinds, &bufferSets[0][0]);
    if (vao) glDeleteVertexArrays(1, &vao);
  }
  delete window;
}


// ---------------------------------------------------------------- set-up

void GLRenderSystem::CreateDevice() {
#if defined(__GLIBC__)
  // Pictures and texture storage are megabytes each and come and go with the
  // levels: mapped on their own, they go back to the system when freed
  // instead of staying in whichever thread's heap decoded them.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  CreateDebugBars();
  LoadFonts();
  std::sort(builder.thresholds.begin(), builder.thresholds.end(), std::greater<float>());
}

GLRenderWindow* GLRenderSystem::CreateRenderWindow(bool fullscreen) {
  window = new GLRenderWindow();
  if (!window->Create("Loading", Global::gameWidth, Global::gameHeight, fullscreen)) {
    delete window;
    window = nullptr;
    return nullptr;
  }
  glReady = true;
  windowKeepsPicture = window->KeepsPictureAfterSwap();
  baseInstance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  LoadFonts();  // the device's fonts were made before there was a context to upload them to
  KB_LOG(LOG_INFO, "OpenGL " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << " on "
                             << reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return window;
}

bool GLRenderSystem::MakeTarget(Target& t, uint32_t width, uint32_t height, uint32_t internalFormat) {
  DestroyTarget(t);
  // A zero size (no window yet, a zero game size) still gets a valid one-pixel target.
  t.width = std::max<uint32_t>(width, 1);
  t.height = std::max<uint32_t>(height, 1);
  t.format = internalFormat;
  glGenTextures(1, &t.colour);
  glBindTexture(GL_TEXTURE_2D, t.colour);
  const GLenum type = internalFormat == GL_R11F_G11F_B10F ? GL_FLOAT : GL_UNSIGNED_BYTE;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(t.width),
               static_cast<GLsizei>(t.height), 0, GL_RGB, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!ok) KB_LOG(LOG_ERROR, "Render target " << t.width << "x" << t.height << " is incomplete");
  return ok;
}

void GLRenderSystem::DestroyTarget(Target& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.colour) glDeleteTextures(1, &t.colour);
  t = Target{};
}

void GLRenderSystem::CreateEffectTarget() {
  if (!glReady) return;
  MakeTarget(effectTarget, Scaled(Global::gameWidth), Scaled(Global::gameHeight), GL_R11F_G11F_B10F);
}

int GLRenderSystem::CreateSwapChain(uint32_t width, uint32_t height) {
  if (!glReady) return -1;
  Changed();  // a new back buffer holds no shown picture
  SizeTarget(backBuffer, Scaled(width), Scaled(height), GL_RGBA8);
  return 0;
}

void GLRenderSystem::SizeTarget(Target& t, uint32_t width, uint32_t height, uint32_t internalFormat) {
  DestroyTarget(t);
  t.width = std::max<uint32_t>(width, 1);
  t.height = std::max<uint32_t>(height, 1);
  t.format = internalFormat;
}

bool GLRenderSystem::EnsureTarget(Target& t) {
  return t.framebuffer || (t.format && MakeTarget(t, t.width, t.height, t.format));
}

uint32_t GLRenderSystem::Scaled(uint32_t size) const {
  return drawScale >= 1.0f ? size : static_cast<uint32_t>(std::lround(static_cast<float>(size) * drawScale));
}

void GLRenderSystem::SetDrawScale(float scale) {
  drawScale = std::clamp(scale, 0.01f, 1.0f);
  if (!glReady) return;
  CreateEffectTarget();
  ResizeBackBuffer();
}

bool GLRenderSystem::CreateStates() {
  if (!glReady) return false;
  SetViewport(Global::gameWidth, Global::gameHeight);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(2 * kBufferKinds, &bufferSets[0][0]);

  for (uint32_t* s : {&sampler, &coarseSampler}) {
    glGenSamplers(1, s);
    glSamplerParameteri(*s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(*s, GL_TEXTURE_MAG_FILTER, s == &sampler ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(*s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(*s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(*s, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glSamplerParameterf(*s, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(*s, GL_TEXTURE_LOD_BIAS, 0.0f);
  }
  glBindSampler(0, sampler);

  // What a missing texture samples as: nothing (transparent black).
  const uint8_t clear[4] = {0, 0, 0, 0};
  glGenTextures(1, &nullTexture);
  glBindTexture(GL_TEXTURE_2D, nullTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

void GLRenderSystem::SetViewport(uint32_t width, uint32_t height) {
  Changed();
  const int32_t bufferH = static_cast<int32_t>(Scaled(Global::backBufferHeight));
  const int32_t h = static_cast<int32_t>(Scaled(height));
  const int32_t top = (bufferH - h) / 2;
  viewportX = 0;
  // GL counts from the bottom; the game area keeps the same distance from the top.
  viewportY = bufferH - top - h;
  viewportW = Scaled(width);
  viewportH = static_cast<uint32_t>(h);
  ApplyViewport();
}

void GLRenderSystem::ApplyViewport() {
  if (!glReady) return;
  const int32_t y = TargetRow(viewportY, static_cast<int32_t>(viewportH));
  glViewport(viewportX, y, static_cast<GLsizei>(viewportW), static_cast<GLsizei>(viewportH));
}

void GLRenderSystem::LoadFonts() {
  if (FontLoader()) FontLoader()(*this);
}

void GLRenderSystem::ResizeBackBuffer() {
  if (!glReady) return;
  Changed();
  Repaint();
  SizeTarget(backBuffer, Scaled(Global::backBufferWidth), Scaled(Global::backBufferHeight), GL_RGBA8);
  SetViewport(Global::gameWidth, Global::gameHeight);
}

// ---------------------------------------------------------------- frame

void GLRenderSystem::Render() {
  const int64_t start = PerfCounter();
  if (videoUpload) videoUpload(*this);
  BuildFrame(plan);
  if (glReady) {
    // The window's buffers are undefined after a swap: a frame drawn there
    // is drawn again when the window needs it again.
    const bool redrawWindow = shownDirect && (repaintAsked || !WindowIsBackBufferSized());
    if (ShowsAlready(plan) && !redrawWindow) {
      ++framesReused;
    } else {
      // A small change is drawn only where it changed over the shown
      // picture, where the frame's target still holds it (the window's back
      // buffer is drawn whole first after a swap left it undefined), and is
      // shown by refreshing only that part of the window.
      PixelRect change;
      const bool direct = drawToWindow && WindowIsBackBufferSized();
      inPartAsked = !redrawWindow && WindowShowsFramesInPart() && SmallChange(plan, change);
      if (inPartAsked && HoldsShown(direct)) damage = change;
      Submit(plan);
      inPartAsked = false;
      shownPlan = plan;
      shownValid = true;
    }
    LetHiddenPicturesGo(plan);
    DropUndrawnDecodes();
  } else {
    DebugBars::Draw();
  }
  renderRenderTime = ElapsedMs(start);
}

namespace {

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameCommands(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const DrawCommand& x = a[i];
    const DrawCommand& y = b[i];
    if (x.kind != y.kind || x.program != y.program || x.texture != y.texture || x.first != y.first ||
        x.count != y.count || x.value != y.value || x.tileParams != y.tileParams)
      return false;
  }
  return true;
}

}  // namespace

// Whether the frame matches the shown one in everything but its sprite
// records: camera, commands and every other record.
bool GLRenderSystem::SameButSprites(const FramePlan& p) const {
  if (!shownValid || std::memcmp(p.camera, shownPlan.camera, sizeof p.camera) != 0) return false;
  // A visible debug bar draws itself from its own state.
  for (const DebugBars::Bar* bar : DebugBars::Bars()) {
    if (bar && bar->visible) return false;
  }
  return SameCommands(p.commands, shownPlan.commands) && SameBytes(p.glyphs, shownPlan.glyphs) &&
         SameBytes(p.particles, shownPlan.particles) && SameBytes(p.tiles, shownPlan.tiles) &&
         SameBytes(p.tileParams, shownPlan.tileParams) && SameBytes(p.circles, shownPlan.circles) &&
         SameBytes(p.outlines, shownPlan.outlines) && SameBytes(p.lines, shownPlan.lines);
}

bool GLRenderSystem::ShowsAlready(const FramePlan& p) const {
  return SameButSprites(p) && SameBytes(p.sprites, shownPlan.sprites);
}

bool GLRenderSystem::WindowShowsFramesInPart() const {
  return drawInPart && window && (windowKeepsPicture || window->ShowsPartOfBackBuffer());
}

bool GLRenderSystem::HoldsShown(bool direct) const {
  if (!shownValid || direct != shownDirect) return false;
  // The back buffer keeps what was drawn into it; the window's keeps it
  // until a swap that loses it.
  return !direct || !swappedSinceDrawn || windowKeepsPicture;
}

GLRenderSystem::PixelRect GLRenderSystem::BlitArea(const PixelRect& r, int width, int height) const {
  // The linear filter reaches a source pixel beyond the changed ones.
  const double scale[2] = {static_cast<double>(width) / backBuffer.width,
                           static_cast<double>(height) / backBuffer.height};
  const int32_t lo[2] = {r.x, r.y}, hi[2] = {r.x + r.w, r.y + r.h}, size[2] = {width, height};
  int32_t out[4];
  for (int a = 0; a < 2; ++a) {
    const double reach = std::ceil(scale[a]) + 1.0;
    out[a] = static_cast<int32_t>(std::clamp(std::floor(lo[a] * scale[a]) - reach, 0.0, double(size[a])));
    out[a + 2] = static_cast<int32_t>(std::clamp(std::ceil(hi[a] * scale[a]) + reach, 0.0, double(size[a])));
  }
  return {out[0], out[1], out[2] - out[0], out[3] - out[1], true};
}

bool GLRenderSystem::QuadBox(const PackedSprite& s, int32_t box[4]) const {
  const float all[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
  return QuadBox(s, all, box);
}

bool GLRenderSystem::SmallChange(const FramePlan& p, PixelRect& change) const {
  if (p.sprites.size() != shownPlan.sprites.size() || !SameButSprites(p)) return false;
  for (const DrawCommand& c : p.commands) {
    if (c.kind == CommandKind::BeginEffectTarget || c.kind == CommandKind::EndEffectTarget) return false;
  }
  // The union of the changed records' quads, as they were and as they are.
  int32_t all[4] = {INT32_MAX, INT32_MAX, 0, 0};
  bool any = false;
  for (size_t i = 0; i < p.sprites.size(); ++i) {
    if (std::memcmp(&p.sprites[i], &shownPlan.sprites[i], sizeof(SpriteInstance)) == 0) continue;
    for (const SpriteInstance* r : {&p.sprites[i], &shownPlan.sprites[i]}) {
      int32_t box[4];
      if (!QuadBox(Pack(*r), box)) return false;
      if (box[2] <= box[0] || box[3] <= box[1]) continue;  // out of the view
      for (int a = 0; a < 2; ++a) {
        all[a] = std::min(all[a], box[a]);
        all[a + 2] = std::max(all[a + 2], box[a + 2]);
      }
      any = true;
    }
  }
  if (!any) all[0] = all[1] = all[2] = all[3] = 0;
  const int64_t area = static_cast<int64_t>(all[2] - all[0]) * (all[3] - all[1]);
  // Only a small part: a frame that changes much is drawn whole, into the window.
  if (4 * area >= static_cast<int64_t>(viewportW) * viewportH) return false;
  change = {all[0], all[1], all[2] - all[0], all[3] - all[1], true};
  return true;
}

void GLRenderSystem::BuildFrame(FramePlan& out) {
  out.Clear();
  for (const auto& [name, texture] : SpriteRegistry::Instance().textures) {
    if (texture) texture->ClearDraws();
  }
  GatherLayers();
  GatherDebugRects();
  builder.BuildFrame(out, FrameContext::FromGlobals(), layerDraws, rectDraws, circles, outlines, lines);
}

bool GLRenderSystem::WindowIsBackBufferSized() const {
  if (!window) return false;
  int dw = 0, dh = 0;
  window->DrawableSize(dw, dh);
  return dw > 0 && dh > 0 && static_cast<uint32_t>(dw) == backBuffer.width &&
         static_cast<uint32_t>(dh) == backBuffer.height;
}

void GLRenderSystem::Present() {
  if (!glReady || !window) return;
  int dw = 0, dh = 0;
  window->DrawableSize(dw, dh);
  // An unchanged picture stays on the window: neither copied nor swapped.
  // After a swap the window's back buffer is undefined, but each frame
  // covers the whole drawable, so skipping never shows an older frame.
  if (!presentPending && dw == presentedW && dh == presentedH) return;
  // A frame drawn into the window and swapped already cannot be shown
  // again: the next Render draws it again.
  if (shownDirect && swappedSinceDrawn) return;
  // The window's back buffer still holds the picture shown at this size: a
  // frame drawn in part refreshes only its part there.
  const bool inPart = showArea.used && windowBackShown && dw == presentedW && dh == presentedH;
  presentPending = false;
  repaintAsked = false;
  presentedW = dw;
  presentedH = dh;
  ++framesPresented;
  PixelRect part = inPart ? showArea : PixelRect{0, 0, dw, dh, true};
  if (!shownDirect && EnsureBackBuffer()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (dw > 0 && dh > 0) {
      // Stretched to the window, as a presented swap chain would be; a scaled
      // run's picture keeps its drawn size (stretching it would cost the very
      // window-sized fill the scale saves).
      int bw = dw, bh = dh;
      if (drawScale < 1.0f) {
        bw = static_cast<int>(backBuffer.width);
        bh = static_cast<int>(backBuffer.height);
      }
      // Only where it changed: the scissor leaves the rest of the window's
      // pixels as the same blit made them.
      if (inPart) {
        part = BlitArea(showArea, bw, bh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(part.x, part.y, part.w, part.h);
      }
      // A target drawn top row first is turned the right way up.
      const bool turn = TopRowFirst(backBuffer.framebuffer);
      glBlitFramebuffer(0, 0, static_cast<GLint>(backBuffer.width), static_cast<GLint>(backBuffer.height), 0,
                        turn ? bh : 0, bw, turn ? 0 : bh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  showArea = {};
  if (showByCopy) {
    // Copied from the window's back buffer, which keeps the picture for the
    // next frame drawn in part.
    window->ShowPartOfBackBuffer(part.x, part.y, part.w, part.h);
    windowBackShown = true;
    return;
  }
  window->SwapBuffers();
  swappedSinceDrawn = true;
  windowBackShown = windowKeepsPicture;
}

bool GLRenderSystem::RedrawOffscreen() {
  if (!shownValid) return false;
  const bool pending = presentPending, asked = repaintAsked;
  redrawing = true;
  Submit(shownPlan);
  redrawing = false;
  shownValid = true;
  presentPending = pending;
  repaintAsked = asked;
  return true;
}

bool GLRenderSystem::ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!glReady || !backBuffer.width) return false;
  uint32_t source = 0;
  const bool lost = shownDirect && swappedSinceDrawn && !windowKeepsPicture;
  if (!shownDirect || lost) {
    if (!EnsureBackBuffer()) return false;
    if (lost && !RedrawOffscreen()) return false;
    source = backBuffer.framebuffer;
  }
  ReadTarget(source, rgba, width, height);
  return true;
}

bool GLRenderSystem::ReadShownDrawnWhole(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!glReady || !EnsureBackBuffer() || !RedrawOffscreen()) return false;
  ReadTarget(backBuffer.framebuffer, rgba, width, height);
  return true;
}

void GLRenderSystem::ReadTarget(uint32_t source, std::vector<uint8_t>& rgba, int& width, int& height) {
  width = static_cast<int>(backBuffer.width);
  height = static_cast<int>(backBuffer.height);
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (TopRowFirst(source)) return;
  // GL's rows come bottom first: swap them in place.
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
    uint8_t* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
}

// ---------------------------------------------------------------- update

void GLRenderSystem::Update(float dt) {
  const int64_t start = PerfCounter();
  UpdateActivity();
  // By index, re-reading the sizes: an update may make sprites (an animation
  // end that spawns an effect), which join the newest layer.
  for (size_t l = layerStart; l < spriteLayers.size(); ++l) {
    for (size_t i = 0; spriteLayers[l] && i < spriteLayers[l]->size(); ++i) {
      SpriteComponent* sprite = (*spriteLayers[l])[i];
      const GameObject* owner = sprite->GetOwner();
      const bool slowed = Global::slowDownTime && owner && owner->tag == ObjectTag::Enemy;
      sprite->Update(slowed ? Global::slowDownFactor * dt : dt);
    }
  }
  if (Global::playbackState == Global::PLAYBACK_RECORD) {
    recorder.OpenFrame(dt, Global::camMatrix.m[3], Global::camMatrix.m[7]);
  }
  renderUpdateTime = ElapsedMs(start);
}
