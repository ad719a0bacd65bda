#version 330 core
// Glyph quads: model matrix rows, then the UV rectangle (left, top, width, height).
layout(location = 0) in vec4 iRow0;
layout(location = 1) in vec4 iRow1;
layout(location = 2) in vec4 iRow2;
layout(location = 3) in vec4 iRow3;
layout(location = 4) in vec4 iUVRect;

uniform mat4 uProjection;
uniform mat4 uCamera;

out vec2 vUV;

const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

void main() {
  vec2 c = kCorners[gl_VertexID];
  mat4 model = transpose(mat4(iRow0, iRow1, iRow2, iRow3));
  vec4 p = model * vec4(c, 0.0, 1.0);
  vec3 q = mat3(uCamera) * p.xyz + uCamera[3].xyz * model[2][2];
  vec4 clip = uProjection * vec4(q, 1.0);
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vUV = iUVRect.xy + vec2(c.x + 0.5, 0.5 - c.y) * iUVRect.zw;
}
