#pragma once

// Marks a service whose one instance is a function-static object built by
// T::Instance() on first use and destroyed at exit.
template <typename T>
class Singleton {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  ~Singleton() = default;
};
