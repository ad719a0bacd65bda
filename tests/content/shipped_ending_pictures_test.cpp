// The victory screen fades its closing card in over the shore, the two
// figures and the caption: the card must hold the figures and the caption
// where they were, so the cross-fade changes the light and adds the thanks,
// never blends two heroines or two captions into each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/Texture.h"

namespace {

struct Image {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

Image Load(const std::string& name) {
  Image img;
  std::string reason;
  const std::string path = std::string(KIRIBANE_SOURCE_DIR) + "/game/Resources/Textures/UI/" + name;
  EXPECT_TRUE(Texture::DecodeFile(path, img.px, img.w, img.h, reason)) << path << ": " << reason;
  return img;
}

// The share of `layer`'s solid pixels that the card shows unchanged.
double Kept(const Image& layer, const Image& card) {
  long solid = 0, kept = 0;
  for (int y = 0; y < layer.h; y += 2) {
    for (int x = 0; x < layer.w; x += 2) {
      const uint8_t* a = layer.At(x, y);
      if (a[3] < 230) continue;
      ++solid;
      const uint8_t* b = card.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 40) ++kept;
    }
  }
  return solid ? static_cast<double>(kept) / static_cast<double>(solid) : 0.0;
}

TEST(ShippedEndingPictures, TheClosingCardKeepsTheFiguresAndTheCaptionInTheirPlaces) {
  const Image heroes = Load("EndingHeroes.png"), caption = Load("EndingCaption.png"), card = Load("EndingThanks.png");
  ASSERT_FALSE(heroes.px.empty() || caption.px.empty() || card.px.empty());
  ASSERT_EQ(heroes.w, card.w);
  ASSERT_EQ(heroes.h, card.h);
  ASSERT_EQ(caption.w, card.w);
  ASSERT_EQ(caption.h, card.h);
  EXPECT_GT(Kept(heroes, card), 0.95) << "the card's figures stand elsewhere or at another size";
  EXPECT_GT(Kept(caption, card), 0.95) << "the card's words lie over the caption's place";
}

}  // namespace
