#version 330 core
// One line from (x1, y1) to (x2, y2).
layout(location = 0) in vec4 iLine;

uniform mat4 uProjection;
uniform mat4 uCamera;

void main() {
  vec2 p = gl_VertexID == 0 ? iLine.xy : iLine.zw;
  vec4 clip = uProjection * (uCamera * vec4(p, 0.0, 1.0));
  gl_Position = vec4(clip.xy, 0.0, clip.w);
}
