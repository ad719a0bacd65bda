#pragma once
#include <vector>

#include "engine/Vector2D.h"

class AnimationSpriteCom;
class ColliderComponent;
class GameObject;
class SlashStatComponent;
class SpriteComponent;

// The objects of one pooled stroke: the slash object (reached through its
// sprites and collider) and the partner that flies along it.
struct SlashRecord {
  ColliderComponent* collider = nullptr;
  std::vector<SpriteComponent*> lines;       // by LineStyle
  std::vector<AnimationSpriteCom*> effects;  // by LineStyle
  GameObject* partner = nullptr;             // its sprites by PartnerPose
  float angle = 0.0f;                        // degrees, -180 to 180
  Vector2D endPoint;                         // camera-relative
  SlashStatComponent* slashStat = nullptr;
};
