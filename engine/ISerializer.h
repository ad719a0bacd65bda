/*
 * An abstract stream that is opened by path and mode and then asked whether it is usable; the
 * virtual destructor allows deletion through this interface.
 */
#pragma once
#include <cstdint>
#include <string>

class ISerializer {
 public:
  virtual bool Open(const std::string& path, const char* mode) = 0;
  virtual void Reserved1(uint32_t) = 0;
  virtual void Reserved2(uint32_t) = 0;
  virtual void Reserved3(uint32_t) = 0;
  virtual void Reserved4(uint32_t) = 0;
  virtual void Reserved5(uint32_t) = 0;
  virtual void Reserved6(uint32_t) = 0;
  virtual bool IsGood() = 0;
  virtual ~ISerializer() = default;
};
