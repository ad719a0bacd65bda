// Submission of a frame plan: record upload, attribute layouts, programs, textures, draws.
#include "render/GLRenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/Global.h"
#include "platform/DebugBars.h"
#include "render/Texture.h"

namespace {
enum BufferIndex { kSpriteBuffer, kGlyphBuffer, kParticleBuffer, kTileBuffer, kVec4Buffer };
}  // namespace

void GLRenderSystem::UploadRecords(const FramePlan& p) {
  auto upload = [](GLuint buffer, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);  // orphan
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  upload(buffers[kSpriteBuffer], p.sprites.data(), p.sprites.size() * sizeof(SpriteInstance));
  upload(buffers[kGlyphBuffer], p.glyphs.data(), p.glyphs.size() * sizeof(GlyphRecord));
  upload(buffers[kParticleBuffer], p.particles.data(), p.particles.size() * sizeof(ParticleRecord));
  upload(buffers[kTileBuffer], p.tiles.data(), p.tiles.size() * sizeof(TileInstance));
  // Circles, outlines and lines are all one vec4 each; they share a buffer.
  vec4Offsets[0] = 0;
  vec4Offsets[1] = static_cast<uint32_t>(p.circles.size());
  vec4Offsets[2] = vec4Offsets[1] + static_cast<uint32_t>(p.outlines.size());
  const size_t total = vec4Offsets[2] + p.lines.size();
  glBindBuffer(GL_ARRAY_BUFFER, buffers[kVec4Buffer]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * 16), nullptr, GL_STREAM_DRAW);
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
  if (layout == boundLayout && first == boundFirst) return;
  for (GLuint i = 0; i < 8; ++i) glDisableVertexAttribArray(i);
  auto vec4At = [](GLuint loc, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(loc, 1);
  };
  switch (layout) {
    case Layout::Sprite: {
      glBindBuffer(GL_ARRAY_BUFFER, buffers[kSpriteBuffer]);
      const size_t base = static_cast<size_t>(first) * sizeof(SpriteInstance);
      const GLsizei stride = sizeof(SpriteInstance);
      for (GLuint i = 0; i < 4; ++i) vec4At(i, stride, base + 16 * i);
      vec4At(4, stride, base + offsetof(SpriteInstance, uvOffset));
      vec4At(5, stride, base + offsetof(SpriteInstance, tint));
      glEnableVertexAttribArray(6);
      glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + offsetof(SpriteInstance, alpha)));
      glVertexAttribDivisor(6, 1);
      glEnableVertexAttribArray(7);
      glVertexAttribIPointer(7, 1, GL_UNSIGNED_INT, stride,
                             reinterpret_cast<const void*>(base + offsetof(SpriteInstance, flip)));
      glVertexAttribDivisor(7, 1);
      break;
    }
    case Layout::Glyph:
    case Layout::Particle: {
      const bool glyph = layout == Layout::Glyph;
      glBindBuffer(GL_ARRAY_BUFFER, buffers[glyph ? kGlyphBuffer : kParticleBuffer]);
      const size_t base = static_cast<size_t>(first) * 96;
      for (GLuint i = 0; i < 6; ++i) vec4At(i, 96, base + 16 * i);
      break;
    }
    case Layout::Tile:
      glBindBuffer(GL_ARRAY_BUFFER, buffers[kTileBuffer]);
      glEnableVertexAttribArray(0);
      glVertexAttribIPointer(0, 4, GL_INT, sizeof(TileInstance),
                             reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(TileInstance)));
      glVertexAttribDivisor(0, 1);
      break;
    case Layout::Vec4:
      glBindBuffer(GL_ARRAY_BUFFER, buffers[kVec4Buffer]);
      vec4At(0, 16, static_cast<size_t>(first) * 16);
      break;
    case Layout::None:
      break;
  }
  boundLayout = layout;
  boundFirst = first;
}

void GLRenderSystem::BindProgram(Program p) {
  if (!glReady) return;
  if (programBound && boundProgram == p) return;
  const ShaderProgram* sp = programTable[static_cast<int>(p)];
  if (!sp || !sp->program) return;
  glUseProgram(sp->program);
  if (sp->camera >= 0) glUniformMatrix4fv(sp->camera, 1, GL_TRUE, plan.camera);
  boundProgram = p;
  programBound = true;
}

void GLRenderSystem::BindTexture(const Texture* texture) {
  if (texture && !texture->Resident()) Restore(const_cast<Texture*>(texture));
  if (texture && texture->WantsMipmaps()) MakeMipmaps(texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture && texture->GLName() ? texture->GLName() : nullTexture);
}

void GLRenderSystem::DrawEffect(float amount) {
  glBindFramebuffer(GL_FRAMEBUFFER, backBuffer.framebuffer);
  BindProgram(Program::Effect);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, effectTarget.colour);
  SetViewport(Global::gameWidth, Global::gameHeight);
  const ShaderProgram* sp = programTable[static_cast<int>(Program::Effect)];
  if (sp && sp->amount >= 0) glUniform1f(sp->amount, amount);
  BindRecords(Layout::None, 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GLRenderSystem::Submit(const FramePlan& p) {
  if (!glReady) return;
  // The camera of this frame goes with the plan; the programs pick it up when bound.
  if (&p != &plan) std::copy(p.camera, p.camera + 16, plan.camera);
  programBound = false;
  glBindVertexArray(vao);
  glBindSampler(0, sampler);
  UploadRecords(p);
  glBindFramebuffer(GL_FRAMEBUFFER, backBuffer.framebuffer);
  ApplyViewport();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  for (const DrawCommand& c : p.commands) {
    switch (c.kind) {
      case CommandKind::BeginEffectTarget:
        glBindFramebuffer(GL_FRAMEBUFFER, effectTarget.framebuffer);
        glViewport(0, 0, static_cast<GLsizei>(effectTarget.width), static_cast<GLsizei>(effectTarget.height));
        glClear(GL_COLOR_BUFFER_BIT);
        break;
      case CommandKind::EndEffectTarget:
        DrawEffect(c.value);
        break;
      case CommandKind::Sprites:
      case CommandKind::AfterEffectSprites:
      case CommandKind::ReplaySprites:
      case CommandKind::DebugSprites:
        BindProgram(Program::Sprite);
        BindTexture(c.texture);
        BindRecords(Layout::Sprite, c.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(c.count));
        break;
      case CommandKind::Tiles: {
        BindProgram(Program::Tile);
        if (c.texture) c.texture->RequestMipmaps();
        const ShaderProgram* sp = programTable[static_cast<int>(Program::Tile)];
        const TileMapParams& tp = p.tileParams[c.tileParams];
        if (sp && sp->tileSize >= 0) glUniform2f(sp->tileSize, tp.tileWidth, tp.tileHeight);
        if (sp && sp->grid >= 0) glUniform4ui(sp->grid, tp.columns, tp.rows, tp.texColumns, tp.texRows);
        BindTexture(c.texture);
        BindRecords(Layout::Tile, c.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(c.count));
        break;
      }
      case CommandKind::Particles:
        BindProgram(Program::Particle);
        if (c.texture) c.texture->RequestMipmaps();
        BindTexture(c.texture);
        BindRecords(Layout::Particle, c.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(c.count));
        break;
      case CommandKind::Glyphs:
        BindProgram(Program::Font);
        BindTexture(c.texture);
        BindRecords(Layout::Glyph, c.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(c.count));
        break;
      case CommandKind::Circles:
        BindProgram(Program::Circle);
        BindRecords(Layout::Vec4, vec4Offsets[0] + c.first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(c.count));
        break;
      case CommandKind::Outlines:
        BindProgram(Program::RectOutline);
        BindRecords(Layout::Vec4, vec4Offsets[1] + c.first);
        glDrawArraysInstanced(GL_LINE_STRIP, 0, 5, static_cast<GLsizei>(c.count));
        break;
      case CommandKind::Lines:
        BindProgram(Program::Line);
        BindRecords(Layout::Vec4, vec4Offsets[2] + c.first);
        glDrawArraysInstanced(GL_LINES, 0, 2, static_cast<GLsizei>(c.count));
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
  BindRecords(Layout::None, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}
