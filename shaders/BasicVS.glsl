#version 330 core
// Sprite quads built from the vertex index; one packed record per sprite:
// the world matrix's x and y rows (the rest never reaches the screen), its
// camera factor, the opacity, the texture rectangle, the tint and the flip.
layout(location = 0) in vec4 iX;      // m00, m01, m03, m22 (how much the camera moves the quad)
layout(location = 1) in vec4 iY;      // m10, m11, m13, alpha
layout(location = 2) in vec4 iUV;     // offset u, v, size u, v
layout(location = 3) in vec4 iTint;   // r, g, b (0..255), amount
layout(location = 4) in uint iFlip;

uniform mat4 uProjection;
uniform mat4 uCamera;

out vec2 vUV;
out vec4 vTint;
out float vAlpha;

const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

void main() {
  vec2 c = kCorners[gl_VertexID];
  vec2 p = vec2(iX.x * c.x + iX.y * c.y + iX.z, iY.x * c.x + iY.y * c.y + iY.z);
  // 1 for the world, 0 for screen-fixed quads.
  vec3 q = mat3(uCamera) * vec3(p, 0.0) + uCamera[3].xyz * iX.w;
  vec4 clip = uProjection * vec4(q, 1.0);
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vec2 local = vec2(c.x + 0.5, 0.5 - c.y);
  if ((iFlip & 0xFFu) != 0u) local.x = 1.0 - local.x;
  vUV = iUV.xy + local * iUV.zw;
  vTint = iTint;
  vAlpha = iY.w;
}
