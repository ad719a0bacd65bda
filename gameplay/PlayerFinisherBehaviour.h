#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "engine/Component.h"

// Listens to finisher codes (unsigned event 2) and runs the handler
// registered for the code; the only one, 546, writes a log line. Nothing in
// the game sends a finisher code.
class PlayerFinisherBehaviour : public Component<PlayerFinisherBehaviour> {
 public:
  ~PlayerFinisherBehaviour() override;

  void Initialize() override;
  void Shutdown() override;
  void OnFinisherCode(unsigned code);
  void PalmStrikes();

  int32_t listenerId = -1;  // -1 while not listening
  std::map<unsigned, std::function<void()>> finishers;
};
