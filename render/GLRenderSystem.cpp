#include "render/GLRenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "platform/Clock.h"
#include "platform/DebugBars.h"
#include "platform/PathResolver.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderWindow.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "render/VideoEntry.h"
#include "render/VideoManager.h"

namespace {

enum BufferIndex { kSpriteBuffer, kGlyphBuffer, kParticleBuffer, kTileBuffer, kVec4Buffer };

float ElapsedMs(int64_t start) {
  const int64_t freq = PerfFrequency();
  if (freq <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(PerfCounter() - start) * 1000.0 / static_cast<double>(freq));
}

std::string ReadFileText(const std::string& path, bool& ok) {
  ok = false;
  const auto resolved = PathResolver::Instance().Resolve(path);
  if (!resolved) return {};
  std::ifstream in(*resolved, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ok = true;
  return text;
}

}  // namespace

std::function<void(GLRenderSystem&)>& GLRenderSystem::FontLoader() {
  static std::function<void(GLRenderSystem&)> loader;
  return loader;
}

std::function<void(GLRenderSystem&)>& GLRenderSystem::FontReleaser() {
  static std::function<void(GLRenderSystem&)> releaser;
  return releaser;
}

GLRenderSystem::GLRenderSystem() {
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
    if (sampler) glDeleteSamplers(1, &sampler);
    if (nullTexture) glDeleteTextures(1, &nullTexture);
    glDeleteBuffers(5, buffers);
    if (vao) glDeleteVertexArrays(1, &vao);
  }
  delete window;
}

// ---------------------------------------------------------------- set-up

void GLRenderSystem::CreateDevice() {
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
  MakeTarget(effectTarget, Global::gameWidth, Global::gameHeight, GL_R11F_G11F_B10F);
}

int GLRenderSystem::CreateSwapChain(uint32_t width, uint32_t height) {
  if (!glReady) return -1;
  return MakeTarget(backBuffer, width, height, GL_RGBA8) ? 0 : -1;
}

bool GLRenderSystem::CreateStates() {
  if (!glReady) return false;
  SetViewport(Global::gameWidth, Global::gameHeight);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(5, buffers);

  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, 0.0f);
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, 0.0f);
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
  const int32_t top = (static_cast<int32_t>(Global::backBufferHeight) - static_cast<int32_t>(height)) / 2;
  viewportX = 0;
  // GL counts from the bottom; the game area keeps the same distance from the top.
  viewportY = static_cast<int32_t>(Global::backBufferHeight) - top - static_cast<int32_t>(height);
  viewportW = width;
  viewportH = height;
  ApplyViewport();
}

void GLRenderSystem::ApplyViewport() {
  if (glReady) glViewport(viewportX, viewportY, static_cast<GLsizei>(viewportW), static_cast<GLsizei>(viewportH));
}

void GLRenderSystem::CompileShader(uint32_t type, const std::string& path, std::vector<uint32_t>& list) {
  bool ok = false;
  const std::string source = ReadFileText(path, ok);
  if (!ok) throw std::runtime_error("Shader file \"" + path + "\" could not be opened.");
  if (!glReady) {
    list.push_back(0);  // no GL: the file exists, nothing to compile
    return;
  }
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) {
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    std::string log(static_cast<size_t>(std::max(logLength, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    log.resize(std::strlen(log.c_str()));
    throw std::runtime_error("Shader file \"" + path + "\" failed to compile:\n" + log);
  }
  list.push_back(shader);
}

int GLRenderSystem::LoadVertexShader(const std::string& path) {
  CompileShader(GL_VERTEX_SHADER, path, vertexShaders);
  return static_cast<int>(vertexShaders.size()) - 1;
}

int GLRenderSystem::LoadPixelShader(const std::string& path) {
  CompileShader(GL_FRAGMENT_SHADER, path, pixelShaders);
  return static_cast<int>(pixelShaders.size()) - 1;
}

void GLRenderSystem::BuildProgramTable() {
  for (int row = 0; row < kProgramCount; ++row) {
    const std::string name = ProgramName(static_cast<Program>(row));
    ShaderProgram p;
    if (static_cast<size_t>(row) < vertexShaders.size()) p.vertexShader = vertexShaders[static_cast<size_t>(row)];
    if (static_cast<size_t>(row) < pixelShaders.size()) p.pixelShader = pixelShaders[static_cast<size_t>(row)];
    if (glReady && p.vertexShader && p.pixelShader) {
      p.program = glCreateProgram();
      glAttachShader(p.program, p.vertexShader);
      glAttachShader(p.program, p.pixelShader);
      glBindFragDataLocation(p.program, 0, "fragColor");
      glLinkProgram(p.program);
      GLint status = GL_FALSE;
      glGetProgramiv(p.program, GL_LINK_STATUS, &status);
      if (status != GL_TRUE) {
        GLint logLength = 0;
        glGetProgramiv(p.program, GL_INFO_LOG_LENGTH, &logLength);
        std::string log(static_cast<size_t>(std::max(logLength, 1)), '\0');
        glGetProgramInfoLog(p.program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        glDeleteProgram(p.program);
        throw std::runtime_error("Shader program \"" + name + "\" failed to link:\n" + log);
      }
      p.projection = glGetUniformLocation(p.program, "uProjection");
      p.camera = glGetUniformLocation(p.program, "uCamera");
      p.texture = glGetUniformLocation(p.program, "uTexture");
      p.tileSize = glGetUniformLocation(p.program, "uTileSize");
      p.grid = glGetUniformLocation(p.program, "uGrid");
      p.amount = glGetUniformLocation(p.program, "uAmount");
      glUseProgram(p.program);
      if (p.texture >= 0) glUniform1i(p.texture, 0);
      if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_TRUE, projection);
    }
    programs[name] = p;
  }
  for (int row = 0; row < kProgramCount; ++row) programTable[row] = &programs[ProgramName(static_cast<Program>(row))];
  programBound = false;
  if (glReady) glUseProgram(0);
}

void GLRenderSystem::UseShader(const std::string& name) {
  for (int row = 0; row < kProgramCount; ++row) {
    if (name == ProgramName(static_cast<Program>(row))) {
      BindProgram(static_cast<Program>(row));
      return;
    }
  }
  KB_LOG(LOG_ERROR, "Unknown shader program " << name);
}

void GLRenderSystem::WriteProjection(const float matrix[16]) {
  std::copy(matrix, matrix + 16, projection);
  if (!glReady) return;
  for (auto& [name, p] : programs) {
    if (!p.program || p.projection < 0) continue;
    glUseProgram(p.program);
    glUniformMatrix4fv(p.projection, 1, GL_TRUE, projection);
  }
  programBound = false;
  glUseProgram(0);
}

void GLRenderSystem::CreateDebugBars() {
  DebugBars::Init();
  DebugBars::WindowSize(static_cast<int>(Global::gameWidth), static_cast<int>(Global::gameHeight));
  globalsBar = DebugBars::NewBar("Globals");
  RegisterGlobals();
  for (const GlobalVariable& v : Global::registeredVariables) {
    DebugBars::AddVarRW(globalsBar, v.name, v.twType, v.address, "label='" + v.name + "'");
  }
  DebugBars::Define(" Globals position='" + std::to_string(static_cast<int64_t>(Global::gameWidth) - 200) + " 0'");
  DebugBars::Define(" Globals iconified=true ");
  performanceBar = DebugBars::NewBar("Performance");
  DebugBars::Define(" Performance position='0 100'");
  DebugBars::Define(" Performance iconified=true ");
  for (const ProfileCounter& c : Global::profileCounters) {
    DebugBars::AddVarRO(performanceBar, c.name, DebugBars::TYPE_FLOAT, c.value, "");
  }
  DebugBars::Define(" Performance size='200 " + std::to_string(18 * Global::profileCounters.size() + 18) + "'");
  DebugBars::Define(" Globals visible=false ");
  DebugBars::Define(" Performance visible=false ");
  DebugBars::Define(" TW_HELP visible=false ");
}

void GLRenderSystem::LoadFonts() {
  if (FontLoader()) FontLoader()(*this);
}

void GLRenderSystem::ResizeBackBuffer() {
  if (!glReady) return;
  MakeTarget(backBuffer, Global::backBufferWidth, Global::backBufferHeight, GL_RGBA8);
  SetViewport(Global::gameWidth, Global::gameHeight);
}

// ---------------------------------------------------------------- textures

Texture* GLRenderSystem::CreateTextureFromPixels(int width, int height, const uint8_t* rgba, bool mipmaps) {
  if (width <= 0 || height <= 0) return nullptr;
  if (!glReady) return new Texture(0, width, height);
  GLuint name = 0;
  glGenTextures(1, &name);
  if (!name) return nullptr;
  glBindTexture(GL_TEXTURE_2D, name);
  while (glGetError() != GL_NO_ERROR) {
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (glGetError() != GL_NO_ERROR) {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    return nullptr;
  }
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return new Texture(name, width, height);
}

void GLRenderSystem::UpdateTexturePixels(const Texture* texture, const uint8_t* rgba) {
  if (!glReady || !texture || !texture->GLName() || !rgba) return;
  glBindTexture(GL_TEXTURE_2D, texture->GLName());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GLRenderSystem::ReleaseTexture(Texture* texture) {
  if (!texture) return;
  if (glReady && texture->GLName()) {
    const GLuint name = texture->GLName();
    glDeleteTextures(1, &name);
  }
  delete texture;
}

Texture* GLRenderSystem::LoadTexture(const std::string& fileName) {
  const int64_t start = PerfCounter();
  Texture* texture = nullptr;
  const auto resolved = PathResolver::Instance().Resolve(fileName);
  if (resolved) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string reason;
    if (Texture::DecodeFile(*resolved, pixels, w, h, reason)) {
      texture = CreateTextureFromPixels(w, h, pixels.data(), true);
    } else {
      KB_LOG(LOG_ERROR, "Texture \"" << fileName << "\": " << reason);
    }
  }
  totalTextureLoadTime += ElapsedMs(start);
  return texture;
}

Texture* GLRenderSystem::CreateFontTexture(int width, int height, const uint8_t* rgba) {
  Texture* texture = CreateTextureFromPixels(width, height, rgba, false);
  if (!texture) KB_LOG(LOG_ERROR, "CREATE FONT TEXTURE FAIL!");
  return texture;
}

void GLRenderSystem::CreateVideoTexture(VideoEntry& entry) {
  const int w = entry.clip ? entry.clip->Width() : 0;
  const int h = entry.clip ? entry.clip->Height() : 0;
  if (w > 0 && h > 0) entry.frameBuffer.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  Texture* texture = CreateTextureFromPixels(w, h, entry.frameBuffer.empty() ? nullptr : entry.frameBuffer.data(), false);
  if (!texture) {
    KB_LOG(LOG_ERROR, "CREATE VIDEO TEXTURE FAIL!");
    return;  // the entry keeps no texture and is skipped by the upload
  }
  auto old = videoTextures.find(&entry);
  if (old != videoTextures.end()) ReleaseTexture(old->second);
  videoTextures[&entry] = texture;
  entry.texture = texture->GLName();
  if (entry.sprite) entry.sprite->texture = texture;
}

Texture* GLRenderSystem::VideoTexture(const VideoEntry* entry) const {
  auto it = videoTextures.find(entry);
  return it == videoTextures.end() ? nullptr : it->second;
}

void GLRenderSystem::UploadVideoFrames() {
  for (auto& [file, entry] : VideoManager::Instance().clips) {
    if (!entry || entry->frameBuffer.empty()) continue;
    const Texture* texture = VideoTexture(entry.get());
    // No texture (its creation failed, or no GL): nothing to upload into.
    if (!texture || entry->texture == 0) continue;
    const size_t bytes = static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4;
    if (entry->frameBuffer.size() < bytes) continue;
    UpdateTexturePixels(texture, entry->frameBuffer.data());
    entry->textureDirty = false;
  }
}

void GLRenderSystem::HookVideo() {
  VideoManager::Instance().createSprite = [](const std::string& file, const Matrix4& model) -> SpriteComponent* {
    GameObjectFactory& factory = GameObjectFactory::Instance();
    // The object would belong to no state, and nobody would ever free it.
    if (factory.objectLists.empty()) {
      KB_LOG(LOG_ERROR, "No sprite for the video \"" << file << "\": no state holds objects");
      return nullptr;
    }
    GameObject* object = factory.CreateFromComponents({"SpriteComponent", "TransformComponent"});
    object->name = "Video";
    object->tag = 12;
    SpriteComponent* sprite = object->GetComponent<SpriteComponent>();
    if (!sprite) return nullptr;
    // Not linked to the transform: the model matrix is the world matrix.
    sprite->modelView = model;
    sprite->textureName = file;
    return sprite;
  };
  VideoManager::Instance().createTexture = [this](VideoEntry& entry) { CreateVideoTexture(entry); };
  videoUpload = [](GLRenderSystem& rs) { rs.UploadVideoFrames(); };
  videoHooked = true;
}

void GLRenderSystem::UnhookVideo() {
  VideoManager::Instance().createSprite = nullptr;
  VideoManager::Instance().createTexture = nullptr;
  videoUpload = nullptr;
  videoHooked = false;
}

// ---------------------------------------------------------------- frame

void GLRenderSystem::Render() {
  const int64_t start = PerfCounter();
  if (videoUpload) videoUpload(*this);
  BuildFrame(plan);
  if (glReady) {
    Submit(plan);
  } else {
    DebugBars::Draw();
  }
  renderRenderTime = ElapsedMs(start);
}

void GLRenderSystem::BuildFrame(FramePlan& out) {
  out.Clear();
  GatherLayers();
  GatherDebugRects();
  builder.BuildFrame(out, layerDraws, rectDraws, circles, outlines, lines);
}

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

void GLRenderSystem::Present() {
  if (!glReady || !window) return;
  int dw = 0, dh = 0;
  window->DrawableSize(dw, dh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (dw > 0 && dh > 0) {
    // Stretched to the window, as a presented swap chain would be.
    glBlitFramebuffer(0, 0, static_cast<GLint>(backBuffer.width), static_cast<GLint>(backBuffer.height), 0, 0, dw,
                      dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window->SwapBuffers();
}

bool GLRenderSystem::ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!glReady || !backBuffer.framebuffer) return false;
  width = static_cast<int>(backBuffer.width);
  height = static_cast<int>(backBuffer.height);
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer.framebuffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(rgba.data() + row * static_cast<size_t>(y),
                bottomUp.data() + row * static_cast<size_t>(height - 1 - y), row);
  }
  return true;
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
      const bool slowed = Global::slowDownTime && owner && owner->tag == 1;  // Enemy
      sprite->Update(slowed ? Global::slowDownFactor * dt : dt);
    }
  }
  if (Global::playbackState == Global::PLAYBACK_RECORD) {
    recorder.OpenFrame(dt, Global::camMatrix.m[3], Global::camMatrix.m[7]);
  }
  renderUpdateTime = ElapsedMs(start);
}

void GLRenderSystem::UpdateActivity() {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.objectLists.empty() && factory.objectLists.back()) {
    for (GameObject* object : *factory.objectLists.back()) object->activity = 3;
  }
  const ViewRect view = ViewRect::FromGlobals();
  Matrix4 world;
  for (const auto* layer : spriteLayers) {
    if (!layer) continue;
    for (const SpriteComponent* sprite : *layer) {
      GameObject* owner = sprite->GetOwner();
      if (!owner) continue;
      owner->activity = FrameBuilder::SpriteActivity(sprite->GetWorldMatrix(world), owner->activity, view);
    }
  }
  for (const DebugRectComponent* rect : debugRects) {
    GameObject* owner = rect->GetOwner();
    if (owner) owner->activity = FrameBuilder::DebugRectActivity(rect->GetWorldMatrix(world), view);
  }
}

namespace {

SpriteDraw MakeDraw(const SpriteComponent& sprite, const Matrix4& world) {
  SpriteDraw d;
  d.record = sprite.InstanceRecord(world);
  d.texture = sprite.texture;
  d.textureName = &sprite.textureName;
  d.visible = sprite.visible;
  d.afterEffect = sprite.afterEffect;
  if (const GameObject* owner = sprite.GetOwner()) {
    d.ownerTag = owner->tag;
    d.ownerActivity = owner->activity;
  }
  return d;
}

}  // namespace

void GLRenderSystem::GatherLayers() {
  layerDraws.resize(spriteLayers.size());
  // Each layer stays sorted in place, so next frame's sort has little to move.
  struct Keyed {
    SpriteComponent* sprite;
    Matrix4 world;
  };
  std::vector<Keyed> keyed;
  for (size_t l = 0; l < spriteLayers.size(); ++l) {
    std::vector<SpriteDraw>& draws = layerDraws[l];
    draws.clear();
    if (!spriteLayers[l]) continue;
    std::vector<SpriteComponent*>& layer = *spriteLayers[l];
    keyed.clear();
    keyed.reserve(layer.size());
    for (SpriteComponent* sprite : layer) {
      keyed.push_back({sprite, Matrix4()});
      sprite->GetWorldMatrix(keyed.back().world);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      return FrameBuilder::SortsBefore(a.world.m[11], a.sprite->texture, b.world.m[11], b.sprite->texture);
    });
    draws.reserve(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
      layer[i] = keyed[i].sprite;
      draws.push_back(MakeDraw(*keyed[i].sprite, keyed[i].world));
    }
  }
}

void GLRenderSystem::GatherDebugRects() {
  rectDraws.clear();
  rectDraws.reserve(debugRects.size());
  Matrix4 world;
  for (const DebugRectComponent* rect : debugRects) {
    const SpriteDraw d = MakeDraw(*rect, rect->GetWorldMatrix(world));
    rectDraws.push_back({d.record, d.texture, d.visible, d.ownerActivity});
  }
}
