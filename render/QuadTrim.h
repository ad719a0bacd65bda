#pragma once

// The part of a sprite quad worth drawing. The sprite program builds a quad
// from its corners in the square [-0.5, 0.5]^2 (x right, y up); corner c
// samples uv offset + (c.x + 0.5, 0.5 - c.y) * uv size, a negative width
// mirroring it. `uv` is (offset u, v, size u, v).
//
// Gives the corners (left, bottom, right, top) of the part of that square
// whose texture coordinates lie within `content` (left, top, right, bottom,
// in texture coordinates) widened by the margins; a side that need not move
// keeps its exact corner value, an empty part has no area. Returns false
// when nothing is cut.
bool TrimQuadToContent(const float uv[4], const float content[4], float marginU, float marginV, float corners[4]);
