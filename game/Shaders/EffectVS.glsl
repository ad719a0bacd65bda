#version 330 core
// One full-screen quad over the viewport.
out vec2 vUV;

const vec2 kCorners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));

void main() {
  vec2 c = kCorners[gl_VertexID];
  gl_Position = vec4(c, 0.0, 1.0);
  vUV = c * 0.5 + 0.5;  // the off-screen target was drawn by GL, bottom row first
}
