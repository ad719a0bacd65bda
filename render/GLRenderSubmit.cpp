// Submission of a frame plan: record upload, attribute layouts, programs, textures, draws.
#include "render/GLRenderSystem.h"
#include "render/GLRenderWindow.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Global.h"
#include "platform/DebugBars.h"
#include "render/QuadTrim.h"
#include "render/Texture.h"

namespace {
enum BufferIndex { kSpriteBuffer, kGlyphBuffer, kParticleBuffer, kTileBuffer, kVec4Buffer };
}  // namespace

GLRenderSystem::PackedSprite GLRenderSystem::Pack(const SpriteInstance& r) {
  const float u = r.flip ? r.uvOffset[0] + r.uvSize[0] : r.uvOffset[0];
  const float w = r.flip ? -r.uvSize[0] : r.uvSize[0];
  return {{r.world[0], r.world[1], r.world[4], r.world[5]},
          {r.world[3], r.world[7], r.world[10], r.alpha},
          {u, r.uvOffset[1], w, r.uvSize[1]},
          {r.tint[0], r.tint[1], r.tint[2], r.tintAmount}};
}

void GLRenderSystem::PackSprites(const FramePlan& p) {
  const std::vector<SpriteInstance>& records = p.sprites;
  packedSprites.resize(records.size());
  tintedBefore.resize(records.size() + 1);
  uint32_t tinted = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    tintedBefore[i] = tinted;
    tinted += records[i].tintAmount != 0.0f;
    packedSprites[i] = Pack(records[i]);
  }
  tintedBefore[records.size()] = tinted;
  spriteCuts.assign(records.size(), PixelRect{});
  if (!trimQuads) return;
  for (const DrawCommand& c : p.commands) {
    if (!IsSpriteDraw(c.kind) || !c.texture) continue;
    for (uint32_t r = c.first; r < c.first + c.count && r < packedSprites.size(); ++r)
      spriteCuts[r] = ContentRect(packedSprites[r], *c.texture);
  }
}

bool GLRenderSystem::QuadPixels(const PackedSprite& s, const float corners[4], float lo[2], float hi[2]) const {
  // As the sprite program places the quad, then to the viewport's pixels.
  const float* cam = plan.camera;
  const float* P = projection;
  const float scale = s.origin[2] == 0.0f ? screenScale : 1.0f;
  lo[0] = lo[1] = 1e30f;
  hi[0] = hi[1] = -1e30f;
  for (const float cx : {corners[0], corners[2]}) {
    for (const float cy : {corners[1], corners[3]}) {
      const float px = (s.axes[0] * cx + s.axes[1] * cy + s.origin[0]) * scale;
      const float py = (s.axes[2] * cx + s.axes[3] * cy + s.origin[1]) * scale;
      const float q[3] = {cam[0] * px + cam[1] * py + cam[3] * s.origin[2],
                          cam[4] * px + cam[5] * py + cam[7] * s.origin[2],
                          cam[8] * px + cam[9] * py + cam[11] * s.origin[2]};
      const float w = P[12] * q[0] + P[13] * q[1] + P[14] * q[2] + P[15];
      if (!(w > 0.0f)) return false;
      const float x = ((P[0] * q[0] + P[1] * q[1] + P[2] * q[2] + P[3]) / w + 1.0f) * 0.5f * static_cast<float>(viewportW);
      const float y = ((P[4] * q[0] + P[5] * q[1] + P[6] * q[2] + P[7]) / w + 1.0f) * 0.5f * static_cast<float>(viewportH);
      lo[0] = std::min(lo[0], x);
      hi[0] = std::max(hi[0], x);
      lo[1] = std::min(lo[1], y);
      hi[1] = std::max(hi[1], y);
    }
  }
  return true;
}

bool GLRenderSystem::QuadBox(const PackedSprite& s, const float corners[4], int32_t box[4]) const {
  // A pixel is shaded when its centre is inside: one more on every side.
  float lo[2], hi[2];
  if (!QuadPixels(s, corners, lo, hi)) return false;
  const float limit[2] = {static_cast<float>(viewportW), static_cast<float>(viewportH)};
  for (int a = 0; a < 2; ++a) {
    if (!std::isfinite(lo[a]) || !std::isfinite(hi[a])) return false;
    box[a] = static_cast<int32_t>(std::clamp(std::floor(lo[a]) - 1.0f, 0.0f, limit[a]));
    box[a + 2] = static_cast<int32_t>(std::clamp(std::ceil(hi[a]) + 1.0f, 0.0f, limit[a]));
  }
  return true;
}

bool GLRenderSystem::CommandOnScreen(const DrawCommand& c) const {
  if (!IsSpriteDraw(c.kind)) return true;  // tiles, particles, text: taken as shown
  const float all[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
  const float w = static_cast<float>(viewportW), h = static_cast<float>(viewportH);
  for (uint32_t r = c.first; r < c.first + c.count && r < packedSprites.size(); ++r) {
    float lo[2], hi[2];
    // Behind the eye or not finite: taken as shown. Otherwise shown when its bounds reach
    // past the first or last pixel centre (with a quarter pixel to spare).
    if (!QuadPixels(packedSprites[r], all, lo, hi)) return true;
    if (!std::isfinite(lo[0] + lo[1] + hi[0] + hi[1])) return true;
    if (hi[0] > 0.25f && lo[0] < w - 0.25f && hi[1] > 0.25f && lo[1] < h - 0.25f) return true;
  }
  return false;
}

float GLRenderSystem::TexelsAPixel(const PackedSprite& s, const Texture& texture) const {
  // The quad's two sides in pixels, through the camera and the projection.
  const float* cam = plan.camera;
  const float* P = projection;
  const float scale = s.origin[2] == 0.0f ? screenScale : 1.0f;
  auto pixels = [&](float x, float y) {
    x *= scale;
    y *= scale;
    const float q[3] = {cam[0] * x + cam[1] * y, cam[4] * x + cam[5] * y, cam[8] * x + cam[9] * y};
    const float nx = P[0] * q[0] + P[1] * q[1] + P[2] * q[2];
    const float ny = P[4] * q[0] + P[5] * q[1] + P[6] * q[2];
    return std::hypot(nx * static_cast<float>(viewportW) / 2.0f, ny * static_cast<float>(viewportH) / 2.0f);
  };
  const float across = pixels(s.axes[0], s.axes[2]), down = pixels(s.axes[1], s.axes[3]);
  const float texelsAcross = static_cast<float>(texture.Width()) * std::fabs(s.uv[2]);
  const float texelsDown = static_cast<float>(texture.Height()) * std::fabs(s.uv[3]);
  float most = 0.0f;
  if (across > 0.0f) most = std::max(most, texelsAcross / across);
  if (down > 0.0f) most = std::max(most, texelsDown / down);
  return most;
}

GLRenderSystem::PixelRect GLRenderSystem::ContentRect(const PackedSprite& s, const Texture& texture) const {
  PixelRect cut;
  const float* content = texture.Content();
  if (content[0] <= 0.0f && content[1] <= 0.0f && content[2] >= 1.0f && content[3] >= 1.0f) return cut;
  if (texture.Width() <= 0 || texture.Height() <= 0) return cut;
  // What a pixel may sample around its texture coordinates, in full-size
  // texels: the bilinear filter's neighbour at the mip level chosen for the
  // quad's scale (or the coarser level the texture is kept at), and the
  // texels that level was averaged from. Generous: a wider margin only
  // shades a few more see-through pixels.
  const float texels = std::max({1.0f, TexelsAPixel(s, texture), static_cast<float>(1 << texture.StoredLevel())});
  const float reach = 4.0f * texels + 4.0f;
  float corners[4];
  if (!TrimQuadToContent(s.uv, content, reach / static_cast<float>(texture.Width()),
                         reach / static_cast<float>(texture.Height()), corners))
    return cut;
  int32_t whole[4], part[4];
  if (!QuadBox(s, whole) || !QuadBox(s, corners, part)) return cut;
  const bool empty = !(corners[0] < corners[2]) || !(corners[1] < corners[3]);
  if (empty) part[2] = part[0];
  auto area = [](const int32_t* b) { return static_cast<int64_t>(b[2] - b[0]) * static_cast<int64_t>(b[3] - b[1]); };
  if (area(whole) - area(part) < kLeastPixelsCut) return cut;
  cut = {part[0], part[1], part[2] - part[0], part[3] - part[1], true};
  return cut;
}

void GLRenderSystem::DrawSprites(const Texture* texture, uint32_t first, uint32_t count) {
  uint32_t run = first;
  const uint32_t end = first + count;
  for (uint32_t r = first; r < end; ++r) {
    const PixelRect& cut = spriteCuts[r];
    if (!cut.used) continue;
    if (r > run) DrawQuads(Layout::Sprite, texture, run, r - run);
    run = r + 1;
    if (cut.w <= 0 || cut.h <= 0) continue;  // nothing of it shows
    Scissor(&cut);
    DrawQuads(Layout::Sprite, texture, r, 1);
    Scissor(nullptr);
  }
  if (end > run) DrawQuads(Layout::Sprite, texture, run, end - run);
}

void GLRenderSystem::Scissor(const PixelRect* r) {
  PixelRect box = r ? *r : damage;
  if (!r && !damage.used) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  if (r && damage.used) {  // the cut within the partial frame's rectangle
    const int32_t x0 = std::max(box.x, damage.x), y0 = std::max(box.y, damage.y);
    const int32_t x1 = std::min(box.x + box.w, damage.x + damage.w);
    const int32_t y1 = std::min(box.y + box.h, damage.y + damage.h);
    box = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0), true};
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(drawOrigin[0] + box.x, TargetRow(drawOrigin[1] + box.y, box.h), box.w, box.h);
}

bool GLRenderSystem::CoversGameArea(const PackedSprite& s) const {
  // Upright, and reaching past every side of the viewport where the sprite
  // program places it (screen-fixed quads scaled to the window).
  const float* cam = plan.camera;
  const float* P = projection;
  const bool upright = s.axes[1] == 0.0f && s.axes[2] == 0.0f && cam[1] == 0.0f && cam[4] == 0.0f &&
                       P[1] == 0.0f && P[4] == 0.0f && P[12] == 0.0f && P[13] == 0.0f;
  const float whole[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
  float lo[2], hi[2];
  return upright && QuadPixels(s, whole, lo, hi) && lo[0] <= 0.0f && lo[1] <= 0.0f &&
         hi[0] >= static_cast<float>(viewportW) && hi[1] >= static_cast<float>(viewportH);
}

size_t GLRenderSystem::FirstShownCommand(const FramePlan& p, uint32_t& firstRecord) const {
  // The last opaque picture that fills the whole game area hides everything
  // drawn before it. The effect's passes draw to other targets: left whole.
  firstRecord = 0;
  for (const DrawCommand& c : p.commands) {
    if (c.kind == CommandKind::BeginEffectTarget || c.kind == CommandKind::EndEffectTarget) return 0;
  }
  for (size_t i = p.commands.size(); i-- > 0;) {
    const DrawCommand& c = p.commands[i];
    if (!IsSpriteDraw(c.kind) || !c.texture || !c.texture->Opaque() || !c.texture->Resident() ||
        !c.texture->GLName())
      continue;
    for (uint32_t r = c.first + c.count; r-- > c.first;) {
      const PackedSprite& s = packedSprites[r];
      if (s.origin[3] >= 1.0f && CoversGameArea(s)) {
        firstRecord = r;
        return i;
      }
    }
  }
  return 0;
}

void GLRenderSystem::ReserveStream(int kind, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffers[kind]);
  size_t& capacity = bufferBytes[bufferSet][kind];
  if (bytes <= capacity) return;
  capacity = std::max({bytes, 2 * capacity, size_t{16384}});
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

void GLRenderSystem::UploadRecords(const FramePlan& p) {
  bufferSet ^= 1;
  buffers = bufferSets[bufferSet];
  auto upload = [this](int kind, const void* data, size_t bytes) {
    if (!bytes) return;
    ReserveStream(kind, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  PackSprites(p);
  upload(kSpriteBuffer, packedSprites.data(), packedSprites.size() * sizeof(PackedSprite));
  upload(kGlyphBuffer, p.glyphs.data(), p.glyphs.size() * sizeof(GlyphRecord));
  upload(kParticleBuffer, p.particles.data(), p.particles.size() * sizeof(ParticleRecord));
  upload(kTileBuffer, p.tiles.data(), p.tiles.size() * sizeof(TileInstance));
  // Circles, outlines and lines are all one vec4 each; they share a buffer.
  vec4Offsets[0] = 0;
  vec4Offsets[1] = static_cast<uint32_t>(p.circles.size());
  vec4Offsets[2] = vec4Offsets[1] + static_cast<uint32_t>(p.outlines.size());
  const size_t total = vec4Offsets[2] + p.lines.size();
  if (total) ReserveStream(kVec4Buffer, total * 16);
  if (!p.circles.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(p.circles.size() * 16), p.circles.data());
  if (!p.outlines.empty())
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vec4Offsets[1] * 16),
                    static_cast<GLsizeiptr>(p.outlines.size() * 16), p.outlines.data());
  if (!p.lines.empty())
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vec4Offsets[2] * 16),
                    static_cast<GLsizeiptr>(p.lines.size() * 16), p.lines.data());
  boundLayout = Layout::None;
}

void GLRenderSystem::BindRecords(Layout layout, uint32_t first) {
  // With base instances the pointers cover the whole buffer and each draw
  // names its first record; otherwise they move to it.
  if (layout == boundLayout && (first == boundFirst || baseInstance)) return;
  const size_t record = baseInstance ? 0 : first;
  for (GLuint i = 0; i < 8; ++i) glDisableVertexAttribArray(i);
  auto vec4At = [](GLuint loc, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(loc, 1);
  };
  switch (layout) {
    case Layout::Sprite: {
      glBindBuffer(GL_ARRAY_BUFFER, buffers[kSpriteBuffer]);
      const size_t base = record * sizeof(PackedSprite);
      const GLsizei stride = sizeof(PackedSprite);
      vec4At(0, stride, base + offsetof(PackedSprite, axes));
      vec4At(1, stride, base + offsetof(PackedSprite, origin));
      vec4At(2, stride, base + offsetof(PackedSprite, uv));
      vec4At(3, stride, base + offsetof(PackedSprite, tint));
      break;
    }
    case Layout::Glyph:
    case Layout::Particle: {
      const bool glyph = layout == Layout::Glyph;
      glBindBuffer(GL_ARRAY_BUFFER, buffers[glyph ? kGlyphBuffer : kParticleBuffer]);
      const size_t base = record * 96;
      for (GLuint i = 0; i < 6; ++i) vec4At(i, 96, base + 16 * i);
      break;
    }
    case Layout::Tile:
      glBindBuffer(GL_ARRAY_BUFFER, buffers[kTileBuffer]);
      glEnableVertexAttribArray(0);
      glVertexAttribIPointer(0, 4, GL_INT, sizeof(TileInstance),
                             reinterpret_cast<const void*>(record * sizeof(TileInstance)));
      glVertexAttribDivisor(0, 1);
      break;
    case Layout::Vec4:
      glBindBuffer(GL_ARRAY_BUFFER, buffers[kVec4Buffer]);
      vec4At(0, 16, record * 16);
      break;
    case Layout::None:
      break;
  }
  boundLayout = layout;
  boundFirst = first;
}

void GLRenderSystem::DrawInstances(uint32_t mode, int vertices, uint32_t count, uint32_t first) {
  if (baseInstance) {
    glDrawArraysInstancedBaseInstance(mode, 0, vertices, static_cast<GLsizei>(count), first);
  } else {
    glDrawArraysInstanced(mode, 0, vertices, static_cast<GLsizei>(count));
  }
}

void GLRenderSystem::BindProgram(Program p) { BindShader(programTable[static_cast<int>(p)]); }

void GLRenderSystem::DrawQuads(Layout layout, const Texture* texture, uint32_t first, uint32_t count) {
  BindTexture(texture);
  BindRecords(layout, first);
  DrawInstances(GL_TRIANGLE_STRIP, 4, count, first);
}

void GLRenderSystem::DrawShapes(Program program, uint32_t mode, int vertices, uint32_t first, uint32_t count) {
  BindProgram(program);
  BindRecords(Layout::Vec4, first);
  DrawInstances(mode, vertices, count, first);
}

void GLRenderSystem::BindShader(const ShaderProgram* sp) {
  if (!glReady || sp == boundShader) return;
  if (!sp || !sp->program) return;
  glUseProgram(sp->program);
  if (sp->camera >= 0) glUniformMatrix4fv(sp->camera, 1, GL_TRUE, plan.camera);
  boundShader = sp;
}

void GLRenderSystem::BindTexture(const Texture* texture) {
  if (texture && !texture->Resident() && texture->OnScreen()) Restore(const_cast<Texture*>(texture));
  if (texture) MipmapsAsDrawn(texture);
  glBindSampler(0, texture && texture->StoredLevel() > 0 ? coarseSampler : sampler);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture && texture->GLName() ? texture->GLName() : nullTexture);
}

void GLRenderSystem::BindTarget(uint32_t framebuffer, uint32_t height) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  targetHeight = height;
  const bool topFirst = TopRowFirst(framebuffer);
  if (topFirst == targetTopFirst) return;
  targetTopFirst = topFirst;
  glClipControl(topFirst ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

bool GLRenderSystem::MipmapsAsDrawn(const Texture* texture) {
  // Mipmaps once a draw leaves the kept level (about 1.41 texels of it a pixel).
  constexpr float kLevelZeroLimit = 1.3f;
  if (texture->MostTexelsAPixel() > kLevelZeroLimit * static_cast<float>(1 << texture->StoredLevel()))
    texture->RequestMipmaps();
  if (!texture->WantsMipmaps()) return false;
  MakeMipmaps(texture);
  return true;
}

void GLRenderSystem::DrawEffect(float amount) {
  BindTarget(frameTarget, backBuffer.height);
  BindProgram(Program::Effect);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, effectTarget.colour);
  glBindSampler(0, sampler);
  SetViewport(Global::gameWidth, Global::gameHeight);
  drawOrigin[0] = viewportX;
  drawOrigin[1] = viewportY;
  const ShaderProgram* sp = programTable[static_cast<int>(Program::Effect)];
  if (sp && sp->amount >= 0) glUniform1f(sp->amount, amount);
  BindRecords(Layout::None, 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GLRenderSystem::DrawCommands(const FramePlan& p, size_t begin, size_t end, size_t firstShown,
                                 uint32_t firstRecord, bool warming) {
  for (size_t i = begin; i < end; ++i) {
    DrawCommand c = p.commands[i];
    if (i < firstShown && c.kind != CommandKind::DebugBars) continue;  // hidden, and markers draw nothing
    // Warming draws what the cover's preparation made ready: in view, no bars.
    if (warming && (c.kind == CommandKind::DebugBars || !CommandOnScreen(c))) continue;
    if (i == firstShown && firstRecord > c.first) {
      c.count -= firstRecord - c.first;
      c.first = firstRecord;
    }
    switch (c.kind) {
      case CommandKind::BeginEffectTarget:
        BindTarget(effectTarget.framebuffer, effectTarget.height);
        glViewport(0, 0, static_cast<GLsizei>(effectTarget.width), static_cast<GLsizei>(effectTarget.height));
        drawOrigin[0] = drawOrigin[1] = 0;
        glClear(GL_COLOR_BUFFER_BIT);
        break;
      case CommandKind::EndEffectTarget:
        DrawEffect(c.value);
        break;
      case CommandKind::Sprites:
      case CommandKind::AfterEffectSprites:
      case CommandKind::ReplaySprites:
      case CommandKind::DebugSprites: {
        // Sprite draws that follow on with the same texture and the next
        // records are one draw here: the GPU's draws have no record cap.
        uint32_t count = c.count;
        while (i + 1 < end && IsSpriteDraw(p.commands[i + 1].kind) &&
               p.commands[i + 1].texture == c.texture && p.commands[i + 1].first == c.first + count)
          count += p.commands[++i].count;
        const bool tinted = tintedBefore[c.first + count] != tintedBefore[c.first];
        BindShader(tinted && tintedSprite.program ? &tintedSprite : programTable[static_cast<int>(Program::Sprite)]);
        DrawSprites(c.texture, c.first, count);
        break;
      }
      case CommandKind::Tiles: {
        BindProgram(Program::Tile);
        if (c.texture) c.texture->RequestMipmaps();
        const ShaderProgram* sp = programTable[static_cast<int>(Program::Tile)];
        const TileMapParams& tp = p.tileParams[c.tileParams];
        if (sp && sp->tileSize >= 0) glUniform2f(sp->tileSize, tp.tileWidth, tp.tileHeight);
        if (sp && sp->grid >= 0) glUniform4ui(sp->grid, tp.columns, tp.rows, tp.texColumns, tp.texRows);
        DrawQuads(Layout::Tile, c.texture, c.first, c.count);
        break;
      }
      case CommandKind::Particles:
        BindProgram(Program::Particle);
        if (c.texture) c.texture->RequestMipmaps();
        DrawQuads(Layout::Particle, c.texture, c.first, c.count);
        break;
      case CommandKind::Glyphs:
        BindProgram(Program::Font);
        DrawQuads(Layout::Glyph, c.texture, c.first, c.count);
        break;
      case CommandKind::Circles:
        DrawShapes(Program::Circle, GL_TRIANGLE_STRIP, 4, vec4Offsets[0] + c.first, c.count);
        break;
      case CommandKind::Outlines:
        DrawShapes(Program::RectOutline, GL_LINE_STRIP, 5, vec4Offsets[1] + c.first, c.count);
        break;
      case CommandKind::Lines:
        DrawShapes(Program::Line, GL_LINES, 2, vec4Offsets[2] + c.first, c.count);
        break;
      case CommandKind::DebugBars:
        DebugBars::Draw();
        break;
      case CommandKind::TileMaps:
      case CommandKind::ParticlePass:
      case CommandKind::FontPass:
        break;  // markers: their draws follow
    }
  }
}

void GLRenderSystem::Submit(const FramePlan& p) {
  if (!glReady) return;
  Changed();  // a plan submitted by hand is not the one Render last showed
  presentPending = true;  // a new picture to show
  repaintAsked = false;
  // Into the window when it takes the picture as it is; a redraw for a
  // read-back goes to the back buffer and leaves the window's state alone.
  const bool direct = !redrawing && drawToWindow && WindowIsBackBufferSized();
  if (!direct) EnsureBackBuffer();
  if (redrawing || !inPartAsked) damage = {};
  const uint64_t changesBefore = changes;
  frameTarget = direct ? 0 : backBuffer.framebuffer;
  if (!redrawing) {
    shownDirect = direct;
    swappedSinceDrawn = false;
    // Shown by a copy of a part of the window's back buffer where a swap
    // would lose the rest of the picture.
    showByCopy = inPartAsked && !windowKeepsPicture && window && window->ShowsPartOfBackBuffer();
  }
  // The camera of this frame goes with the plan; the programs pick it up when bound.
  if (&p != &plan) std::copy(p.camera, p.camera + 16, plan.camera);
  boundShader = nullptr;
  glBindVertexArray(vao);
  glBindSampler(0, sampler);
  UploadRecords(p);
  uint32_t firstRecord = 0;
  const bool coverUploaded = !redrawing && RestoreCovers(p);
  const size_t firstShown = FirstShownCommand(p, firstRecord);
  shownFirst = firstShown;
  const bool hiddenReady = !redrawing && PrepareHidden(p, firstShown, coverUploaded);
  if (!redrawing) PrepareTextures(p, firstShown);
  if (!redrawing) NoteShownOverCover(p, firstShown);
  BindTarget(frameTarget, backBuffer.height);
  ApplyViewport();
  drawOrigin[0] = viewportX;
  drawOrigin[1] = viewportY;
  Scissor(nullptr);
  if (hiddenReady) WarmHidden(p, firstShown);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawCommands(p, 0, p.commands.size(), firstShown, firstRecord, false);
  if (damage.used && changes != changesBefore) {
    // A picture it draws from changed meanwhile (uploaded, mipmapped): the
    // rest of the back buffer is out of date too.
    damage = {};
    Scissor(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawCommands(p, 0, p.commands.size(), firstShown, firstRecord, false);
  }
  if (damage.used) ++framesInPart;
  if (!redrawing) {  // in the target's pixels from its lower left; whole when drawn whole
    showArea = damage;
    showArea.x += drawOrigin[0];
    showArea.y += drawOrigin[1];
  }
  damage = {};
  Scissor(nullptr);
  BindRecords(Layout::None, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindSampler(0, sampler);
  if (targetTopFirst) {  // other GL users draw from the lower left
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    targetTopFirst = false;
  }
  for (const DrawCommand& c : p.commands) {
    if (c.texture) c.texture->ClearDraws();
  }
}
