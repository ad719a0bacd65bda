#pragma once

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
};
