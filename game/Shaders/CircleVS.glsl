#version 330 core
// Debug circles: centre x, y and radius in world units.
layout(location = 0) in vec4 iCircle;

uniform mat4 uProjection;
uniform mat4 uCamera;

out vec2 vLocal;

const vec2 kCorners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));

void main() {
  vec2 c = kCorners[gl_VertexID];
  vec4 p = uCamera * vec4(iCircle.xy + c * iCircle.z, 0.0, 1.0);
  vec4 clip = uProjection * p;
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vLocal = c;
}
