#pragma once
#include <vector>


// An interval timer as TimerManager ticks it.
class ITimer {
 public:
  virtual void Update(float dt) = 0;
  virtual void Start() = 0;
  virtual bool IsPaused() = 0;
  virtual bool IsRunning() = 0;
  virtual void Resume() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual ~ITimer() = default;

  // The owner's address as given when the timer was made (its whole object),
  // so an owner that goes away can drop its timers.
  virtual const void* OwnerAddress() const = 0;
  // Forget the owner and the callback: the timer may tick on but calls nothing.
  virtual void Detach() = 0;

  // The state list the timer joins once it leaves the manager's pending list:
  // the newest one when it was made, so that a timer made just before an
  // overlay opens (or by the state below while it is open) stays with the
  // state it was made in. Null: made while no list existed.
  std::vector<ITimer*>* home = nullptr;
};
