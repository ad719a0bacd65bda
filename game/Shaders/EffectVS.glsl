#version 330 core
// One full-screen quad over the viewport.
out vec2 vUV;

// 1 when the off-screen target was drawn top row first, 0 when bottom row first.
uniform float uSourceTopFirst;

const vec2 kCorners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));

void main() {
  vec2 c = kCorners[gl_VertexID];
  gl_Position = vec4(c, 0.0, 1.0);
  float up = c.y * 0.5 + 0.5;
  vUV = vec2(c.x * 0.5 + 0.5, mix(up, 1.0 - up, uSourceTopFirst));
}
