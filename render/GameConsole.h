#pragma once
#include <vector>

class FTFontComponent;

// The on-screen text panel of the gameplay state: 27 fixed lines in
// "ARIAL.TTF" at 20 pixels, top line first. Nothing writes into them.
class GameConsole {
 public:
  GameConsole();
  virtual ~GameConsole();
  GameConsole(const GameConsole&) = delete;
  GameConsole& operator=(const GameConsole&) = delete;

  static constexpr int kLineCount = 27;
  static constexpr float kLeft = -380.0f;
  static constexpr float kTop = 280.0f;
  static constexpr float kLineStep = 20.0f;

  std::vector<FTFontComponent*> lines;  // owned
};
