#version 330 core
// A closed rectangle as a five-vertex line strip: left, bottom, right, top.
layout(location = 0) in vec4 iRect;

uniform mat4 uProjection;
uniform mat4 uCamera;

void main() {
  vec2 p;
  if (gl_VertexID == 1) p = iRect.zy;
  else if (gl_VertexID == 2) p = iRect.zw;
  else if (gl_VertexID == 3) p = iRect.xw;
  else p = iRect.xy;
  vec4 clip = uProjection * (uCamera * vec4(p, 0.0, 1.0));
  gl_Position = vec4(clip.xy, 0.0, clip.w);
}
