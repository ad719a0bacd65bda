#pragma once
#include <cstdint>

// The engine's event ids for EventDispatcher (ids count per payload type; the
// game's own are in gameplay/GameTypedEvent.h).
namespace TypedEvent {

// bool: focus mode fully on (true) or ended (false).
constexpr int32_t FocusMode = 1;
// bool: the AI resumed (true) or paused (false).
constexpr int32_t AIPause = 5;

}  // namespace TypedEvent
