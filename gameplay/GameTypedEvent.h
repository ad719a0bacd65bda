#pragma once
#include <cstdint>

// The game's event ids for EventDispatcher, beside the engine's in
// engine/TypedEvent.h (ids count per payload type).
namespace GameTypedEvent {

// OnmorakiAI*: an Onmoraki died (its spawners listen).
constexpr int32_t OnmorakiDeath = 0;
// unsigned: a finisher code.
constexpr int32_t FinisherCode = 2;
// Vector2D: where the player died.
constexpr int32_t PlayerDeath = 3;

}  // namespace GameTypedEvent
