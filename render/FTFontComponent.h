#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "render/GlyphSlot.h"

struct FontAtlas;
struct TextDraw;
class GLRenderSystem;

// One line of text made in code: a textured quad per character, laid out from
// a font atlas's glyph table and drawn by the renderer's font pass while the
// component is registered and visible.
class FTFontComponent : public Component<FTFontComponent> {
 public:
  FTFontComponent() = default;
  ~FTFontComponent() override = default;

  void Initialize() override;  // joins the renderer's font list
  void Shutdown() override;    // leaves it

  // Stores the text and lays it out on one line from startX along lineY.
  void SetText(const std::string& newText);

  // The font pass's view of the renderer's font list.
  static void GatherText(const std::vector<FTFontComponent*>& fonts, std::vector<TextDraw>& out);
  // Loads "ARIAL.TTF" 20 and "CHOWFUN.TTF" 40 with their atlas textures and
  // installs the font pass's source on the render system.
  static void LoadGameFonts(GLRenderSystem& renderSystem);

  std::vector<GlyphSlot> glyphSlots;
  float quadZ = 0.0f;
  float startX = 0.0f;
  float lineY = 0.0f;
  // Size factor of the glyphs and their spacing (the atlas stays as it is).
  float scale = 1.0f;
  FontAtlas* font = nullptr;
  bool visible = false;
  std::string text;

 private:
  void EnsureGlyphQuads(size_t count);
};
