#pragma once
#include <cstddef>

// The HUD object's sprites by position, counted from 1 in the order of
// GameObject::GetSpriteComponents (prefab/hud.json lays them out so).
enum class HudSlot : std::size_t {
  Frame = 1,
  HealthBar = 2,     // scaled to the hit points
  EnergyMarker = 3,  // slides with the energy, flashes ("flash", "idle")
  SoulPip = 4,       // hidden at every level start
  FocusCover = 5,    // hides what slides out of the focus slot
  DamageTrail = 6,   // blinks and shrinks after a hit toward the health bar
};
