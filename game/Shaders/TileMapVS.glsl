#version 330 core
// One tile: atlas index and cell index. Cell (col, row) is centred on
// (col * width, row * height), row 0 lowest; atlas row 0 is the top of the texture.
layout(location = 0) in ivec4 iTile;

uniform mat4 uProjection;
uniform mat4 uCamera;
uniform vec2 uTileSize;
uniform uvec4 uGrid;  // columns, rows, atlas columns, atlas rows

out vec2 vUV;
flat out vec4 vCellUV;  // the atlas cell's UV rectangle: left, top, right, bottom

const vec2 kCorners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

void main() {
  vec2 c = kCorners[gl_VertexID];
  uint columns = max(uGrid.x, 1u);
  uint texColumns = max(uGrid.z, 1u);
  uint texRows = max(uGrid.w, 1u);
  uint cell = uint(max(iTile.y, 0));
  uint atlas = uint(max(iTile.x, 0));
  vec2 centre = vec2(float(cell % columns), float(cell / columns)) * uTileSize;
  vec4 clip = uProjection * (uCamera * vec4(centre + c * uTileSize, 0.0, 1.0));
  gl_Position = vec4(clip.xy, 0.0, clip.w);
  vec2 atlasCell = vec2(float(atlas % texColumns), float(atlas / texColumns));
  vec2 atlasSize = vec2(float(texColumns), float(texRows));
  vUV = (atlasCell + vec2(c.x + 0.5, 0.5 - c.y)) / atlasSize;
  vCellUV = vec4(atlasCell / atlasSize, (atlasCell + 1.0) / atlasSize);
}
