#pragma once
// A bare GL frame of a given overdraw, for the whole-game figures: full-screen
// textured, blended quads (the last one cut to the fraction left) straight
// into the window, or into an offscreen target of the game's size copied to
// the window, as the game's frame was drawn; then the swap. The figures weigh a screen's frame against
// it, measured in the same process at the same moment.
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

class BareFrame {
 public:
  BareFrame(int width, int height) : width(width), height(height) {
    const char* vs = R"(#version 330 core
uniform float uTop;
out vec2 vUV;
void main() {
  vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vUV = c;
  gl_Position = vec4(c.x * 2.0 - 1.0, c.y * (uTop + 1.0) - 1.0, 0.0, 1.0);
})";
    const char* ps = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vec4(1.0, 1.0, 1.0, 0.5); })";
    program = glCreateProgram();
    for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, ps}}) {
      const GLuint s = glCreateShader(type);
      glShaderSource(s, 1, &text, nullptr);
      glCompileShader(s);
      glAttachShader(program, s);
      glDeleteShader(s);
    }
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    top = glGetUniformLocation(program, "uTop");
    glGenVertexArrays(1, &vao);
    // A picture of the size the game's pictures are drawn at: sampled, not filled.
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 / 3);
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~BareFrame() {
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &picture);
    glDeleteTextures(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
  }
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  // `fills` screens of fragments, the copy to the window (one of them) included when not `direct`.
  void Draw(double fills, int windowWidth, int windowHeight, bool direct) {
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : framebuffer);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!direct) fills -= 1.0;
    glUseProgram(program);
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, picture);
    for (double left = fills; left > 0.0; left -= 1.0) {
      glUniform1f(top, static_cast<float>(std::fmin(left, 1.0) * 2.0 - 1.0));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    if (!direct) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

 private:
  int width, height;
  GLuint program = 0, vao = 0, picture = 0, colour = 0, framebuffer = 0;
  GLint top = -1;
};
