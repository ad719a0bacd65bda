#version 330 core
// Sprite quads built from the vertex index; one instance record per sprite.
layout(location = 0) in vec4 iRow0;
layout(location = 1) in vec4 iRow1;
layout(location = 2) in vec4 iRow2;
layout(location = 3) in vec4 iRow3;
layout(location = 4) in vec4 iUV;     // offset u, v, size u, v
layout(location = 5) in vec4 iTint;   // r, g, b (0..255), amount
layout(location = 6) in float iAlpha;
layout(location = 7) in uint iFlip;

uniform mat4 uProjection;
uniform mat4 uCamera;

out vec2 vUV;
out vec4 vTint;
out float vAlpha;

const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

void main() {
  vec2 c = kCorners[gl_VertexID];
  mat4 world = transpose(mat4(iRow0, iRow1, iRow2, iRow3));
  vec4 p = world * vec4(c, 0.0, 1.0);
  // Element (2,2) says how much the camera moves the quad: 1 for the world, 0 for screen-fixed quads.
  vec3 q = mat3(uCamera) * p.xyz + uCamera[3].xyz * world[2][2];
  vec4 clip = uProjection * vec4(q, 1.0);
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vec2 local = vec2(c.x + 0.5, 0.5 - c.y);
  if ((iFlip & 0xFFu) != 0u) local.x = 1.0 - local.x;
  vUV = iUV.xy + local * iUV.zw;
  vTint = iTint;
  vAlpha = iAlpha;
}
