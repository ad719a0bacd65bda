#version 330 core
// Sprite quads built from the vertex index; one packed record per sprite:
// the world matrix's 2x2 part and translation (the rest never reaches the
// screen), its camera factor, the opacity, the texture rectangle (already
// mirrored for a flipped sprite) and the tint. Built twice: with TINTED for
// draws where some sprite is tinted, and without for the rest, which then
// carry no tint to the pixels.
layout(location = 0) in vec4 iAxes;    // m00, m01, m10, m11
layout(location = 1) in vec4 iOrigin;  // m03, m13, m22 (how much the camera moves the quad), alpha
layout(location = 2) in vec4 iUV;      // offset u, v, size u, v
#ifdef TINTED
layout(location = 3) in vec4 iTint;    // r, g, b (0..255), amount
flat out vec4 vTint;
#endif

uniform mat4 uProjection;
uniform mat4 uCamera;

out vec2 vUV;
out float vAlpha;

const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

void main() {
  vec2 c = kCorners[gl_VertexID];
  vec2 p = vec2(iAxes.x * c.x + iAxes.y * c.y + iOrigin.x, iAxes.z * c.x + iAxes.w * c.y + iOrigin.y);
  // 1 for the world, 0 for screen-fixed quads.
  vec3 q = mat3(uCamera) * vec3(p, 0.0) + uCamera[3].xyz * iOrigin.z;
  vec4 clip = uProjection * vec4(q, 1.0);
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vUV = iUV.xy + vec2(c.x + 0.5, 0.5 - c.y) * iUV.zw;
  vAlpha = iOrigin.w;
#ifdef TINTED
  vTint = iTint;
#endif
}
