#version 330 core
in vec2 vUV;
flat in vec4 vCellUV;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
  // Sampled no nearer than half a texel to the cell's edge: a tile edge that
  // falls between pixels would otherwise pick up the neighbouring cell of the
  // atlas, a thin seam across the ground.
  vec2 halfTexel = 0.5 / vec2(textureSize(uTexture, 0));
  fragColor = texture(uTexture, clamp(vUV, vCellUV.xy + halfTexel, vCellUV.zw - halfTexel));
}
