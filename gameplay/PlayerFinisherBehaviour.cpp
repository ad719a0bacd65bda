/*
 * Runs the handler stored under a received finisher code and ignores codes that have none.
 * Initialize subscribes to the dispatcher and fills the table; Shutdown unsubscribes.
 */
#include "gameplay/PlayerFinisherBehaviour.h"

#include "engine/EventDispatcher.h"
#include "engine/Logger.h"
#include "gameplay/GameTypedEvent.h"

namespace {
constexpr unsigned kPalmStrikes = 546;
}  // namespace

// The listener's lambda holds `this`, so it must not outlive the component.
PlayerFinisherBehaviour::~PlayerFinisherBehaviour() { PlayerFinisherBehaviour::Shutdown(); }

void PlayerFinisherBehaviour::Initialize() {
  if (listenerId < 0) {
    listenerId = EventDispatcher::Instance().AddListener<unsigned>(
        [this](const unsigned& code) { OnFinisherCode(code); }, GameTypedEvent::FinisherCode);
  }
  finishers[kPalmStrikes] = [this] { PalmStrikes(); };
}

void PlayerFinisherBehaviour::Shutdown() {
  // Lets the destructor follow an earlier Shutdown without removing the listener twice.
  if (listenerId < 0) return;
  EventDispatcher::Instance().RemoveListener<unsigned>(listenerId);
  listenerId = -1;
}

void PlayerFinisherBehaviour::OnFinisherCode(unsigned code) {
  const auto found = finishers.find(code);
  if (found != finishers.end() && found->second) found->second();
}

void PlayerFinisherBehaviour::PalmStrikes() { KB_LOG(LOG_INFO, "ULTIMATE PALM STRIKES"); }
