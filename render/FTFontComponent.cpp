/*
 * Turns strings into glyph quads and hands them to the frame builder as text draws. Fonts are
 * loaded first, through the loader hook, which also gives the builder its text source. Components
 * then join the renderer's font list, SetText fills their glyph slots from the atlas table, and
 * the font pass calls GatherText to copy the slots in use. A changed scale or position shows only
 * after SetText runs again.
 */
#include "render/FTFontComponent.h"

#include <algorithm>

#include "render/FontAtlas.h"
#include "render/FontManager.h"
#include "render/FrameBuilder.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"

namespace {

// The render system loads its fonts through this hook at set-up.
const bool kFontLoaderInstalled = [] {
  GLRenderSystem::FontLoader() = &FTFontComponent::LoadGameFonts;
  GLRenderSystem::FontReleaser() = [](GLRenderSystem& rs) {
    FontManager::Instance().Release([&rs](Texture* t) { rs.ReleaseTexture(t); });
  };
  return true;
}();

void LoadAtlas(GLRenderSystem& rs, const std::string& file, uint32_t size) {
  FontManager& fm = FontManager::Instance();
  if (!fm.FindFont(file, size)) fm.LoadFont(file, size);
  // LoadFont reports failure only in the log, so a second lookup tells whether an atlas exists.
  FontAtlas* atlas = fm.FindFont(file, size);
  if (!atlas) return;
  if (atlas->texture && (atlas->texture->GLName() || !rs.HasGL())) return;
  // Loaded before the window had a GL context: a texture without pixels on
  // the GPU, which draws nothing. Upload it now.
  rs.ReleaseTexture(atlas->texture);
  atlas->texture = rs.CreateFontTexture(static_cast<int>(atlas->atlasWidth), static_cast<int>(atlas->atlasHeight),
                                        atlas->pixels.data());
}

}  // namespace

void FTFontComponent::LoadGameFonts(GLRenderSystem& rs) {
  (void)kFontLoaderInstalled;
  // Init comes first because a face cannot be opened without the FreeType library.
  FontManager::Instance().Init();
  LoadAtlas(rs, "ARIAL.TTF", 20);
  LoadAtlas(rs, "CHOWFUN.TTF", 40);
  // The list is read at each call, so components that join later are drawn too.
  rs.builder.textSource = [&rs](std::vector<TextDraw>& out) { GatherText(rs.fonts, out); };
}

void FTFontComponent::Initialize() {
  if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer) rs->fonts.push_back(this);
}

void FTFontComponent::Shutdown() {
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  if (!rs) return;
  auto it = std::find(rs->fonts.begin(), rs->fonts.end(), this);
  if (it != rs->fonts.end()) rs->fonts.erase(it);
}

void FTFontComponent::EnsureGlyphQuads(size_t count) {
  // Slots are not removed here: a shorter text leaves the extra ones for reuse, switched off by
  // inUse.
  while (glyphSlots.size() < count) {
    GlyphSlot slot;
    slot.quad = std::make_unique<GlyphQuad>();
    slot.quad->model[10] = quadZ;
    glyphSlots.push_back(std::move(slot));
  }
}

void FTFontComponent::SetText(const std::string& newText) {
  // Passing the component's own text lays it out again, for example after its font or scale
  // changed.
  if (&newText != &text) text = newText;
  float pen = startX;
  EnsureGlyphQuads(text.size());
  for (GlyphSlot& slot : glyphSlots) slot.inUse = false;
  if (!font) return;  // nothing to lay out against: the text draws nothing
  const float spaceAdvance = static_cast<float>(font->size) / 5.0f * scale;
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t code = static_cast<unsigned char>(text[i]);
    const auto it = font->glyphs.find(code);
    if (it == font->glyphs.end()) {
      // No glyph for this code: it takes the room of an empty glyph.
      pen += 2.0f * scale + spaceAdvance;
      continue;
    }
    const GlyphInfo& g = it->second;
    GlyphSlot& slot = glyphSlots[i];
    slot.inUse = true;
    GlyphQuad& q = *slot.quad;
    const float w = static_cast<float>(g.width) * scale;
    q.model[0] = w;
    q.model[5] = static_cast<float>(g.height) * scale;
    // The quad is placed by its centre: a glyph 10 wide at pen 0 and scale 1 is centred at x 6,
    // and the pen moves on to 12.
    q.model[3] = pen + w / 2.0f + scale;
    q.model[7] = lineY - g.yOffset / 2.0f * scale;
    q.model[10] = quadZ;
    q.uvRect[0] = g.uvLeft;
    q.uvRect[1] = g.uvTop;
    q.uvRect[2] = g.uvWidth;
    q.uvRect[3] = g.uvHeight;
    pen += w + 2.0f * scale;
    // A glyph without pixels, such as a space, gets a fifth of the font size on top: 2 + 4 = 6 at
    // size 20 and scale 1.
    if (g.width == 0) pen += spaceAdvance;
  }
}

void FTFontComponent::GatherText(const std::vector<FTFontComponent*>& fonts, std::vector<TextDraw>& out) {
  for (const FTFontComponent* c : fonts) {
    TextDraw draw;
    // A hidden text still gives an entry, without glyphs, and BuildFonts skips it.
    draw.visible = c->visible && c->font;
    draw.atlas = c->font ? c->font->texture : nullptr;
    if (draw.visible) {
      for (const GlyphSlot& slot : c->glyphSlots) {
        if (!slot.inUse) continue;
        GlyphRecord record;
        static_assert(sizeof(GlyphRecord) == sizeof(GlyphQuad));
        std::copy_n(slot.quad->model, 16, record.model);
        std::copy_n(slot.quad->uvRect, 4, record.uvRect);
        std::copy_n(slot.quad->zero, 3, record.zero);
        record.one = slot.quad->one;
        draw.glyphs.push_back(record);
      }
    }
    out.push_back(std::move(draw));
  }
}
