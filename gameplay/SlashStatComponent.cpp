/*
 * Turns the length of a stroke into whole points of damage and publishes the tuning values to the
 * property system by name. LengthDamage gets the segment from Stroke, measures it from start to
 * end and hands the length to DamageForLength, which divides, clamps and converts.
 */
#include "gameplay/SlashStatComponent.h"

#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/PropertyRegistration.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"

SlashStatComponent::~SlashStatComponent() = default;

BaseComponent* SlashStatComponent::Clone() { return new SlashStatComponent(*this); }

int SlashStatComponent::DamageForLength(float length) const {
  const float q = length / dmgPerDistance;
  // With a NaN quotient this comparison is false, so the NaN survives to the test below. With
  // dmgPerDistance 50 and bounds 1 and 5, a length of 120 gives 2.4 and returns 2, 20 gives 0.4
  // and is raised to 1, and 400 gives 8 and is cut to 5.
  float v = minDmg > q ? minDmg : q;
  if (v > maxDmg) v = maxDmg;
  // 0/0 (no stroke, no divisor) or a NaN bound has no damage to give but the
  // lower bound; and a bound beyond the int range saturates rather than
  // overflowing the conversion.
  if (std::isnan(v)) v = std::isnan(minDmg) ? 0.0f : minDmg;
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

const LineSegment* SlashStatComponent::Stroke() const {
  const ColliderComponent* collider = owner ? owner->GetComponent<ColliderComponent>() : nullptr;
  if (!collider) return nullptr;
  for (const Shape* shape : collider->shapes) {
    if (shape && shape->type == SHAPE_LINE) return static_cast<const LineSegment*>(shape);
  }
  return nullptr;
}

int SlashStatComponent::LengthDamage() const {
  const LineSegment* segment = Stroke();
  if (!segment) return 0;
  const Vector2D d = segment->end - segment->start;
  return DamageForLength(std::sqrt(d.x * d.x + d.y * d.y));
}

int RegisterSlashStatComponentProperties() {
  RegisterFieldProperty("SlashStatComponent", "MinDmg", &SlashStatComponent::minDmg);
  RegisterFieldProperty("SlashStatComponent", "MaxDmg", &SlashStatComponent::maxDmg);
  RegisterFieldProperty("SlashStatComponent", "DmgPerDistance", &SlashStatComponent::dmgPerDistance);
  RegisterFieldProperty("SlashStatComponent", "MinForce", &SlashStatComponent::minForce);
  RegisterFieldProperty("SlashStatComponent", "ForcePerDmg", &SlashStatComponent::forcePerDmg);
  RegisterFieldProperty("SlashStatComponent", "LungeForce", &SlashStatComponent::lungeForce);
  RegisterFieldProperty("SlashStatComponent", "KnockBackForce", &SlashStatComponent::knockBackForce);
  return 0;
}

namespace {
// Initialising this constant runs the registration during static initialisation, without a call
// from elsewhere.
const int registered = RegisterSlashStatComponentProperties();
}
