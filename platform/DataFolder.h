#pragma once
#include <string>
#include <vector>

// The data folder the program runs in (the working directory).
class DataFolder {
 public:
  // The first of `files` (data paths) that cannot be opened for reading in
  // the data folder; empty when every one can.
  static std::string FirstUnreadable(const std::vector<std::string>& files);
  // The data folder's full path, for messages.
  static std::string Location();
};
