#pragma once
#include "engine/Component.h"
#include "gameplay/SlashDirection.h"

class LineSegment;

// Sits on the object a stroke lays into the level: marks it as a slash for the
// take-hit behaviours, carries the stroke's direction and the parameters of
// the length-based damage of trees and lanterns.
class SlashStatComponent : public Component<SlashStatComponent> {
 public:
  SlashStatComponent() = default;
  ~SlashStatComponent() override;
  BaseComponent* Clone() override;

  // One point per dmgPerDistance units of stroke, clamped to
  // [minDmg, maxDmg] before the fraction is dropped.
  int DamageForLength(float length) const;
  // The stroke: the first line segment of the owner's collider, or null.
  const LineSegment* Stroke() const;
  // DamageForLength of the stroke; 0 when the owner has none.
  int LengthDamage() const;

  int direction = SLASH_RIGHT;  // SlashDirection of the last released stroke
  float minDmg = 0.0f;
  float maxDmg = 0.0f;
  float dmgPerDistance = 0.0f;
  float minForce = 0.0f;
  float forcePerDmg = 0.0f;
  int knockBackForce = 0;
  int lungeForce = 0;

 private:
  SlashStatComponent(const SlashStatComponent&) = default;
};

int RegisterSlashStatComponentProperties();
