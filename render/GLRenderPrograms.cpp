// Shader files, the program table and the projection.
#include "render/GLRenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Logger.h"
#include "platform/DataFile.h"
#include "platform/PathResolver.h"

namespace {

// Turns shader files into compiled shaders, links them into programs and keeps the programs'
// shared uniforms current. Loading appends to one list per shader kind, and the position in the
// list is the program row, so files must be loaded in row order before BuildProgramTable pairs
// them. The first file of each kind is compiled twice, the second build being for the tinted
// sprite program. Projection and screen scale are also stored in members, so a program linked
// later starts with the current values.
std::string ReadFileText(const std::string& path, bool& ok) {
  ok = false;
  const auto resolved = PathResolver::Instance().Resolve(path);
  if (!resolved) return {};
  std::string text, reason;
  ok = DataFile::ReadAll(*resolved, DataFile::kMaxShaderBytes, text, reason);
  if (!ok) KB_LOG(LOG_ERROR, "Shader file \"" << path << "\" " << reason);
  return text;
}

}  // namespace

uint32_t GLRenderSystem::CompileText(uint32_t type, const std::string& path, const std::string& source) {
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
    // The log was read into a buffer with room for the terminating null; cutting at the first null
    // keeps it out of the message.
    log.resize(std::strlen(log.c_str()));
    throw std::runtime_error("Shader file \"" + path + "\" failed to compile:\n" + log);
  }
  return shader;
}

// Appends exactly one entry on success and throws before appending on failure, so a failed file
// never shifts the rows of later ones.
void GLRenderSystem::CompileShader(uint32_t type, const std::string& path, std::vector<uint32_t>& list) {
  bool ok = false;
  const std::string source = ReadFileText(path, ok);
  if (!ok) throw std::runtime_error("Shader file \"" + path + "\" could not be opened.");
  if (!glReady) {
    list.push_back(0);  // no GL: the file exists, nothing to compile
    return;
  }
  // The sprite program's files are also built with tinting (see BuildTintedSprite).
  if (list.empty()) {
    const size_t line = source.find('\n');
    std::string tinted = source;
    // The define goes after the first line because GLSL wants #version ahead of it: with "#version
    // 330" the newline is at 12 and the text goes in at 13.
    tinted.insert(line == std::string::npos ? tinted.size() : line + 1, "#define TINTED\n");
    const uint32_t shader = CompileText(type, path, tinted);
    (type == GL_VERTEX_SHADER ? tintedSprite.vertexShader : tintedSprite.pixelShader) = shader;
  }
  list.push_back(CompileText(type, path, source));
}

int GLRenderSystem::LoadVertexShader(const std::string& path) {
  CompileShader(GL_VERTEX_SHADER, path, vertexShaders);
  return static_cast<int>(vertexShaders.size()) - 1;
}

int GLRenderSystem::LoadPixelShader(const std::string& path) {
  CompileShader(GL_FRAGMENT_SHADER, path, pixelShaders);
  return static_cast<int>(pixelShaders.size()) - 1;
}

// Needs both shaders compiled. On failure the program is deleted and its name set back to 0, which
// BindShader and the uniform writers skip.
void GLRenderSystem::LinkProgram(ShaderProgram& p, const std::string& name) {
  p.program = glCreateProgram();
  glAttachShader(p.program, p.vertexShader);
  glAttachShader(p.program, p.pixelShader);
  // Output bindings take effect only at the next link, so this has to come before glLinkProgram.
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
    p.program = 0;
    throw std::runtime_error("Shader program \"" + name + "\" failed to link:\n" + log);
  }
  // A uniform the program lacks gets location -1, hence the tests for 0 or more before each write.
  p.projection = glGetUniformLocation(p.program, "uProjection");
  p.camera = glGetUniformLocation(p.program, "uCamera");
  p.texture = glGetUniformLocation(p.program, "uTexture");
  p.tileSize = glGetUniformLocation(p.program, "uTileSize");
  p.grid = glGetUniformLocation(p.program, "uGrid");
  p.amount = glGetUniformLocation(p.program, "uAmount");
  p.screenScale = glGetUniformLocation(p.program, "uScreenScale");
  p.sourceTopFirst = glGetUniformLocation(p.program, "uSourceTopFirst");
  // glUniform calls write to the program in use, so it is bound before its starting values are
  // set.
  glUseProgram(p.program);
  if (p.texture >= 0) glUniform1i(p.texture, 0);
  // GL_TRUE transposes on upload, as the matrix is stored row by row.
  if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_TRUE, projection);
  if (p.screenScale >= 0) glUniform1f(p.screenScale, screenScale);
  if (p.sourceTopFirst >= 0) glUniform1f(p.sourceTopFirst, clipControl ? 1.0f : 0.0f);
}

void GLRenderSystem::BuildProgramTable() {
  for (int row = 0; row < kProgramCount; ++row) {
    const std::string name = ProgramName(static_cast<Program>(row));
    ShaderProgram p;
    // A row without a file in either list keeps its default shader and is not linked, but still
    // gets a table entry.
    if (static_cast<size_t>(row) < vertexShaders.size()) p.vertexShader = vertexShaders[static_cast<size_t>(row)];
    if (static_cast<size_t>(row) < pixelShaders.size()) p.pixelShader = pixelShaders[static_cast<size_t>(row)];
    if (glReady && p.vertexShader && p.pixelShader) LinkProgram(p, name);
    programs[name] = p;
  }
  // Pointers are taken in a second pass, when every row has been inserted into programs.
  for (int row = 0; row < kProgramCount; ++row) programTable[row] = &programs[ProgramName(static_cast<Program>(row))];
  // Sprites drawn with a tint take the sprite program built with tinting;
  // the others skip its per-pixel work.
  if (glReady && tintedSprite.vertexShader && tintedSprite.pixelShader && !tintedSprite.program)
    LinkProgram(tintedSprite, std::string(ProgramName(Program::Sprite)) + " (tinted)");
  // Linking changed the program in use; a stale boundShader would make BindShader skip a bind that
  // is needed.
  boundShader = nullptr;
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

// The matrix is stored even without GL, since the pixel calculations read it too.
void GLRenderSystem::WriteProjection(const float matrix[16]) {
  std::copy(matrix, matrix + 16, projection);
  Changed();
  if (!glReady) return;
  auto write = [this](const ShaderProgram& p) {
    if (!p.program || p.projection < 0) return;
    glUseProgram(p.program);
    glUniformMatrix4fv(p.projection, 1, GL_TRUE, projection);
  };
  for (auto& [name, p] : programs) write(p);
  write(tintedSprite);
  boundShader = nullptr;
  glUseProgram(0);
}

// Scales only sprites at depth 0, as QuadPixels mirrors on the CPU; both must use the same value.
void GLRenderSystem::WriteScreenScale(float scale) {
  screenScale = scale;
  Changed();
  if (!glReady) return;
  auto write = [this](const ShaderProgram& p) {
    if (!p.program || p.screenScale < 0) return;
    glUseProgram(p.program);
    glUniform1f(p.screenScale, screenScale);
  };
  for (auto& [name, p] : programs) write(p);
  write(tintedSprite);
  // The loop left another program in use, so the next BindShader must bind afresh.
  boundShader = nullptr;
  glUseProgram(0);
}
