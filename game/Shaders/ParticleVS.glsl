#version 330 core
// Particle quads: world matrix rows, colour (0..255) with tint value, life fraction.
layout(location = 0) in vec4 iRow0;
layout(location = 1) in vec4 iRow1;
layout(location = 2) in vec4 iRow2;
layout(location = 3) in vec4 iRow3;
layout(location = 4) in vec4 iColour;
layout(location = 5) in vec4 iLife;

uniform mat4 uProjection;
uniform mat4 uCamera;

out vec2 vUV;
out vec4 vColour;
out float vLife;

const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

void main() {
  vec2 c = kCorners[gl_VertexID];
  mat4 world = transpose(mat4(iRow0, iRow1, iRow2, iRow3));
  vec4 clip = uProjection * (uCamera * (world * vec4(c, 0.0, 1.0)));
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vUV = vec2(c.x + 0.5, 0.5 - c.y);
  vColour = iColour;
  vLife = iLife.x;
}
