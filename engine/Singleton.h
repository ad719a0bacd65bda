#pragma once
#include <new>

// Marks a service whose one instance is a function-static object built by
// T::Instance() on first use and destroyed at exit. A service with a private
// constructor names Singleton<T> its friend so that Rebuild can reach it.
template <typename T>
class Singleton {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // Destroys the instance and builds it again where it stands, so it is as
  // just after its first use (runs that must not share state: the tests).
  static void Rebuild() {
    T& self = T::Instance();
    self.~T();
    ::new (static_cast<void*>(&self)) T();
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;
};
